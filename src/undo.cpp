// The ring of removed records. One spare buffer beyond the ring takes the record
// being removed, so an UndoBegin without a commit never costs a kept record;
// committing swaps buffers instead of copying.
#include "undo.h"

#include <stdio.h>
#include <string.h>
#include "common.h"

namespace {

constexpr int NAME_CAP = 64;
constexpr int HINT_MAX_WIDTH = 680;                  // a toast wider than the main panel gets no hint
constexpr const char* HINT = " Ctrl+Z to undo.";

struct Entry {
    const UndoOps* ops;
    unsigned long long shape;
    int buffer;                                      // into records
    char name[NAME_CAP];
};

unsigned char records[UNDO_DEPTH + 1][UNDO_RECORD_CAP];
Entry ring[UNDO_DEPTH];
int newest = -1;                                     // ring index of the newest entry
int held = 0;
int spare = UNDO_DEPTH;                              // the buffer UndoBegin hands out
bool begun = false;
bool buffersSet = false;

// Until the ring is full, buffer i belongs to ring slot i.
void SetBuffers(void)
{
    if (buffersSet) return;
    for (int i = 0; i < UNDO_DEPTH; i++) ring[i].buffer = i;
    spare = UNDO_DEPTH;
    buffersSet = true;
}

}  // namespace

void* UndoBegin(size_t size)
{
    SetBuffers();
    begun = false;
    if (size > UNDO_RECORD_CAP) return nullptr;
    memset(records[spare], 0, size);
    begun = true;
    return records[spare];
}

bool UndoCommit(const UndoOps* ops, const char* name)
{
    if (!begun || !ops) return false;
    begun = false;
    int slot = (newest + 1) % UNDO_DEPTH;
    Entry* e = &ring[slot];
    int freed = e->buffer;                           // an evicted record's, or an unused one
    e->buffer = spare;
    spare = freed;
    e->ops = ops;
    e->shape = ops->shape(records[e->buffer]);
    safe_strncpy(e->name, name ? name : "", sizeof e->name);
    newest = slot;
    if (held < UNDO_DEPTH) held++;
    return true;
}

void UndoNotif(const char* message, bool undoable)
{
    char msg[NOTIF_CAP];
    int n = snprintf(msg, sizeof msg, "%s%s", message, undoable ? HINT : "");
    bool fits = n >= 0 && n < (int)sizeof msg && MeasureText(msg, 14) <= HINT_MAX_WIDTH;
    ShowNotif(undoable && fits ? msg : message);
}

void UndoLast(void)
{
    if (held == 0) {
        ShowNotif("Nothing to undo.");
        return;
    }
    Entry* e = &ring[newest];
    newest = (newest + UNDO_DEPTH - 1) % UNDO_DEPTH;
    held--;
    const void* rec = records[e->buffer];
    char msg[NOTIF_CAP];
    // A changed register would take the record back half right: refused, and the
    // record is dropped so the next Ctrl+Z reaches the one before.
    if (e->ops->shape(rec) != e->shape || !e->ops->put(rec)) {
        snprintf(msg, sizeof msg, "Cannot restore '%s': its list has changed since.", e->name);
        ShowNotif(msg);
        return;
    }
    snprintf(msg, sizeof msg, "Restored '%s'.", e->name);
    ShowNotif(msg);  // before the save, so a save error stays on screen
    e->ops->save();
}

int UndoHeld(void) { return held; }

void UndoClear(void)
{
    newest = -1;
    held = 0;
    begun = false;
}

bool UndoInsertAt(void* array, size_t recordSize, int* count, int capacity, int index, const void* record)
{
    if (*count >= capacity || index < 0 || index > *count) return false;
    unsigned char* at = (unsigned char*)array + recordSize * (size_t)index;
    memmove(at + recordSize, at, recordSize * (size_t)(*count - index));
    memcpy(at, record, recordSize);
    (*count)++;
    return true;
}

unsigned long long UndoHashBytes(unsigned long long h, const void* data, size_t len)
{
    const unsigned char* p = (const unsigned char*)data;
    for (size_t i = 0; i < len; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

unsigned long long UndoHashText(unsigned long long h, const char* text)
{
    return UndoHashBytes(h, text, strlen(text) + 1);
}

unsigned long long UndoHashInt(unsigned long long h, long long v) { return UndoHashBytes(h, &v, sizeof v); }

unsigned long long UndoHashNames(const void* records, size_t recordSize, int count, size_t nameOffset)
{
    unsigned long long h = UndoHashInt(UNDO_HASH_SEED, count);
    for (int i = 0; i < count; i++)
        h = UndoHashText(h, (const char*)records + recordSize * (size_t)i + nameOffset);
    return h;
}
