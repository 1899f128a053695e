// Files holding more than their loader keeps: a word to the user, and a copy of
// the whole file beside it before anything can rewrite it shorter.
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "common_internal.h"

bool KeepFullCopy(const char* path, int kept, const char* what)
{
    char text[NOTIF_CAP];
    snprintf(text, sizeof text, "%s holds more than %d %s: the first %d are used.", path, kept, what, kept);
    ShowNotif(text);
    TraceLog(LOG_WARNING, "FILES: %s", text);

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
