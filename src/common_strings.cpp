// Text kit: bounded copy, ASCII-only case folding, trimming; clamps and the
// clamping integer parser.
#include <limits.h>
#include <string.h>
#include "common.h"

// Text longer than size - 1 bytes is cut without notice, possibly inside a multi-byte character; a
// size of 0 leaves dst untouched.
void safe_strncpy(char* dst, const char* src, size_t size)
{
    if (size == 0) return;
    strncpy(dst, src, size - 1);  // zero-fills the rest of the size - 1 positions
    dst[size - 1] = '\0';
}

// Bytes outside A to Z, including those of UTF-8 sequences, pass unchanged whatever the locale.
static unsigned char FoldAZ(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

int TextCmpCI(const char* a, const char* b)
{
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (;; p++, q++) {
        unsigned char x = FoldAZ(*p), y = FoldAZ(*q);
        if (x != y) return (int)x - (int)y;
        if (x == 0) return 0;
    }
}

bool TextEqualsCI(const char* a, const char* b) { return TextCmpCI(a, b) == 0; }

bool TextContainsCI(const char* text, const char* part)
{
    if (!part[0]) return true;
    for (const char* t = text; *t; t++) {
        const unsigned char* p = (const unsigned char*)t;
        const unsigned char* q = (const unsigned char*)part;
        // The end of text stops this loop too, since its zero byte never equals a nonzero *q.
        while (*q && FoldAZ(*p) == FoldAZ(*q)) {
            p++;
            q++;
        }
        if (!*q) return true;
    }
    return false;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void TextTrimEnd(char* s)
{
    size_t n = strlen(s);
    while (n > 0 && IsBlank(s[n - 1])) s[--n] = '\0';
}

void TextTrim(char* s)
{
    // The end goes first, so an all-blank string is already empty when the leading blanks are
    // counted.
    TextTrimEnd(s);
    size_t lead = 0;
    while (IsBlank(s[lead])) lead++;
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (lead > 0) memmove(s, s + lead, strlen(s + lead) + 1);
}

int DedupeSortStrCmpCI(const char* a, const char* b) { return TextCmpCI(a, b); }

// ---- Clamps and numbers ----

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
long long ClampI64(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }
float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int ClampToInt(long long v) { return (int)ClampI64(v, INT_MIN, INT_MAX); }

long long SaturatingAdd(long long a, long long b)
{
    // Testing against LLONG_MAX - b keeps the check itself from overflowing, as b is positive
    // here.
    if (b > 0 && a > LLONG_MAX - b) return LLONG_MAX;
    if (b < 0 && a < LLONG_MIN - b) return LLONG_MIN;
    return a + b;
}

// Returns the position after the last digit, or null with *out untouched when no digit follows the
// blanks and optional sign.
const char* ParseIntClamped(const char* s, long long lo, long long hi, long long* out)
{
    const char* p = s;
    while (IsBlank(*p)) p++;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') p++;
    if (*p < '0' || *p > '9') return nullptr;
    // Accumulate as a negative magnitude: LLONG_MIN fits, LLONG_MAX + 1 does not.
    long long v = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        int d = *p - '0';
        // Digits past the overflow are still consumed, so the returned pointer lies behind the
        // whole number.
        if (overflow) continue;
        // Division truncates toward zero: with v at -922337203685477580, a digit 8 passes and
        // gives exactly LLONG_MIN, while a 9 makes the bound -922337203685477579 and overflows.
        if (v < (LLONG_MIN + d) / 10) overflow = true;
        else v = v * 10 - d;
    }
    if (overflow) v = negative ? LLONG_MIN : LLONG_MAX;
    else if (!negative) v = v == LLONG_MIN ? LLONG_MAX : -v;
    *out = ClampI64(v, lo, hi);
    return p;
}

bool ParseWholeIntClamped(const char* s, long long lo, long long hi, long long* out)
{
    // A local result keeps *out unchanged when other text follows the number.
    long long v;
    const char* end = ParseIntClamped(s, lo, hi, &v);
    if (!end) return false;
    while (IsBlank(*end)) end++;
    if (*end != '\0') return false;
    *out = v;
    return true;
}

int ParseIntOr(const char* s, int lo, int hi, int fallback)
{
    long long v;
    // The cast loses nothing because both bounds are ints; trailing text is ignored, so "12abc"
    // gives 12.
    return ParseIntClamped(s, lo, hi, &v) ? (int)v : fallback;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* ParseHexU64(const char* s, unsigned long long* out)
{
    const char* p = s;
    while (IsBlank(*p)) p++;
    unsigned long long v = 0;
    int n = 0;
    for (int d; (d = HexDigit(*p)) >= 0; p++, n++) {
        // Leading zeros count towards the 16 digits as well.
        if (n == 16) return nullptr;  // more than 64 bits
        v = v << 4 | (unsigned long long)d;
    }
    if (n == 0) return nullptr;
    *out = v;
    return p;
}
