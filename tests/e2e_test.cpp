// The real binary, headless: started in an empty folder, stopped by a signal.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "test_support.h"

namespace {

using EndToEndTest = ProgramTest;

TEST_F(EndToEndTest, SigtermRunsTheNormalShutdown)
{
    for (int sig : {SIGTERM, SIGINT}) {
        remove("saves/player_stats.txt");  // so each signal's shutdown must write it again
        pid_t pid = Launch("e2e.log");
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitUntilReady(pid, 30)) << "the program did not start";
        usleep(300000);  // a few frames
        int early = 0;
        ASSERT_EQ(waitpid(pid, &early, WNOHANG), 0) << "the program stopped by itself";
        kill(pid, sig);
        EXPECT_EQ(WaitFor(pid, 20), 0) << "signal " << sig;
        EXPECT_TRUE(Exists("saves/player_stats.txt")) << "signal " << sig;
    }
    // Shutdown saved the player, and the program created no folders of its own.
    EXPECT_TRUE(Exists("saves/player_stats.txt"));
    EXPECT_EQ(WriterTemps(), 0);
}

TEST_F(EndToEndTest, MissingFoldersDoNotStopTheProgram)
{
    ASSERT_EQ(system("rm -rf saves levels quests data"), 0);
    pid_t pid = Launch("e2e.log");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilReady(pid, 30));
    usleep(300000);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20), 0);
    EXPECT_FALSE(Exists("saves"));
    EXPECT_FALSE(Exists("quests"));
}

}  // namespace
