// The one whole-file writer and file status checks.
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
    w->fd = open(w->tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

bool FileWriterCommit(FileWriter* w)
{
    if (w->fd < 0) return false;
    Flush(w);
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
    while ((c = getc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n + 1 < cap) buf[n++] = (char)c;
        else dropped = true;
    }
    if (cap > 0) buf[n] = '\0';
    while (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
    if (cut) *cut = dropped;
    return any;
}
