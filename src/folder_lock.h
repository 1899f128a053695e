// One program per folder: an exclusive lock on a file in saves/, held for the
// whole run and released by the kernel when the process ends, however it ends.
#pragma once

constexpr const char* FOLDER_LOCK_FILE = "saves/morvanth.lock";   // never backed up or restored
constexpr const char* FOLDER_BUSY_TEXT = "Morvanth is already running in this folder.";

enum FolderLockState {
    FOLDER_LOCK_HELD,      // this process holds the working folder
    FOLDER_LOCK_BUSY,      // a running copy holds it: start nothing
    FOLDER_LOCK_NONE       // no lock file possible (no saves/, read-only): run unguarded
};

FolderLockState AcquireFolderLock(void);             // for the working folder; logs NONE
void ReleaseFolderLock(void);                        // idempotent
// True while any process (this one included) holds the lock of `folder`;
// never creates the lock file.
bool FolderLockHeld(const char* folder);
