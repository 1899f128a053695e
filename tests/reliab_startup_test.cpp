// Start-up in hostile folders, with the real binary: FIFOs in the place of the
// files, SIGTERM at any moment of start-up, stale temporary files of a killed run.
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>
#include "test_support.h"
#include "common.h"
#include "folder_lock.h"

namespace {

const char* const kFolders[] = {"saves", "levels", "quests", "data"};

// Files the program reads at start-up, each through the load-opening function.
const char* const kReadFiles[] = {
    "saves/player_stats.txt", "saves/character_name.txt", "saves/skills.txt",
    "saves/attributes.txt", "saves/stats.txt", "saves/rpg_save.dat", "saves/abilities.txt",
    "saves/register.txt", "saves/gear_save.txt", "quests/regions.txt", "saves/quest_save.txt",
    "saves/chain_quests.txt", "saves/tree_quests.txt", "saves/guild_save.txt", "levels/levels.txt",
    "data/first_names.txt", "data/last_names.txt", "quests/factions.txt", "quests/npc_titles.txt",
    "quests/npc_military.txt", "quests/npc_magic.txt", "quests/npc_religion.txt", "quests/npc_trader.txt",
    "quests/npc_civilian.txt", "quests/npc_nobility.txt", "quests/npc_criminal.txt", "quests/npc_nature.txt",
    "quests/npc_travelers.txt", "quests/titles.txt", "quests/mobs.txt", "quests/items.txt",
    "quests/locations.txt", "quests/boss.txt", "quests/farming_items.txt", "quests/fishing_items.txt",
    "quests/mining_items.txt", "quests/npc_names.txt",
};

class StartupTest : public ProgramTest {
protected:
    // The program works in run/ so that its log stays outside the four folders.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_EQ(mkdir("run", 0755), 0);
        ASSERT_EQ(chdir("run"), 0);
        Fresh();
    }
    void Fresh()
    {
        ASSERT_EQ(system("rm -rf saves levels quests data"), 0);
        for (const char* d : kFolders) ASSERT_EQ(mkdir(d, 0755), 0);
    }
    // Every entry of the four folders with its bytes ("<fifo>" for a FIFO).
    std::map<std::string, std::string> Snapshot() const
    {
        std::map<std::string, std::string> out;
        for (const char* folder : kFolders) {
            DIR* d = opendir(folder);
            while (struct dirent* e = d ? readdir(d) : nullptr) {
                if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
                std::string path = std::string(folder) + "/" + e->d_name;
                struct stat st;
                if (lstat(path.c_str(), &st) != 0) continue;
                out[path] = S_ISFIFO(st.st_mode) ? "<fifo>" : S_ISREG(st.st_mode) ? ReadFile(path.c_str()) : "<other>";
            }
            if (d) closedir(d);
        }
        return out;
    }
    static int TempCount(const std::map<std::string, std::string>& files)
    {
        int n = 0;
        for (const auto& f : files) n += f.first.size() > 4 && f.first.compare(f.first.size() - 4, 4, ".tmp") == 0;
        return n;
    }
};

// A FIFO cannot be read without a writer: a loader that opened one blocking
// would hang start-up for good, and SIGTERM would not end it.
TEST_F(StartupTest, FifosInThePlaceOfEveryFileDoNotHangStartUp)
{
    for (const char* path : kReadFiles) ASSERT_EQ(mkfifo(path, 0644), 0) << path;
    pid_t pid = Launch("../startup.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilReady(pid, 30));
    usleep(500000);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 30), 0) << Log();
    for (const char* path : kReadFiles) {
        struct stat st;
        ASSERT_EQ(lstat(path, &st), 0) << path;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path << " was replaced";
    }
    EXPECT_EQ(TempCount(Snapshot()), 0);
}

// Before the handlers are in place nothing is touched, so the default action
// may end the program; after it, the normal shutdown saves everything.
TEST_F(StartupTest, SigtermAtAnyMomentOfStartUpLeavesWholeFilesOrNone)
{
    pid_t pid = Launch("../startup.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilReady(pid, 30));
    usleep(1500000);
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitFor(pid, 30), 0);
    const std::map<std::string, std::string> reference = Snapshot();
    ASSERT_GT(reference.size(), 10u);

    int clean = 0, early = 0;
    for (int delayUs : {0, 1000, 3000, 8000, 15000, 30000, 60000, 120000, 250000, 500000}) {
        Fresh();
        pid = Launch("../startup.log");
        ASSERT_GT(pid, 0);
        usleep((useconds_t)delayUs);
        kill(pid, SIGTERM);
        int status = WaitFor(pid, 30);
        std::map<std::string, std::string> files = Snapshot();
        EXPECT_EQ(TempCount(files), 0) << delayUs << " us";
        if (status == 128 + SIGTERM) {
            early++;
            // The empty lock file is taken before the handlers: it holds nothing to cut.
            files.erase(FOLDER_LOCK_FILE);
            EXPECT_TRUE(files.empty()) << "a file was touched before the handlers at " << delayUs << " us";
        } else {
            clean++;
            EXPECT_EQ(status, 0) << delayUs << " us";
            EXPECT_EQ(files, reference) << delayUs << " us";
        }
    }
    EXPECT_GT(clean, 0);
    printf("SIGTERM during start-up: %d normal shutdowns, %d ended before the handlers\n", clean, early);
}

TEST_F(StartupTest, StaleTemporaryFilesOfAKilledRunAreGoneAfterStartUp)
{
    WriteFile("saves/player_stats.txt", "7 100 200");
    WriteFile("saves/player_stats.txt.Ab12Cd.tmp", "7 1");  // a save cut by a kill
    WriteFile("quests/mobs.txt.zz99ZZ.tmp", "Wol");
    WriteFile("data/notes.tmp", "the user's own");
    pid_t pid = Launch("../startup.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilReady(pid, 30));
    usleep(1500000);
    kill(pid, SIGTERM);
    ASSERT_EQ(WaitFor(pid, 30), 0);
    EXPECT_FALSE(Exists("saves/player_stats.txt.Ab12Cd.tmp"));
    EXPECT_FALSE(Exists("quests/mobs.txt.zz99ZZ.tmp"));
    EXPECT_TRUE(Exists("data/notes.tmp"));
    EXPECT_EQ(ReadFile("saves/player_stats.txt").substr(0, 2), "7 ");
    EXPECT_NE(Log().find("FILES: removed saves/player_stats.txt.Ab12Cd.tmp"), std::string::npos);
}

}  // namespace
