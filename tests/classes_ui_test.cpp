// The Classes page and the add-class modal, driven through the headless shell.
#include <string.h>
#include <string>
#include "common.h"
#include "main.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "test_support.h"

namespace {

class ClassesPageTest : public ShellTest {
protected:
    void Open(const std::string& registry = "")
    {
        // Written before Start(), so the program finds the registry when it loads. With an empty
        // argument no file is written and the page opens without classes.
        if (!registry.empty()) WriteFile("saves/rpg_save.dat", registry);
        Start();
        activeTab = TAB_CLASSES;
        // The tab is switched directly, so a frame must be drawn before the page's texts can be
        // found or clicked.
        Frame();
    }
    void ScrollDetail(int notches)
    {
        // The pointer has to be over the detail pane for the wheel to move it and not the class
        // list. Positive notches scroll down, hence the minus sign.
        MouseTo(650, 300);
        HeadlessSetWheel(-(float)notches);
        Frame();
    }
    void Drag(float fromX, float toX, float y)
    {
        MouseTo(fromX, y);
        // Press, move and release each get a frame of their own, so the page sees the button held
        // at both positions before it goes up.
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        Frame();
        MouseTo(toX, y);
        Frame();
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        Frame();
    }
    void Backspaces(int n)
    {
        for (int i = 0; i < n; i++) {
            Press(KEY_BACKSPACE);
            Frame();  // a key must be seen up before it counts as pressed again
        }
    }
    // The platform keeps 16 typed characters per frame, as raylib does.
    void TypeLong(const std::string& text)
    {
        // A name of 64 characters takes four frames. Typed in one go, it would lose all but its
        // first 16.
        for (size_t i = 0; i < text.size(); i += 16) {
            Type(text.substr(i, 16).c_str());
            Frame();
        }
    }
    bool Shows(const char* text) const { return FindText(text) != nullptr; }
};

TEST_F(ClassesPageTest, AddClassThroughTheModal)
{
    Open();
    EXPECT_TRUE(Shows("<-- Select a class or add a new one."));
    ASSERT_TRUE(ClickText("+ Add New Class"));
    ASSERT_TRUE(showModal);
    // The opening click lies in the slider's band but must not move it.
    EXPECT_TRUE(Shows("Level Cap  —  10"));

    // Both drags start at x 450, although the first leaves the slider at its low end. Pressing
    // anywhere in the band is thus enough to take hold of it. The ends of the travel are caps 5
    // and 20.
    Drag(450, 225, 251);  // far left
    EXPECT_TRUE(Shows("Level Cap  —  5"));
    Drag(450, 675, 251);  // far right
    EXPECT_TRUE(Shows("Level Cap  —  20"));

    Click(450, 184);
    // The outer spaces are trimmed and the inner one stays. The level file's name is the class
    // name in lower case with the space turned into "_".
    Type("  Fire Mage ");
    Frame();
    ASSERT_TRUE(ClickText("Add Class + Create File"));
    EXPECT_FALSE(showModal);
    EXPECT_STREQ(NotifMessage(), "'Fire Mage' added. Click a level cell to set XP.");
    // The fields are name, cap and XP. The cap of 20 comes from the last drag.
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Fire Mage|20|0\n");
    std::string file = ReadFile("levels/fire_mage_levels.txt");
    // rfind with position 0 can match only at the start, so a result of 0 means the file begins
    // with this line.
    EXPECT_EQ(file.rfind("# Fire Mage  -  Level XP Requirements\n", 0), 0u);
    // A new ladder sets level 1 to 0 and the levels above it to -1, which means no requirement has
    // been set.
    EXPECT_NE(file.find("Level 1: 0\nLevel 2: -1\n"), std::string::npos);
    EXPECT_NE(file.find("Level 20: -1\n"), std::string::npos);
    // Index 1 asks for the second match. That the title is there at all shows the new class was
    // selected as soon as it was added.
    const DrawRecord* title = FindText("Fire Mage", 1);  // list row, then the detail title
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize, 28);

    // The modal starts again with an empty name and a cap of 10.
    ASSERT_TRUE(ClickText("+ Add New Class"));
    // The slider was last left at 20, so 10 proves a reset. The hint text below appears only while
    // the name box is empty.
    EXPECT_TRUE(Shows("Level Cap  —  10"));
    EXPECT_TRUE(Shows("e.g.  Warrior,  Mage,  Ranger ..."));
}

// Names at their full length are cut where they are drawn: a class name inside
// its 170-pixel row and clear of "Rename", the character and register names
// clear of the LEVEL badge at x 200, ending in "..." there. The files keep them whole.
TEST_F(ClassesPageTest, LongNamesAreCutWhereTheyAreDrawn)
{
    // 63 is the longest class name kept; the modal test shows a 64th character being cut off.
    const std::string cls(63, 'W');
    WriteFile("saves/character_name.txt", std::string(47, 'M') + "\n");
    WriteFile("saves/register.txt", "# Morvanth Register\nname=" + std::string(47, 'R') + "\n");
    Open("CLASS_COUNT 1\nCLASS " + cls + "|10|0\n");
    // No class is selected yet, so the list row is the only place where a text starting with W is
    // expected. The loop keeps the last match.
    const DrawRecord* row = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && HeadlessDrawRecords()[i].text[0] == 'W')
            row = &HeadlessDrawRecords()[i];
    ASSERT_NE(row, nullptr);
    Click(row->rect.x + 20, row->rect.y + 8);  // select the class
    Frame();
    // The first letter and the font size together pick out one drawn text. right is the limit for
    // its right edge, 372 for the class row, and 0 means it is worked out from the Rename button.
    // The class texts must still end in a W, the other two in dots.
    struct Want { char first; int size; int right; const char* what; const char* end; } wants[] = {
        {'W', 16, 200 + 2 + 170, "class row", "W"},
        {'W', 28, 0, "class title", "W"},
        {'M', 28, 200, "character name", "M..."},
        {'"', 14, 200, "register name", "R...\""},
    };
    // Fetched after the last Frame(). No frame is run inside the loop, so the records stay those
    // of the page being checked.
    const DrawRecord* r = HeadlessDrawRecords();
    for (const Want& w : wants) {
        const DrawRecord* found = nullptr;
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (r[i].kind == DRAW_TEXT && r[i].text[0] == w.first && r[i].fontSize == w.size) found = &r[i];
        ASSERT_NE(found, nullptr) << w.what;
        int right = w.right;
        if (right == 0) {  // the title ends before the Rename button
            const DrawRecord* rename = FindText("Rename");
            ASSERT_NE(rename, nullptr);
            // Eight pixels are kept free between the title and the button.
            right = (int)rename->rect.x - 8;
        }
        // The record's x plus the measured width gives the right edge of the text as drawn.
        EXPECT_LE(found->rect.x + MeasureText(found->text, w.size), right) << w.what;
        const std::string text = found->text, end = w.end;
        EXPECT_EQ(text.compare(text.size() - end.size(), end.size(), end), 0) << w.what << ": " << text;
    }
    EXPECT_NE(ReadFile("saves/rpg_save.dat").find(cls), std::string::npos) << "the file keeps the whole name";
}

TEST_F(ClassesPageTest, ModalRefusesBadNamesAndStaysOpen)
{
    const std::string existing(63, 'a');
    // Differs from the ladder a new class gets, so creating a file over it would show in the
    // comparison at the end.
    const std::string levelFile = "Level 1: 0\nLevel 2: 400\n";
    WriteFile(("levels/" + existing + "_levels.txt").c_str(), levelFile);
    Open("CLASS_COUNT 1\nCLASS " + existing + "|3|0\n");
    struct Case { std::string name; const char* message; };
    // The name of 63 capitals differs from the existing one only in case and is refused, so names
    // are compared without regard to case. They would also share one level file.
    const Case cases[] = {
        {"   ", "Please enter a class name first."},
        {"Bad|Name", "Class name cannot contain '|'."},
        {std::string(63, 'A'), "A class with that name already exists."},
        // 64 characters: cut to 63 it is the existing name
        {existing + "b", "A class with that name already exists."},
    };
    for (const Case& c : cases) {
        // Two cases expect the same message, so the old one is cleared first. Otherwise the last
        // case could pass on the message of the one before.
        ResetNotif();
        ASSERT_TRUE(ClickText("+ Add New Class"));
        Click(450, 184);
        // Type alone would deliver only 16 characters, and the long names would no longer collide
        // with the existing class.
        TypeLong(c.name);
        ASSERT_TRUE(ClickText("Add Class + Create File"));
        EXPECT_STREQ(NotifMessage(), c.message) << c.name;
        EXPECT_TRUE(showModal) << c.name;
        // Closes the modal that the refusal left open, so that the next case can open it afresh.
        Press(KEY_ESCAPE);
        EXPECT_FALSE(showModal);
    }
    EXPECT_EQ(ClassCount(), 1);
    // Neither refused duplicate may touch the level file it would have shared.
    EXPECT_EQ(ReadFile(("levels/" + existing + "_levels.txt").c_str()), levelFile);
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS " + existing + "|3|0\n");
}

TEST_F(ClassesPageTest, ModalWithThirtyTwoClassesRefuses)
{
    std::string reg;
    // Fills the list to its limit. The lines load without a CLASS_COUNT line in front.
    for (int i = 0; i < CLASS_MAX; i++) reg += "CLASS C" + std::to_string(i) + "|3|0\n";
    Open(reg);
    ASSERT_TRUE(ClickText("+ Add New Class"));
    ASSERT_TRUE(showModal);
    Click(450, 184);
    Type("Extra");
    Frame();
    ASSERT_TRUE(ClickText("Add Class + Create File"));
    EXPECT_STREQ(NotifMessage(), "Please enter a class name first.");
    EXPECT_EQ(ClassCount(), CLASS_MAX);
    // A refusal after the file was created would leave a ladder without a class.
    EXPECT_FALSE(Exists("levels/extra_levels.txt"));
}

TEST_F(ClassesPageTest, ClickOnTheModalDoesNotSelectTheRowUnderIt)
{
    Open("CLASS One|3|0\nCLASS Two|3|0\n");
    ASSERT_TRUE(ClickText("+ Add New Class"));
    Click(300, 390);  // "Cancel", above the second row
    EXPECT_FALSE(showModal);
    // -1 means no class is selected. The click closed the modal and must not also count for the
    // list in the same frame.
    EXPECT_EQ(ClassScreenState()->selectedCls, -1);
}

TEST_F(ClassesPageTest, EditRequirementCellByClickingAndTyping)
{
    // Level 4 asks for less than level 2 on purpose. With 400 XP the class misses level 2 at 500,
    // and level 3 is unset, but it meets level 4 at 300 and is shown as level 4.
    WriteFile("levels/knight_levels.txt", "Level 1: 0\nLevel 2: 500\nLevel 3: -1\nLevel 4: 300\n");
    Open("CLASS_COUNT 1\nCLASS Knight|4|400\n");
    ASSERT_TRUE(ClickText("Knight"));
    EXPECT_TRUE(Shows("Lv 4 / 4"));
    EXPECT_TRUE(Shows("MAX LEVEL"));
    // The grid lies below the visible part of the pane and must be scrolled into view before its
    // cells can be clicked.
    ScrollDetail(5);
    ASSERT_TRUE(Shows("— XP"));  // level 3 is unset

    ASSERT_TRUE(ClickText("Lv 3"));
    // editingReq counts from 0, so level 3 is index 2, and -1 means no cell is being edited.
    EXPECT_EQ(ClassScreenState()->editingReq, 2);
    // An unset level is stored as -1 but opens as "0". The backspace removes that digit before
    // typing.
    EXPECT_STREQ(ClassScreenState()->tbReqXP.text, "0");
    Backspaces(1);
    Type("12a3");
    Frame();
    EXPECT_STREQ(ClassScreenState()->tbReqXP.text, "123");  // digits only, at once
    Press(KEY_ENTER);
    EXPECT_EQ(ClassScreenState()->editingReq, -1);
    EXPECT_NE(ReadFile("levels/knight_levels.txt").find("Level 3: 123\n"), std::string::npos);
    EXPECT_TRUE(Shows("123 XP"));

    // Escape ends an edit without applying it.
    ASSERT_TRUE(ClickText("Lv 2"));
    // The text would become "5009"; the file must still say 500 after Escape.
    Type("9");
    Frame();
    Press(KEY_ESCAPE);
    EXPECT_EQ(ClassScreenState()->editingReq, -1);
    EXPECT_NE(ReadFile("levels/knight_levels.txt").find("Level 2: 500\n"), std::string::npos);

    // A click elsewhere applies it; a click on another cell moves the edit there.
    ASSERT_TRUE(ClickText("Lv 2"));
    // Typed characters go to the end of the cell's present text, so "500" becomes "5001".
    Type("1");
    Frame();
    // One click does two things in order: it stores 5001 for level 2, then opens level 1, which is
    // index 0.
    ASSERT_TRUE(ClickText("Lv 1"));
    EXPECT_NE(ReadFile("levels/knight_levels.txt").find("Level 2: 5001\n"), std::string::npos);
    EXPECT_EQ(ClassScreenState()->editingReq, 0);
    EXPECT_TRUE(ClassScreenState()->tbReqXP.active);
}

TEST_F(ClassesPageTest, ClickingAnotherClassSavesTheEditIntoThePreviousOne)
{
    Open("CLASS Alpha|4|0\nCLASS Beta|4|0\n");
    ASSERT_TRUE(ClickText("Alpha"));
    ScrollDetail(5);
    ASSERT_TRUE(ClickText("Lv 3"));
    Type("5");
    Frame();
    // The edit has to be stored before the selection changes. In the other order the 5 would go
    // into Beta's ladder and create a file for it.
    ASSERT_TRUE(ClickText("Beta"));
    EXPECT_EQ(ClassScreenState()->selectedCls, 1);
    EXPECT_NE(ReadFile("levels/alpha_levels.txt").find("Level 3: 5\n"), std::string::npos);
    EXPECT_FALSE(Exists("levels/beta_levels.txt"));
    // Alpha's pane was scrolled down; a newly selected class starts at the top.
    EXPECT_EQ(ClassScreenState()->detail.offset, 0.0f);
}

TEST_F(ClassesPageTest, DeleteClassAfterConfirmation)
{
    Open("CLASS_COUNT 2\nCLASS Alpha|4|0\nCLASS Beta|4|0\n");
    ASSERT_TRUE(ClickText("Beta"));
    ScrollDetail(5);
    ASSERT_TRUE(ClickText("Delete Class"));
    // The first click only asks. Nothing is removed until "Confirm Delete", and "Cancel" leads
    // back to where the button can be pressed again.
    EXPECT_EQ(ClassCount(), 2);
    ASSERT_TRUE(ClickText("Cancel"));
    ASSERT_TRUE(ClickText("Delete Class"));
    ASSERT_TRUE(ClickText("Confirm Delete"));
    EXPECT_STREQ(NotifMessage(), "Class deleted. Ctrl+Z to undo.");
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Alpha|4|0\n");
    // Beta was index 1 of two classes. Keeping that selection would point past the end of the
    // shortened list.
    EXPECT_EQ(ClassScreenState()->selectedCls, -1);
    EXPECT_TRUE(Shows("<-- Select a class or add a new one."));
    EXPECT_TRUE(Shows("CLASSES  (1)"));
}

TEST_F(ClassesPageTest, RenameWithEnterMovesTheFileAndEscapeCancels)
{
    WriteFile("levels/fire_mage_levels.txt", "Level 1: 0\nLevel 2: 70\n");
    Open("CLASS Fire Mage|2|0\n");
    ASSERT_TRUE(ClickText("Fire Mage"));
    ASSERT_TRUE(ClickText("Rename"));
    EXPECT_TRUE(ClassScreenState()->renaming);
    // Leaves "Fire " in the box, and the X makes it "Fire X", a valid new name that Escape has to
    // throw away.
    Backspaces(4);
    Type("X");
    Frame();
    Press(KEY_ESCAPE);
    EXPECT_FALSE(ClassScreenState()->renaming);
    EXPECT_STREQ(ClassAt(0)->name, "Fire Mage");

    ASSERT_TRUE(ClickText("Rename"));
    // Nine is the full length of "Fire Mage". The box must therefore have opened with the current
    // name and not with the abandoned edit.
    Backspaces(9);
    // A slash is allowed in the class name but cannot be in a file name, so it becomes "_" there,
    // as a space does.
    Type("Frost/Mage");
    Frame();
    Press(KEY_ENTER);
    EXPECT_STREQ(ClassAt(0)->name, "Frost/Mage");
    EXPECT_STREQ(NotifMessage(), "Renamed to 'Frost/Mage'.");
    // The ladder is moved and not copied: the old file is gone and level 2 keeps its 70 under the
    // new name.
    EXPECT_FALSE(Exists("levels/fire_mage_levels.txt"));
    EXPECT_NE(ReadFile("levels/frost_mage_levels.txt").find("Level 2: 70\n"), std::string::npos);
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Frost/Mage|2|0\n");

    // The global keys stay live while the box has focus.
    ASSERT_TRUE(ClickText("Rename"));
    Press(KEY_DOWN);
    EXPECT_EQ(activeTab, TAB_QUESTS);
}

TEST_F(ClassesPageTest, DistributeXPIsLimitedByTheAvailablePool)
{
    // 800 and 200 are already allocated, which uses up the 1000 XP the player is given below.
    Open("CLASS Other|3|800\nCLASS Mage|3|200\n");
    // Set after Open(), so that loading at the start cannot replace these values. The next frame
    // draws the page with them.
    playerLevel = 1;
    levelTable[0] = 0;
    playerXP = 1000;
    Frame();
    ASSERT_TRUE(ClickText("Mage"));
    EXPECT_TRUE(Shows("1000"));
    Click(520, 317);          // the amount box
    Type("500");
    Frame();
    ASSERT_TRUE(ClickText("+ Add"));
    // 1000 in total less 1000 allocated leaves nothing to add.
    EXPECT_STREQ(NotifMessage(), "Added 0 XP to Mage.");
    ASSERT_TRUE(ClickText("- Sub"));
    EXPECT_STREQ(NotifMessage(), "Removed 500 XP from Mage.");
    // Taking 500 from 200 stops at 0 and does not go negative.
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 2\nCLASS Other|3|800\nCLASS Mage|3|0\n");
    ASSERT_TRUE(ClickText("+ Add"));
    // Other still holds 800 of the 1000, so only 200 of the requested 500 can be added.
    EXPECT_STREQ(NotifMessage(), "Added 200 XP to Mage.");
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 2\nCLASS Other|3|800\nCLASS Mage|3|200\n");
    EXPECT_STREQ(ClassScreenState()->tbDistXP.text, "500");  // the box keeps its text
}

TEST_F(ClassesPageTest, BonusButtonsStopAtTheLimitsAndRewriteTheFile)
{
    // Each value is one step from its limit. Of the three clicks that follow, the first reaches
    // 999 or -99 and the other two must change nothing.
    WriteFile("levels/mage_levels.txt", "Bonus 0: 998\nBonus 1: -98\n");
    Open("CLASS Mage|3|0\n");
    ASSERT_TRUE(ClickText("Mage"));
    // HEALTH is the left column's first row, DEFENSE the right one's.
    for (int i = 0; i < 3; i++) Click(636, 411);   // HEALTH "+"
    for (int i = 0; i < 3; i++) Click(816, 411);   // DEFENSE "-"
    std::string file = ReadFile("levels/mage_levels.txt");
    EXPECT_NE(file.find("Bonus 0: 999\nBonus 1: -99\n"), std::string::npos);
    // The file had no heading at first, so finding one shows that a click rewrites the whole file
    // and not just one line.
    EXPECT_EQ(file.rfind("# Mage  -", 0), 0u);
    // Replaces the file behind the program's back. The next click must write the values from
    // memory over it, although the bonus itself cannot rise further.
    WriteFile("levels/mage_levels.txt", "stale");
    Click(636, 411);  // at the limit the click still writes the file
    EXPECT_NE(ReadFile("levels/mage_levels.txt").find("Bonus 0: 999\n"), std::string::npos);
}

TEST_F(ClassesPageTest, ReloadFromFileReadsTheEditedFile)
{
    WriteFile("levels/sage_levels.txt", "Level 1: 0\nLevel 2: 100\nBonus 3: 4\n");
    Open("CLASS Sage|3|0\n");
    ASSERT_TRUE(ClickText("Sage"));
    ScrollDetail(10);
    ASSERT_TRUE(ClickText("Lv 2"));  // an edit in progress is dropped
    Type("7");
    Frame();
    // Names neither level 1, level 2 nor bonus 3, all of which the loaded class has set.
    WriteFile("levels/sage_levels.txt", "Level 3: 300\nBonus 5: 2\n");
    ASSERT_TRUE(ClickText("Reload from file"));
    EXPECT_STREQ(NotifMessage(), "Reloaded requirements for Sage.");
    EXPECT_EQ(ClassScreenState()->editingReq, -1);
    const ClassRecord* cls = ClassAt(0);
    // A reload starts from a blank ladder. What the new file does not mention goes back to -1 for
    // a level and 0 for a bonus, and does not keep its earlier value.
    EXPECT_EQ(cls->requirements[0], -1);
    EXPECT_EQ(cls->requirements[1], -1);
    EXPECT_EQ(cls->requirements[2], 300);
    EXPECT_EQ(cls->bonus[3], 0);
    EXPECT_EQ(cls->bonus[5], 2);
    // Reloading only reads. Neither the dropped edit nor a reformatted ladder may be written over
    // the file edited by hand.
    EXPECT_EQ(ReadFile("levels/sage_levels.txt"), "Level 3: 300\nBonus 5: 2\n");
}

TEST_F(ClassesPageTest, CapButtonsChangeTheGridAndTheFile)
{
    Open("CLASS Monk|5|0\n");
    ASSERT_TRUE(ClickText("Monk"));
    Click(755, 193);  // "-" at (742, 182)
    EXPECT_EQ(ClassAt(0)->cap, 4);
    // Two clicks take the cap from 4 to 6, one above where it began, so both buttons are seen to
    // work.
    Click(819, 193);  // "+"
    Click(819, 193);
    EXPECT_EQ(ClassAt(0)->cap, 6);
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Monk|6|0\n");
    ScrollDetail(10);
    // The grid has one cell for each level up to the cap and none beyond it.
    EXPECT_TRUE(Shows("Lv 6"));
    EXPECT_FALSE(Shows("Lv 7"));
}

TEST_F(ClassesPageTest, ListScrollsWithTheWheel)
{
    std::string reg;
    for (int i = 0; i < 10; i++) reg += "CLASS C" + std::to_string(i) + "|3|0\n";
    Open(reg);
    MouseTo(280, 400);
    // Twenty notches are more than the list is long, so the offset must stop at its end: ten rows
    // of 62 pixels less the 247 visible ones, which is 373.
    HeadlessSetWheel(-20.0f);
    Frame();
    EXPECT_EQ(ClassScreenState()->side.offset, 62.0f * 10 - 247);
    // The last row can be clicked only if the click is matched against the scrolled positions.
    ASSERT_TRUE(ClickText("C9"));
    EXPECT_EQ(ClassScreenState()->selectedCls, 9);
}

TEST_F(ClassesPageTest, WheelUnderTheAddClassModalLeavesTheListAlone)
{
    std::string reg;
    for (int i = 0; i < 10; i++) reg += "CLASS C" + std::to_string(i) + "|3|0\n";
    Open(reg);
    ASSERT_TRUE(ClickText("+ Add New Class"));
    ASSERT_TRUE(showModal);
    Frame(30);  // fully grown
    // The same spot where the wheel scrolls the list in the test above.
    MouseTo(280, 400);
    HeadlessSetWheel(-20.0f);
    Frame();
    EXPECT_EQ(ClassScreenState()->side.offset, 0.0f);
    Press(KEY_ESCAPE);
    ASSERT_FALSE(showModal);
    // The pointer has not moved since the first attempt. That the list scrolls now shows that only
    // the modal was holding it back.
    HeadlessSetWheel(-20.0f);
    Frame();
    EXPECT_EQ(ClassScreenState()->side.offset, 62.0f * 10 - 247);
}

// A level file owned by another class is never written: its ladder says so
// and refuses edits instead of showing changes that are dropped.
TEST_F(ClassesPageTest, LadderOfAClassWithoutItsOwnFileRefusesEdits)
{
    const std::string shared = "Level 1: 0\nLevel 2: 250\nBonus 0: 4\n";
    WriteFile("levels/fire_mage_levels.txt", shared);
    // Both names lead to levels/fire_mage_levels.txt. The class listed first owns it, and the
    // second can only read it.
    Open("CLASS_COUNT 2\nCLASS Fire Mage|2|0\nCLASS Fire_Mage|2|0\n");
    ASSERT_TRUE(ClickText("Fire_Mage"));
    ScrollDetail(5);
    EXPECT_TRUE(Shows("Read-only level file"));
    ASSERT_TRUE(ClickText("Lv 2"));
    // The click does reach the cell, as the message shows, but no edit is opened that would later
    // be lost.
    EXPECT_EQ(ClassScreenState()->editingReq, -1);
    EXPECT_STREQ(NotifMessage(), "levels/fire_mage_levels.txt is read-only: edits would not be saved.");
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt"), shared);

    // Its owner edits as ever.
    ASSERT_TRUE(ClickText("Fire Mage"));
    ScrollDetail(5);
    EXPECT_TRUE(Shows("Click a cell to edit"));
    ASSERT_TRUE(ClickText("Lv 2"));
    // Level 2 is index 1. The same cell of the same file opens here, so the refusal depends on the
    // class and not on the file.
    EXPECT_EQ(ClassScreenState()->editingReq, 1);
}

TEST_F(ClassesPageTest, PictureOfThePageWithTwoClasses)
{
    WriteFile("levels/fire_mage_levels.txt", "Level 1: 0\nLevel 2: 500\nLevel 3: 900\nBonus 0: 5\nBonus 1: -2\n");
    // 600 XP lies between the 500 of level 2 and the 900 of level 3, hence "Lv 2 / 8" below.
    Open("CLASS Fire Mage|8|600\nCLASS Ranger|4|0\n");
    playerLevel = 1;
    levelTable[0] = 0;
    playerXP = 1500;
    ASSERT_TRUE(ClickText("Fire Mage"));
    // Takes the pointer off the row just clicked before the picture is made.
    MouseTo(890, 590);
    Frame(2);
    // The suffix completes the picture's name, so "_page.png" gives classes_page.png.
    auto save = [&](const char* suffix) { Picture(std::string("classes") + suffix); };
    save("_page.png");
    EXPECT_TRUE(Shows("Lv 2 / 8"));
    EXPECT_TRUE(Shows("Allocated XP:  600"));
    EXPECT_TRUE(Shows("900"));  // available: 1500 - 600

    ScrollDetail(10);
    ASSERT_TRUE(ClickText("Lv 4"));
    Backspaces(1);  // the cell opens with its "0"
    Type("1200");
    MouseTo(890, 590);
    Frame(2);
    save("_grid.png");
    EXPECT_EQ(ClassScreenState()->editingReq, 3);
    EXPECT_STREQ(ClassScreenState()->tbReqXP.text, "1200");
    // Opened while the level 4 cell is still being edited, so the last picture shows the modal
    // over a page in use.
    ASSERT_TRUE(ClickText("+ Add New Class"));
    Click(450, 184);  // the name box
    Type("Paladin");
    Frame(2);
    EXPECT_TRUE(showModal);
    EXPECT_TRUE(Shows("Paladin"));
    save("_modal.png");
}

}  // namespace
