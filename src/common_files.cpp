// The one whole-file writer, load-opening, file status and the block reader.
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include "common.h"

FileStatus GetFileStatus(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT ? FILE_MISSING : FILE_UNREADABLE;
    if (!S_ISREG(st.st_mode)) return FILE_UNREADABLE;
    int fd = open(path, O_RDONLY);
    if (fd < 0) return FILE_UNREADABLE;
    close(fd);
    return FILE_READABLE;
}

FILE* OpenForLoad(const char* path, const char* tag, bool* locked)
{
    *locked = false;
    // Non-blocking, so a FIFO or device in the file's place cannot hang start-up.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return nullptr;
    struct stat st;
    FILE* f = nullptr;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        f = fdopen(fd, "r");
    }
    if (!f) {
        if (fd >= 0) close(fd);
        *locked = true;
        TraceLog(LOG_WARNING, "%s: Could not read %s. It is left as it is.", tag, path);
    }
    return f;
}

static bool WriteAll(int fd, const char* data, size_t len)
{
    while (len > 0) {
        ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;  // a full disk can report a short write
        data += n;
        len -= (size_t)n;
    }
    return true;
}

static void Flush(FileWriter* w)
{
    if (w->ok && w->used > 0 && !WriteAll(w->fd, w->buf, (size_t)w->used)) w->ok = false;
    w->used = 0;
}

bool FileWriterOpen(FileWriter* w, const char* path)
{
    w->fd = -1;
    w->ok = false;
    w->used = 0;
    if (strlen(path) >= sizeof w->path) return false;
    safe_strncpy(w->path, path, sizeof w->path);
    snprintf(w->tmp, sizeof w->tmp, "%s.tmp", path);
    w->fd = open(w->tmp, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (w->fd < 0) return false;
    w->ok = true;
    return true;
}

void FileWriterWrite(FileWriter* w, const char* data, size_t len)
{
    if (!w->ok) return;
    while (len > 0) {
        size_t room = sizeof w->buf - (size_t)w->used;
        size_t n = len < room ? len : room;
        memcpy(w->buf + w->used, data, n);
        w->used += (int)n;
        data += n;
        len -= n;
        if (w->used == (int)sizeof w->buf) Flush(w);
    }
}

void FileWriterPrintf(FileWriter* w, const char* fmt, ...)
{
    if (!w->ok) return;
    char line[FILE_WRITER_BUF];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0 || n >= (int)sizeof line) {
        w->ok = false;  // never store a silently cut record
        return;
    }
    FileWriterWrite(w, line, (size_t)n);
}

// True when the target already holds exactly the bytes written to the
// temporary file: rewriting it would only cost an fsync.
static bool SameAsTarget(FileWriter* w)
{
    struct stat a, b;
    int fd = open(w->path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool same = fstat(fd, &a) == 0 && S_ISREG(a.st_mode) && fstat(w->fd, &b) == 0 &&
                a.st_size == b.st_size;
    char mine[FILE_WRITER_BUF];
    for (off_t at = 0; same && at < b.st_size;) {
        ssize_t n = pread(w->fd, mine, sizeof mine, at);
        ssize_t m = n > 0 ? pread(fd, w->buf, (size_t)n, at) : -1;
        same = n > 0 && m == n && memcmp(mine, w->buf, (size_t)n) == 0;
        at += n > 0 ? n : 0;
    }
    close(fd);
    return same;
}

bool FileWriterCommit(FileWriter* w)
{
    if (w->fd < 0) return false;
    Flush(w);
    if (w->ok && SameAsTarget(w)) {
        close(w->fd);
        w->fd = -1;
        unlink(w->tmp);
        return true;
    }
    if (w->ok && fsync(w->fd) != 0 && errno != EINVAL) w->ok = false;
    if (close(w->fd) != 0) w->ok = false;
    w->fd = -1;
    if (w->ok && rename(w->tmp, w->path) != 0) w->ok = false;
    if (!w->ok) unlink(w->tmp);
    return w->ok;
}

void FileWriterAbort(FileWriter* w)
{
    if (w->fd >= 0) {
        close(w->fd);
        unlink(w->tmp);
    }
    w->fd = -1;
    w->ok = false;
}

bool WriteWholeFile(const char* path, const char* data, size_t len)
{
    FileWriter w;
    if (!FileWriterOpen(&w, path)) return false;
    FileWriterWrite(&w, data, len);
    return FileWriterCommit(&w);
}

bool ReadLineCapped(FILE* f, char* buf, size_t cap, bool* cut)
{
    size_t n = 0;
    bool any = false, dropped = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {   // one thread: no lock per byte
        any = true;
        if (c == '\n') break;
        if (n + 1 < cap) buf[n++] = (char)c;
        else dropped = true;
    }
    if (cap > 0) buf[n] = '\0';
    n = strnlen(buf, n);  // a NUL byte ends the text; a CR before it is still trailing
    while (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
    if (cut) *cut = dropped;
    return any;
}

// ---- Block files ----

void BlockReaderInit(BlockReader* r, FILE* f, int lineCap)
{
    r->f = f;
    r->lineCap = lineCap < 2 ? 2 : (lineCap > BLOCK_LINE_MAX ? BLOCK_LINE_MAX : lineCap);
    r->line[0] = '\0';
    r->keyword = -1;
    r->key = r->value = "";
}

BlockLine BlockNext(BlockReader* r, const char* const* keywords, int keywordCount)
{
    r->keyword = -1;
    r->key = r->value = "";
    for (;;) {
        if (!r->f || !ReadLineCapped(r->f, r->line, (size_t)r->lineCap)) return BLOCK_EOF;
        if (r->line[0] == '#') continue;
        if (strcmp(r->line, "---") == 0) return BLOCK_END;
        for (int k = 0; k < keywordCount; k++) {
            size_t n = strlen(keywords[k]);
            bool prefix = n > 0 && keywords[k][n - 1] == '=';
            if (prefix ? strncmp(r->line, keywords[k], n) == 0 : strcmp(r->line, keywords[k]) == 0) {
                r->keyword = k;
                r->value = r->line + (prefix ? n : strlen(r->line));
                return BLOCK_KEYWORD;
            }
        }
        char* eq = strchr(r->line, '=');
        if (!eq) return BLOCK_OTHER;
        *eq = '\0';
        r->key = r->line;
        r->value = eq + 1;
        return BLOCK_FIELD;
    }
}

bool BlockKeyIs(const BlockReader* r, const char* key) { return strcmp(r->key, key) == 0; }
