// The real binary, headless: started in an empty folder, stopped by a signal.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "test_support.h"

namespace {

class EndToEndTest : public TempDirTest {
protected:
    pid_t Launch()
    {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            FILE* log = freopen("e2e.log", "w", stdout);
            (void)log;
            execl(MORVANTH_BINARY, "morvanth", (char*)nullptr);
            _exit(127);
        }
        return pid;
    }
    // True once the program has installed its signal handlers (its window is ready).
    bool WaitUntilReady(pid_t pid, int seconds)
    {
        for (int i = 0; i < seconds * 20; i++) {
            if (ReadFile("e2e.log").find("window ready") != std::string::npos) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;
            usleep(50000);
        }
        return false;
    }
    // Exit status, or -1 when the process did not end within the limit.
    int WaitFor(pid_t pid, int seconds)
    {
        for (int i = 0; i < seconds * 20; i++) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            usleep(50000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
};

TEST_F(EndToEndTest, SigtermRunsTheNormalShutdown)
{
    for (int sig : {SIGTERM, SIGINT}) {
        remove("saves/player_stats.txt");  // so each signal's shutdown must write it again
        pid_t pid = Launch();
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
    pid_t pid = Launch();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilReady(pid, 30));
    usleep(300000);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20), 0);
    EXPECT_FALSE(Exists("saves"));
    EXPECT_FALSE(Exists("quests"));
}

}  // namespace
