// Real edits through the headless shell while the writer's open, write, fsync,
// close or rename fails: the previous file stays byte for byte, no temporary
// file is left, the program runs on and shuts down normally.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"

namespace {

enum EditKind { EDIT_LEVEL, EDIT_NAME, EDIT_TAB };

struct Edit {
    const char* name;
    const char* file;
    EditKind kind;
    int tab;                                         // EDIT_TAB
    int key;                                         // EDIT_TAB: the arrow that changes the value
    const char* errorToast;
};

const Edit kEdits[] = {
    {"player level", "saves/player_stats.txt", EDIT_LEVEL, 0, 0, "ERROR: Could not save player stats!"},
    {"character name", "saves/character_name.txt", EDIT_NAME, 0, 0, "ERROR: Could not save character name!"},
    {"stat", "saves/stats.txt", EDIT_TAB, TAB_STATS, KEY_RIGHT, "ERROR: Could not save stats!"},
    {"attribute", "saves/attributes.txt", EDIT_TAB, TAB_ATTRIBUTES, KEY_RIGHT, "ERROR: Could not save attributes!"},
    {"skill", "saves/skills.txt", EDIT_TAB, TAB_SKILLS, KEY_RIGHT, "ERROR: Could not save skills!"},
    {"ability rank", "saves/abilities.txt", EDIT_TAB, TAB_ABILITIES, KEY_LEFT,  // the first ability starts at its maximum
     "ERROR: Could not save abilities!"},
};

class FaultedEditTest : public ShellTest {
protected:
    int Temps() const
    {
        int n = 0;
        for (const char* folder : {"saves", "levels", "quests", "data"}) {
            DIR* d = opendir(folder);
            while (struct dirent* e = d ? readdir(d) : nullptr) n += strstr(e->d_name, ".tmp") != nullptr;
            if (d) closedir(d);
        }
        return n;
    }
    // One change the edit's file must take, through the keys a user presses.
    void Run(const Edit& e)
    {
        switch (e.kind) {
        case EDIT_LEVEL:
            if (!playerEdit) Press(KEY_O);
            editField = 0;
            Press(playerLevel < MAX_LEVEL ? KEY_RIGHT : KEY_LEFT);
            break;
        case EDIT_NAME:
            if (!playerEdit) Press(KEY_O);
            if (!nameEdit) {
                editField = 0;
                Press(KEY_UP);
            }
            Type("Q");
            Frame();
            break;
        case EDIT_TAB:
            if (!tabEdit || activeTab != e.tab) {
                activeTab = e.tab;
                Frame();
                Press(KEY_P);
            }
            Press(e.key);
            break;
        }
    }
};

const char* const kFaultNames[FAULT_KIND_COUNT] = {"open", "write", "fsync", "close", "rename"};

TEST_F(FaultedEditTest, EveryEditUnderEveryFaultKeepsThePreviousFile)
{
    for (const Edit& e : kEdits) {
        // A first run from empty folders writes every file, so that there is a
        // previous file to keep.
        ASSERT_EQ(system("rm -rf saves/* levels/* quests/* data/*"), 0);
        Start();
        Frame();
        Run(e);
        ASSERT_EQ(ShellShutdown(), 0) << e.name;
        started = false;
        for (int k = 0; k < FAULT_KIND_COUNT; k++) {
            std::string what = std::string(e.name) + " under a failing " + kFaultNames[k];
            const std::string before = ReadFile(e.file);
            ASSERT_FALSE(before.empty()) << what;

            Start();
            Frame();
            FileFaultSet((FileFault)k, e.file, k == FAULT_WRITE ? ENOSPC : EIO);
            ResetNotif();
            Run(e);
            Frame(3);
            EXPECT_EQ(ReadFile(e.file), before) << what;
            EXPECT_EQ(Temps(), 0) << what;
            EXPECT_STREQ(NotifMessage(), e.errorToast) << what;
            Run(e);  // a second failure changes nothing either
            EXPECT_EQ(ReadFile(e.file), before) << what;
            EXPECT_EQ(ShellShutdown(), 0) << what;  // its saves fail too, and it still ends normally
            started = false;
            EXPECT_EQ(ReadFile(e.file), before) << what;
            EXPECT_EQ(Temps(), 0) << what;
            FileFaultClear();

            // Once the fault is gone the same edit reaches the file.
            Start();
            Frame();
            Run(e);
            EXPECT_NE(ReadFile(e.file), before) << what;
            Stop();
        }
    }
}

}  // namespace
