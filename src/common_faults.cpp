// Fault seam of the whole-file writer: tests make a chosen step fail on chosen
// paths, to show that every failure keeps the previous file.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include "common.h"

namespace {

// Holds a table of faults, each a kind, a path ending and an errno value, and hands out read
// streams that break off part-way. A file step asks FileFaultFor with its kind and path and fails
// with the value it gets; 0 means no fault, which is why FileFaultSet refuses an err of 0.
constexpr int FAULT_SLOTS = 16;
constexpr int FAULT_PATH_CAP = 256;

struct FaultSlot {
    FileFault kind;
    int err;
    char pathEnd[FAULT_PATH_CAP];
};

FaultSlot slots[FAULT_SLOTS];
int slotCount;

// A reader that fails part-way, as a disk with a bad sector does.
struct FaultyRead {
    bool used;
    int fd, err;
    long long left;                                  // bytes still read before the failure
};
constexpr int FAULTY_READS = 4;
FaultyRead faultyReads[FAULTY_READS];

// The request is cut to what is left, so the failure comes right after the good bytes: with left
// 10 and size 4096, the first call reads at most 10 and the call after those 10 fails. A file that
// ends sooner gives the error too, not an end of file.
ssize_t FaultyReadSome(void* cookie, char* buf, size_t size)
{
    FaultyRead* r = (FaultyRead*)cookie;
    ssize_t got = -1;
    if (r->left > 0) got = read(r->fd, buf, size < (size_t)r->left ? size : (size_t)r->left);
    if (got <= 0) {
        errno = r->err;
        return -1;
    }
    r->left -= got;
    return got;
}

int FaultyReadClose(void* cookie)
{
    FaultyRead* r = (FaultyRead*)cookie;
    int rc = close(r->fd);
    r->used = false;
    return rc;
}

// An empty ending matches no path.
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
        // One entry per kind and ending: setting the pair again replaces its error and works even
        // when the table is full.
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

// On success the stream owns fd, and its close frees the entry for reuse. On null, when all
// entries are in use or fopencookie fails, fd is still open and the caller must close it.
FILE* FileFaultReader(int fd, int err, long long goodBytes)
{
    for (FaultyRead& r : faultyReads) {
        if (r.used) continue;
        r = FaultyRead{true, fd, err, goodBytes > 0 ? goodBytes : 0};
        cookie_io_functions_t io = {FaultyReadSome, nullptr, nullptr, FaultyReadClose};
        FILE* f = fopencookie(&r, "r", io);
        if (!f) r.used = false;
        return f;
    }
    return nullptr;
}
