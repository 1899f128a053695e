// Backups of the player's files. Whether the files changed is told by size and
// modification time against the newest backup, whose copies keep the times of
// their originals; each backup's manifest holds every file's size and checksum,
// so a damaged backup is found before anything is restored from it.
#include "backups.h"

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include "common.h"
#include "folder_lock.h"
#include "raylib.h"

namespace {

constexpr int FILE_MAX = 512;                        // files in one backup; more are left out, logged
constexpr int REL_CAP = 256;                         // "saves/<name>"
constexpr int PATH_CAP = 512;
constexpr int LIST_MAX = 256;                        // folders of backups/ looked at
constexpr int WHY_CAP = 256;
constexpr const char* MANIFEST = "manifest.txt";
constexpr const char* MANIFEST_HEADER = "# Morvanth backup";
constexpr const char* PARTIAL_PREFIX = ".partial-";  // a backup being written
const char* const FOLDERS[] = {"saves", "quests", "data"};

struct FileEntry {
    char rel[REL_CAP];
    long long size;
    struct timespec mtime;
    unsigned long long sum;
    bool sumKnown;
};

struct FileSet {
    FileEntry files[FILE_MAX];
    int count;
    bool cut;                                        // more files than FILE_MAX
};

FileSet current, newest, other;
char names[LIST_MAX][BACKUP_NAME_CAP];
unsigned char copyBuf[1 << 16];
int dieAfter = 0;
const char* keepName = nullptr;                      // never pruned: the backup being restored
bool toldForeign = false;                            // logged once a run

// ---- Folders, read without the heap (the backup may run inside a frame) ----

struct DirScan {
    int fd;
    int pos, len;
    alignas(8) char buf[4096];
};

struct LinuxDirent64 {
    unsigned long long ino;
    long long off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

bool DirOpen(DirScan* d, const char* path)
{
    d->fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    d->pos = d->len = 0;
    return d->fd >= 0;
}

// The next name, "." and ".." left out; nullptr at the end.
const char* DirNext(DirScan* d)
{
    for (;;) {
        if (d->pos >= d->len) {
            long got = syscall(SYS_getdents64, d->fd, d->buf, sizeof d->buf);
            if (got <= 0) return nullptr;
            d->len = (int)got;
            d->pos = 0;
        }
        LinuxDirent64* e = (LinuxDirent64*)(d->buf + d->pos);
        d->pos += e->reclen;
        if (strcmp(e->name, ".") != 0 && strcmp(e->name, "..") != 0) return e->name;
    }
}

void DirClose(DirScan* d)
{
    if (d->fd >= 0) close(d->fd);
    d->fd = -1;
}

// ---- Checksum: 64-bit FNV-1a over 8-byte words, fed in any pieces ----

struct Sum {
    unsigned long long h;
    unsigned char pend[8];
    int n;
};

void SumInit(Sum* s)
{
    s->h = 1469598103934665603ull;
    s->n = 0;
}

void SumWord(Sum* s, unsigned long long w)
{
    s->h ^= w;
    s->h *= 1099511628211ull;
    s->h ^= s->h >> 29;
}

void SumFeed(Sum* s, const unsigned char* p, size_t len)
{
    while (len > 0 && s->n > 0 && s->n < 8) {
        s->pend[s->n++] = *p++;
        len--;
        if (s->n == 8) {
            unsigned long long w;
            memcpy(&w, s->pend, 8);
            SumWord(s, w);
            s->n = 0;
        }
    }
    for (; len >= 8; p += 8, len -= 8) {
        unsigned long long w;
        memcpy(&w, p, 8);
        SumWord(s, w);
    }
    while (len > 0) {
        s->pend[s->n++] = *p++;
        len--;
    }
}

unsigned long long SumEnd(Sum* s)
{
    unsigned long long w = 0;
    memcpy(&w, s->pend, (size_t)s->n);
    SumWord(s, w ^ ((unsigned long long)s->n << 56));
    return s->h;
}

// ---- Paths and names ----

bool Join(char* out, size_t cap, const char* a, const char* b)
{
    int n = snprintf(out, cap, "%s/%s", a, b);
    return n >= 0 && (size_t)n < cap;
}

bool IsDir(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWith(const char* s, const char* end)
{
    size_t n = strlen(s), m = strlen(end);
    return n >= m && strcmp(s + n - m, end) == 0;
}

// The player's files of a folder: regular files, no hidden ones, no writer
// temporaries, not the lock; under quests/ and data/ the lists only.
bool Wanted(const char* folder, const char* name)
{
    if (name[0] == '.' || IsWriterTempName(name)) return false;
    if (strcmp(folder, "saves") == 0) return strcmp(name, FOLDER_LOCK_FILE + strlen("saves/")) != 0;
    return EndsWith(name, ".txt");
}

// Insertion sort: qsort may take memory from the heap, and the lists are short.
void SortSmall(void* base, int n, size_t size, int (*cmp)(const void*, const void*))
{
    static unsigned char held[sizeof(FileEntry)];
    unsigned char* a = (unsigned char*)base;
    for (int i = 1; i < n; i++) {
        memcpy(held, a + size * (size_t)i, size);
        int j = i;
        for (; j > 0 && cmp(a + size * (size_t)(j - 1), held) > 0; j--)
            memcpy(a + size * (size_t)j, a + size * (size_t)(j - 1), size);
        memcpy(a + size * (size_t)j, held, size);
    }
}

int CompareEntries(const void* a, const void* b)
{
    return strcmp(((const FileEntry*)a)->rel, ((const FileEntry*)b)->rel);
}

// The files under base ("." for the working folder), sorted by path.
void ListFiles(const char* base, FileSet* set)
{
    set->count = 0;
    set->cut = false;
    for (const char* folder : FOLDERS) {
        char dirPath[PATH_CAP];
        if (!Join(dirPath, sizeof dirPath, base, folder)) continue;
        DirScan d;
        if (!DirOpen(&d, dirPath)) continue;
        for (const char* entry = DirNext(&d); entry; entry = DirNext(&d)) {
            if (!Wanted(folder, entry)) continue;
            FileEntry* f = &set->files[set->count];
            char path[PATH_CAP];
            struct stat st;
            if (set->count >= FILE_MAX) {
                set->cut = true;
                continue;
            }
            if (snprintf(f->rel, sizeof f->rel, "%s/%s", folder, entry) >= (int)sizeof f->rel) continue;
            if (!Join(path, sizeof path, base, f->rel) || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
            f->size = (long long)st.st_size;
            f->mtime = st.st_mtim;
            f->sumKnown = false;
            set->count++;
        }
        DirClose(&d);
    }
    SortSmall(set->files, set->count, sizeof set->files[0], CompareEntries);
}

const FileEntry* Find(const FileSet* set, const char* rel)
{
    FileEntry key;
    safe_strncpy(key.rel, rel, sizeof key.rel);
    return (const FileEntry*)bsearch(&key, set->files, (size_t)set->count, sizeof set->files[0], CompareEntries);
}

bool SameStamp(const FileEntry* a, const FileEntry* b)
{
    return a->size == b->size && a->mtime.tv_sec == b->mtime.tv_sec && a->mtime.tv_nsec == b->mtime.tv_nsec;
}

bool SameFiles(const FileSet* a, const FileSet* b)
{
    if (a->count != b->count) return false;
    for (int i = 0; i < a->count; i++)
        if (strcmp(a->files[i].rel, b->files[i].rel) != 0 || !SameStamp(&a->files[i], &b->files[i])) return false;
    return true;
}

// Our backups in backups/, newest first; how many.
int ListBackups(void)
{
    DirScan d;
    if (!DirOpen(&d, BACKUP_FOLDER)) return 0;
    int n = 0;
    for (const char* entry = DirNext(&d); entry && n < LIST_MAX; entry = DirNext(&d)) {
        char path[PATH_CAP];
        if (!IsBackupName(entry) || !Join(path, sizeof path, BACKUP_FOLDER, entry) || !IsDir(path)) continue;
        safe_strncpy(names[n++], entry, BACKUP_NAME_CAP);
    }
    DirClose(&d);
    // Names sort by time; "-2" after the plain name of the same second.
    static_assert(sizeof names[0] <= sizeof(FileEntry), "a name fits the sort's room");
    SortSmall(names, n, sizeof names[0], [](const void* a, const void* b) {
        int la = (int)strlen((const char*)a), lb = (int)strlen((const char*)b);
        int c = strncmp((const char*)b, (const char*)a, 17);
        if (c != 0) return c;
        if (la != lb) return lb - la;
        return strcmp((const char*)b, (const char*)a);
    });
    return n;
}

// ---- Copying ----

// A manifest into manifestText, NUL-terminated; a FIFO in its place cannot
// hang the open. False when it is no readable regular file or too long.
char manifestText[FILE_MAX * (REL_CAP + 40)];

bool ReadManifestText(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (off_t)sizeof manifestText;
    size_t used = 0;
    while (ok) {
        ssize_t got = read(fd, manifestText + used, sizeof manifestText - 1 - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        used += (size_t)got;
        if (used >= sizeof manifestText - 1) ok = false;
    }
    close(fd);
    manifestText[used] = '\0';
    return ok;
}

// The next line of the manifest text (cut in place); nullptr at the end.
char* NextLine(char** cursor)
{
    char* line = *cursor;
    if (!line || !*line) return nullptr;
    char* end = strchr(line, '\n');
    if (end) {
        *end = '\0';
        *cursor = end + 1;
    } else {
        *cursor = line + strlen(line);
    }
    return line;
}

// "# Morvanth backup" first; the cursor then stands on the entries.
bool ManifestOpen(const char* dir, char** cursor)
{
    char path[PATH_CAP];
    *cursor = manifestText;
    if (!Join(path, sizeof path, dir, MANIFEST) || !ReadManifestText(path)) return false;
    char* head = NextLine(cursor);
    return head && strcmp(head, MANIFEST_HEADER) == 0;
}

// Copies src to a new file dst (never replacing one), keeping src's modification
// time; sums what it copied.
bool CopyFile(const char* src, const char* dst, unsigned long long* sum)
{
    int in = open(src, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    int out = open(dst, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        close(in);
        return false;
    }
    Sum s;
    SumInit(&s);
    bool ok = true;
    for (;;) {
        ssize_t got = read(in, copyBuf, sizeof copyBuf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        SumFeed(&s, copyBuf, (size_t)got);
        for (ssize_t put = 0; ok && put < got;) {
            ssize_t w = write(out, copyBuf + put, (size_t)(got - put));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else put += w;
        }
        if (!ok) break;
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (ok && futimens(out, times) != 0) ok = false;
    if (close(out) != 0) ok = false;
    close(in);
    if (!ok) unlink(dst);
    *sum = SumEnd(&s);
    return ok;
}

bool SumOfFile(const char* path, unsigned long long* sum)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    Sum s;
    SumInit(&s);
    while (ok) {
        ssize_t got = read(fd, copyBuf, sizeof copyBuf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        SumFeed(&s, copyBuf, (size_t)got);
    }
    close(fd);
    *sum = SumEnd(&s);
    return ok;
}

// The manifest's sums into the set (files it does not name keep sumKnown false).
// False when the backup has no readable manifest.
// "<path> <size> <checksum in hex>": false for anything else.
static bool ParseManifestLine(const char* line, char* rel, size_t relCap, long long* size, unsigned long long* sum)
{
    const char* p = line;
    while (*p == ' ' || *p == '\t') p++;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t') n++;
    if (n == 0 || n >= relCap) return false;
    memcpy(rel, p, n);
    rel[n] = '\0';
    p += n;
    if (*p != ' ' && *p != '\t') return false;
    p = ParseIntClamped(p, 0, LLONG_MAX, size);
    if (!p || (*p != ' ' && *p != '\t')) return false;
    p = ParseHexU64(p, sum);
    if (!p) return false;
    while (*p == ' ' || *p == '\t' || *p == '\r') p++;
    return *p == '\0';
}

bool ReadManifest(const char* dir, FileSet* set)
{
    char* cursor;
    if (!ManifestOpen(dir, &cursor)) return false;
    for (char* line = NextLine(&cursor); line; line = NextLine(&cursor)) {
        char rel[REL_CAP];
        long long size;
        unsigned long long sum;
        if (!ParseManifestLine(line, rel, sizeof rel, &size, &sum)) continue;
        FileEntry* e = (FileEntry*)Find(set, rel);
        if (!e || e->size != size) continue;
        e->sum = sum;
        e->sumKnown = true;
    }
    return true;
}

bool WriteManifest(const char* dir, const FileSet* set)
{
    char path[PATH_CAP];
    if (!Join(path, sizeof path, dir, MANIFEST)) return false;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t used = (size_t)snprintf(manifestText, sizeof manifestText, "%s\n", MANIFEST_HEADER);
    for (int i = 0; i < set->count && used < sizeof manifestText; i++)
        used += (size_t)snprintf(manifestText + used, sizeof manifestText - used, "%s %lld %016llx\n",
                                 set->files[i].rel, set->files[i].size, set->files[i].sum);
    bool ok = used < sizeof manifestText;
    for (size_t put = 0; ok && put < used;) {
        ssize_t w = write(fd, manifestText + put, used - put);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else put += (size_t)w;
    }
    return close(fd) == 0 && ok;
}

// Removes a folder the program wrote: its manifest and the files of its three
// subfolders, nothing else. False when something else kept it.
bool RemoveBackupDir(const char* dir)
{
    for (const char* folder : FOLDERS) {
        char sub[PATH_CAP];
        if (!Join(sub, sizeof sub, dir, folder)) return false;
        DirScan d;
        if (!DirOpen(&d, sub)) continue;
        for (const char* entry = DirNext(&d); entry; entry = DirNext(&d)) {
            char path[PATH_CAP];
            struct stat st;
            if (!Join(path, sizeof path, sub, entry) || lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
            unlink(path);
        }
        DirClose(&d);
        rmdir(sub);
    }
    char manifest[PATH_CAP];
    if (Join(manifest, sizeof manifest, dir, MANIFEST)) unlink(manifest);
    return rmdir(dir) == 0;
}

// Partial folders a killed run left, and backups beyond the 20 newest.
void Tidy(void)
{
    DirScan d;
    if (DirOpen(&d, BACKUP_FOLDER)) {
        for (const char* entry = DirNext(&d); entry; entry = DirNext(&d)) {
            char path[PATH_CAP];
            if (strncmp(entry, PARTIAL_PREFIX, strlen(PARTIAL_PREFIX)) != 0 ||
                !IsBackupName(entry + strlen(PARTIAL_PREFIX)))
                continue;
            if (Join(path, sizeof path, BACKUP_FOLDER, entry) && IsDir(path)) RemoveBackupDir(path);
        }
        DirClose(&d);
    }
    int n = ListBackups();
    for (int i = BACKUP_KEEP; i < n; i++) {
        char path[PATH_CAP];
        if (keepName && strcmp(names[i], keepName) == 0) continue;
        if (Join(path, sizeof path, BACKUP_FOLDER, names[i]) && !RemoveBackupDir(path) && !toldForeign) {
            TraceLog(LOG_WARNING, "BACKUP: %s holds files the program did not put there; it is left as it is.", path);
            toldForeign = true;
        }
    }
}

void Why(char* why, size_t cap, const char* fmt, const char* a, const char* b = "")
{
    if (why && cap > 0) snprintf(why, cap, fmt, a, b);
}

// backups/ made when missing; false (and why) when it is no folder or cannot be made.
bool EnsureBackupFolder(char* why, size_t whyCap)
{
    struct stat st;
    if (lstat(BACKUP_FOLDER, &st) == 0) {
        if (S_ISDIR(st.st_mode) || IsDir(BACKUP_FOLDER)) return true;
        Why(why, whyCap, "%s is not a folder; no backup is made.", BACKUP_FOLDER);
        return false;
    }
    if (mkdir(BACKUP_FOLDER, 0700) == 0) return true;
    Why(why, whyCap, "Could not create %s/: %s; no backup is made.", BACKUP_FOLDER, strerror(errno));
    return false;
}

// A fresh name from the clock that sorts after the newest backup: within the
// newest's second (or a clock set back) its suffix plus one, "-2" .. "-99".
bool NewName(const char* newestName, char* name, size_t cap)
{
    time_t now = time(nullptr);
    struct tm tm;
    char base[BACKUP_NAME_CAP];
    if (!localtime_r(&now, &tm) || strftime(base, sizeof base, "%Y-%m-%d_%H%M%S", &tm) == 0) return false;
    int k = 1;
    if (newestName && strncmp(base, newestName, 17) <= 0) {
        memcpy(base, newestName, 17);
        base[17] = '\0';
        k = newestName[17] == '-' ? ParseIntOr(newestName + 18, 1, 99, 1) + 1 : 2;
    }
    for (; k < 100; k++) {
        char path[PATH_CAP], partial[PATH_CAP];
        if (k == 1) snprintf(name, cap, "%s", base);
        else snprintf(name, cap, "%s-%d", base, k);
        snprintf(path, sizeof path, "%s/%s", BACKUP_FOLDER, name);
        snprintf(partial, sizeof partial, "%s/%s%s", BACKUP_FOLDER, PARTIAL_PREFIX, name);
        struct stat st;
        if (lstat(path, &st) != 0 && lstat(partial, &st) != 0) return true;
    }
    return false;
}

// Writes current into backups/<name>: a partial folder renamed once whole.
bool WriteBackup(const char* newestName, char* name, size_t nameCap, char* why, size_t whyCap)
{
    if (!NewName(newestName, name, nameCap)) {
        Why(why, whyCap, "No free backup name in %s/; no backup is made.", BACKUP_FOLDER);
        return false;
    }
    char partial[PATH_CAP], newestDir[PATH_CAP] = "";
    snprintf(partial, sizeof partial, "%s/%s%s", BACKUP_FOLDER, PARTIAL_PREFIX, name);
    if (newestName) {
        snprintf(newestDir, sizeof newestDir, "%s/%s", BACKUP_FOLDER, newestName);
        ReadManifest(newestDir, &newest);
    }
    bool ok = mkdir(partial, 0700) == 0;
    if (!ok) {
        Why(why, whyCap, "Could not write in %s/: %s; no backup is made.", BACKUP_FOLDER, strerror(errno));
        return false;
    }
    for (const char* folder : FOLDERS) {
        char sub[PATH_CAP];
        ok = ok && Join(sub, sizeof sub, partial, folder) && mkdir(sub, 0700) == 0;
    }
    int copied = 0;
    for (int i = 0; ok && i < current.count; i++) {
        FileEntry* f = &current.files[i];
        char dst[PATH_CAP], old[PATH_CAP];
        if (!Join(dst, sizeof dst, partial, f->rel)) {
            ok = false;
            break;
        }
        const FileEntry* was = newestName ? Find(&newest, f->rel) : nullptr;
        // An unchanged file is a link to its copy in the newest backup.
        if (was && SameStamp(was, f) && Join(old, sizeof old, newestDir, f->rel) && link(old, dst) == 0) {
            f->sum = was->sum;
            if (!was->sumKnown && !SumOfFile(dst, &f->sum)) ok = false;
        } else {
            ok = CopyFile(f->rel, dst, &f->sum);
        }
        if (dieAfter > 0 && ++copied >= dieAfter) _exit(137);
    }
    ok = ok && WriteManifest(partial, &current);
    char final[PATH_CAP];
    snprintf(final, sizeof final, "%s/%s", BACKUP_FOLDER, name);
    if (ok && rename(partial, final) != 0) ok = false;
    if (!ok) {
        Why(why, whyCap, "Could not write the backup %s: %s.", final, strerror(errno ? errno : EIO));
        RemoveBackupDir(partial);
        return false;
    }
    return true;
}

}  // namespace

bool IsBackupName(const char* name)
{
    static const char pattern[] = "dddd-dd-dd_dddddd";
    for (int i = 0; pattern[i]; i++) {
        char c = name[i];
        if (pattern[i] == 'd' ? (c < '0' || c > '9') : c != pattern[i]) return false;
    }
    const char* rest = name + sizeof pattern - 1;
    if (*rest == '\0') return true;
    // "-2" .. "-99"
    if (rest[0] != '-' || rest[1] < '1' || rest[1] > '9') return false;
    if (rest[2] == '\0') return rest[1] >= '2';
    return rest[2] >= '0' && rest[2] <= '9' && rest[3] == '\0';
}

bool BackupNow(char* name, size_t nameCap, char* why, size_t whyCap)
{
    if (why && whyCap > 0) why[0] = '\0';
    name[0] = '\0';
    if (!IsDir("saves")) return false;               // nothing of a player's here
    ListFiles(".", &current);
    if (current.cut)
        TraceLog(LOG_WARNING, "BACKUP: more than %d files; the rest are not in the backups.", FILE_MAX);
    if (current.count == 0) return false;
    if (!EnsureBackupFolder(why, whyCap)) return false;
    Tidy();
    int n = ListBackups();
    const char* newestName = n > 0 ? names[0] : nullptr;
    if (newestName) {
        char dir[PATH_CAP];
        snprintf(dir, sizeof dir, "%s/%s", BACKUP_FOLDER, newestName);
        ListFiles(dir, &newest);
        if (SameFiles(&current, &newest)) {
            safe_strncpy(name, newestName, nameCap);
            return true;
        }
    }
    char keep[BACKUP_NAME_CAP] = "";
    if (newestName) safe_strncpy(keep, newestName, sizeof keep);
    if (!WriteBackup(newestName ? keep : nullptr, name, nameCap, why, whyCap)) return false;
    Tidy();
    return true;
}

namespace {

bool pending = false;

void RunPending(void)
{
    if (!pending) return;
    pending = false;
    SetBeforeFirstWrite(nullptr);
    char name[BACKUP_NAME_CAP], why[WHY_CAP];
    if (!BackupNow(name, sizeof name, why, sizeof why) && why[0]) TraceLog(LOG_WARNING, "BACKUP: %s", why);
}

}  // namespace

// Only the comparison here; the copy waits for the first frame, or for the
// first write if one comes sooner.
void BackupAtStart(void)
{
    pending = false;
    toldForeign = false;
    tzset();  // the time zone is read here, not in the frame that names the backup
    SetBeforeFirstWrite(nullptr);
    if (!IsDir("saves")) return;
    ListFiles(".", &current);
    if (current.count == 0) return;
    char why[WHY_CAP];
    if (!EnsureBackupFolder(why, sizeof why)) {
        TraceLog(LOG_WARNING, "BACKUP: %s", why);
        return;
    }
    int n = ListBackups();
    if (n > 0) {
        char dir[PATH_CAP];
        snprintf(dir, sizeof dir, "%s/%s", BACKUP_FOLDER, names[0]);
        ListFiles(dir, &newest);
        if (SameFiles(&current, &newest)) return;
    }
    pending = true;
    SetBeforeFirstWrite(RunPending);
}

void BackupAfterFirstFrame(void) { RunPending(); }

bool BackupPending(void) { return pending; }

void BackupTestDieAfter(int files) { dieAfter = files; }

// ---- Command line ----

namespace {

// Why a backup cannot be restored from ("" when it can): every file its
// manifest names is there with its size and checksum.
void CheckBackup(const char* dir, char* why, size_t cap)
{
    why[0] = '\0';
    ListFiles(dir, &other);
    char* cursor;
    if (!ManifestOpen(dir, &cursor)) {
        snprintf(why, cap, "its %s is missing or unreadable", MANIFEST);
        return;
    }
    int named = 0;
    for (char* line = NextLine(&cursor); line; line = NextLine(&cursor)) {
        char rel[REL_CAP];
        long long size;
        unsigned long long sum, got;
        if (!ParseManifestLine(line, rel, sizeof rel, &size, &sum)) {
            snprintf(why, cap, "its %s holds a damaged line", MANIFEST);
            break;
        }
        named++;
        FileEntry* e = (FileEntry*)Find(&other, rel);
        char file[PATH_CAP];
        if (!e) snprintf(why, cap, "%.200s is missing", rel);
        else if (e->size != size) snprintf(why, cap, "%.200s has lost or gained bytes", rel);
        else if (!Join(file, sizeof file, dir, rel) || !SumOfFile(file, &got)) snprintf(why, cap, "%.200s cannot be read", rel);
        else if (got != sum) snprintf(why, cap, "%.200s was changed since it was backed up", rel);
        if (why[0]) break;
        e->sumKnown = true;                          // checked: a file the manifest does not name is never put back
    }
    if (!why[0] && named == 0) snprintf(why, cap, "it holds no files");
}

// Whether two files hold the same bytes.
bool SameBytes(const char* a, const char* b)
{
    unsigned long long sa, sb;
    return SumOfFile(a, &sa) && SumOfFile(b, &sb) && sa == sb;
}

void PrintTime(const char* name)
{
    printf("%.4s-%.2s-%.2s %.2s:%.2s:%.2s", name, name + 5, name + 8, name + 11, name + 13, name + 15);
}

}  // namespace

int BackupListCommand(void)
{
    if (!IsDir(BACKUP_FOLDER)) {
        struct stat st;
        if (lstat(BACKUP_FOLDER, &st) == 0) {
            fprintf(stderr, "morvanth: %s is not a folder, so it holds no backups\n", BACKUP_FOLDER);
            return 1;
        }
        printf("No backups yet: the first is made at the next start after your files change.\n");
        return 0;
    }
    int n = ListBackups();
    if (n == 0) {
        printf("No backups yet in %s/.\n", BACKUP_FOLDER);
        return 0;
    }
    ListFiles(".", &current);
    printf("Backups in %s/, newest first (restore one with: morvanth --restore NAME)\n\n", BACKUP_FOLDER);
    for (int i = 0; i < n; i++) {
        char dir[PATH_CAP], why[WHY_CAP];
        snprintf(dir, sizeof dir, "%s/%.31s", BACKUP_FOLDER, names[i]);
        CheckBackup(dir, why, sizeof why);            // also lists its files into other
        printf("%-20s ", names[i]);
        PrintTime(names[i]);
        if (why[0]) {
            printf("  damaged: %s\n", why);
            continue;
        }
        int differ = 0;
        for (int pass = 0; pass < 2; pass++) {
            // Files of the backup that differ or are gone, then files it does not have.
            const FileSet* a = pass == 0 ? &other : &current;
            const FileSet* b = pass == 0 ? &current : &other;
            for (int k = 0; k < a->count; k++) {
                const char* rel = a->files[k].rel;
                const FileEntry* there = Find(b, rel);
                char path[PATH_CAP];
                // Only the files its manifest names are the backup's.
                if (pass == 0 && !a->files[k].sumKnown) continue;
                if (pass == 1 && there && !there->sumKnown) there = nullptr;
                if (there && pass == 1) continue;
                if (there && a->files[k].size == there->size && Join(path, sizeof path, dir, rel) &&
                    SameBytes(path, rel))
                    continue;
                printf("%s%s%s", differ == 0 ? "\n    differs from the current files: " : ", ", rel,
                       there ? "" : (pass == 0 ? " (not in the folder now)" : " (not in the backup)"));
                differ++;
            }
        }
        printf(differ == 0 ? "  the same as the current files\n" : "\n");
    }
    return 0;
}

namespace {
int RestoreFrom(const char* name, const char* dir);
}

int BackupRestoreCommand(const char* name)
{
    char dir[PATH_CAP];
    if (!IsBackupName(name) || snprintf(dir, sizeof dir, "%s/%s", BACKUP_FOLDER, name) >= (int)sizeof dir ||
        !IsDir(dir)) {
        fprintf(stderr, "morvanth: there is no backup named '%s' here; nothing was changed "
                        "(morvanth --list-backups lists them)\n", name);
        return 1;
    }
    for (const char* folder : FOLDERS) {
        if (!IsDir(folder)) {
            fprintf(stderr, "morvanth: the folder %s/ is missing here; nothing was changed "
                            "(restore in the folder the backup belongs to)\n", folder);
            return 1;
        }
    }
    // Held through the restore: no copy of the program starts on half-restored files.
    if (AcquireFolderLock() == FOLDER_LOCK_BUSY) {
        fprintf(stderr, "morvanth: the Character Menu is running in this folder; close it, then restore "
                        "(nothing was changed)\n");
        return 1;
    }
    int status = RestoreFrom(name, dir);
    ReleaseFolderLock();
    return status;
}

namespace {

int RestoreFrom(const char* name, const char* dir)
{
    char why[WHY_CAP];
    CheckBackup(dir, why, sizeof why);
    if (why[0]) {
        fprintf(stderr, "morvanth: the backup %s is damaged (%s); nothing was changed\n", name, why);
        return 1;
    }
    // The restore replaces the files; what they hold now is backed up first.
    char before[BACKUP_NAME_CAP];
    keepName = name;
    bool saved = BackupNow(before, sizeof before, why, sizeof why);
    keepName = nullptr;
    if (!saved && why[0]) {
        fprintf(stderr, "morvanth: could not back up the current files first (%s); nothing was changed\n", why);
        return 1;
    }
    CheckBackup(dir, why, sizeof why);                // lists the backup's files into other again
    if (why[0]) {
        fprintf(stderr, "morvanth: the backup %s is damaged (%s); nothing was changed\n", name, why);
        return 1;
    }
    ListFiles(".", &current);
    int put = 0, removed = 0, failed = 0;
    for (int i = 0; i < other.count; i++) {
        const char* rel = other.files[i].rel;
        char src[PATH_CAP];
        FileWriter w;
        if (!other.files[i].sumKnown) continue;
        int in = Join(src, sizeof src, dir, rel) ? open(src, O_RDONLY | O_CLOEXEC) : -1;
        bool ok = in >= 0 && FileWriterOpen(&w, rel);
        if (ok) {
            for (;;) {
                ssize_t got = read(in, copyBuf, sizeof copyBuf);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) ok = false;
                if (got <= 0) break;
                FileWriterWrite(&w, (const char*)copyBuf, (size_t)got);
            }
            ok = ok ? FileWriterCommit(&w) : (FileWriterAbort(&w), false);
        }
        if (in >= 0) close(in);
        if (ok) put++;
        else {
            failed++;
            fprintf(stderr, "morvanth: could not put back %s\n", rel);
        }
    }
    // Files made since the backup go, so the folder is as the backup was.
    for (int i = 0; i < current.count; i++) {
        if (Find(&other, current.files[i].rel)) continue;
        if (unlink(current.files[i].rel) == 0) removed++;
        else {
            failed++;
            fprintf(stderr, "morvanth: could not remove %s\n", current.files[i].rel);
        }
    }
    if (failed > 0) {
        fprintf(stderr, "morvanth: the backup %s was put back only in part; the files as they were are in %s/%s/\n",
                name, BACKUP_FOLDER, before[0] ? before : "(none)");
        return 1;
    }
    printf("Restored the backup %s: %d file%s put back", name, put, put == 1 ? "" : "s");
    if (removed > 0) printf(", %d made since removed", removed);
    if (before[0]) printf(". The files as they were are in %s/%s/.\n", BACKUP_FOLDER, before);
    else printf(".\n");
    return 0;
}

}  // namespace
