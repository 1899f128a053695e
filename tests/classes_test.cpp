// Class registry rules and file formats (no window needed).
#include <limits.h>
#include <string.h>
#include <string>
#include "common.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "test_support.h"

// Checks the class rules by direct function calls: how a level follows from XP, how bonuses and
// available XP add up, and how the registry and level files are written, read back and survive
// damage. A test either writes files and loads them, or appends a class and edits its record, then
// compares records, notification text or the bytes on disk. The registry, total XP, notification
// and class screen are global state, so SetUp() puts them back before a test. Records and screen
// cells count levels from 0, files from 1: requirements[2] is "Level 3".
class ClassTest : public TempDirTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: LoadClassState() then finds no registry file and
        // leaves ClassCount() at 0.
        TempDirTest::SetUp();
        ResetNotif();
        LoadClassState();  // empty registry
        ClassScreenReset();
        // Level 0 takes nothing from the table, so none is needed and the total becomes 0. Without
        // this a total set by an earlier test would still count in ClassAvailableXP().
        UpdateTotalXP(0, 0, nullptr);
    }
    // Registry lines "CLASS <line>" plus optional level files, then a load.
    void Load(const std::string& registry)
    {
        WriteFile("saves/rpg_save.dat", registry);
        LoadClassState();
    }
    // Writes both the level file and the registry, so a test starts with disk and memory in step.
    // The returned pointer is the live record: a change through it counts in memory at once but
    // reaches the disk with the next save. A new class has level 1 at 0 XP and the other levels
    // unset at -1.
    ClassRecord* Add(const char* name, int cap)
    {
        ClassRecord* cls = ClassAt(ClassAppend(name, cap));
        EXPECT_NE(cls, nullptr);
        SaveClassFile(cls);
        SaveClassState();
        return cls;
    }
    void Select(int index) { ClassScreenState()->selectedCls = index; }
    // Follows the route of the rename box: the text goes into the shared box and CommitClassName()
    // picks it up there. The tests call Select() with the index of the class first.
    void Rename(ClassRecord* cls, const char* text)
    {
        safe_strncpy(ClassScreenState()->tbClsName.text, text, TEXTBOX_CAP);
        CommitClassName(cls);
    }
    // Opens a cell edit without a click. The cell counts from 0, so cell 1 edits level 2;
    // CommitReqEdit() or ChangeLevelCap() then ends the edit.
    void EditReq(int cell, const char* text)
    {
        ClassScreen* s = ClassScreenState();
        s->editingReq = cell;
        safe_strncpy(s->tbReqXP.text, text, TEXTBOX_CAP);
        s->tbReqXP.active = true;
    }
};


// The lower levels need not be reached for a higher one to count. With 400 XP and requirements 0,
// 500, unset, 300 the answer is 4, because 300 is reached although 500 is not. With 200 XP just
// level 1 qualifies, and with nothing reached the level is 0.
TEST_F(ClassTest, LevelIsHighestSetAndReachedRequirementWithinCap)
{
    struct Case { int cap; int reqs[5]; long long xp; int level; };
    // Rows with four numbers have a fifth of 0, as C++ fills up the array. That level 5 costs
    // nothing, so these rows also fail if the cap of 4 is ignored.
    const Case cases[] = {
        {4, {0, 500, -1, 300}, 400, 4},   // unset level 3 skipped, level 2 unreached
        {4, {0, 500, -1, 300}, 200, 1},
        {4, {0, 500, -1, 300}, 500, 4},
        {4, {-1, -1, -1, -1}, 1000, 0},
        {2, {0, 500, -1, 300, 0}, 400, 1}, // levels above the cap do not count
        {5, {10, 20, 30, 40, 50}, 0, 0},
        {5, {10, 20, 30, 40, 50}, 50, 5},
        {0, {0}, 100, 0},                  // damaged registry line
    };
    for (const Case& c : cases) {
        ClassRecord cls;
        memset(&cls, 0, sizeof cls);
        // The slots past the five given ones need -1, because memset left them at 0, which means
        // "reached at once" and not "unset".
        for (int i = 0; i < CLASS_LEVEL_MAX; i++) cls.requirements[i] = i < 5 ? c.reqs[i] : -1;
        if (c.cap == 0) cls.requirements[0] = 0;
        cls.cap = c.cap;
        cls.allocatedXP = c.xp;
        EXPECT_EQ(ClassLevel(&cls), c.level) << "cap " << c.cap << " xp " << c.xp;
    }
}

TEST_F(ClassTest, BonusesAreMultipliedByClassLevel)
{
    // Knight has 250 XP against 0, 100 and 200, so it is level 3 and its bonuses count three
    // times: 5 * 3 = 15 and -2 * 3 = -6. Levels 4 and 5 lie within its cap but are not in the
    // file, so they stay unset and cannot be reached.
    WriteFile("levels/knight_levels.txt",
              "# Knight  -  Level XP Requirements\nLevel 1: 0\nLevel 2: 100\nLevel 3: 200\n"
              "Bonus 0: 5\nBonus 1: -2\n");
    WriteFile("levels/squire_levels.txt", "Level 1: 50\nBonus 0: 100\n");  // level 0: adds nothing
    Load("CLASS_COUNT 2\nCLASS Knight|5|250\nCLASS Squire|3|10\n");
    ASSERT_EQ(ClassCount(), 2);
    EXPECT_EQ(ClassLevel(ClassAt(0)), 3);
    int out[STAT_COUNT];
    // Fills the array with a nonzero pattern, so a stat that GetClassStatBonuses() leaves
    // unwritten fails the checks for 0 below.
    memset(out, 0x55, sizeof out);
    GetClassStatBonuses(out);
    EXPECT_EQ(out[STAT_HEALTH], 15);
    EXPECT_EQ(out[STAT_DEFENSE], -6);
    for (int s = 2; s < STAT_COUNT; s++) EXPECT_EQ(out[s], 0) << s;
}

TEST_F(ClassTest, FilesAreWrittenInTheirFormats)
{
    ClassRecord* cls = Add("Fire Mage", 3);
    // Index 2 comes out as "Level 3" while level 2 stays unset and is still written, as -1. Bonus
    // lines keep their index from 0, and those that are 0 are left out.
    cls->requirements[2] = 900;
    cls->bonus[4] = 7;
    cls->bonus[17] = -1;
    cls->allocatedXP = 1234;
    SaveClassFile(cls);
    SaveClassState();
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt"),
              "# Fire Mage  -  Level XP Requirements\n"
              "# Level 1 is usually 0 XP (starting level).\n"
              "# Values can be edited in the Classes tab.\n"
              "#\n"
              "Level 1: 0\nLevel 2: -1\nLevel 3: 900\n"
              "Bonus 4: 7\nBonus 17: -1\n");
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Fire Mage|3|1234\n");

    // And they read back the same.
    LoadClassState();
    ASSERT_EQ(ClassCount(), 1);
    ClassRecord* back = ClassAt(0);
    EXPECT_STREQ(back->name, "Fire Mage");
    EXPECT_EQ(back->cap, 3);
    EXPECT_EQ(back->allocatedXP, 1234);
    EXPECT_EQ(back->requirements[0], 0);
    EXPECT_EQ(back->requirements[1], -1);
    EXPECT_EQ(back->requirements[2], 900);
    EXPECT_EQ(back->bonus[4], 7);
    EXPECT_EQ(back->bonus[17], -1);
}

TEST_F(ClassTest, LevelFilePathMapping)
{
    struct Case { const char* name; const char* path; };
    const Case cases[] = {
        {"Fire Mage", "levels/fire_mage_levels.txt"},
        {"Frost/Mage", "levels/frost_mage_levels.txt"},
        {"a\"*/:<>?\\|b", "levels/a_________b_levels.txt"},
        {"\xC4Ice", "levels/\xC4ice_levels.txt"},  // only A-Z are lowered
        {"", "levels/_levels.txt"},
    };
    for (const Case& c : cases) {
        ClassRecord cls;
        memset(&cls, 0, sizeof cls);
        safe_strncpy(cls.name, c.name, sizeof cls.name);
        char path[CLASS_PATH_CAP];
        ClassFname(&cls, path);
        EXPECT_STREQ(path, c.path) << c.name;
    }
}

// The blanks around the new name are trimmed before it is used. "FIRE MAGE" maps to the same path
// as "Fire Mage", so the file must be rewritten in place: treating this as a move and deleting the
// old path would lose it.
TEST_F(ClassTest, RenameMovesTheLevelFileAndCaseOnlyRenameKeepsIt)
{
    ClassRecord* cls = Add("Fire Mage", 4);
    Select(0);
    Rename(cls, "  FIRE MAGE ");
    EXPECT_STREQ(cls->name, "FIRE MAGE");
    EXPECT_STREQ(NotifMessage(), "");
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS FIRE MAGE|4|0\n");
    // rfind() with position 0 looks at the start of the text and nowhere else, so a result of 0
    // means "begins with".
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt").rfind("# FIRE MAGE  -", 0), 0u);

    // Gives level 4 a value of its own, so that the check after the move shows the requirements
    // went along and the new file is not a blank one.
    cls->requirements[3] = 4321;
    SaveClassFile(cls);
    Rename(cls, "Frost/Mage");
    EXPECT_STREQ(cls->name, "Frost/Mage");
    EXPECT_STREQ(NotifMessage(), "Renamed to 'Frost/Mage'.");
    EXPECT_FALSE(Exists("levels/fire_mage_levels.txt"));
    std::string moved = ReadFile("levels/frost_mage_levels.txt");
    EXPECT_EQ(moved.rfind("# Frost/Mage  -", 0), 0u);
    EXPECT_NE(moved.find("Level 4: 4321\n"), std::string::npos);
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Frost/Mage|4|0\n");
}

TEST_F(ClassTest, RenameRefusalsKeepNameAndFiles)
{
    Add("Fire Mage", 4);
    ClassRecord* ice = Add("Ice", 2);
    // Makes Ice's file differ from that of a fresh class, so a refused rename that rewrote it with
    // default values would show.
    ice->requirements[1] = 77;
    SaveClassFile(ice);
    Select(1);
    const std::string fireFile = ReadFile("levels/fire_mage_levels.txt");
    const std::string iceFile = ReadFile("levels/ice_levels.txt");
    struct Case { const char* text; const char* message; };
    // The name is compared before the path. "fire mage" equals an existing name once case is
    // folded; "Fire_Mage" does not, but it maps to fire_mage_levels.txt and is stopped by the
    // second check.
    const Case cases[] = {
        {"   ", "Name cannot be empty or contain '|'."},
        {"Ice|Fire", "Name cannot be empty or contain '|'."},
        {"fire mage", "A class with that name already exists."},
        {"Fire_Mage", "Another class already uses that level file."},  // same file as Fire Mage
        {"FIRE:MAGE", "Another class already uses that level file."},
    };
    for (const Case& c : cases) {
        // Neighbouring rows expect the same message, so the one from the row before must be
        // cleared or it could pass for this row's.
        ResetNotif();
        Rename(ice, c.text);
        EXPECT_STREQ(NotifMessage(), c.message) << c.text;
        EXPECT_STREQ(ice->name, "Ice") << c.text;
        // A refusal also puts the old name back into the text box.
        EXPECT_STREQ(ClassScreenState()->tbClsName.text, "Ice") << c.text;
    }
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt"), fireFile);
    EXPECT_EQ(ReadFile("levels/ice_levels.txt"), iceFile);
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 2\nCLASS Fire Mage|4|0\nCLASS Ice|2|0\n");
}

TEST_F(ClassTest, RenameCutsTo63CharactersBeforeComparing)
{
    const std::string longName(63, 'a');
    Add(longName.c_str(), 3);
    ClassRecord* other = Add("Other", 3);
    Select(1);
    // The text has 68 characters and equals the existing name only once it is cut to 63 and case
    // is folded. Comparing before the cut would let it through and leave two classes with the same
    // name.
    Rename(other, (std::string(63, 'A') + "extra").c_str());
    EXPECT_STREQ(NotifMessage(), "A class with that name already exists.");
    EXPECT_STREQ(other->name, "Other");
}

// ChangeLevelCap() settles an open edit by the new cap: a cell index below it is stored, one at or
// above it is dropped. From 9 to 8, cell 7 stores 777 and cell 8 does not. When the cap cannot
// move, at 1 or 20, the edit stays open.
TEST_F(ClassTest, LoweringTheCapCommitsOrAbandonsTheEdit)
{
    struct Case { int cap; int delta; int cell; bool committed; int newCap; };
    const Case cases[] = {
        {10, -2, 8, false, 8},   // level 9 lies above the new cap
        {10, -2, 2, true, 8},    // level 3 stays
        {9, -1, 7, true, 8},     // the boundary: index 7 is below a cap of 8
        {9, -1, 8, false, 8},
        {5, +1, 4, true, 6},
        {1, -1, 0, false, 1},    // cap already at 1: nothing happens, the edit goes on
        {20, +1, 19, false, 20},
    };
    for (const Case& c : cases) {
        // Empties the registry for this row. Otherwise Add() would append another Ranger while
        // Select(0) still pointed at the first.
        Load("");
        ClassRecord* cls = Add("Ranger", c.cap);
        Select(0);
        EditReq(c.cell, "777");
        ChangeLevelCap(cls, c.delta);
        SCOPED_TRACE("cap " + std::to_string(c.cap) + " delta " + std::to_string(c.delta) + " cell " +
                     std::to_string(c.cell));
        EXPECT_EQ(cls->cap, c.newCap);
        bool changed = c.newCap != c.cap;
        // Without a commit the cell keeps what Add() gave it: 0 for level 1, -1 for the others.
        EXPECT_EQ(cls->requirements[c.cell], c.committed ? 777 : (c.cell == 0 ? 0 : -1));
        EXPECT_EQ(ClassScreenState()->editingReq, changed ? -1 : c.cell);
        if (changed) {
            EXPECT_FALSE(ClassScreenState()->tbReqXP.active);
        }
        std::string file = ReadFile("levels/ranger_levels.txt");
        // The file must end exactly at the new cap. The colon in the search text keeps "Level 1:"
        // from matching "Level 10:" or the "Level 1 is usually" line in the header.
        EXPECT_NE(file.find("Level " + std::to_string(c.newCap) + ":"), std::string::npos);
        EXPECT_EQ(file.find("Level " + std::to_string(c.newCap + 1) + ":"), std::string::npos);
        EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 1\nCLASS Ranger|" + std::to_string(c.newCap) + "|0\n");
    }
}

TEST_F(ClassTest, RequirementsAboveTheCapStayInMemoryButAreNotWritten)
{
    ClassRecord* cls = Add("Bard", 4);
    // Level 4 is set in memory alone. Lowering the cap to 3 writes a file without it, and raising
    // it to 4 again takes the 400 from the record. A reload in between would lose it, since the
    // file no longer has the line.
    cls->requirements[3] = 400;
    ChangeLevelCap(cls, -1);
    EXPECT_EQ(ReadFile("levels/bard_levels.txt").find("Level 4:"), std::string::npos);
    ChangeLevelCap(cls, +1);
    EXPECT_NE(ReadFile("levels/bard_levels.txt").find("Level 4: 400\n"), std::string::npos);
}

TEST_F(ClassTest, RequirementEditKeepsDigitsAndCapsTheValue)
{
    struct Case { const char* text; int cell; int stored; };
    // Characters that are not digits are dropped, so "-5" becomes 5 and not an error, and an empty
    // box stores 0, not "unset". A value beyond INT_MAX is held at INT_MAX.
    const Case cases[] = {
        {"12a3", 1, 123},
        {"99999999999999", 1, INT_MAX},   // more digits than an int holds
        {"2147483647", 1, INT_MAX},
        {"2147483648", 1, INT_MAX},
        {"", 1, 0},
        {"-5", 1, 5},
        {"0042", 1, 42},
        {"500", 3, -1},                   // beyond the cap of 3: not stored, edit ends
    };
    ClassRecord* cls = Add("Monk", 3);
    Select(0);
    for (const Case& c : cases) {
        // Sets the cells back to unset, so a commit that stores nothing cannot pass on the value
        // of the row before.
        cls->requirements[1] = -1;
        cls->requirements[3] = -1;
        EditReq(c.cell, c.text);
        CommitReqEdit(cls);
        EXPECT_EQ(cls->requirements[c.cell], c.stored) << c.text;
        EXPECT_EQ(ClassScreenState()->editingReq, -1);
        EXPECT_STREQ(ClassScreenState()->tbReqXP.text, "");
        EXPECT_FALSE(ClassScreenState()->tbReqXP.active);
    }
    // The last value stored in this cell was 42, so finding 123 in the file shows that this commit
    // wrote it without a separate save.
    EditReq(1, "12a3");
    CommitReqEdit(cls);
    EXPECT_NE(ReadFile("levels/monk_levels.txt").find("Level 2: 123\n"), std::string::npos);
}

TEST_F(ClassTest, TotalXPIsPlayerXPPlusPassedLevels)
{
    long long table[101] = {100, 200, 300, 400};
    struct Case { int level; int xp; long long total; };
    // Level 3 with 50 XP gives 100 + 200 + 300 + 50 = 650. A level below 0 adds nothing, and level
    // 500 gives 400 more but must stop at the end of the table: 1000 + 7.
    const Case cases[] = {
        {3, 50, 650}, {0, 50, 50}, {-4, 50, 50}, {1, 0, 100}, {500, 7, 1007},
    };
    for (const Case& c : cases) {
        UpdateTotalXP(c.level, c.xp, table);
        EXPECT_EQ(GetTotalXP(), c.total) << c.level;
    }
    long long huge[101];
    // Four such entries add up to LLONG_MAX - 3, so the fifth would already overflow a signed sum,
    // and the table supplies a hundred.
    for (long long& v : huge) v = LLONG_MAX / 4;
    UpdateTotalXP(100, 10, huge);  // saturates instead of wrapping
    EXPECT_EQ(GetTotalXP(), LLONG_MAX);
}

TEST_F(ClassTest, AllocationIsLimitedByAvailableXP)
{
    long long table[101] = {1000};
    // One passed level of 1000 XP makes the total 1000. Other takes 800 of it, so the request for
    // 500 is cut to the 200 left, and the return value tells how much was really added.
    UpdateTotalXP(1, 0, table);
    ClassRecord* other = Add("Other", 3);
    other->allocatedXP = 800;
    ClassRecord* cls = Add("Mage", 3);
    EXPECT_EQ(ClassAvailableXP(), 200);
    EXPECT_EQ(ClassAllocateXP(cls, 500), 200);
    EXPECT_EQ(cls->allocatedXP, 200);
    EXPECT_EQ(ClassAllocateXP(cls, 500), 0);
    EXPECT_EQ(cls->allocatedXP, 200);
    // The total is now 0 with 1000 allocated, so the available XP is negative. A request must then
    // add 0, not take XP away, and the allocation stays as it was.
    UpdateTotalXP(0, 0, table);  // the player's XP fell below what is allocated
    EXPECT_EQ(ClassAvailableXP(), -1000);
    EXPECT_EQ(ClassAllocateXP(cls, 5), 0);
    EXPECT_EQ(cls->allocatedXP, 200);
}

TEST_F(ClassTest, RegistryLoaderToleratesDamagedLines)
{
    Load("CLASS_COUNT 9\n"
         "CLASS Alpha|5|10\r\n"
         "junk line\n"
         "CLASS Lonely|5\n"                        // one bar only
         "CLASS Big|99|-50\n"                      // cap outside the slots, negative XP
         "CLASS Neg|-3|99999999999999999999999\n"
         "CLASS " + std::string(100, 'n') + "|2|1\n"
         "CLASSY|1|1\n"
         "CLASS Tail" + std::string(245, 'y') + "CLASS Spy|1|1|1\n");  // rest of a long line
    // The count in the header is not used: 9 is announced, but six lines begin with "CLASS ". A
    // line without both bars still takes a slot, with no name, cap 0 and 0 XP, so later classes
    // keep their position. "CLASSY" and the junk line take none.
    ASSERT_EQ(ClassCount(), 6);
    EXPECT_STREQ(ClassAt(0)->name, "Alpha");
    EXPECT_EQ(ClassAt(0)->cap, 5);
    EXPECT_EQ(ClassAt(0)->allocatedXP, 10);
    EXPECT_STREQ(ClassAt(1)->name, "");
    EXPECT_EQ(ClassAt(1)->cap, 0);
    EXPECT_EQ(ClassAt(1)->allocatedXP, 0);
    // Numbers out of range are moved to the nearest limit and the line is kept: cap 99 becomes
    // CLASS_LEVEL_MAX, cap -3 becomes 0, and -50 XP becomes 0.
    EXPECT_EQ(ClassAt(2)->cap, CLASS_LEVEL_MAX);
    EXPECT_EQ(ClassAt(2)->allocatedXP, 0);
    EXPECT_EQ(ClassAt(3)->cap, 0);
    EXPECT_EQ(ClassAt(3)->allocatedXP, LLONG_MAX);
    EXPECT_EQ(strlen(ClassAt(4)->name), 63u);
    EXPECT_STREQ(ClassAt(5)->name, "");          // the long line has no bars in its first 255
    for (int i = 0; i < ClassCount(); i++) EXPECT_STRNE(ClassAt(i)->name, "Spy");
    // The total is 0, and the allocations are LLONG_MAX plus 10 and 1 from other classes, so both
    // the sum and the difference need a limit.
    EXPECT_EQ(ClassAvailableXP(), -LLONG_MAX);   // saturated, not wrapped
    int out[STAT_COUNT];
    memset(out, 0x55, sizeof out);
    GetClassStatBonuses(out);
    for (int s = 0; s < STAT_COUNT; s++) EXPECT_EQ(out[s], 0) << s;  // no level file: every class at level 0

    // A zero byte inside a line does not swallow the next one.
    Load(std::string("CLASS A|1|0\nCLASS B\0|2|0\nCLASS C|3|0\n", 37));
    // The string is given its length, 12 + 13 + 12 = 37 bytes, because it would end at the zero
    // byte otherwise. The damaged middle line keeps its slot, so C is at index 2.
    ASSERT_EQ(ClassCount(), 3);
    EXPECT_STREQ(ClassAt(2)->name, "C");
    EXPECT_EQ(ClassAt(2)->cap, 3);
}

TEST_F(ClassTest, LevelFileLoaderToleratesDamagedLines)
{
    WriteFile("levels/rogue_levels.txt",
              "# comment\n\nLevel 0: 5\nLevel 21: 5\nLevel 5: 9\nLevel 2: abc\nLevel 3: 99999999999\n"
              "Level 1:42\nLevel  4 : 8\nBonus 18: 5\nBonus -1: 3\nBonus 2: 5000\nBonus 3: -5000\n"
              "Bonus 5: 12\ngarbage\nLevel 2\n");
    Load("CLASS Rogue|4|0\n");
    ASSERT_EQ(ClassCount(), 1);
    const ClassRecord* cls = ClassAt(0);
    // Level 1 is read without a blank after its colon and level 3 is held at INT_MAX. Level 5 is a
    // valid number but lies above the cap of 4, so it is not taken; "abc" leaves level 2 unset.
    const int reqs[CLASS_LEVEL_MAX] = {42, -1, INT_MAX, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < CLASS_LEVEL_MAX; i++) EXPECT_EQ(cls->requirements[i], reqs[i]) << i;
    for (int s = 0; s < STAT_COUNT; s++) {
        int want = s == 2 ? CLASS_BONUS_MAX : s == 3 ? CLASS_BONUS_MIN : s == 5 ? 12 : 0;
        EXPECT_EQ(cls->bonus[s], want) << s;
    }
}

// Hand-edited lines: blanks and tabs after the word are as good as one blank.
TEST_F(ClassTest, LevelFileLinesMatchLikeTheirPattern)
{
    // The rules are those of a blank in a scanf pattern: it matches a run of blanks or tabs, even
    // an empty one. Other characters must match exactly, so a blank before "Level" or before the
    // colon spoils the line. A line that does not match leaves -1 and 0.
    struct Case { const char* line; int req1; int bonus3; };
    const Case cases[] = {
        {"Level 2: 6", 6, 0},
        {"Level\t2: 6", 6, 0},
        {"Level2: 6", 6, 0},
        {"Level  2:\t6", 6, 0},
        {"Level 2:6", 6, 0},
        {"Level 2 : 6", -1, 0},   // nothing may stand before the colon
        {"Levels 2: 6", -1, 0},
        {" Level 2: 6", -1, 0},
        {"Bonus\t3: 4", -1, 4},
        {"Bonus3: 4", -1, 4},
        {"Bonuses 3: 4", -1, 0},
    };
    for (const Case& c : cases) {
        WriteFile("levels/rogue_levels.txt", std::string(c.line) + "\n");
        Load("CLASS Rogue|4|0\n");
        ASSERT_EQ(ClassCount(), 1);
        EXPECT_EQ(ClassAt(0)->requirements[1], c.req1) << c.line;
        EXPECT_EQ(ClassAt(0)->bonus[3], c.bonus3) << c.line;
    }
}

TEST_F(ClassTest, MissingLevelFileAndMissingRegistry)
{
    Load("CLASS Ghost|3|5\n");
    ASSERT_EQ(ClassCount(), 1);
    for (int i = 0; i < CLASS_LEVEL_MAX; i++) EXPECT_EQ(ClassAt(0)->requirements[i], -1);
    // Loading must not create a level file for a class that has none.
    EXPECT_FALSE(Exists("levels/ghost_levels.txt"));

    // Ghost is still in memory here, so the second load has to clear the registry even though
    // there is no file to read.
    remove("saves/rpg_save.dat");
    LoadClassState();
    EXPECT_EQ(ClassCount(), 0);
    EXPECT_FALSE(Exists("saves/rpg_save.dat"));
}

TEST_F(ClassTest, ClassesBeyondThirtyTwoAreHiddenButStayInTheFile)
{
    std::string reg = "CLASS_COUNT 33\n";
    for (int i = 0; i < 33; i++) reg += "CLASS C" + std::to_string(i) + "|3|0\n";
    WriteFile("levels/c32_levels.txt", "Level 1: 5\n");
    Load(reg);
    EXPECT_EQ(ClassCount(), CLASS_MAX);
    EXPECT_STREQ(ClassAt(31)->name, "C31");
    EXPECT_EQ(ClassAppend("More", 3), -1);

    // A save keeps the 33rd line, and its name and file stay taken.
    ClassAt(0)->allocatedXP = 9;
    SaveClassState();
    std::string saved = ReadFile("saves/rpg_save.dat");
    // The header counts the 32 classes in memory, while the hidden line is written after them. The
    // loader goes by the lines, so C32 is not lost on the next load.
    EXPECT_EQ(saved.rfind("CLASS_COUNT 32\nCLASS C0|3|9\nCLASS C1|3|0\n", 0), 0u);
    EXPECT_NE(saved.find("CLASS C31|3|0\nCLASS C32|3|0\n"), std::string::npos);
    // The second argument is the index of a class to leave out of the comparison; -1 leaves out
    // none.
    EXPECT_STREQ(ClassNameTaken("c32", -1), "A class with that name already exists.");
    Select(0);
    ClassScreenState()->tbClsName.active = true;
    safe_strncpy(ClassScreenState()->tbClsName.text, "C32", TEXTBOX_CAP);
    CommitClassName(ClassAt(0));
    EXPECT_STREQ(ClassAt(0)->name, "C0");
    EXPECT_EQ(ReadFile("levels/c32_levels.txt"), "Level 1: 5\n");

    // Far too many to keep: the file is left as it is.
    std::string huge;
    // This gives 97 lines, 65 beyond the 32 slots, and no CLASS_COUNT line. A save would add that
    // header, so an equal file shows that nothing was written.
    for (int i = 0; i < CLASS_MAX + 65; i++) huge += "CLASS H" + std::to_string(i) + "|3|0\n";
    Load(huge);
    EXPECT_EQ(ClassCount(), CLASS_MAX);
    SaveClassState();
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), huge);
}

// Two names that map to one level file: the later class never writes it.
TEST_F(ClassTest, ClassesSharingALevelFileDoNotOverwriteEachOther)
{
    const std::string shared = "# Fire Mage\nLevel 1: 0\nLevel 2: 250\nBonus 0: 4\n";
    WriteFile("levels/fire_mage_levels.txt", shared);
    Load("CLASS_COUNT 3\nCLASS Fire Mage|2|0\nCLASS Fire_Mage|2|0\nCLASS FIRE MAGE|2|0\n");
    // The three names map to one path and the first class in the registry owns it. The others
    // start with unset requirements, and their saves, even after ClassReload(), must leave the
    // file as it is.
    ASSERT_EQ(ClassCount(), 3);
    EXPECT_EQ(ClassAt(0)->requirements[1], 250);
    EXPECT_EQ(ClassAt(1)->requirements[1], -1);  // not read as its own either
    ClassRecord* second = ClassAt(1);
    second->bonus[3] = 9;
    SaveClassFile(second);
    ClassReload(ClassAt(2));
    SaveClassFile(ClassAt(2));
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt"), shared);

    // Renamed to a free name, it gets a file of its own and leaves the shared one alone.
    Select(1);
    // The bonus of 9 has lived in memory alone until now, and the new file is where it is first
    // written. The old path must not be deleted as in an ordinary rename, because it belongs to
    // class 0.
    Rename(second, "Ember");
    EXPECT_STREQ(second->name, "Ember");
    EXPECT_EQ(ReadFile("levels/fire_mage_levels.txt"), shared);
    EXPECT_NE(ReadFile("levels/ember_levels.txt").find("Bonus 3: 9\n"), std::string::npos);

    // The first class still owns and writes the file.
    ClassAt(0)->bonus[0] = 5;
    SaveClassFile(ClassAt(0));
    EXPECT_NE(ReadFile("levels/fire_mage_levels.txt").find("Bonus 0: 5\n"), std::string::npos);
}

TEST_F(ClassTest, NameChecksFoldAsciiOnly)
{
    // A hex escape goes on for as long as hex digits follow, so the letter after it must not be
    // one of A to F; "g" ends it.
    Add("\xC4gir", 3);
    EXPECT_EQ(ClassNameTaken("\xE4gir", -1), nullptr);  // different bytes outside A-Z
    EXPECT_STREQ(ClassNameTaken("\xC4GIR", -1), "A class with that name already exists.");
    EXPECT_EQ(ClassNameTaken("\xC4gir", 0), nullptr);    // the class itself
    EXPECT_NE(NameCmpCI("\xC4", "\xE4"), 0);
    EXPECT_EQ(NameCmpCI("Mage", "mAGE"), 0);
}

TEST_F(ClassTest, TrimBufRemovesBlanksAndTabsOnly)
{
    struct Case { const char* in; const char* out; };
    // Blanks inside the text stay. Line ends are not trimmed, so "\na\n" comes back unchanged.
    const Case cases[] = {{"  a b \t", "a b"}, {"\t\t", ""}, {"", ""}, {"x", "x"}, {"\na\n", "\na\n"}};
    for (const Case& c : cases) {
        char buf[32];
        safe_strncpy(buf, c.in, sizeof buf);
        TrimBuf(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST_F(ClassTest, RemoveClosesTheGapAndKeepsTheLevelFile)
{
    Add("One", 2);
    Add("Two", 2);
    Add("Three", 2);
    // Three moves from index 2 to 1, so an index taken before the removal may name another class.
    // The registry on disk changes with the save that follows.
    ClassRemove(1);
    SaveClassState();
    ASSERT_EQ(ClassCount(), 2);
    EXPECT_STREQ(ClassAt(1)->name, "Three");
    EXPECT_TRUE(Exists("levels/two_levels.txt"));
    EXPECT_EQ(ReadFile("saves/rpg_save.dat"), "CLASS_COUNT 2\nCLASS One|2|0\nCLASS Three|2|0\n");
}

// Damaged files of every kind: never a crash, a read past a slot or a value out of range.
TEST_F(ClassTest, LoadersSurviveRandomFiles)
{
    const char alphabet[] = "CLASS |Level Bonus:#-0123456789\n\n\r\txy_/";
    // A fixed seed gives the same files on each run, so a failure can be repeated.
    unsigned seed = 12345;
    // The comma makes the lambda step the seed first and then return 15 of its higher bits, 0 to
    // 32767. The low bits of such a generator repeat quickly, and unsigned arithmetic wraps
    // without undefined behaviour.
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 150; round++) {
        std::string reg, level;
        int n = (int)(next() % 900);
        // The - 1 leaves out the terminating zero. "\n" is in the alphabet twice, which makes for
        // more and shorter lines.
        for (int i = 0; i < n; i++) reg += alphabet[next() % (sizeof alphabet - 1)];
        n = (int)(next() % 900);
        for (int i = 0; i < n; i++) level += alphabet[next() % (sizeof alphabet - 1)];
        // Pure noise rarely forms a usable class line. Each third round therefore starts with a
        // class x with a cap between -16000 and 16767, which exercises the cap limits and gets
        // x_levels.txt read.
        if (round % 3 == 0) reg = "CLASS x|" + std::to_string((int)next() - 16000) + "|" + reg;
        WriteFile("saves/rpg_save.dat", reg);
        WriteFile("levels/x_levels.txt", "Level " + level);
        // This is the path of a class without a name, which lines with missing bars produce.
        WriteFile("levels/_levels.txt", "Bonus " + level);
        LoadClassState();
        ASSERT_LE(ClassCount(), CLASS_MAX);
        int out[STAT_COUNT];
        GetClassStatBonuses(out);
        for (int i = 0; i < ClassCount(); i++) {
            const ClassRecord* cls = ClassAt(i);
            ASSERT_GE(cls->cap, 0);
            ASSERT_LE(cls->cap, CLASS_LEVEL_MAX);
            ASSERT_GE(cls->allocatedXP, 0);
            ASSERT_LT(strlen(cls->name), (size_t)CLASS_NAME_CAP);
            for (int b : cls->bonus) {
                ASSERT_GE(b, CLASS_BONUS_MIN);
                ASSERT_LE(b, CLASS_BONUS_MAX);
            }
            ASSERT_LE(ClassLevel(cls), cls->cap);
        }
        // The result does not matter here; the call must merely cope with whatever XP was loaded.
        ClassAvailableXP();
    }
}
