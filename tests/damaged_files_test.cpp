// Every file the program reads, damaged in many ways at once: start-up, a walk
// through every tab with edits, and shutdown must neither crash nor lose a file.
#include <dirent.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "main.h"

namespace {

class DamagedFilesTest : public ShellTest {
protected:
    std::vector<std::string> files;

    void ListFiles()
    {
        files.clear();
        for (const char* d : {"saves", "levels", "quests", "data"}) {
            DIR* dir = opendir(d);
            if (!dir) continue;
            while (dirent* e = readdir(dir))
                if (e->d_name[0] != '.') files.push_back(std::string(d) + "/" + e->d_name);
            closedir(dir);
        }
    }

    void WalkEveryTab()
    {
        for (int tab = 0; tab < TAB_COUNT; tab++) {
            SelectTab(tab);
            Frame(2);
            Press(KEY_P);  // tab edit where the tab allows it
            PressWith(KEY_LEFT_SHIFT, KEY_RIGHT);
            Press(KEY_DOWN);
            Press(KEY_LEFT);
            Press(KEY_P);
        }
        Press(KEY_O);  // player edit: XP up, then leave
        Press(KEY_DOWN);
        PressWith(KEY_LEFT_CONTROL, KEY_RIGHT);
        Press(KEY_O);
    }
};

// Deterministic damage: flipped bytes, cut files, repeated and huge lines.
std::string Damage(const std::string& text, unsigned* seed)
{
    auto next = [seed]() { *seed = *seed * 1103515245u + 12345u; return (*seed >> 16) & 0x7FFF; };
    std::string s = text;
    switch (next() % 6) {
    case 0:  // flipped bytes
        for (int i = 0; i < 12 && !s.empty(); i++) s[next() % s.size()] = (char)(next() & 0xFF);
        break;
    case 1:  // cut in the middle of a record
        s = s.substr(0, s.empty() ? 0 : next() % s.size());
        break;
    case 2:  // numbers far outside every range
        for (const char* n : {"99999999999999999999", "-2147483649", "2147483648", "-1"})
            s.insert(s.empty() ? 0 : next() % s.size(), n);
        break;
    case 3:  // one very long line
        s.insert(s.empty() ? 0 : next() % s.size(), std::string(5000 + next() % 3000, 'A' + next() % 26));
        break;
    case 4:  // the whole file many times over
        for (int i = 0; i < 6; i++) s += text;
        break;
    default:  // NUL bytes and bare CRs
        for (int i = 0; i < 8 && !s.empty(); i++) s[next() % s.size()] = (i & 1) ? '\r' : '\0';
        break;
    }
    return s;
}

TEST_F(DamagedFilesTest, StartsRunsAndSavesWithoutLosingAFile)
{
    // A first run seeds and saves every file the program keeps.
    Start();
    SelectTab(TAB_CLASSES);
    Frame(3);
    Stop();
    WriteFile("levels/levels.txt", "100 200 300 400 500 600 700\n");
    ListFiles();
    ASSERT_GE(files.size(), 20u);
    std::vector<std::string> pristine;
    for (const std::string& f : files) pristine.push_back(ReadFile(f.c_str()));

    unsigned seed = 20261222u;
    for (int round = 0; round < 8; round++) {
        for (size_t i = 0; i < files.size(); i++)
            WriteFile(files[i].c_str(), Damage(pristine[i], &seed));
        Start();
        WalkEveryTab();
        Stop();
        for (const std::string& f : files)
            EXPECT_TRUE(Exists(f.c_str())) << f << " was lost in round " << round;
        EXPECT_GE(playerLevel, 0);
        EXPECT_GE(playerXP, 0);
        EXPECT_GE(playerCP, 0);
    }
}

}  // namespace
