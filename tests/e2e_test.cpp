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

namespace {

TEST_F(EndToEndTest, CommandLineModesAndMistakes)
{
    struct Case { const char* args; int status; const char* says; };
    const Case cases[] = {
        {"--help", 0, "usage: morvanth"},
        {"--help extra", 2, "--help takes no argument"},
        {"--no-such-mode", 2, "unknown argument '--no-such-mode'"},
        {"plainword", 2, "unknown argument 'plainword'"},
        // Without a display (the tests' dummy driver) the message goes to stderr.
        {"--message 'morvanth: cannot create the folder /x: Permission denied'", 1,
         "morvanth: cannot create the folder /x: Permission denied"},
        {"--message ''", 1, ""},
        {"--message", 2, "--message takes one argument"},
        {"--message one two", 2, "--message takes one argument"},
        {"--help", 0, "--list-backups"},
        {"--help", 0, "--restore NAME"},
        {"--restore", 2, "--restore takes one argument"},
        {"--list-backups now", 2, "--list-backups takes no argument"},
    };
    for (const Case& c : cases) {
        CommandRun r = RunBinary(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
    // None of them opened the window or touched the folder.
    EXPECT_FALSE(Exists("saves/player_stats.txt"));
}

}  // namespace
