// Bounded copy and the ASCII-only case-insensitive comparison.
#include <string.h>
#include "common.h"

void safe_strncpy(char* dst, const char* src, size_t size)
{
    if (size == 0) return;
    strncpy(dst, src, size - 1);  // zero-fills the rest of the size - 1 positions
    dst[size - 1] = '\0';
}

static unsigned char FoldAZ(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

int DedupeSortStrCmpCI(const char* a, const char* b)
{
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (;; p++, q++) {
        unsigned char x = FoldAZ(*p), y = FoldAZ(*q);
        if (x != y) return (int)x - (int)y;
        if (x == 0) return 0;
    }
}
