// Undo of deletions: a ring of the 16 newest removed records of this run. The
// register that removed a record keeps it here and puts it back on Ctrl+Z.
#pragma once

#include <stddef.h>

constexpr int UNDO_DEPTH = 16;                       // the oldest record falls off the ring
constexpr size_t UNDO_RECORD_CAP = 16384;            // bytes of one kept record (a whole chain fits)

// What a register gives for its records. shape is a fingerprint of everything
// putting the record back relies on, taken right after the removal and again at
// Ctrl+Z: when they differ (the register was reloaded or changed shape) the
// record is refused. put restores memory only (false: it cannot, nothing
// changed); save writes the register's file and shows its own error.
struct UndoOps {
    unsigned long long (*shape)(const void* record);
    bool (*put)(const void* record);
    bool (*save)(void);
};

// Before the removal: room for the record, zeroed; nullptr when size is too big.
void* UndoBegin(size_t size);
// After the removal: the record becomes the newest of the ring under name
// (shown in "Restored '%s'."). False, with nothing kept, without an UndoBegin.
bool UndoCommit(const UndoOps* ops, const char* name);
// The deletion's toast, with " Ctrl+Z to undo." when undoable and it fits.
void UndoNotif(const char* message, bool undoable);
// Ctrl+Z: puts the newest record back and saves, or says why it cannot.
void UndoLast(void);
int UndoHeld(void);                                  // records in the ring
void UndoClear(void);

// Puts record back at index of a register's array of count records (at most
// capacity), moving the later ones up; false when full or index is off.
bool UndoInsertAt(void* array, size_t recordSize, int* count, int capacity, int index, const void* record);

// Fingerprint helpers (FNV-1a, 64 bit).
constexpr unsigned long long UNDO_HASH_SEED = 1469598103934665603ull;
unsigned long long UndoHashBytes(unsigned long long h, const void* data, size_t len);
unsigned long long UndoHashText(unsigned long long h, const char* text);   // up to the NUL, and the NUL
unsigned long long UndoHashInt(unsigned long long h, long long v);
// The usual shape of a list: how many records, and each one's name (the text at
// nameOffset of every record; records may be null when count is 0).
unsigned long long UndoHashNames(const void* records, size_t recordSize, int count, size_t nameOffset);
