// Classes page edits whose saves fail: an error toast and never the success
// toast, the files on disk as they were, and a rename that cannot move the
// level file (or whose registry cannot follow) keeps the old name and file.
#include <errno.h>
#include <string.h>
#include <functional>
#include <string>
#include "common.h"
#include "main.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "test_support.h"

namespace {

// Drives the classes page through the headless shell, arms a fault on one file, makes an edit with
// clicks and keys, then compares the toast and the files with their state before. Open seeds one
// class with its ladder and selects it, and both tests build on that state. The table test runs
// each edit twice, first with the fault and then without it, so the second pass proves that the
// edit really reaches a file. The other test reloads the classes from disk after a failed rename.
const char* const kRegistry = "saves/rpg_save.dat";
const char* const kLadder = "levels/fire_mage_levels.txt";
const char* const kFailed = "ERROR: Could not save classes!";

class ClassSaveFailureTest : public ShellTest {
protected:
    void Open()
    {
        WriteFile(kRegistry, "CLASS_COUNT 1\nCLASS Fire Mage|5|100\n");
        WriteFile(kLadder, "Level 1: 0\nLevel 2: 70\nBonus 0: 3\n");
        Start();
        // Set after Start, so that nothing loaded there replaces them. The 1000 XP leave ample
        // room for the 50 that the XP cases type.
        playerLevel = 1;
        levelTable[0] = 0;
        playerXP = 1000;
        activeTab = TAB_CLASSES;
        Frame();
        ASSERT_TRUE(ClickText("Fire Mage"));
    }
    void Rename(const char* name)
    {
        ASSERT_TRUE(ClickText("Rename"));
        // "Fire Mage" has nine characters, so twelve presses empty the field with three to spare.
        // A longer seeded name would need more, or its rest would end up in the new name.
        for (int i = 0; i < 12; i++) {
            Press(KEY_BACKSPACE);
            Frame();
        }
        Type(name);
        Frame();
        Press(KEY_ENTER);
    }
};

TEST_F(ClassSaveFailureTest, EveryEditWithAFailedSaveSaysSoAndKeepsTheFiles)
{
    struct Case {
        const char* name;
        FileFault fault;
        const char* path;                            // the save that fails
        // False limits the comparison to the file with the fault, as in both add cases and the
        // level cap case.
        bool othersKept;                             // every file as it was, not only the failed one
        // Called once in each pass, so it has to work from the state Open leaves and carry nothing
        // over.
        std::function<void()> edit;
        const char* success;                         // the toast a working save shows, or nullptr
    };
    const Case cases[] = {
        {"add a class, registry", FAULT_RENAME, kRegistry, false,
         [this] {
             ASSERT_TRUE(ClickText("+ Add New Class"));
             Click(450, 184);
             Type("Monk");
             Frame();
             ASSERT_TRUE(ClickText("Add Class + Create File"));
         },
         "'Monk' added. Click a level cell to set XP."},
        {"add a class, its level file", FAULT_OPEN, "levels/monk_levels.txt", false,
         [this] {
             ASSERT_TRUE(ClickText("+ Add New Class"));
             Click(450, 184);
             Type("Monk");
             Frame();
             ASSERT_TRUE(ClickText("Add Class + Create File"));
         },
         "'Monk' added. Click a level cell to set XP."},
        {"add XP", FAULT_WRITE, kRegistry, true,
         [this] {
             Click(520, 317);
             Type("50");
             Frame();
             ASSERT_TRUE(ClickText("+ Add"));
         },
         "Added 50 XP to Fire Mage."},
        {"take XP", FAULT_FSYNC, kRegistry, true,
         [this] {
             Click(520, 317);
             Type("50");
             Frame();
             ASSERT_TRUE(ClickText("- Sub"));
         },
         "Removed 50 XP from Fire Mage."},
        {"delete", FAULT_CLOSE, kRegistry, true,
         [this] {
             MouseTo(650, 300);
             HeadlessSetWheel(-5.0f);
             Frame();
             ASSERT_TRUE(ClickText("Delete Class"));
             ASSERT_TRUE(ClickText("Confirm Delete"));
         },
         "Class deleted. Ctrl+Z to undo."},
        {"bonus", FAULT_RENAME, kLadder, true, [this] { Click(636, 411); }, nullptr},
        {"level cap", FAULT_OPEN, kLadder, false, [this] { Click(819, 193); }, nullptr},
        {"rename, the level file cannot move", FAULT_RENAME, kLadder, true,
         [this] { Rename("Frost Mage"); }, "Renamed to 'Frost Mage'."},
        {"rename, the registry cannot follow", FAULT_RENAME, kRegistry, true,
         [this] { Rename("Frost Mage"); }, "Renamed to 'Frost Mage'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Read from disk once the shell runs, not taken from the literals in Open, since start-up
        // may write files too.
        const std::string registry = ReadFile(kRegistry), ladder = ReadFile(kLadder), before = ReadFile(c.path);
        FileFaultSet(c.fault, c.path, c.fault == FAULT_WRITE ? ENOSPC : EIO);
        ResetNotif();
        c.edit();
        EXPECT_STREQ(NotifMessage(), kFailed);
        EXPECT_EQ(ReadFile(c.path), before);
        if (c.othersKept) {
            EXPECT_EQ(ReadFile(kRegistry), registry);
            EXPECT_EQ(ReadFile(kLadder), ladder);
            EXPECT_FALSE(Exists("levels/frost_mage_levels.txt"));
        }
        EXPECT_EQ(WriterTemps(), 0);
        // Cleared before Stop so that saves made while stopping are not hit. Whatever they write,
        // the next Open seeds both files again.
        FileFaultClear();
        Stop();

        // Without the fault the same edit is saved and says so.
        Open();
        ResetNotif();
        c.edit();
        EXPECT_STREQ(NotifMessage(), c.success ? c.success : "");
        // One comparison serves all edits, whichever file they change. For a rename the ladder
        // text only moves to another file, so the difference has to come from the registry.
        EXPECT_NE(ReadFile(kRegistry) + ReadFile(kLadder) + ReadFile("levels/frost_mage_levels.txt"),
                  registry + ladder);
        Stop();
        // The working pass leaves new files behind, such as levels/monk_levels.txt, which the next
        // add case must not find.
        ASSERT_EQ(system("rm -rf saves/* levels/*"), 0);
    }
}

// A rename whose registry save fails leaves the class under its old name with
// its ladder, after a restart too.
TEST_F(ClassSaveFailureTest, AFailedRenameSurvivesARestart)
{
    Open();
    FileFaultSet(FAULT_RENAME, kRegistry, EIO);
    Rename("Frost Mage");
    EXPECT_STREQ(ClassAt(0)->name, "Fire Mage");
    // The text box has to fall back as well, or the page would show a name the class does not
    // have.
    EXPECT_STREQ(ClassScreenState()->tbClsName.text, "Fire Mage");
    FileFaultClear();
    Stop();
    LoadClassState();
    ASSERT_EQ(ClassCount(), 1);
    EXPECT_STREQ(ClassAt(0)->name, "Fire Mage");
    // Requirements count from zero, so "Level 2: 70" is read back at index 1, while "Bonus 0: 3"
    // keeps its index.
    EXPECT_EQ(ClassAt(0)->requirements[1], 70);
    EXPECT_EQ(ClassAt(0)->bonus[0], 3);
}

}  // namespace
