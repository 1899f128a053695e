#include "test_support.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "common.h"
#include "main.h"

bool LogHas(const char* text)
{
    for (int i = 0; i < HeadlessLogCount(); i++)
        if (strstr(HeadlessLogLine(i), text)) return true;
    return false;
}

int LogCount(const char* text)
{
    int n = 0;
    for (int i = 0; i < HeadlessLogCount(); i++)
        if (strstr(HeadlessLogLine(i), text)) n++;
    return n;
}

bool IsFifo(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

std::vector<std::string> SortedCI(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end(),
              [](const std::string& a, const std::string& b) { return DedupeSortStrCmpCI(a.c_str(), b.c_str()) < 0; });
    return v;
}

void TempDirTest::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    char tmpl[] = "/tmp/morvanth_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* d : {"saves", "levels", "quests", "data"}) mkdir(d, 0755);
}

void TempDirTest::TearDown()
{
    FileFaultClear();  // a failed test must not leave its faults to the next
    if (chdir(oldDir.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
}

std::string TempDirTest::ReadFile(const char* path) const
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempDirTest::WriteFile(const char* path, const std::string& text) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool TempDirTest::Exists(const char* path) const
{
    struct stat st;
    return stat(path, &st) == 0;
}

int TempDirTest::WriterTemps() const
{
    int n = 0;
    for (const char* folder : {"saves", "levels", "quests", "data"}) {
        DIR* d = opendir(folder);
        while (struct dirent* e = d ? readdir(d) : nullptr) n += IsWriterTempName(e->d_name);
        if (d) closedir(d);
    }
    return n;
}

void ShellTest::TearDown()
{
    Stop();
    TempDirTest::TearDown();
}

void ShellTest::Start()
{
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    started = true;
}

void ShellTest::Stop()
{
    if (!started) return;
    HeadlessReleaseAll();
    ShellShutdown();
    started = false;
}

void ShellTest::Frame(int n)
{
    for (int i = 0; i < n; i++) ShellFrame();
}

void ShellTest::Press(int key)
{
    HeadlessSetKey(key, true);
    Frame();
    HeadlessSetKey(key, false);
    Frame();  // the release frame, so that a following press is a new edge
}

void ShellTest::PressWith(int modifier, int key)
{
    HeadlessSetKey(modifier, true);
    Press(key);
    HeadlessSetKey(modifier, false);
}

void ShellTest::Hold(int key, bool down) { HeadlessSetKey(key, down); }

void ShellTest::Type(const char* text)
{
    for (const char* p = text; *p; p++) HeadlessTypeChar((unsigned char)*p);
}

void ShellTest::MouseTo(float canvasX, float canvasY)
{
    CanvasMapping m = ComputeCanvasMapping(GetScreenWidth(), GetScreenHeight());
    HeadlessSetMouse(m.offX + canvasX * m.scale, m.offY + canvasY * m.scale);
}

void ShellTest::Click(float canvasX, float canvasY)
{
    MouseTo(canvasX, canvasY);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame();
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame();
}

const DrawRecord* ShellTest::FindText(const char* text, int nth) const
{
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        if (r[i].kind == DRAW_TEXT && strcmp(r[i].text, text) == 0 && nth-- == 0) return &r[i];
    }
    return nullptr;
}

int ShellTest::CountText(const char* text) const
{
    int n = 0;
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (r[i].kind == DRAW_TEXT && strcmp(r[i].text, text) == 0) n++;
    return n;
}

bool ShellTest::ClickText(const char* text)
{
    const DrawRecord* r = FindText(text);
    if (!r) return false;
    Click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
    return true;
}

void ShellTest::Picture(const std::string& name) const
{
    const char* folder = getenv("MORVANTH_PICTURES");
    if (!folder || !*folder) return;
    std::string path = std::string(folder) + "/" + name + ".png";
    EXPECT_TRUE(HeadlessSavePNG(ShellCanvas(), path.c_str())) << path;
}

pid_t ProgramTest::Launch(const std::string& logPath)
{
    log = logPath;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FILE* out = freopen(logPath.c_str(), "w", stdout);
        (void)out;
        execl(MORVANTH_BINARY, "morvanth", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

bool ProgramTest::WaitUntilReady(pid_t pid, int seconds) { return WaitForLog(pid, "window ready", seconds); }

bool ProgramTest::WaitUntilStarted(pid_t pid, int seconds) { return WaitForLog(pid, "SHELL: start-up done", seconds); }

bool ProgramTest::WaitForLog(pid_t pid, const char* text, int seconds)
{
    for (int i = 0; i < seconds * 100; i++) {
        if (Log().find(text) != std::string::npos) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        usleep(10000);
    }
    return false;
}

int ProgramTest::WaitFor(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; i++) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}
