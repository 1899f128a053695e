// The whole-file writer in hostile folders: planted links at temporary names,
// save files that are links, permission bits, read-only files, unchanged saves,
// injected faults and the stale temporary files of a killed run.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"

namespace {

// Saves files in a temporary folder through the whole-file writer and judges the result with plain
// file calls: bytes, inode, mode, link or not, and leftover temporary names. Most tests put a
// file, link or FIFO in place by hand, save over it and compare both the return value and the
// disk. Where the user matters, a forked child gives up root and reports the step that failed
// through its exit code. The last tests turn to the cleanup of stale temporary files, the memo
// that skips repeated saves, and the hash such a memo is given.
class WriterSafetyTest : public TempDirTest {
protected:
    // Names in folder that end in ".tmp".
    std::vector<std::string> Temps(const char* folder) const
    {
        std::vector<std::string> out;
        DIR* d = opendir(folder);
        // A folder that cannot be opened gives the same empty list as one without temporary files.
        if (!d) return out;
        while (struct dirent* e = readdir(d)) {
            size_t n = strlen(e->d_name);
            // The length check keeps the pointer inside names shorter than four characters. Any
            // ".tmp" name counts here, a wider net than IsWriterTempName casts.
            if (n >= 4 && strcmp(e->d_name + n - 4, ".tmp") == 0) out.push_back(e->d_name);
        }
        closedir(d);
        return out;
    }
    // An inode that stays the same across a save shows that the file was not replaced by a rename.
    // A failed stat gives 0.
    ino_t Inode(const char* path) const
    {
        struct stat st;
        return stat(path, &st) == 0 ? st.st_ino : 0;
    }
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so the result
    // compares directly with a chmod value.
    mode_t Mode(const char* path) const
    {
        struct stat st;
        return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
    }
    bool IsLink(const char* path) const
    {
        // lstat looks at the link itself; stat would follow it and report the type of the target.
        struct stat st;
        return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
    }
    bool Save(const char* path, const std::string& text) { return WriteWholeFile(path, text.data(), text.size()); }
};

TEST_F(WriterSafetyTest, PlantedLinkAtTheOldTemporaryNameIsNeverFollowed)
{
    mkdir("elsewhere", 0755);
    WriteFile("elsewhere/victim.txt", "victim\n");
    WriteFile("saves/player_stats.txt", "4 1673 1650");
    // A relative link target is resolved from the folder that holds the link, hence the "../"
    // although the test runs one level higher.
    ASSERT_EQ(symlink("../elsewhere/victim.txt", "saves/player_stats.txt.tmp"), 0);
    ASSERT_TRUE(Save("saves/player_stats.txt", "5 10 20"));
    EXPECT_EQ(ReadFile("elsewhere/victim.txt"), "victim\n");
    EXPECT_FALSE(IsLink("saves/player_stats.txt"));
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "5 10 20");
    EXPECT_TRUE(IsLink("saves/player_stats.txt.tmp")) << "somebody else's file is left alone";
}

TEST_F(WriterSafetyTest, TemporaryFileIsUniqueExclusiveAndBesideTheTarget)
{
    WriteFile("saves/a.txt", "old");
    FileWriter one, two;
    ASSERT_TRUE(FileWriterOpen(&one, "saves/a.txt"));
    // Both writers are open on one target at the same time, so a fixed temporary name would make
    // them collide here.
    ASSERT_TRUE(FileWriterOpen(&two, "saves/a.txt"));
    EXPECT_STRNE(one.tmp, two.tmp);
    for (const FileWriter* w : {&one, &two}) {
        // The 12 is the length of "saves/a.txt.", folder included. The temporary file has to be in
        // the target's folder because a rename cannot cross file systems.
        EXPECT_EQ(strncmp(w->tmp, "saves/a.txt.", 12), 0) << w->tmp;
        EXPECT_TRUE(IsWriterTempName(strrchr(w->tmp, '/') + 1)) << w->tmp;
    }
    EXPECT_EQ(Temps("saves").size(), 2u);
    FileWriterPrintf(&one, "one");
    FileWriterPrintf(&two, "two");
    EXPECT_TRUE(FileWriterCommit(&one));
    // Aborting the second writer after the first has committed must drop only its own temporary
    // file; the target keeps "one".
    FileWriterAbort(&two);
    EXPECT_EQ(ReadFile("saves/a.txt"), "one");
    EXPECT_TRUE(Temps("saves").empty());
}

// A save file kept as a link (a synced folder): the file it leads to is
// updated and the link stays, through chains and relative or absolute targets.
TEST_F(WriterSafetyTest, LinkedSaveFileUpdatesWhereTheLinkLeads)
{
    mkdir("sync", 0755);
    mkdir("sync/deep", 0755);
    WriteFile("sync/deep/stats.txt", "old");
    struct Case { const char* link; std::string to; const char* chain; } cases[] = {
        {"saves/rel.txt", "../sync/deep/stats.txt", nullptr},
        {"saves/abs.txt", dir + "/sync/deep/stats.txt", nullptr},
        {"saves/chain.txt", "hop.txt", "../sync/deep/stats.txt"},  // saves/hop.txt -> the file
    };
    // Each round saves a different text, from "round 1" to "round 3". With equal bytes the file
    // would already match, and a save that did nothing would pass.
    int round = 0;
    for (const Case& c : cases) {
        if (c.chain) {
            ASSERT_EQ(symlink(c.chain, "saves/hop.txt"), 0);
        }
        ASSERT_EQ(symlink(c.to.c_str(), c.link), 0);
        std::string text = "round " + std::to_string(++round);
        ASSERT_TRUE(Save(c.link, text)) << c.link;
        EXPECT_TRUE(IsLink(c.link)) << c.link;
        EXPECT_EQ(ReadFile("sync/deep/stats.txt"), text) << c.link;
        // Both folders are checked, because a temporary file could be left beside the link or
        // beside the file it leads to.
        EXPECT_TRUE(Temps("saves").empty()) << c.link;
        EXPECT_TRUE(Temps("sync/deep").empty()) << c.link;
    }
    EXPECT_TRUE(IsLink("saves/hop.txt"));
}

TEST_F(WriterSafetyTest, DanglingLinkCreatesTheFileItNames)
{
    mkdir("sync", 0755);
    // The folder sync exists but new.txt does not, so the save has to work out the name from the
    // link alone.
    ASSERT_EQ(symlink("../sync/new.txt", "saves/new.txt"), 0);
    ASSERT_TRUE(Save("saves/new.txt", "fresh"));
    EXPECT_TRUE(IsLink("saves/new.txt"));
    EXPECT_EQ(ReadFile("sync/new.txt"), "fresh");
}

TEST_F(WriterSafetyTest, LinkLoopIsASaveErrorWithNothingWritten)
{
    // Each link names the other, so following them never reaches a file. The save has to give up
    // and leave both links in place.
    ASSERT_EQ(symlink("b.txt", "saves/a.txt"), 0);
    ASSERT_EQ(symlink("a.txt", "saves/b.txt"), 0);
    EXPECT_FALSE(Save("saves/a.txt", "x"));
    EXPECT_TRUE(IsLink("saves/a.txt"));
    EXPECT_TRUE(IsLink("saves/b.txt"));
    EXPECT_TRUE(Temps("saves").empty());
}

TEST_F(WriterSafetyTest, ReplacementKeepsThePermissionBits)
{
    for (mode_t mode : {0600, 0640, 0664, 0755}) {
        WriteFile("saves/m.txt", "old");
        // The mode is set with chmod because the umask may strip bits when a file is created:
        // under 022, 0664 would become 0644.
        ASSERT_EQ(chmod("saves/m.txt", mode), 0);
        // to_string prints the mode in decimal, so 0600 gives "new 384". The text differs from
        // "old", which forces a real replacement.
        ASSERT_TRUE(Save("saves/m.txt", "new " + std::to_string(mode)));
        EXPECT_EQ(Mode("saves/m.txt"), mode) << std::oct << mode;
        EXPECT_EQ(ReadFile("saves/m.txt"), "new " + std::to_string(mode));
    }
}

// Root saving in a user's folder leaves the files the user's; a user who may
// not give the file back to its owner still saves (the owner is then the user).
TEST_F(WriterSafetyTest, ReplacementKeepsTheOwnerWherePermitted)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files as someone else";
    WriteFile("saves/own.txt", "old");
    // The user and group numbers differ, so a save that mixed them up would be noticed.
    ASSERT_EQ(chown("saves/own.txt", 65534, 65533), 0);
    ASSERT_EQ(chmod("saves/own.txt", 0640), 0);
    ASSERT_TRUE(Save("saves/own.txt", "new"));
    struct stat st;
    ASSERT_EQ(stat("saves/own.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile("saves/own.txt"), "new");

    // A file of root's, writable by all, saved by an unprivileged user.
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    // The child needs to own the folder to create its temporary file there and rename it over a
    // file of root's.
    ASSERT_EQ(chown("saves", 65534, 65534), 0);
    WriteFile("saves/roots.txt", "old");
    ASSERT_EQ(chmod("saves/roots.txt", 0666), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        // _exit leaves the child at once, without running the test framework's remaining code or
        // flushing output buffers copied from the parent. Code 10 means the user switch failed, 11
        // the save.
        _exit(WriteWholeFile("saves/roots.txt", "mine", 4) ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the refused owner failed the save";
    EXPECT_EQ(ReadFile("saves/roots.txt"), "mine");
    ASSERT_EQ(stat("saves/roots.txt", &st), 0);
    // The replacement is a new file made by the child, so it belongs to the child's user when the
    // owner cannot be restored.
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_TRUE(Temps("saves").empty());
}

// Run as an unprivileged user when the test runs as root, for whom every
// file is writable.
TEST_F(WriterSafetyTest, ReadOnlyFileIsASaveErrorAndStaysUntouched)
{
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
        ASSERT_EQ(chown("saves", 65534, 65534), 0);
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        FILE* f = fopen("saves/ro.txt", "w");
        if (!f) _exit(11);
        fputs("kept", f);
        fclose(f);
        if (chmod("saves/ro.txt", 0444) != 0) _exit(12);
        // The folder is writable, so a rename over the file would succeed. Only a look at the
        // file's own permission can make this save fail.
        if (WriteWholeFile("saves/ro.txt", "lost", 4)) _exit(13);
        // The bytes match what is on disk, yet the save must still report failure, so the shortcut
        // for unchanged content may not hide a read-only file.
        if (WriteWholeFile("saves/ro.txt", "kept", 4)) _exit(14);  // unchanged bytes too
        char buf[16] = {0};
        f = fopen("saves/ro.txt", "r");
        // At most 15 bytes are read into a zeroed buffer of 16, so strcmp finds a terminator.
        if (!f || fread(buf, 1, sizeof buf - 1, f) != 4 || strcmp(buf, "kept") != 0) _exit(15);
        fclose(f);
        struct stat st;
        if (stat("saves/ro.txt", &st) != 0 || (st.st_mode & 07777) != 0444) _exit(16);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Only a failed user switch becomes a skip. Codes 11 to 16 each name one step of the child and
    // fail the test below.
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "running as root and no unprivileged user to switch to";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed step " << WEXITSTATUS(status);
    EXPECT_TRUE(Temps("saves").empty());
}

TEST_F(WriterSafetyTest, NoRegularFileAtTheTargetIsNeverReplaced)
{
    // Nobody holds the other end of this FIFO, so a blocking open would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo("saves/fifo.txt", 0644), 0);
    EXPECT_FALSE(Save("saves/fifo.txt", "x"));
    struct stat st;
    ASSERT_EQ(lstat("saves/fifo.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(Temps("saves").empty());
}

TEST_F(WriterSafetyTest, UnchangedBytesLeaveTheFileAsItIs)
{
    std::string big;
    // The 3000 lines come to 28890 bytes, so the comparison with the file on disk has to carry on
    // across several reads of a usual buffer size.
    for (int i = 0; i < 3000; i++) big += "line " + std::to_string(i) + "\n";  // beyond one buffer
    for (const std::string& text : {std::string("4 1673 1650"), big, std::string()}) {
        WriteFile("saves/same.txt", text);
        ino_t before = Inode("saves/same.txt");
        ASSERT_TRUE(Save("saves/same.txt", text));
        EXPECT_EQ(Inode("saves/same.txt"), before) << "rewritten although nothing changed";
        EXPECT_EQ(ReadFile("saves/same.txt"), text);
        EXPECT_TRUE(Temps("saves").empty());
        // One byte more, one byte different: both replace the file.
        ASSERT_TRUE(Save("saves/same.txt", text + "x"));
        EXPECT_EQ(ReadFile("saves/same.txt"), text + "x");
        // The old file still exists while its replacement is being written, so the two cannot
        // share an inode number.
        ino_t longer = Inode("saves/same.txt");
        EXPECT_NE(longer, before);
        // This has the same length as the file now on disk and differs only in the last byte, so a
        // comparison of sizes alone would miss it. For the empty text the steps are "", "x", "y".
        std::string changed = text + "y";
        ASSERT_TRUE(Save("saves/same.txt", changed));
        EXPECT_EQ(ReadFile("saves/same.txt"), changed);
        EXPECT_NE(Inode("saves/same.txt"), longer);
    }
}

TEST_F(WriterSafetyTest, EveryInjectedFaultKeepsThePreviousFile)
{
    const std::string old = "precious\n";
    for (int k = 0; k < FAULT_KIND_COUNT; k++) {
        WriteFile("saves/f.txt", old);
        FileFaultClear();
        FileFaultSet((FileFault)k, "saves/f.txt", k == FAULT_WRITE ? ENOSPC : EIO);
        // A second fault on another path must not displace the first: the save of f.txt right
        // below still has to fail.
        FileFaultSet((FileFault)k, "saves/other.txt", EIO);
        EXPECT_FALSE(Save("saves/f.txt", "new content\n")) << "fault " << k;
        EXPECT_EQ(ReadFile("saves/f.txt"), old) << "fault " << k;
        EXPECT_TRUE(Temps("saves").empty()) << "fault " << k;
        EXPECT_TRUE(Save("saves/g.txt", "untouched by the fault")) << "fault " << k;
    }
    FileFaultClear();
    // The same save goes through once the faults are cleared, so the failures above came from them
    // and not from the path or the text.
    EXPECT_TRUE(Save("saves/f.txt", "new content\n"));
    EXPECT_EQ(ReadFile("saves/f.txt"), "new content\n");
}

TEST(WriterTempNameTest, TellsTheWritersNamesFromOthers)
{
    // The accepted shape is a target name, a dot, exactly six letters or digits, and ".tmp" in
    // lower case. "Ab3d9" has five characters and "Ab3dE99" seven, so both are refused, as is the
    // dash in "Ab-dE9".
    struct Case { const char* name; bool ours; } cases[] = {
        {"player_stats.txt.Ab3dE9.tmp", true}, {"a.Zz0099.tmp", true},
        {"player_stats.txt.tmp", false},      // the user's, or an older program's
        {".Ab3dE9.tmp", false},               // no target name before it
        {"a.Ab3d9.tmp", false}, {"a.Ab3dE99.tmp", false}, {"a.Ab-dE9.tmp", false},
        {"a_Ab3dE9.tmp", false}, {"a.Ab3dE9.tmp~", false}, {"a.Ab3dE9.TMP", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWriterTempName(c.name), c.ours) << c.name;
}

TEST_F(WriterSafetyTest, StaleTemporaryFilesOfTheWriterAreRemoved)
{
    for (const char* folder : {"saves", "levels", "quests", "data"}) {
        std::string f = folder;
        WriteFile((f + "/x.txt.Qw12Er.tmp").c_str(), "half a save");
        WriteFile((f + "/keep.tmp").c_str(), "the user's");
    }
    mkdir("saves/sub", 0755);
    WriteFile("saves/sub/x.txt.Qw12Er.tmp", "not a folder of the program");
    // A folder and, below, a link carry a matching name: the name alone is not enough, and only
    // regular files may be removed.
    mkdir("saves/d.txt.Qw12Er.tmp", 0755);
    WriteFile("outside.txt", "outside");
    ASSERT_EQ(symlink("../outside.txt", "saves/l.txt.Qw12Er.tmp"), 0);
    mkdir("other", 0755);
    WriteFile("other/x.txt.Qw12Er.tmp", "another folder");

    // One file from each of the four folders. The count would rise if the cleanup went into
    // saves/sub or took the folder or the link.
    EXPECT_EQ(RemoveStaleTempFiles(), 4);
    for (const char* folder : {"saves", "levels", "quests", "data"}) {
        std::string f = folder;
        EXPECT_FALSE(Exists((f + "/x.txt.Qw12Er.tmp").c_str())) << folder;
        EXPECT_TRUE(Exists((f + "/keep.tmp").c_str())) << folder;
    }
    EXPECT_TRUE(Exists("saves/sub/x.txt.Qw12Er.tmp"));
    EXPECT_TRUE(Exists("saves/d.txt.Qw12Er.tmp"));
    EXPECT_TRUE(IsLink("saves/l.txt.Qw12Er.tmp"));
    EXPECT_EQ(ReadFile("outside.txt"), "outside");
    EXPECT_TRUE(Exists("other/x.txt.Qw12Er.tmp"));
}

// A memo skips a save only while the state hashes the same and the file is as
// the last save left it. Times are set far from now: a change within the clock's
// tick would keep them.
void Put(const char* path, const char* text)
{
    FILE* f = fopen(path, "w");
    if (!f) return;
    fputs(text, f);
    fclose(f);
}

void SetMtime(const char* path, time_t sec)
{
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second.
    struct timespec t[2] = {{sec, 0}, {sec, 0}};
    utimensat(AT_FDCWD, path, t, 0);
}

TEST_F(WriterSafetyTest, SaveMemoSkipsOnlyWhileTheStateAndTheFileAreAsSaved)
{
    const char* path = "saves/memo.txt";
    struct Case {
        const char* what;
        void (*change)(const char* path);
        // The hash given when the memo is asked. It was stored with 7, so 8 stands for a state
        // that has changed since the save.
        uint64_t hash;
        bool skips;
    };
    const Case cases[] = {
        {"nothing changed", [](const char*) {}, 7, true},
        {"other state", [](const char*) {}, 8, false},
        {"touched", [](const char* p) { SetMtime(p, 1000); }, 7, false},
        {"edited in place, same size", [](const char* p) {
             // Overwriting one byte in place keeps the inode and the size of 10, so these two
             // cannot give the edit away. The time is then moved from 2000 to 1000.
             int fd = open(p, O_WRONLY);
             (void)!pwrite(fd, "X", 1, 0);
             close(fd);
             SetMtime(p, 1000);
         }, 7, false},
        {"replaced", [](const char* p) {
             // The new file holds the same ten bytes, so what must be noticed is that it is
             // another file, not that its content differs.
             Put("saves/other.txt", "0123456789");
             rename("saves/other.txt", p);
         }, 7, false},
        {"removed", [](const char* p) { unlink(p); }, 7, false},
        {"made read-only", [](const char* p) { chmod(p, 0444); }, 7, false},
        {"a fault armed", [](const char* p) { FileFaultSet(FAULT_FSYNC, p, EIO); }, 7, false},
        {"read-only mode", [](const char*) { FilesSetReadOnly(true); }, 7, false},
    };
    for (const Case& c : cases) {
        // Gives back write permission after the read-only case, or the next save would be refused.
        // On the first round there is no file yet and the result is ignored.
        chmod(path, 0644);
        ASSERT_TRUE(Save(path, "0123456789")) << c.what;
        SetMtime(path, 2000);  // as a save long ago left it
        SaveMemo memo;
        SaveMemoClear(&memo);
        EXPECT_FALSE(SaveMemoSkips(&memo, path, 7)) << "a cleared memo never skips";
        SaveMemoSet(&memo, path, 7);
        // The counter runs on across cases, so only its growth is checked: by one for a skip, by
        // none otherwise.
        long long skipped = SaveMemoSkipped();
        c.change(path);
        EXPECT_EQ(SaveMemoSkips(&memo, path, c.hash), c.skips) << c.what;
        EXPECT_EQ(SaveMemoSkipped(), skipped + (c.skips ? 1 : 0)) << c.what;
        // The last two cases change settings that outlive the file. Left on, they would make later
        // saves fail.
        FilesSetReadOnly(false);
        FileFaultClear();
    }
    SaveMemo memo;
    unlink(path);
    SaveMemoSet(&memo, path, 7);
    EXPECT_FALSE(memo.set) << "no file: nothing to remember";
}

// Every step of the hash changes it: one word, one tail byte, the tail's length.
TEST(SaveHash, EveryChangedByteOrLengthChangesTheHash)
{
    // 29 is odd, so bytes remain after the whole words whether a word has 2, 4 or 8 bytes, and
    // both parts of the hash are exercised.
    unsigned char a[29] = {};
    for (size_t i = 0; i < sizeof a; i++) a[i] = (unsigned char)(i * 37 + 1);
    const uint64_t h = SaveHash(SAVE_HASH_SEED, a, sizeof a);
    for (size_t i = 0; i < sizeof a; i++) {
        // Flips each bit of each byte on its own, 29 times 8 or 232 variants, against the one
        // reference hash.
        for (int bit = 0; bit < 8; bit++) {
            unsigned char b[sizeof a];
            memcpy(b, a, sizeof a);
            b[i] ^= (unsigned char)(1 << bit);
            EXPECT_NE(SaveHash(SAVE_HASH_SEED, b, sizeof b), h) << "byte " << i << " bit " << bit;
        }
    }
    EXPECT_NE(SaveHash(SAVE_HASH_SEED, a, sizeof a - 1), h);
    // With all bytes zero the two inputs differ in nothing but length, so the length itself has to
    // enter the hash.
    unsigned char z[3] = {};
    EXPECT_NE(SaveHash(SAVE_HASH_SEED, z, 2), SaveHash(SAVE_HASH_SEED, z, 3)) << "trailing zero bytes count";
}

}  // namespace
