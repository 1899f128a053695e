// List-file normalisation: keep the leading comment block, trim the entries,
// drop case-insensitive duplicates (earliest wins) and sort the rest.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "common.h"
#include "common_internal.h"

constexpr int LIST_HEADER_CAP = 4096;      // at most 4095 characters used
constexpr int LIST_ENTRY_MAX = 2048;
constexpr int LIST_ENTRY_CAP = 128;        // at most 127 characters per entry
constexpr int LIST_LINE_CAP = LIST_HEADER_CAP;  // a longer line cannot be header text

// Reused by every call; too big for the stack of a frame. Entries live in
// slots: the kept ones (sorted) plus a batch of new ones, so duplicates can be
// dropped however long the file is while at most LIST_ENTRY_MAX are kept.
constexpr int LIST_SLOTS = 2 * LIST_ENTRY_MAX;
static char header[LIST_HEADER_CAP];
static char slots[LIST_SLOTS][LIST_ENTRY_CAP];
static int slotOrder[LIST_SLOTS];          // position in the file: the earliest spelling wins
static int freeSlots[LIST_SLOTS];
static int freeCount;
static int kept[LIST_SLOTS];               // sorted, pairwise different
static int keptCount;
static int batch[LIST_ENTRY_MAX];          // read since the last merge, file order
static int batchCount;
static int merged[LIST_SLOTS];
static char lineBuf[LIST_LINE_CAP];

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one whole line (line break included) into lineBuf and its length into
// *len. Returns false at the end of the file; *cut tells that the line did not
// fit and its rest was skipped. Byte by byte, so a stray zero byte cannot hide
// the line break.
static bool ReadWholeLine(FILE* f, size_t* len, bool* cut)
{
    size_t n = 0;
    int c = EOF;
    *cut = false;
    while ((c = getc_unlocked(f)) != EOF) {
        if (n < sizeof lineBuf - 1) lineBuf[n++] = (char)c;
        else *cut = true;
        if (c == '\n') break;
    }
    lineBuf[n] = '\0';
    *len = n;
    return n > 0 || c != EOF;
}

// Ignoring case, then by position in the file.
static int CompareSlots(const void* a, const void* b)
{
    int x = *(const int*)a, y = *(const int*)b;
    int c = DedupeSortStrCmpCI(slots[x], slots[y]);
    if (c != 0) return c;
    return (slotOrder[x] > slotOrder[y]) - (slotOrder[x] < slotOrder[y]);
}

// Sorts the batch, drops its duplicates and merges it into the kept entries
// (a kept entry is earlier in the file, so it wins a tie). False when more than
// LIST_ENTRY_MAX different entries remain.
static bool MergeBatch(void)
{
    qsort(batch, (size_t)batchCount, sizeof batch[0], CompareSlots);
    int n = 0, i = 0, j = 0;
    while (i < keptCount || j < batchCount) {
        int pick;
        if (j >= batchCount) pick = kept[i++];
        else if (i >= keptCount) pick = batch[j++];
        else {
            int c = DedupeSortStrCmpCI(slots[kept[i]], slots[batch[j]]);
            pick = c <= 0 ? kept[i++] : batch[j++];
        }
        if (n > 0 && DedupeSortStrCmpCI(slots[merged[n - 1]], slots[pick]) == 0) freeSlots[freeCount++] = pick;
        else merged[n++] = pick;
    }
    batchCount = 0;
    if (n > LIST_ENTRY_MAX) return false;
    memcpy(kept, merged, sizeof kept[0] * (size_t)n);
    keptCount = n;
    return true;
}

// True when the file holds exactly what normalising would write.
static bool FileMatches(FILE* f, size_t headerLen)
{
    rewind(f);
    for (size_t i = 0; i < headerLen; i++)
        if (getc_unlocked(f) != (unsigned char)header[i]) return false;
    for (int k = 0; k < keptCount; k++) {
        for (const char* p = slots[kept[k]]; *p; p++)
            if (getc_unlocked(f) != (unsigned char)*p) return false;
        if (getc_unlocked(f) != '\n') return false;
    }
    return getc_unlocked(f) == EOF && !ferror(f);
}

void DedupeSortTextFile(const char* path)
{
    // Only a regular file is normalised; silent, the loader that reads it says so.
    bool missing = false;
    FILE* f = OpenRegularFile(path, &missing);
    if (!f) return;

    size_t headerLen = 0;
    int order = 0;
    bool inHeader = true;
    bool overflow = false;
    header[0] = '\0';
    keptCount = batchCount = 0;
    freeCount = LIST_SLOTS;
    for (int i = 0; i < LIST_SLOTS; i++) freeSlots[i] = LIST_SLOTS - 1 - i;
    bool cut;
    size_t lineLen;
    while (!overflow && ReadWholeLine(f, &lineLen, &cut)) {
        const char* p = lineBuf;
        while (IsBlank(*p)) p++;
        // A CRLF blank line is still a blank line.
        bool commentOrBlank = *p == '#' || *p == '\n' || *p == '\0' ||
                              (p[0] == '\r' && (p[1] == '\n' || p[1] == '\0'));
        if (inHeader && commentOrBlank) {
            // The header is kept verbatim or not at all: a cut one would glue
            // the first entry to a comment.
            if (cut || headerLen + lineLen > (size_t)LIST_HEADER_CAP - 1) {
                overflow = true;
                break;
            }
            memcpy(header + headerLen, lineBuf, lineLen + 1);
            headerLen += lineLen;
            continue;
        }
        inHeader = false;
        if (cut && *p == '\0') {
            overflow = true;  // blanks fill the whole buffer: the entry is out of reach
            break;
        }
        // Only the first LIST_ENTRY_CAP - 1 characters count; the rest of the
        // line is dropped rather than turned into entries of its own.
        char entry[LIST_ENTRY_CAP];
        safe_strncpy(entry, p, sizeof entry);
        size_t n = strlen(entry);
        while (n > 0 && (IsBlank(entry[n - 1]) || entry[n - 1] == '\n' || entry[n - 1] == '\r'))
            entry[--n] = '\0';
        if (n == 0) continue;
        if (batchCount == LIST_ENTRY_MAX && !MergeBatch()) {
            overflow = true;  // rewriting would lose every entry past the last slot
            break;
        }
        int slot = freeSlots[--freeCount];
        memcpy(slots[slot], entry, n + 1);
        slotOrder[slot] = order++;
        batch[batchCount++] = slot;
    }
    if (!overflow && !MergeBatch()) overflow = true;
    if (ferror(f)) overflow = true;  // half a list must not replace the whole one
    if (overflow) {
        fclose(f);
        TraceLog(LOG_WARNING, "LISTS: %s holds more than %d entries or %d header characters; left unchanged.",
                 path, LIST_ENTRY_MAX, LIST_HEADER_CAP - 1);
        return;
    }
    bool same = FileMatches(f, headerLen);
    fclose(f);
    if (same) return;  // nothing to normalise: the file keeps its date and inode

    FileWriter w;
    if (!FileWriterOpen(&w, path)) return;
    FileWriterWrite(&w, header, headerLen);
    for (int i = 0; i < keptCount; i++) FileWriterPrintf(&w, "%s\n", slots[kept[i]]);
    FileWriterCommit(&w);
}

// ---- Start-up: one read when the file is already normal ----

// A whole normal file: its header and every entry at their longest.
constexpr size_t LIST_FILE_CAP = (size_t)LIST_HEADER_CAP + (size_t)LIST_ENTRY_MAX * LIST_ENTRY_CAP;
static char fileBuf[LIST_FILE_CAP + 1];

// True when text is exactly what normalising writes: header lines (comments
// and blanks) verbatim, then entries without blanks at either end, no CR or
// NUL, under LIST_ENTRY_CAP characters, strictly ascending ignoring case
// (so no duplicates), each ending its line.
static bool TextIsNormal(const char* text, size_t len)
{
    size_t at = 0, headerLen = 0;
    for (;;) {                                       // the header
        if (at >= len) return true;
        const char* line = text + at;
        const char* nl = (const char*)memchr(line, '\n', len - at);
        size_t lineLen = nl ? (size_t)(nl - line) + 1 : len - at;
        const char* p = line;
        const char* end = line + lineLen;
        while (p < end && IsBlank(*p)) p++;
        bool commentOrBlank = p == end || *p == '#' || *p == '\n' ||
                              (p[0] == '\r' && (p + 1 == end || p[1] == '\n'));
        if (!commentOrBlank) break;
        if (memchr(line, '\0', lineLen)) return false;   // the normaliser's view of it ends there
        headerLen += lineLen;
        if (lineLen >= LIST_LINE_CAP || headerLen > (size_t)LIST_HEADER_CAP - 1) return false;
        at += lineLen;
    }
    int entries = 0;
    char prev[LIST_ENTRY_CAP] = "";
    while (at < len) {
        const char* line = text + at;
        const char* nl = (const char*)memchr(line, '\n', len - at);
        if (!nl) return false;                       // every entry ends its line
        size_t n = (size_t)(nl - line);
        if (n == 0 || n >= LIST_ENTRY_CAP || IsBlank(line[0]) || line[0] == '#' || IsBlank(line[n - 1]) ||
            memchr(line, '\r', n) || memchr(line, '\0', n))
            return false;
        char entry[LIST_ENTRY_CAP];
        memcpy(entry, line, n);
        entry[n] = '\0';
        if (entries > 0 && DedupeSortStrCmpCI(prev, entry) >= 0) return false;
        memcpy(prev, entry, n + 1);
        if (++entries > LIST_ENTRY_MAX) return false;
        at += n + 1;
    }
    return true;
}

int NormaliseAndReadList(const char* path, char* rows, size_t width, int capacity)
{
    bool missing = false;
    FILE* f = OpenRegularFile(path, &missing);
    if (!f) return -1;
    size_t len = fread(fileBuf, 1, sizeof fileBuf, f);
    bool whole = len < sizeof fileBuf && !ferror(f);   // one byte of room: a longer file is no normal one
    fclose(f);
    if (!whole || !TextIsNormal(fileBuf, len)) {
        DedupeSortTextFile(path);
        return -1;
    }
    // The entries as ReadListEntries takes them: line by line, through ListEntryFromLine.
    int count = 0;
    size_t at = 0;
    while (at < len && count < capacity) {
        const char* line = fileBuf + at;
        const char* nl = (const char*)memchr(line, '\n', len - at);
        size_t n = nl ? (size_t)(nl - line) : len - at;
        char buf[LIST_LINE_MAX];
        size_t keep = n < sizeof buf - 1 ? n : sizeof buf - 1;   // header comments may be longer
        memcpy(buf, line, keep);
        buf[keep] = '\0';
        while (keep > 0 && buf[keep - 1] == '\r') buf[--keep] = '\0';
        if (ListEntryFromLine(buf, rows + (size_t)count * width, width)) count++;
        at += n + 1;
    }
    return count;
}

bool ListCopyForRewrite(FileWriter* w, FILE* old, const char* lead)
{
    static const char OWN[] = "# Morvanth";
    char chunk[FILE_WRITER_BUF];
    size_t n = old ? fread(chunk, 1, sizeof chunk, old) : 0;
    if (lead && (n < sizeof OWN - 1 || memcmp(chunk, OWN, sizeof OWN - 1) != 0))
        FileWriterWrite(w, lead, strlen(lead));
    char last = '\n';
    while (n > 0) {
        FileWriterWrite(w, chunk, n);
        last = chunk[n - 1];
        n = fread(chunk, 1, sizeof chunk, old);
    }
    bool readFailed = old && ferror(old);
    if (old) fclose(old);
    if (readFailed) {
        FileWriterAbort(w);  // half a list must not replace the whole one
        return false;
    }
    if (last != '\n') FileWriterWrite(w, "\n", 1);
    return true;
}

// Through the shared writer: the list is copied, the entry added and the whole
// file replaced, so a failed append leaves the list as it was, never a cut entry.
bool AppendListEntry(const char* path, const char* entry)
{
    bool locked = false;
    FILE* f = OpenForLoad(path, "LISTS", &locked);
    if (locked) return false;
    FileWriter w;
    if (!FileWriterOpen(&w, path)) {
        if (f) fclose(f);
        return false;
    }
    if (!ListCopyForRewrite(&w, f, nullptr)) return false;
    size_t len = strcspn(entry, "\r\n");  // one line, never two
    if (len > LIST_ENTRY_CAP - 1) len = LIST_ENTRY_CAP - 1;
    FileWriterWrite(&w, entry, len);
    FileWriterWrite(&w, "\n", 1);
    return FileWriterCommit(&w);
}

bool ListEntryFromLine(const char* line, char* entry, size_t cap)
{
    if (cap == 0) return false;
    const char* p = line;
    while (IsBlank(*p)) p++;
    if (*p == '#') return false;
    // Leading CRs too: an entry whose first cap - 1 bytes were CRs would be
    // empty after the cut, and a list of such lines would be seeded as empty.
    while (IsBlank(*p) || *p == '\r') p++;
    safe_strncpy(entry, p, cap);
    // Trimmed after the cut too, so a cut entry reads back as it was stored.
    size_t n = strlen(entry);
    while (n > 0 && (IsBlank(entry[n - 1]) || entry[n - 1] == '\r' || entry[n - 1] == '\n')) entry[--n] = '\0';
    return n > 0;
}
