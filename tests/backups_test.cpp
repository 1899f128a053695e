// Backups of the player's files: made when the files changed, kept to the 20
// newest, complete or absent after a kill, restored byte for byte, and never
// a reason for start-up to fail or for a foreign folder to go.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "backups.h"
#include "common.h"
#include "main.h"
#include "test_support.h"

namespace {

// The files a backup covers, as "path\ncontent" per file, in path order.
std::string Snapshot(const std::string& base)
{
    // The result is one string, so a backup and the live folder can be compared with a single
    // equality check. A missing folder adds nothing, since the error output of ls is discarded. An
    // empty file still adds its path line, so it differs from an absent one. The base goes into a
    // single-quoted shell word and must not hold a quote itself.
    std::string out;
    for (const char* folder : {"saves", "quests", "data"}) {
        std::string cmd = "cd '" + base + "' && ls " + folder + " 2>/dev/null | sort";
        FILE* p = popen(cmd.c_str(), "r");
        char line[512];
        std::vector<std::string> names;
        while (p && fgets(line, sizeof line, p)) {
            std::string n(line);
            // fgets keeps the newline, which would otherwise end up in the path opened below.
            n.pop_back();
            // The lock may lie in the live saves folder but is not backed up. Counting it would
            // make a correct backup look different from its source.
            if (n == "morvanth.lock") continue;
            names.push_back(n);
        }
        if (p) pclose(p);
        for (const std::string& n : names) {
            std::string path = base + "/" + folder + "/" + n;
            FILE* f = fopen(path.c_str(), "rb");
            std::string body;
            // An int, not a char, so that a byte of value 255 in a file is not taken for EOF and
            // does not cut the comparison short.
            int c;
            while (f && (c = fgetc(f)) != EOF) body += (char)c;
            if (f) fclose(f);
            out += std::string(folder) + "/" + n + "\n" + body + "\n";
        }
    }
    return out;
}

// Our backups in backups/, by name, the latest name first.
std::vector<std::string> BackupNames()
{
    // Names start with date and time, so reverse text order is newest first as long as the backups
    // come from different seconds. Within one second it fails: "-10" sorts below "-2". Tests that
    // rely on element 0 being the newest therefore sleep a second between two backups.
    std::vector<std::string> v;
    FILE* p = popen("ls -A backups 2>/dev/null | sort -r", "r");
    char line[256];
    while (p && fgets(line, sizeof line, p)) {
        std::string n(line);
        n.pop_back();
        // Partial folders and foreign names are dropped here. Entries() counts them, and the
        // difference between the two shows what was left behind.
        if (IsBackupName(n.c_str())) v.push_back(n);
    }
    if (p) pclose(p);
    return v;
}

class BackupTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        HeadlessEnable(1.0f / 60.0f);                // the log is kept
        HeadlessClearLog();
        // With 0 set, StartRun completes. The kill test sets 2, but only in its forked child, so
        // the setting never reaches the parent process.
        BackupTestDieAfter(0);
        WriteFile("saves/player_stats.txt", "4 10 20");
        WriteFile("saves/abilities.txt", "# Morvanth Abilities\nABILITY\nname=A\n---\n");
        WriteFile("quests/regions.txt", "# Morvanth Regions\nAsh Vale\n");
        WriteFile("data/first_names.txt", "# Morvanth First names\nAda\n");
        // Lies outside the three folders that Snapshot reads. The first test uses it to check that
        // a backup leaves levels/ out.
        WriteFile("levels/levels.txt", "100\n");
    }
    // What a start does about backups: the check, then the frame, then the copy.
    void StartRun()
    {
        // The two calls are separate because a backup can stay pending between them. A test that
        // needs this gap calls BackupAtStart alone.
        BackupAtStart();
        BackupAfterFirstFrame();
    }
    std::vector<std::string> Backups() const { return BackupNames(); }
    // Counts each name in the folder, hidden ones included, whether or not it is a backup. A
    // missing folder gives 0, and output that is not a number gives -1.
    int Entries(const char* folder) const
    {
        std::string cmd = std::string("ls -A ") + folder + " 2>/dev/null | wc -l";
        FILE* p = popen(cmd.c_str(), "r");
        int n = 0;
        if (p && fscanf(p, "%d", &n) != 1) n = -1;
        if (p) pclose(p);
        return n;
    }
    // Two names with the same inode on one file system are hard links to one file. 0 stands for a
    // path that could not be examined.
    ino_t Inode(const std::string& path) const
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Same content, a new modification time: the writer's way.
    void Change(const char* path, const std::string& text) { ASSERT_TRUE(WriteWholeFile(path, text.data(), text.size())); }
};

TEST_F(BackupTest, MadeWhenTheFilesChangedAndOnlyThen)
{
    StartRun();
    std::vector<std::string> b = Backups();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(Snapshot("backups/" + b[0]), Snapshot(".")) << "the backup holds the files as they are";
    EXPECT_FALSE(Exists(("backups/" + b[0] + "/levels").c_str())) << "level tables are not the player's saves";

    StartRun();
    EXPECT_EQ(Backups().size(), 1u) << "nothing changed";

    sleep(1);                                        // a new name
    // Six bytes instead of the seven of "4 10 20", so the size changes along with the content.
    Change("saves/player_stats.txt", "5 0 20");
    StartRun();
    b = Backups();
    // From here b[0] is the new backup and b[1] the first one.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Snapshot("backups/" + b[0]), Snapshot("."));
    EXPECT_NE(ReadFile(("backups/" + b[1] + "/saves/player_stats.txt").c_str()), "5 0 20") << "the old copy stays";
    EXPECT_EQ(Inode("backups/" + b[0] + "/quests/regions.txt"), Inode("backups/" + b[1] + "/quests/regions.txt"))
        << "an unchanged file is a link to the newest backup";
    // With a link, a write into the player's file in place would also alter the copy in the
    // backup.
    EXPECT_NE(Inode("backups/" + b[0] + "/saves/player_stats.txt"), Inode("saves/player_stats.txt"))
        << "never a link to the player's own file";
}

TEST_F(BackupTest, MadeAtTheSecondStartOfANewFolderThroughTheShell)
{
    // Only the folders a backup covers are emptied. levels/levels.txt stays, so the check for zero
    // backups also shows that a level table alone does not cause one.
    ASSERT_EQ(system("rm -f saves/* quests/* data/*"), 0);
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    ShellFrame();
    ShellShutdown();
    EXPECT_EQ(Backups().size(), 0u) << "a new folder holds nothing to keep";
    // Taken after the shutdown and before the second start. Anything the second run writes while
    // starting is therefore not in it, and the backup must have been made ahead of such writes.
    const std::string firstRun = Snapshot(".");
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    ShellFrame();
    EXPECT_FALSE(BackupPending()) << "made by the first frame at the latest";
    ShellShutdown();
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(Snapshot("backups/" + Backups()[0]), firstRun) << "the files as the first run left them";
}

TEST_F(BackupTest, AWriteBeforeTheFirstFrameWaitsForTheBackup)
{
    // Gives the later check a backup to compare with. The sleep that follows makes the second
    // backup sort first.
    StartRun();
    sleep(1);
    Change("saves/player_stats.txt", "6 0 0");
    const std::string before = Snapshot(".");
    // Only the first half of StartRun: the check finds "6 0 0" changed and leaves the copy
    // pending.
    BackupAtStart();
    ASSERT_TRUE(BackupPending());
    Change("saves/player_stats.txt", "7 0 0");         // a loader saving at start-up
    // No backup function was called in between, so the write itself must have finished the pending
    // copy. The backup holds "6 0 0" while the live file already says "7 0 0".
    EXPECT_FALSE(BackupPending());
    ASSERT_EQ(Backups().size(), 2u);
    EXPECT_EQ(Snapshot("backups/" + Backups()[0]), before) << "copied before the write replaced the file";
}

TEST_F(BackupTest, TheTwentyNewestAreKeptAndForeignThingsStay)
{
    ASSERT_EQ(mkdir("backups", 0700), 0);
    ASSERT_EQ(mkdir("backups/my old saves", 0700), 0);
    // This name is older than any the clock gives now, so it is first in line for removal. Only
    // the foreign file inside keeps it.
    ASSERT_EQ(mkdir("backups/2001-01-01_000000", 0700), 0);   // our kind of name, someone else's content
    WriteFile("backups/2001-01-01_000000/mine.txt", "keep me");
    WriteFile("backups/notes.txt", "notes");
    // Names come from the clock: within one second they take "-2", "-3", ... Each
    // change has its own size, as one clock tick may see several writes.
    for (int i = 0; i < BACKUP_KEEP + 4; i++) {
        // The first round writes "4 7" and each later one adds another 7, so no two rounds have
        // the same size.
        Change("saves/player_stats.txt", "4 " + std::string((size_t)i + 1, '7'));
        // Cleared in each round, so the count at the end covers the last run alone.
        HeadlessClearLog();
        StartRun();
    }
    std::vector<std::string> b = Backups();
    // With 20 to keep, 24 backups are made and the 4 oldest go. The folder with the foreign file
    // is counted by name as well, which gives 21.
    EXPECT_EQ(b.size(), (size_t)BACKUP_KEEP + 1) << "twenty of ours, and the one holding a foreign file";
    EXPECT_TRUE(Exists("backups/my old saves"));
    EXPECT_EQ(ReadFile("backups/2001-01-01_000000/mine.txt"), "keep me");
    EXPECT_EQ(ReadFile("backups/notes.txt"), "notes");
    // All the folders are searched for the last content, because names with "-2" to "-24" do not
    // sort by age and b[0] need not be the newest.
    int newest = 0;
    for (const std::string& n : b) newest += ReadFile(("backups/" + n + "/saves/player_stats.txt").c_str()) == "4 " + std::string(BACKUP_KEEP + 4, '7');
    EXPECT_EQ(newest, 1) << "the newest is never removed";
    EXPECT_EQ(LogCount("holds files the program did not put there"), 1) << "once a run";
}

TEST_F(BackupTest, AKillDuringTheBackupLeavesNothingLaterRunsCount)
{
    StartRun();
    ASSERT_EQ(Backups().size(), 1u);
    sleep(1);
    Change("saves/player_stats.txt", "9 9 9");
    // The child shares the working folder with the parent but has its own memory, so it can die in
    // the middle of a backup without ending the test program.
    pid_t pid = fork();
    if (pid == 0) {
        BackupTestDieAfter(2);                       // dies halfway, as a kill does
        StartRun();
        // Reached only if the backup was not interrupted, and then the check for 137 fails. _exit
        // also keeps the child from going on into the fixture's clean-up, which belongs to the
        // parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // 137 is 128 + 9, the number a shell reports for SIGKILL. Here it is an ordinary exit code,
    // hence WIFEXITED and not WIFSIGNALED.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 137) << "the child died in the middle";
    EXPECT_EQ(Backups().size(), 1u) << "the half-written folder is no backup";
    EXPECT_EQ(Entries("backups"), 2) << "the backup and the partial folder";

    // The changed file was never fully copied, so this start still sees a difference, makes the
    // backup and clears the partial folder.
    StartRun();
    std::vector<std::string> b = Backups();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Snapshot("backups/" + b[0]), Snapshot("."));
    EXPECT_EQ(Entries("backups"), 2) << "the partial folder went";
}

TEST_F(BackupTest, ABadBackupsFolderNeverStopsTheProgram)
{
    struct Case { const char* what; const char* setup; const char* logged; };
    // /proc/self refuses new files even to root, while a folder with its write permission removed
    // would still let root in. The test thus gives the same result for either user.
    const Case cases[] = {
        {"a file", "echo x > backups", "backups is not a folder"},
        {"a link to a folder nobody may write", "ln -s /proc/self backups", "Could not write in backups/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a trailing slash rm removes the link itself and does not follow it.
        ASSERT_EQ(system("rm -rf backups"), 0);
        ASSERT_EQ(system(c.setup), 0);
        HeadlessClearLog();
        HeadlessEnable(1.0f / 60.0f);
        ShellInit();
        ShellFrame();
        // A second frame would show a repeated attempt as a second "BACKUP:" line, and the count
        // below allows one.
        ShellFrame();
        EXPECT_EQ(ShellShutdown(), 0);
        EXPECT_EQ(LogCount("BACKUP:"), 1) << "logged once";
        EXPECT_TRUE(LogHas(c.logged));
        EXPECT_TRUE(Exists("saves/player_stats.txt"));
    }
}

TEST_F(BackupTest, RestorePutsTheFilesBackAndKeepsWhatItReplaced)
{
    WriteFile("saves/morvanth.lock", "");
    StartRun();
    const std::string old = Snapshot(".");
    const std::string name = Backups()[0];
    EXPECT_FALSE(Exists(("backups/" + name + "/saves/morvanth.lock").c_str())) << "the lock is no save";
    sleep(1);
    // The four steps cover the ways a folder can differ from its backup: two files changed, one
    // added and one deleted.
    Change("saves/player_stats.txt", "50 0 0");
    Change("quests/regions.txt", "# Morvanth Regions\nDeep Fen\n");
    WriteFile("saves/register.txt", "made since");
    ASSERT_EQ(remove("data/first_names.txt"), 0);
    const std::string replaced = Snapshot(".");
    // Planted after both snapshots, inside the backup folder. The restore must go by the manifest
    // and not by what it finds there.
    WriteFile(("backups/" + name + "/saves/planted.txt").c_str(), "not in the manifest");

    CommandRun r = RunBinary(("--restore " + name).c_str());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Restored the backup " + name), std::string::npos) << r.out;
    EXPECT_EQ(Snapshot("."), old) << "byte for byte, the file made since gone, the one the manifest does not name left out";
    std::vector<std::string> b = Backups();
    // The restore first backs up the current files, so what it overwrites or removes can be
    // brought back.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Snapshot("backups/" + b[0]), replaced) << "what the restore replaced";
    EXPECT_NE(r.out.find("backups/" + b[0]), std::string::npos) << r.out;

    r = RunBinary("--list-backups");
    EXPECT_EQ(r.status, 0);
    // The space after the name keeps the search from stopping at a longer name with the same
    // start, such as one ending in "-2".
    size_t newer = r.out.find(b[0]), older = r.out.find(name + " ");
    ASSERT_NE(newer, std::string::npos) << r.out;
    ASSERT_NE(older, std::string::npos) << r.out;
    EXPECT_LT(newer, older) << "newest first";
    // The search starts at the older entry, so the words cannot come from the newer one listed
    // above it.
    EXPECT_NE(r.out.find("the same as the current files", older), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saves/register.txt (not in the folder now)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("saves/player_stats.txt"), std::string::npos) << r.out;
}

TEST_F(BackupTest, RestoreRefusesAndChangesNothing)
{
    StartRun();
    const std::string name = Backups()[0];
    sleep(1);
    // The live file now differs from the backup, so a restore that went ahead by mistake would
    // show in the snapshot.
    Change("saves/player_stats.txt", "77 0 0");
    const std::string now = Snapshot(".");
    // damage is a shell command in which NAME stands for the backup's folder; empty means the
    // backup is left intact. says is the reason expected in the output.
    struct Case { const char* what; std::string arg; const char* damage; const char* says; };
    // The truncated file is caught by its length. The overwritten one keeps its length, "4 10 20"
    // becoming "X 10 20", so only a check of the content finds it.
    const Case cases[] = {
        {"no such backup", "2001-01-01_000000", "", "there is no backup named '2001-01-01_000000'"},
        {"a path, not a name", "../saves", "", "there is no backup named '../saves'"},
        {"a shortened file", name, "truncate -s 2 backups/NAME/saves/abilities.txt", "saves/abilities.txt has lost or gained bytes"},
        {"a changed file", name, "printf 'X' | dd of=backups/NAME/saves/player_stats.txt bs=1 seek=0 conv=notrunc 2>/dev/null",
         "saves/player_stats.txt was changed since it was backed up"},
        {"a missing file", name, "rm backups/NAME/quests/regions.txt", "quests/regions.txt is missing"},
        {"no manifest", name, "rm backups/NAME/manifest.txt", "manifest.txt is missing or unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.damage[0]) {
            // The intact copy is kept outside backups/, where it is not counted as a backup. It is
            // put back after the case, so each case meets one kind of damage.
            ASSERT_EQ(system(("cp -a backups/" + name + " backups.keep").c_str()), 0);
            std::string cmd = c.damage;
            cmd.replace(cmd.find("NAME"), 4, name);
            ASSERT_EQ(system(cmd.c_str()), 0);
        }
        CommandRun r = RunBinary(("--restore '" + c.arg + "'").c_str());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("nothing was changed"), std::string::npos) << r.out;
        EXPECT_EQ(Snapshot("."), now);
        // A restore that goes ahead backs up the current files first, so the refusal has to come
        // before that step.
        EXPECT_EQ(Backups().size(), 1u) << "not even a backup of the current files";
        if (c.damage[0]) {
            ASSERT_EQ(system(("rm -rf backups/" + name + " && mv backups.keep backups/" + name).c_str()), 0);
        }
    }
}

using BackupProgramTest = ProgramTest;

TEST_F(BackupProgramTest, RestoreRefusesWhileTheProgramRunsHere)
{
    WriteFile("saves/player_stats.txt", "4 10 20");
    ASSERT_EQ(RunBinary("--list-backups").status, 0);
    // A complete first run, ended by SIGTERM with exit code 0, leaves the one backup that the
    // restore below names.
    pid_t first = Launch("first.log");
    ASSERT_TRUE(WaitUntilStarted(first, 30));
    kill(first, SIGTERM);
    ASSERT_EQ(WaitFor(first, 20), 0);
    ASSERT_EQ(BackupNames().size(), 1u);
    const std::string name = BackupNames()[0];

    pid_t pid = Launch("run.log");
    ASSERT_TRUE(WaitUntilStarted(pid, 30));
    // Read once the program is up, so a write during its start is not mistaken for one by the
    // restore.
    const std::string stats = ReadFile("saves/player_stats.txt");
    CommandRun r = RunBinary(("--restore " + name).c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("running in this folder"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), stats);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20), 0);

    // The same command now succeeds, which shows that the running program was the reason for the
    // refusal.
    r = RunBinary(("--restore " + name).c_str());
    EXPECT_EQ(r.status, 0) << "once it is closed: " << r.out;
}

}  // namespace
