// Fault seam of the whole-file writer: tests make a chosen step fail on chosen
// paths, to show that every failure keeps the previous file.
#include <string.h>
#include "common.h"

namespace {

constexpr int FAULT_SLOTS = 16;
constexpr int FAULT_PATH_CAP = 256;

struct FaultSlot {
    FileFault kind;
    int err;
    char pathEnd[FAULT_PATH_CAP];
};

FaultSlot slots[FAULT_SLOTS];
int slotCount;

bool EndsWith(const char* path, const char* end)
{
    size_t n = strlen(path), k = strlen(end);
    return k > 0 && k <= n && memcmp(path + n - k, end, k) == 0;
}

}  // namespace

void FileFaultSet(FileFault kind, const char* pathEnd, int err)
{
    if (!pathEnd || strlen(pathEnd) >= FAULT_PATH_CAP || err == 0) return;
    for (int i = 0; i < slotCount; i++) {
        if (slots[i].kind == kind && strcmp(slots[i].pathEnd, pathEnd) == 0) {
            slots[i].err = err;
            return;
        }
    }
    if (slotCount == FAULT_SLOTS) return;
    slots[slotCount].kind = kind;
    slots[slotCount].err = err;
    safe_strncpy(slots[slotCount].pathEnd, pathEnd, FAULT_PATH_CAP);
    slotCount++;
}

void FileFaultClear(void) { slotCount = 0; }

int FileFaultFor(FileFault kind, const char* path)
{
    for (int i = 0; i < slotCount; i++)
        if (slots[i].kind == kind && EndsWith(path, slots[i].pathEnd)) return slots[i].err;
    return 0;
}
