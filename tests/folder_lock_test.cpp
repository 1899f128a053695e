// One program per folder: the lock itself, and a second real start beside a
// running one.
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include "folder_lock.h"
#include "test_support.h"

namespace {

using FolderLockTest = TempDirTest;

TEST_F(FolderLockTest, HeldUntilReleasedAndSeenFromOutside)
{
    EXPECT_FALSE(FolderLockHeld(dir.c_str()));
    EXPECT_FALSE(Exists(FOLDER_LOCK_FILE)) << "asking never creates the lock file";
    ASSERT_EQ(AcquireFolderLock(), FOLDER_LOCK_HELD);
    EXPECT_TRUE(Exists(FOLDER_LOCK_FILE));
    EXPECT_TRUE(FolderLockHeld(dir.c_str()));
    // The same folder named relatively: the answer must not depend on how the path is written.
    EXPECT_TRUE(FolderLockHeld("."));
    ReleaseFolderLock();
    EXPECT_FALSE(FolderLockHeld(dir.c_str()));
    ReleaseFolderLock();                             // twice is harmless
    EXPECT_EQ(AcquireFolderLock(), FOLDER_LOCK_HELD) << "a released lock is taken again";
    ReleaseFolderLock();
}

TEST_F(FolderLockTest, NoSavesFolderRunsUnguardedWithALogLine)
{
    ASSERT_EQ(rmdir("saves"), 0);
    // Cleared so that the line looked for below can only come from this attempt.
    HeadlessClearLog();
    EXPECT_EQ(AcquireFolderLock(), FOLDER_LOCK_NONE);
    EXPECT_TRUE(LogHas("could not create saves/morvanth.lock"));
    EXPECT_FALSE(Exists("saves")) << "the program creates no folder";
    EXPECT_FALSE(FolderLockHeld(dir.c_str()));
    // Releasing after a failed attempt must be harmless too.
    ReleaseFolderLock();
}

class SecondCopyTest : public ProgramTest {
protected:
    // Every file of the four folders with its contents.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const char* folder : {"saves", "levels", "quests", "data"}) {
            DIR* d = opendir(folder);
            // A folder that cannot be opened gives a null d, which ends the loop at once and adds
            // nothing to the map.
            while (struct dirent* e = d ? readdir(d) : nullptr) {
                if (e->d_name[0] == '.') continue;
                std::string path = std::string(folder) + "/" + e->d_name;
                files[path] = ReadFile(path.c_str());
            }
            if (d) closedir(d);
        }
        return files;
    }
};

TEST_F(SecondCopyTest, SecondStartInAFolderInUseExitsAndWritesNothing)
{
    pid_t first = Launch("first.log");
    ASSERT_GT(first, 0);
    // The snapshot must wait for this, or files the first copy is still seeding would show up
    // later as a difference.
    ASSERT_TRUE(WaitUntilStarted(first, 30));
    std::map<std::string, std::string> before = Files();
    ASSERT_FALSE(before.empty()) << "the first copy seeded its files";

    // The limit only ends a hang: a second copy that ran would never stop.
    std::string cmd = std::string("timeout 30 '") + MORVANTH_BINARY + "' 2>&1 >second.log";
    // The order of redirections matters: stderr is joined to the pipe first and only then does
    // stdout go to the log. The other way round, err would stay empty.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string err;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) err.append(buf, n);
    // This is a wait status, not an exit code. If the limit ends the run, timeout exits with 124,
    // so the check for 1 fails.
    int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_NE(err.find("Morvanth is already running in this folder."), std::string::npos) << err;
    EXPECT_EQ(ReadFile("second.log").find("window ready"), std::string::npos) << "it opened no window";
    EXPECT_EQ(Files(), before);

    int early = 0;
    // With WNOHANG, 0 means that the child has not ended; its pid would mean that it has.
    EXPECT_EQ(waitpid(first, &early, WNOHANG), 0) << "the first copy runs on";
    kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first, 20), 0);

    // The lock went with the first copy: the next start runs.
    pid_t next = Launch("next.log");
    ASSERT_GT(next, 0);
    EXPECT_TRUE(WaitUntilReady(next, 30));
    kill(next, SIGTERM);
    EXPECT_EQ(WaitFor(next, 20), 0);
}

TEST_F(SecondCopyTest, KilledCopyNeverBlocksTheNextStart)
{
    pid_t first = Launch("first.log");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilReady(first, 30));
    // SIGKILL cannot be caught, so the program gets no chance to call ReleaseFolderLock.
    kill(first, SIGKILL);
    // 128 + 9, that is 137.
    EXPECT_EQ(WaitFor(first, 20), 128 + SIGKILL);
    // The killed program could not remove its lock file, so "held" has to mean more than that the
    // file exists.
    EXPECT_FALSE(FolderLockHeld(dir.c_str()));
    pid_t next = Launch("next.log");
    ASSERT_GT(next, 0);
    EXPECT_TRUE(WaitUntilReady(next, 30));
    EXPECT_TRUE(FolderLockHeld(dir.c_str()));
    kill(next, SIGTERM);
    EXPECT_EQ(WaitFor(next, 20), 0);
}

}  // namespace
