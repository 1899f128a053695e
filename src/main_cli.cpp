// Command-line modes. Each mode is a row: its flag, how many arguments follow
// it, what it does and its line in --help. The window is the mode with no flag.
#include "main_cli.h"

#include <stdio.h>
#include <string.h>

#include "folder_lock.h"
#include "main.h"
#include "backups.h"
#include "raylib.h"
#include "sheet_export.h"

namespace {

struct CliMode {
    const char* flag;
    const char* operand;                             // name of the one argument, or nullptr
    const char* help;
    int (*run)(const char* operand);
};

// A second copy in a folder in use would overwrite the first one's saves with
// its own: it leaves before it reads or writes anything.
int RunWindow(void)
{
    if (AcquireFolderLock() == FOLDER_LOCK_BUSY) {
        fprintf(stderr, "%s\n", FOLDER_BUSY_TEXT);
        ShowMessageBox("Morvanth", FOLDER_BUSY_TEXT);
        return 1;
    }
    ShellStart();
    while (!ShellShouldClose()) ShellFrame();
    int status = ShellShutdown();
    ReleaseFolderLock();
    return status;
}

// For the morvanth command's own errors: started from the menu, nobody reads
// its stderr, so the box is what the user sees. Exits 1, as the error does.
int ShowMessage(const char* text)
{
    if (!ShowMessageBox("Morvanth", text)) fprintf(stderr, "%s\n", text);
    return 1;
}

int PrintHelp(const char*);
int ListBackups(const char*) { return BackupListCommand(); }

const CliMode kModes[] = {
    {"--help", nullptr, "show this text and exit", PrintHelp},
    {"--message", "TEXT", "show TEXT in a message box (on stderr without a display), exit 1", ShowMessage},
    {"--export", "FILE", "write the sheet to FILE (.md, .html or .png), changing nothing, and exit",
     ExportSheet},
    {"--list-backups", nullptr, "list the backups in backups/, newest first, and what differs from now", ListBackups},
    {"--restore", "NAME", "back the current files up, then put backup NAME's files back", BackupRestoreCommand},
};

constexpr const char* kUsage = "usage: morvanth [MODE]";

int PrintHelp(const char*)
{
    printf("%s\n\nWithout a mode, opens the Character Menu on the files of the current folder.\n\n", kUsage);
    for (const CliMode& m : kModes) {
        char head[64];
        snprintf(head, sizeof head, "%s%s%s", m.flag, m.operand ? " " : "", m.operand ? m.operand : "");
        printf("  %-20s %s\n", head, m.help);
    }
    return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv)
{
    if (argc < 2) return RunWindow();
    for (const CliMode& m : kModes) {
        if (strcmp(argv[1], m.flag) != 0) continue;
        int want = m.operand ? 3 : 2;
        if (argc != want) {
            fprintf(stderr, "morvanth: %s takes %s; %s\n", m.flag,
                    m.operand ? "one argument" : "no argument", kUsage);
            return 2;
        }
        return m.run(m.operand ? argv[2] : nullptr);
    }
    fprintf(stderr, "morvanth: unknown argument '%s'; %s (--help lists the modes)\n", argv[1], kUsage);
    return 2;
}
