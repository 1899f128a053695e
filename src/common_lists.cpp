// List-file normalisation: keep the leading comment block, trim the entries,
// drop case-insensitive duplicates (earliest wins) and sort the rest.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "common.h"

constexpr int LIST_HEADER_CAP = 4096;      // at most 4095 characters used
constexpr int LIST_ENTRY_MAX = 2048;
constexpr int LIST_ENTRY_CAP = 128;        // at most 127 characters per entry
constexpr int LIST_LINE_CAP = LIST_HEADER_CAP;  // a longer line cannot be header text

// Reused by every call; too big for the stack of a frame.
static char header[LIST_HEADER_CAP];
static char lines[LIST_ENTRY_MAX][LIST_ENTRY_CAP];
static char unique[LIST_ENTRY_MAX][LIST_ENTRY_CAP];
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
    while ((c = getc_unlocked(f)) != EOF) {   // one thread: no lock per byte
        if (n < sizeof lineBuf - 1) lineBuf[n++] = (char)c;
        else *cut = true;
        if (c == '\n') break;
    }
    lineBuf[n] = '\0';
    *len = n;
    return n > 0 || c != EOF;
}

static short order[LIST_ENTRY_MAX];

static int CompareOrder(const void* a, const void* b)
{
    int i = *(const short*)a, k = *(const short*)b;
    int c = DedupeSortStrCmpCI(lines[i], lines[k]);
    return c != 0 ? c : i - k;
}

void DedupeSortTextFile(const char* path)
{
    FILE* f = fopen(path, "r");
    if (!f) return;

    size_t headerLen = 0;
    int count = 0;
    bool inHeader = true;
    bool overflow = false;
    header[0] = '\0';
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
        if (count == LIST_ENTRY_MAX) {
            overflow = true;  // rewriting would lose every entry past the last slot
            break;
        }
        memcpy(lines[count++], entry, n + 1);
    }
    if (ferror(f)) overflow = true;  // half a list must not replace the whole one
    fclose(f);
    if (overflow) {
        TraceLog(LOG_WARNING, "LISTS: %s holds more than %d entries or %d header characters; left unchanged.",
                 path, LIST_ENTRY_MAX, LIST_HEADER_CAP - 1);
        return;
    }

    // Sorted by entry, equal entries in file order: the first of each run is
    // the earliest, and the kept ones come out sorted.
    for (int i = 0; i < count; i++) order[i] = (short)i;
    qsort(order, (size_t)count, sizeof order[0], CompareOrder);
    int kept = 0;
    for (int i = 0; i < count; i++) {
        const char* e = lines[order[i]];
        if (kept > 0 && DedupeSortStrCmpCI(unique[kept - 1], e) == 0) continue;
        memcpy(unique[kept++], e, LIST_ENTRY_CAP);
    }

    FileWriter w;
    if (!FileWriterOpen(&w, path)) return;
    FileWriterWrite(&w, header, headerLen);
    for (int i = 0; i < kept; i++) FileWriterPrintf(&w, "%s\n", unique[i]);
    FileWriterCommit(&w);
}

bool AppendListEntry(const char* path, const char* entry)
{
    int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char line[LIST_ENTRY_CAP + 2];
    size_t n = 0;
    struct stat st;
    char last = '\n';
    if (fstat(fd, &st) == 0 && st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    if (last != '\n') line[n++] = '\n';
    size_t len = strlen(entry);
    if (len > LIST_ENTRY_CAP - 1) len = LIST_ENTRY_CAP - 1;
    memcpy(line + n, entry, len);
    n += len;
    line[n++] = '\n';
    bool ok = write(fd, line, n) == (ssize_t)n;
    if (close(fd) != 0) ok = false;
    return ok;
}

bool ListEntryFromLine(const char* line, char* entry, size_t cap)
{
    if (cap == 0) return false;
    const char* p = line;
    while (IsBlank(*p)) p++;
    if (*p == '#') return false;
    safe_strncpy(entry, p, cap);
    // Trimmed after the cut too, so a cut entry reads back as it was stored.
    size_t n = strlen(entry);
    while (n > 0 && (IsBlank(entry[n - 1]) || entry[n - 1] == '\r' || entry[n - 1] == '\n')) entry[--n] = '\0';
    return n > 0;
}
