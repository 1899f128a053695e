// The one whole-file writer, load-opening, file status, stale temporary files
// and the block reader.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include "common.h"

// Replaces whole files through a temporary file and a rename, so a failed save leaves the previous
// content, and reads files back by line or by block. A save runs FileWriterOpen, then writes
// collected in a buffer, then FileWriterCommit or FileWriterAbort. A write error clears the
// writer's ok flag, later writes are ignored and the commit reports it. The opening functions
// accept only regular files and tell a missing file from an unreadable one. BlockNext takes its
// lines from ReadLineCapped and sorts them into keywords, fields and block ends.
FileStatus GetFileStatus(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT ? FILE_MISSING : FILE_UNREADABLE;
    if (!S_ISREG(st.st_mode)) return FILE_UNREADABLE;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FILE_UNREADABLE;
    close(fd);
    return FILE_READABLE;
}

FILE* OpenRegularFile(const char* path, bool* missing)
{
    *missing = false;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *missing = errno == ENOENT;
        return nullptr;
    }
    struct stat st;
    FILE* f = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (int err = FileFaultFor(FAULT_READ, path)) f = FileFaultReader(fd, err, (long long)st.st_size / 2);
        else f = fdopen(fd, "r");
    }
    if (!f) close(fd);
    return f;
}

// Null with *locked false means there is no file and one may be created. *locked true means
// something is there that could not be read, so the caller must not overwrite it, as SeedListFile
// shows.
FILE* OpenForLoad(const char* path, const char* tag, bool* locked)
{
    *locked = false;
    bool missing = false;
    FILE* f = OpenRegularFile(path, &missing);
    if (!f && !missing) {
        *locked = true;
        TraceLog(LOG_WARNING, "%s: Could not read %s. It is left as it is.", tag, path);
    }
    return f;
}

// ---- The whole-file writer ----

static bool filesReadOnly;

void FilesSetReadOnly(bool readOnly) { filesReadOnly = readOnly; }
bool FilesReadOnly(void) { return filesReadOnly; }

void LogSaveFailure(const char* tag, const char* path)
{
    if (!filesReadOnly) TraceLog(LOG_WARNING, "%s: Could not save %s.", tag, path);
}

// Follows the links at path (a link's relative target is read from the link's
// folder) to the file a save must replace, which need not exist yet.
static bool ResolveTarget(const char* path, char* out, size_t cap)
{
    char link[FILE_WRITER_PATH];
    if (strlen(path) >= cap) return false;
    safe_strncpy(out, path, cap);
    // The limit ends a cycle of links, which then fails with ELOOP.
    for (int depth = 0; depth < 16; depth++) {
        struct stat st;
        // A missing name is a valid result: a new file, or a link whose target has yet to be
        // created.
        if (lstat(out, &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        ssize_t n = readlink(out, link, sizeof link);
        // readlink neither terminates the text nor reports a cut, so a completely filled buffer
        // counts as too long.
        if (n <= 0 || n >= (ssize_t)sizeof link) return false;
        link[n] = '\0';
        if (link[0] == '/') {
            if ((size_t)n >= cap) return false;
            memcpy(out, link, (size_t)n + 1);
            continue;
        }
        // With out "saves/a.dat" and link "../b.dat", dirLen is 6 and the result is
        // "saves/../b.dat".
        const char* slash = strrchr(out, '/');
        size_t dirLen = slash ? (size_t)(slash - out) + 1 : 0;
        if (dirLen + (size_t)n >= cap) return false;
        memmove(out + dirLen, link, (size_t)n + 1);
    }
    errno = ELOOP;
    return false;
}

// Only has to make name clashes rare: CreateTemp opens exclusively and tries another name after a
// clash.
static unsigned long long NextRandom(void)
{
    static unsigned long long state;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    state += 0x9E3779B97F4A7C15ull ^ (unsigned long long)ts.tv_nsec ^
             ((unsigned long long)getpid() << 32);
    unsigned long long z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static const char TEMP_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TEMP_RANDOM = 6;
static const char TEMP_SUFFIX[] = ".tmp";

// Must match the names CreateTemp builds, because RemoveStaleTempFiles deletes what passes here.
// "a.dat.Ab3xY9.tmp" passes; ".Ab3xY9.tmp" has 11 characters, one too few.
bool IsWriterTempName(const char* name)
{
    size_t n = strlen(name), suffix = sizeof TEMP_SUFFIX - 1;
    // At least one character of the target's own name before ".XXXXXX.tmp".
    if (n < 1 + 1 + TEMP_RANDOM + suffix) return false;
    if (strcmp(name + n - suffix, TEMP_SUFFIX) != 0) return false;
    const char* r = name + n - suffix - TEMP_RANDOM;
    if (r[-1] != '.') return false;
    for (int i = 0; i < TEMP_RANDOM; i++)
        if (!r[i] || !strchr(TEMP_LETTERS, r[i])) return false;
    return true;
}

// A fresh file of our own beside the target: exclusive, so nothing planted at
// the name (a link above all) is ever opened.
static int CreateTemp(FileWriter* w, mode_t mode)
{
    size_t n = strlen(w->target);
    // Room for the dot, the random letters, the suffix and its terminator: a target of 10
    // characters needs 22 bytes.
    if (n + 1 + TEMP_RANDOM + sizeof TEMP_SUFFIX > sizeof w->tmp) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned long long r = NextRandom();
        char name[TEMP_RANDOM + 1];
        for (int i = 0; i < TEMP_RANDOM; i++, r /= sizeof TEMP_LETTERS - 1)
            name[i] = TEMP_LETTERS[r % (sizeof TEMP_LETTERS - 1)];
        name[TEMP_RANDOM] = '\0';
        snprintf(w->tmp, sizeof w->tmp, "%s.%s%s", w->target, name, TEMP_SUFFIX);
        // Opened for reading too, since TargetHoldsTheSame reads the new content back. Only a name
        // already taken leads to another attempt.
        int fd = open(w->tmp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Sets errno, so a refusal or a test fault reaches the caller in the same form as a failed system
// call.
static bool Fail(int err)
{
    errno = err;
    return false;
}

static bool OpenTemp(FileWriter* w, const char* path)
{
    w->fd = -1;
    w->ok = false;
    w->used = 0;
    w->written = 0;
    w->oldFd = -1;
    w->oldSize = 0;
    w->inTemp = false;
    w->tmp[0] = '\0';
    if (filesReadOnly) return Fail(EROFS);
    if (strlen(path) >= sizeof w->path) return Fail(ENAMETOOLONG);
    safe_strncpy(w->path, path, sizeof w->path);
    if (!ResolveTarget(path, w->target, sizeof w->target)) return false;
    struct stat st;
    bool exists = stat(w->target, &st) == 0;
    if (exists) {
        // Never replace a folder, FIFO or device, nor a file the user made read-only.
        if (!S_ISREG(st.st_mode)) return Fail(EISDIR);
        if (access(w->target, W_OK) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    if (int err = FileFaultFor(FAULT_OPEN, path)) return Fail(err);
    w->fd = CreateTemp(w, exists ? 0600 : 0644);
    if (w->fd < 0) return false;
    // The replacement keeps the owner, group and permission bits the user gave
    // the file, as far as we may (a refused owner is no reason to fail). The
    // owner goes first: changing it clears set-id bits.
    if (exists) {
        (void)!fchown(w->fd, st.st_uid, st.st_gid);
        (void)fchmod(w->fd, st.st_mode & 07777);
        w->oldFd = open(w->target, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat now;
        if (w->oldFd >= 0 && (fstat(w->oldFd, &now) != 0 || !S_ISREG(now.st_mode))) {
            close(w->oldFd);
            w->oldFd = -1;
        }
        if (w->oldFd >= 0) w->oldSize = (long long)now.st_size;
    }
    w->inTemp = w->oldFd < 0;                        // nothing to compare with: every byte is new
    w->ok = true;
    return true;
}

static void DropOld(FileWriter* w)
{
    if (w->oldFd >= 0) close(w->oldFd);
    w->oldFd = -1;
}

static bool WriteAll(FileWriter* w, const char* data, size_t len)
{
    if (int err = FileFaultFor(FAULT_WRITE, w->path)) {
        if (len > 1) (void)!write(w->fd, data, len / 2);
        return Fail(err);
    }
    while (len > 0) {
        ssize_t n = write(w->fd, data, len);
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

// pread leaves the descriptor's own offset alone. Reaching the end of the file before len bytes
// counts as failure.
static bool ReadFull(int fd, char* buf, size_t len, off_t at)
{
    while (len > 0) {
        ssize_t n = pread(fd, buf, len, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buf += n;
        len -= (size_t)n;
        at += n;
    }
    return true;
}

// From the first difference on the temporary file is written: it gets the
// equal start, bytes 0..written, from the old file first.
static bool StartTemp(FileWriter* w)
{
    char chunk[FILE_WRITER_BUF];
    for (long long at = 0; at < w->written; at += (long long)sizeof chunk) {
        size_t n = (size_t)(w->written - at < (long long)sizeof chunk ? w->written - at : (long long)sizeof chunk);
        if (!ReadFull(w->oldFd, chunk, n, (off_t)at) || !WriteAll(w, chunk, n)) return false;
    }
    DropOld(w);
    w->inTemp = true;
    return true;
}

static void Flush(FileWriter* w)
{
    if (!w->ok || w->used == 0) {
        w->used = 0;
        return;
    }
    size_t n = (size_t)w->used;
    if (!w->inTemp) {
        char old[FILE_WRITER_BUF];
        if (w->written + (long long)n <= w->oldSize && ReadFull(w->oldFd, old, n, (off_t)w->written) &&
            memcmp(old, w->buf, n) == 0) {
            w->written += (long long)n;                  // as in the old file: nothing to write yet
            w->used = 0;
            return;
        }
        if (!StartTemp(w)) w->ok = false;
    }
    if (w->ok && !WriteAll(w, w->buf, n)) w->ok = false;
    w->written += (long long)n;
    w->used = 0;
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
        // Flushing as soon as the buffer is full guarantees room at the top of the loop, so each
        // pass makes progress.
        if (w->used == (int)sizeof w->buf) Flush(w);
    }
}

// v in decimal at o, within end; null when it does not fit. Most numbers in a
// save are single digits; the rest go two digits a step.
static char* PutDecimal(char* o, char* end, long long v)
{
    unsigned long long u = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
    if (v >= 0 && u < 10) {
        if (o == end) return nullptr;
        *o++ = (char)('0' + u);
        return o;
    }
    static const unsigned long long kPow10[] = {
        10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
        10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
        1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
        10000000000000000000ull};
    int len = 1;
    while (len < 20 && u >= kPow10[len - 1]) len++;
    int need = len + (v < 0);
    if (end - o < need) return nullptr;
    if (v < 0) *o++ = '-';
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = o + len;
    while (u >= 100) {
        unsigned d = (unsigned)(u % 100) * 2;
        u /= 100;
        *--p = kPairs[d + 1];
        *--p = kPairs[d];
    }
    if (u >= 10) {
        *--p = kPairs[u * 2 + 1];
        *--p = kPairs[u * 2];
    } else {
        *--p = (char)('0' + u);
    }
    return o + len;
}

// The formats the savers use (%s, %d, %lld, %%) are put together here, the
// rest by vsnprintf: the largest save is a few hundred thousand formats. The
// record is made in `out`, which holds cap bytes; -1 when it does not fit, -2
// for a format that is not one of these.
static int FormatSimple(char* out, size_t cap, const char* fmt, va_list ap)
{
    char* o = out;
    char* end = out + cap;
    for (const char* f = fmt; *f; f++) {
        if (*f != '%') {
            if (o == end) return -1;
            *o++ = *f;
            continue;
        }
        if (f[1] == 's') {
            const char* s = va_arg(ap, const char*);
            if (!s) s = "(null)";
            f++;
            while (*s) {
                if (o == end) return -1;
                *o++ = *s++;
            }
        } else if (f[1] == '%') {
            if (o == end) return -1;
            *o++ = '%';
            f++;
        } else {
            long long v;
            if (f[1] == 'd') {
                v = va_arg(ap, int);
                f++;
            } else if (f[1] == 'l' && f[2] == 'l' && f[3] == 'd') {
                v = va_arg(ap, long long);
                f += 3;
            } else {
                return -2;
            }
            o = PutDecimal(o, end, v);
            if (!o) return -1;
        }
    }
    return (int)(o - out);
}

void FileWriterPrintf(FileWriter* w, const char* fmt, ...)
{
    if (!w->ok) return;
    // Made straight in the buffer; a record that does not fit in what is left
    // is made again after a flush, and one longer than the buffer is refused.
    for (int attempt = 0; attempt < 2; attempt++) {
        va_list ap;
        va_start(ap, fmt);
        int n = FormatSimple(w->buf + w->used, sizeof w->buf - (size_t)w->used - 1, fmt, ap);
        va_end(ap);
        if (n >= 0) {
            w->used += n;
            return;
        }
        if (n == -2) break;
        if (w->used == 0) {
            w->ok = false;  // never store a silently cut record
            return;
        }
        Flush(w);
        if (!w->ok) return;
    }
    char line[FILE_WRITER_BUF];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0 || n >= (int)sizeof line) {
        w->ok = false;
        return;
    }
    FileWriterWrite(w, line, (size_t)n);
}

// The rename is only durable once the folder itself reached the disk.
static void SyncFolderOf(const char* target)
{
    char dir[FILE_WRITER_PATH];
    const char* slash = strrchr(target, '/');
    if (!slash) {
        safe_strncpy(dir, ".", sizeof dir);
    } else {
        // "saves/a.dat" gives "saves"; for "/a.dat" the slash itself is kept, giving "/".
        size_t n = slash == target ? 1 : (size_t)(slash - target);
        memcpy(dir, target, n);
        dir[n] = '\0';
    }
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

bool FileWriterOpen(FileWriter* w, const char* path)
{
    if (OpenTemp(w, path)) return true;
    if (!filesReadOnly) FileWriteFailed(path, errno);  // refused on purpose: no failure
    return false;
}

static bool Commit(FileWriter* w);

static void (*beforeFirstWrite)(void) = nullptr;

void SetBeforeFirstWrite(void (*hook)(void)) { beforeFirstWrite = hook; }

static void BeforeWrite(void)
{
    void (*hook)(void) = beforeFirstWrite;
    beforeFirstWrite = nullptr;
    if (hook) hook();
}

bool FileWriterCommit(FileWriter* w)
{
    if (w->fd < 0) return false;                     // the failed open was told
    if (Commit(w)) return true;
    FileWriteFailed(w->path, errno);
    return false;
}

static bool Commit(FileWriter* w)
{
    Flush(w);
    bool unchanged = w->ok && !w->inTemp && w->written == w->oldSize;
    if (w->ok && !unchanged && !w->inTemp && !StartTemp(w)) w->ok = false;   // the old file was longer
    DropOld(w);
    if (w->ok && !unchanged) {
        if (int err = FileFaultFor(FAULT_FSYNC, w->path)) w->ok = Fail(err);
        else if (fsync(w->fd) != 0 && errno != EINVAL) w->ok = false;
    }
    if (close(w->fd) != 0) w->ok = false;
    if (int err = FileFaultFor(FAULT_CLOSE, w->path)) w->ok = Fail(err);
    w->fd = -1;
    if (w->ok && !unchanged) {
        BeforeWrite();
        if (int err = FileFaultFor(FAULT_RENAME, w->path)) w->ok = Fail(err);
        else if (rename(w->tmp, w->target) != 0) w->ok = false;
        else SyncFolderOf(w->target);
    }
    if (!w->ok || unchanged) unlink(w->tmp);
    return w->ok;
}

void FileWriterAbort(FileWriter* w)
{
    DropOld(w);
    if (w->fd >= 0) {
        close(w->fd);
        unlink(w->tmp);
    }
    w->fd = -1;
    w->ok = false;
}

// Each step is a bijection of the running value (xor, odd multiply,
// xorshift), so one changed word always changes the result.
uint64_t SaveHash(uint64_t h, const void* data, size_t len)
{
    const unsigned char* p = (const unsigned char*)data;
    for (; len >= 8; len -= 8, p += 8) {
        uint64_t w;
        memcpy(&w, p, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    uint64_t tail = (uint64_t)len << 56;             // the length tells "ab" from "ab\0"
    memcpy(&tail, p, len);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

static long long memoSkips;

long long SaveMemoSkipped(void) { return memoSkips; }

static long long Nanos(const struct timespec& t) { return (long long)t.tv_sec * 1000000000ll + t.tv_nsec; }

bool SaveMemoSkips(const SaveMemo* m, const char* path, uint64_t hash)
{
    if (!m->set || m->hash != hash || filesReadOnly) return false;
    for (int k = 0; k < FAULT_KIND_COUNT; k++)
        if (FileFaultFor((FileFault)k, path)) return false;  // the save must meet the fault
    struct stat st;
    if (stat(path, &st) != 0) return false;
    bool same = (long long)st.st_size == m->size && Nanos(st.st_mtim) == m->mtimeNs &&
                Nanos(st.st_ctim) == m->ctimeNs && (unsigned long long)st.st_ino == m->ino &&
                (unsigned long long)st.st_dev == m->dev && (unsigned long long)st.st_mode == m->mode;
    if (same) memoSkips++;
    return same;
}

void SaveMemoSet(SaveMemo* m, const char* path, uint64_t hash)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        SaveMemoClear(m);
        return;
    }
    m->set = true;
    m->hash = hash;
    m->size = (long long)st.st_size;
    m->mtimeNs = Nanos(st.st_mtim);
    m->ctimeNs = Nanos(st.st_ctim);
    m->ino = (unsigned long long)st.st_ino;
    m->dev = (unsigned long long)st.st_dev;
    m->mode = (unsigned long long)st.st_mode;
}

void SaveMemoClear(SaveMemo* m) { memset(m, 0, sizeof *m); }

bool WriteWholeFile(const char* path, const char* data, size_t len)
{
    FileWriter w;
    if (!FileWriterOpen(&w, path)) return false;
    // Needs no check of its own: a failure here makes the commit return false. A len of 0 stores
    // an empty file.
    FileWriterWrite(&w, data, len);
    return FileWriterCommit(&w);
}

bool WriteFileThrough(const char* path, bool (*encode)(const char* tmpPath, void* ctx), void* ctx)
{
    FileWriter w;
    if (!FileWriterOpen(&w, path)) return false;
    close(w.fd);
    w.fd = -1;
    bool ok = encode(w.tmp, ctx);
    if (ok) {
        // The encoder wrote by name; what reaches the disk is what it left there.
        int fd = open(w.tmp, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = fd >= 0 && (fsync(fd) == 0 || errno == EINVAL);
        if (fd >= 0) close(fd);
    }
    if (ok) {
        BeforeWrite();
        if (int err = FileFaultFor(FAULT_RENAME, w.path)) ok = Fail(err);
        else ok = rename(w.tmp, w.target) == 0;
    }
    int err = errno;
    if (ok) SyncFolderOf(w.target);
    else unlink(w.tmp);
    errno = err;
    return ok;
}

bool FileMove(const char* from, const char* to)
{
    if (filesReadOnly) return Fail(EROFS);
    BeforeWrite();
    if (int err = FileFaultFor(FAULT_RENAME, from)) return Fail(err);
    if (rename(from, to) != 0) return false;
    SyncFolderOf(to);
    return true;
}

// ---- Stale temporary files ----

int RemoveStaleTempFiles(void)
{
    static const char* const folders[] = {"saves", "levels", "quests", "data"};
    int removed = 0;
    if (filesReadOnly) return 0;
    for (const char* folder : folders) {
        DIR* d = opendir(folder);
        if (!d) continue;
        int dfd = dirfd(d);
        while (struct dirent* e = readdir(d)) {
            if (!IsWriterTempName(e->d_name)) continue;
            struct stat st;
            // Never follows a link: a planted one is not the program's.
            if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
            if (unlinkat(dfd, e->d_name, 0) == 0) {
                removed++;
                TraceLog(LOG_INFO, "FILES: removed %s/%s left by an interrupted save", folder, e->d_name);
            }
        }
        closedir(d);
    }
    return removed;
}

// Consumes the line to its break even when it does not fit, so the next call starts on a fresh
// line. With cap 4, "abcdef" gives "abc" and sets *cut. A blank line returns true; false means the
// end was reached with nothing read.
bool ReadLineCapped(FILE* f, char* buf, size_t cap, bool* cut)
{
    size_t n = 0;
    bool any = false, dropped = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {   // one thread: no lock per byte
        any = true;
        if (c == '\n') break;
        if (n + 1 < cap) buf[n++] = (char)c;
        else if (c != '\r') dropped = true;  // CRs past the cut would be stripped anyway
    }
    if (cap > 0) buf[n] = '\0';
    n = strnlen(buf, n);  // a NUL byte ends the text; a CR before it is still trailing
    while (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
    if (cut) *cut = dropped;
    return any;
}

// ---- Block files ----

void DropCRs(char* s)
{
    // Compacts in place: out never gets ahead of in, so no unread character is overwritten.
    char* out = s;
    for (const char* in = s; *in; in++)
        if (*in != '\r') *out++ = *in;
    *out = '\0';
}

void BlockReaderInit(BlockReader* r, FILE* f, int lineCap)
{
    r->f = f;
    // At least 2, so a line can hold one character and its terminator.
    r->lineCap = lineCap < 2 ? 2 : (lineCap > BLOCK_LINE_MAX ? BLOCK_LINE_MAX : lineCap);
    r->line[0] = '\0';
    r->keyword = -1;
    r->key = r->value = "";
}

// Keywords are tried in order before a line is split as a field, and the first match wins. key and
// value point into r->line, so they last only until the next call.
BlockLine BlockNext(BlockReader* r, const char* const* keywords, int keywordCount)
{
    r->keyword = -1;
    r->key = r->value = "";
    for (;;) {
        if (!r->f || !ReadLineCapped(r->f, r->line, (size_t)r->lineCap)) return BLOCK_EOF;
        // Trailing CRs are already gone; this removes those inside the line before anything is
        // compared.
        DropCRs(r->line);
        if (r->line[0] == '#') continue;
        if (strcmp(r->line, "---") == 0) return BLOCK_END;
        for (int k = 0; k < keywordCount; k++) {
            size_t n = strlen(keywords[k]);
            // A keyword ending in '=' matches as a prefix: "name=" on "name=Bob" gives the value
            // "Bob". Others must equal the whole line and leave the value empty.
            bool prefix = n > 0 && keywords[k][n - 1] == '=';
            if (prefix ? strncmp(r->line, keywords[k], n) == 0 : strcmp(r->line, keywords[k]) == 0) {
                r->keyword = k;
                r->value = r->line + (prefix ? n : strlen(r->line));
                return BLOCK_KEYWORD;
            }
        }
        // Splits at the first '=', so "a=b=c" has key "a" and value "b=c". Without one, the line
        // stays whole in r->line.
        char* eq = strchr(r->line, '=');
        if (!eq) return BLOCK_OTHER;
        *eq = '\0';
        r->key = r->line;
        r->value = eq + 1;
        return BLOCK_FIELD;
    }
}

// BlockNext empties the key on each call, so a key from an earlier field cannot match after
// another kind of line.
bool BlockKeyIs(const BlockReader* r, const char* key) { return strcmp(r->key, key) == 0; }
