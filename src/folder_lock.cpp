#include "folder_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>
#include "raylib.h"

static int lockFd = -1;

// flock works on a descriptor opened for reading, so an existing lock file in
// a folder we may not write still keeps a second copy out.
static int OpenLockFile(const char* path, bool create)
{
    int fd = create ? open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644) : -1;
    if (fd < 0) fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

static bool TryLock(int fd, bool* busy)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        *busy = errno == EWOULDBLOCK;
        return false;
    }
    return true;
}

FolderLockState AcquireFolderLock(void)
{
    if (lockFd >= 0) return FOLDER_LOCK_HELD;
    int fd = OpenLockFile(FOLDER_LOCK_FILE, true);
    if (fd < 0) {
        TraceLog(LOG_WARNING, "FILES: could not create %s (%s): a second copy in this folder is not kept out",
                 FOLDER_LOCK_FILE, strerror(errno));
        return FOLDER_LOCK_NONE;
    }
    bool busy = false;
    if (!TryLock(fd, &busy)) {
        int err = errno;
        close(fd);
        if (busy) return FOLDER_LOCK_BUSY;
        TraceLog(LOG_WARNING, "FILES: could not lock %s (%s): a second copy in this folder is not kept out",
                 FOLDER_LOCK_FILE, strerror(err));
        return FOLDER_LOCK_NONE;
    }
    lockFd = fd;
    return FOLDER_LOCK_HELD;
}

void ReleaseFolderLock(void)
{
    if (lockFd < 0) return;
    close(lockFd);                                   // drops the lock
    lockFd = -1;
}

bool FolderLockHeld(const char* folder)
{
    char path[4096];
    if (!folder || snprintf(path, sizeof path, "%s/%s", folder, FOLDER_LOCK_FILE) >= (int)sizeof path)
        return false;
    int fd = OpenLockFile(path, false);
    if (fd < 0) return false;                        // no lock file: nobody ever locked it
    bool busy = false;
    bool got = TryLock(fd, &busy);
    close(fd);                                       // releases ours, if taken
    return !got && busy;
}
