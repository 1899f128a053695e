// Backups the program keeps of the player's files: saves/ and the lists under
// quests/ and data/, copied into backups/<YYYY-MM-DD_HHMMSS>/ before the first
// write of a run when they differ from the newest backup. A backup is written
// as a temporary folder and renamed, so it is complete or absent; files that
// did not change are hard links to the newest backup. The 20 newest are kept.
#pragma once

#include <stddef.h>

constexpr int BACKUP_KEEP = 20;
constexpr int BACKUP_NAME_CAP = 32;                  // "2027-01-01_120000", or "...-2" within one second
constexpr const char* BACKUP_FOLDER = "backups";

// Start-up, before any loader: when the files differ from the newest backup, a
// backup is due; it is made after the first frame, or before the first file is
// written if that comes sooner. Problems are logged once and never stop the program.
void BackupAtStart(void);
void BackupAfterFirstFrame(void);                    // makes the due backup; nothing when none is due
bool BackupPending(void);

// Backs the current files up unless the newest backup holds them already;
// name gets the backup that holds them. False (and why, in why) when none does.
bool BackupNow(char* name, size_t nameCap, char* why, size_t whyCap);

// True for the names the program gives its backups.
bool IsBackupName(const char* name);

// The command line's modes; both print what they did and return the exit status.
int BackupListCommand(void);                         // --list-backups
int BackupRestoreCommand(const char* name);          // --restore NAME

// Test seam: the backup under way ends the process (as a kill does) after
// copying this many files; 0 for never.
void BackupTestDieAfter(int files);
