// What the files tell the user: saves that failed, and files holding more than
// their loader keeps (a word, and a copy of the whole file beside it before
// anything can rewrite it shorter).
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "common_internal.h"

// ---- Failed saves ----

constexpr int FAILED_PATHS_MAX = 256;                // beyond it every failure counts as new
static uint64_t failedPaths[FAILED_PATHS_MAX];
static int failedPathCount, failedBeyond;
static FILE* reportStream;

static uint64_t PathHash(const char* s)
{
    uint64_t h = 1469598103934665603ull;
    for (; *s; s++) h = (h ^ (unsigned char)*s) * 1099511628211ull;
    return h;
}

void FileWriteFailed(const char* path, int err)
{
    const char* reason = err ? strerror(err) : "write failed";
    TraceLog(LOG_WARNING, "FILES: Could not save %s (%s)", path, reason);
    if (reportStream) fprintf(reportStream, "morvanth: could not save %s (%s)\n", path, reason);
    uint64_t h = PathHash(path);
    for (int i = 0; i < failedPathCount; i++)
        if (failedPaths[i] == h) return;
    if (failedPathCount < FAILED_PATHS_MAX) failedPaths[failedPathCount++] = h;
    else failedBeyond++;
}

void FileWriteFailedReset(void) { failedPathCount = failedBeyond = 0; }
int FileWriteFailedFiles(void) { return failedPathCount + failedBeyond; }

void FileWriteReportTo(FILE* stream) { reportStream = stream; }

// ---- Files beyond a capacity ----

bool KeepFullCopy(const char* path, int kept, const char* what)
{
    char text[NOTIF_CAP];
    snprintf(text, sizeof text, "%s holds more than %d %s: the first %d are used.", path, kept, what, kept);
    ShowNotif(text);
    TraceLog(LOG_WARNING, "FILES: %s", text);

    if (FilesReadOnly()) return false;                // nothing is rewritten either
    char copy[FILE_WRITER_PATH];
    if (snprintf(copy, sizeof copy, "%s.full", path) >= (int)sizeof copy) return false;
    bool missing = false;
    FILE* in = OpenRegularFile(path, &missing);
    FileWriter w;
    bool ok = in && FileWriterOpen(&w, copy);
    char buf[4096];
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) FileWriterWrite(&w, buf, n);
    if (ok && ferror(in)) {
        FileWriterAbort(&w);
        ok = false;
    }
    if (ok) ok = FileWriterCommit(&w);
    if (in) fclose(in);
    if (ok) TraceLog(LOG_INFO, "FILES: %s kept whole as %s", path, copy);
    else TraceLog(LOG_WARNING, "FILES: could not copy %s to %s: it is left as it is in this run", path, copy);
    return ok;
}
