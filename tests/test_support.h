// Shared test fixtures: a fresh working folder per test and a driver for the
// headless shell.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "raylib.h"
#include "headless.h"

// True when a line logged since the last HeadlessClearLog contains text.
bool LogHas(const char* text);
// How many lines logged since the last HeadlessClearLog contain text.
int LogCount(const char* text);
// True when path is a FIFO (left in place of a file it must never write).
bool IsFifo(const char* path);
// Sorted as the list files are: ASCII letters folded.
std::vector<std::string> SortedCI(std::vector<std::string> v);
// Decodes an 8-bit RGBA PNG file (the kind the platform layer writes) into
// rows top to bottom: signature, every chunk's CRC, the zlib stream and all
// five row filters are checked. False on anything else or any damage.
bool ReadPNG(const char* path, std::vector<unsigned char>* rgba, int* width, int* height);

// The real binary run with these arguments (shell words) in the current folder,
// headless: its exit status (-1 when it did not exit) and its output, both streams.
struct CommandRun { int status; std::string out; };
CommandRun RunBinary(const char* args);

// Steps written as words: "A B:0 C*:0,1 D@12:2" -- a step per word, its name, "@n"
// for its level (default 5), '*' when done, and after ':' its parents.
struct StepWord { std::string name; bool done; std::string parents; int level; };
std::vector<StepWord> StepWords(const std::string& text);
// One CHAIN block of saves/chain_quests.txt, its steps as StepWords.
std::string ChainBlock(const char* name, const std::string& steps);

// Each test runs in a new temporary folder holding saves/, levels/, quests/ and
// data/ (unless the test removes them); the previous folder is restored after.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dir;
    std::string ReadFile(const char* path) const;     // "" when missing
    void WriteFile(const char* path, const std::string& text) const;
    bool Exists(const char* path) const;
    int WriterTemps() const;                          // writer temporaries left in the four folders
private:
    std::string oldDir;
};

// Runs the real program in the test's folder as a child process, headless,
// its standard output in log (a path from that folder).
class ProgramTest : public TempDirTest {
protected:
    pid_t Launch(const std::string& logPath);
    bool WaitUntilReady(pid_t pid, int seconds);     // signal handlers are in once the window is ready
    bool WaitUntilStarted(pid_t pid, int seconds);   // every loader has run
    bool WaitForLog(pid_t pid, const char* text, int seconds);   // false when it ended first
    int WaitFor(pid_t pid, int seconds);             // exit status, 128 + signal, -1 when killed after the limit
    std::string Log() const { return ReadFile(log.c_str()); }
    std::string log;
};

// Drives the real shell headless. Start() runs the start-up, Frame() one frame.
// Input set before a frame is seen in that frame.
class ShellTest : public TempDirTest {
protected:
    void TearDown() override;
    void Start();                                    // ShellInit in headless mode
    void Stop();                                     // ShellShutdown (idempotent)
    void Frame(int n = 1);
    void Press(int key);                             // a press frame, then a release frame
    void PressWith(int modifier, int key);           // modifier held around the press
    void Hold(int key, bool down);
    void Type(const char* text);                     // all characters in one frame
    void MouseTo(float canvasX, float canvasY);      // canvas pixels
    void Click(float canvasX, float canvasY);        // press frame, release frame
    const DrawRecord* FindText(const char* text, int nth = 0) const;   // last frame
    bool ClickText(const char* text);                // click the centre of drawn text
    bool PickItem(const char* name);                 // "Pick...", then name in the item picker
    int CountText(const char* text) const;
    // With MORVANTH_PICTURES naming a folder (absolute), the canvas is saved
    // there as <name>.png, to be looked at; otherwise nothing happens.
    void Picture(const std::string& name) const;
    bool started = false;
};
