// Character sheet: the three sheet files, tab edit and the sheet pages.
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_stats.h"
#include "tab_attributes.h"
#include "tab_skills.h"
#include "tab_comingsoon.h"

namespace {

// Checks the character sheet from disk to drawn page. The file tests write text under saves/, run
// LoadSheetFiles and SaveData, and compare the global arrays stats, attributes and skills as well
// as the bytes written. The shell tests start the headless program, enter tab edit and send keys,
// then look at the same arrays, the saved files, the toast and the draw records. The page tests
// call one draw function with arrays of their own. Loading comes before saving throughout, since a
// file that could not be read at load is not written afterwards.
std::vector<int> Values(const int* v, int n) { return std::vector<int>(v, v + n); }

// ---- Files ----

class SheetFileTest : public TempDirTest {};

// Reading stops at the first token that is not a whole number, and the stats after it become 0.
// Exactly twelve numbers mean the older layout, which lacks the third stat: "1 2 3 ..." loads as 1
// 2 0 3 ..., with the rest moved up one place. Eleven or thirteen numbers are taken in order
// without that shift.
TEST_F(SheetFileTest, StatsFileLayouts)
{
    struct Case {
        const char* name;
        const char* text;       // nullptr: no file
        std::vector<int> want;  // 18 stats
    } cases[] = {
        {"missing", nullptr, std::vector<int>(STAT_COUNT, 0)},
        {"empty", "", std::vector<int>(STAT_COUNT, 0)},
        {"twelve-value layout", "1 2 3 4 5 6 7 8 9 10 11 12",
         {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0}},
        {"thirteen values", "1 2 3 4 5 6 7 8 9 10 11 12 13",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0}},
        {"eleven values", "1 2 3 4 5 6 7 8 9 10 11",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0}},
        {"eighteen", "-1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ",
         {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"twenty: the rest ignored", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
        {"damaged after two", "5\n6 x 7", {5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"twelve before damage is the old layout", "1 2 3 4 5 6 7 8 9 10 11 12 oops 14",
         {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0}},
        {"beyond int", "99999999999 -99999999999",
         {INT_MAX, INT_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"long tokens are numbers too",
         "0000000000000000000000000000000000000042 -1234567890123456789012345678901234567890 "
         "+1234567890123456789012345678901234567890 -0000000000000000000000000000000000000 7",
         {42, INT_MIN, INT_MAX, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a long token with a letter is not a number",
         "3 12345678901234567890123456789012345678x 5",
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a bare sign is not a number", "4 - 5", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Without this the "missing" case could find a file, and each case would depend on the one
        // before.
        remove("saves/stats.txt");
        if (c.text) WriteFile("saves/stats.txt", c.text);
        for (int& v : stats) v = 99;  // stale values must go
        LoadSheetFiles();
        EXPECT_EQ(Values(stats, STAT_COUNT), c.want) << c.name;
        if (c.text) {
            // Loading the older layout converts it in memory only; the file keeps its twelve
            // values until the next save.
            EXPECT_EQ(ReadFile("saves/stats.txt"), c.text) << c.name << ": not rewritten at load";
        }
    }
}

// Short files are filled up with zeros, and a bad word drops what follows it: the 9 after "seven"
// is lost although it is a number. No limit is applied at load, so 150 survives here and is cut to
// 100 only by an edit.
TEST_F(SheetFileTest, ShortAndDamagedSkillAndAttributeFiles)
{
    WriteFile("saves/skills.txt", "10 20 -30");
    WriteFile("saves/attributes.txt", "150 7 seven 9");
    LoadSheetFiles();
    std::vector<int> wantSkills(SKILL_COUNT, 0);
    wantSkills[0] = 10;
    wantSkills[1] = 20;
    wantSkills[2] = -30;
    EXPECT_EQ(Values(skills, SKILL_COUNT), wantSkills);
    EXPECT_EQ(Values(attributes, ATTRIBUTE_COUNT), (std::vector<int>{150, 7, 0, 0, 0, 0}))
        << "values above the limit stay as read";
}

// The format is exact: each value is followed by one space, the last one too, with no newline.
// Setting the last element of each array would reveal a writer that stops one short.
TEST_F(SheetFileTest, SaveDataWritesAllThreeFiles)
{
    LoadSheetFiles();
    stats[0] = -1;
    stats[17] = 5;
    attributes[5] = 100;
    skills[21] = 1000;
    SaveData(attributes, skills, stats);
    EXPECT_EQ(ReadFile("saves/stats.txt"), "-1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 ");
    EXPECT_EQ(ReadFile("saves/attributes.txt"), "0 0 0 0 0 100 ");
    EXPECT_EQ(ReadFile("saves/skills.txt"), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1000 ");
    // And they read back.
    LoadSheetFiles();
    EXPECT_EQ(stats[0], -1);
    EXPECT_EQ(stats[17], 5);
    EXPECT_EQ(skills[21], 1000);
}

TEST_F(SheetFileTest, OldLayoutIsWrittenBackInTheNewOne)
{
    // Twelve values go in and eighteen come out: the 0 in third place is the stat the older layout
    // lacks, and the five at the end fill up the rest.
    WriteFile("saves/stats.txt", "1 2 3 4 5 6 7 8 9 10 11 12");
    LoadSheetFiles();
    SaveData(attributes, skills, stats);
    EXPECT_EQ(ReadFile("saves/stats.txt"), "1 2 0 3 4 5 6 7 8 9 10 11 12 0 0 0 0 0 ");
}

TEST_F(SheetFileTest, UnreadableAndUnwritableFiles)
{
    // A stats "file" that cannot be read is kept; the other two are still written.
    ASSERT_EQ(mkfifo("saves/stats.txt", 0644), 0);
    // The FIFO stands in for a file that exists but is no regular file. It shows that one
    // unreadable file does not keep the other two from loading and saving.
    WriteFile("saves/skills.txt", "4");
    LoadSheetFiles();
    EXPECT_EQ(skills[0], 4);
    skills[0] = 5;
    SaveData(attributes, skills, stats);
    struct stat st;
    // stat() looks at the FIFO without opening it. Opening one for reading would normally wait for
    // a writer, so the test checks the file type rather than the content.
    ASSERT_EQ(stat("saves/stats.txt", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(ReadFile("saves/skills.txt").substr(0, 2), "5 ");

    // Without saves/ nothing is read, nothing is created and nothing crashes.
    ASSERT_EQ(system("rm -rf saves"), 0);
    LoadSheetFiles();
    // The 5 set above is gone: a load without files resets the arrays instead of keeping what was
    // in memory.
    EXPECT_EQ(skills[0], 0);
    SaveData(attributes, skills, stats);
    EXPECT_FALSE(Exists("saves"));
}

// ---- Effective health ----

TEST(EffectiveHealthTest, Table)
{
    // The expected values follow health * (1 + defense / 20): 100 with 10 gives 150, and 10 with
    // -30 gives -5. Results are rounded to the nearest whole number and held within the int range,
    // so two billion with 40, which would be six billion, ends at INT_MAX.
    struct Case { int health, defense, want; } cases[] = {
        {100, 10, 150},
        {100, 20, 200},
        {0, 50, 0},
        {100, 0, 100},
        {2000000000, 40, INT_MAX},
        {-2000000000, 40, INT_MIN},
        {10, 1, 11},      // 10.5 rounds away from zero
        {-10, 1, -11},
        {10, -30, -5},
        {3, 3, 3},        // 3.45
    };
    for (const Case& c : cases) {
        int layer[STAT_COUNT] = {0};
        layer[STAT_HEALTH] = c.health;
        layer[STAT_DEFENSE] = c.defense;
        EXPECT_EQ(EffectiveHealth(layer), c.want) << c.health << " / " << c.defense;
    }
}

// ---- Tab edit and pages through the shell ----

class SheetShellTest : public ShellTest {
protected:
    // Returns void because the ASSERT macros need that; a failure here ends this helper, not the
    // calling test. P toggles tab edit, so a test that calls this again in the same run has to
    // press P first to leave the mode.
    void StartOn(int tab)
    {
        Start();
        activeTab = tab;
        Frame();
        Press(KEY_P);
        ASSERT_TRUE(tabEdit);
    }
    const DrawRecord* Text(const char* text) const { return FindText(text); }
};

TEST_F(SheetShellTest, ControlRightOnASkillAddsAHundredAndSaves)
{
    StartOn(TAB_SKILLS);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    EXPECT_EQ(skillSel, 2);
    // Skills have three step sizes: 100 with Control, 10 with Shift and 1 alone. The value goes 0,
    // 100, 110, 111, and either Control key works.
    PressWith(KEY_LEFT_CONTROL, KEY_RIGHT);
    EXPECT_EQ(skills[2], 100);
    EXPECT_EQ(ReadFile("saves/skills.txt"), "0 0 100 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
    PressWith(KEY_LEFT_SHIFT, KEY_RIGHT);
    EXPECT_EQ(skills[2], 110);
    Press(KEY_RIGHT);
    EXPECT_EQ(skills[2], 111);
    // 950 + 100 would be 1050; the change is cut to the limit of 1000 rather than refused.
    skills[2] = 950;
    PressWith(KEY_RIGHT_CONTROL, KEY_RIGHT);
    EXPECT_EQ(skills[2], 1000) << "limit";
    // Three steps up from row 2 go 1, 0 and then 21, the last of the 22 skills.
    Press(KEY_UP);
    Press(KEY_UP);
    Press(KEY_UP);
    EXPECT_EQ(skillSel, 21) << "wraps";
}

// Taps far shorter than a frame, as the window delivers them: down and up in
// one batch of events. Each one counts once, and the held-key repeat never
// starts, whether a tap lands alone between frames or several pile up.
TEST_F(SheetShellTest, TenShortTapsRaiseTheFirstSkillByTen)
{
    StartOn(TAB_SKILLS);
    ASSERT_EQ(skillSel, 0);
    for (int i = 0; i < 10; i++) {
        HeadlessQueueKey(KEY_RIGHT, true);
        HeadlessQueueKey(KEY_RIGHT, false);
        Frame(4);  // 60 ms apart
    }
    EXPECT_EQ(skills[0], 10);
    for (int i = 0; i < 5; i++) {
        HeadlessQueueKey(KEY_RIGHT, true);
        HeadlessQueueKey(KEY_RIGHT, false);
    }
    // No frame ran between the five taps, so they all wait in the queue; the extra frames leave
    // time to work through them.
    Frame(12);
    EXPECT_EQ(skills[0], 15) << "taps queued together";
    EXPECT_EQ(ReadFile("saves/skills.txt"), "15 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ");
}

// A directory in a file's place makes just that save fail; with saves/ gone all
// three fail and the first one is named.
TEST_F(SheetShellTest, FailedSavesSaySo)
{
    const struct { int tab; const char* file; const char* toast; } cases[] = {
        {TAB_SKILLS, "saves/skills.txt", "ERROR: Could not save skills!"},
        {TAB_ATTRIBUTES, "saves/attributes.txt", "ERROR: Could not save attributes!"},
        {TAB_STATS, "saves/stats.txt", "ERROR: Could not save stats!"},
        // With saves/ gone all three fail: the toast names the file edited.
        {TAB_STATS, "saves", "ERROR: Could not save stats!"},
        {TAB_ATTRIBUTES, "saves", "ERROR: Could not save attributes!"},
        {TAB_SKILLS, "saves", "ERROR: Could not save skills!"},
    };
    for (const auto& c : cases) {
        StartOn(c.tab);
        // Makes sure the file is on disk, as the rename below fails without it.
        Press(KEY_RIGHT);  // every file exists now
        ASSERT_EQ(rename(c.file, "moved_away"), 0);
        const bool folder = strcmp(c.file, "saves") == 0;
        // A directory under the file's name makes opening it for writing fail, while the other two
        // files can still be saved. In the "saves" cases the missing folder is enough.
        if (!folder) { ASSERT_EQ(mkdir(c.file, 0755), 0); }
        // Clears the toast state so that the message compared below can come only from the second
        // press.
        ResetNotif();
        Press(KEY_RIGHT);
        EXPECT_STREQ(NotifMessage(), c.toast) << c.file;
        if (!folder) { ASSERT_EQ(rmdir(c.file), 0); }
        ASSERT_EQ(rename("moved_away", c.file), 0);
        Press(KEY_P);  // leave edit mode for the next case
    }
}

// A sheet file that could not be read at start is never written in that run:
// an edit of its values says so; edits of the other files are saved quietly.
TEST_F(SheetShellTest, AnEditOfALockedFileIsAFailedSave)
{
    const struct { int tab; const char* file; const char* toast; } cases[] = {
        {TAB_ATTRIBUTES, "saves/attributes.txt", "ERROR: Could not save attributes!"},
        {TAB_SKILLS, "saves/skills.txt", "ERROR: Could not save skills!"},
        {TAB_STATS, "saves/stats.txt", "ERROR: Could not save stats!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        remove(c.file);  // saved by the case before
        // The FIFO must be in place before StartOn, because the file is locked by the failed read
        // at start. Put there later, it would test a different failure.
        ASSERT_EQ(mkfifo(c.file, 0644), 0);
        StartOn(c.tab);
        ResetNotif();
        HeadlessClearLog();
        Press(KEY_RIGHT);
        EXPECT_STREQ(NotifMessage(), c.toast);
        EXPECT_TRUE(LogHas("is left as it is: the edit is not saved"));
        EXPECT_TRUE(IsFifo(c.file));
        Press(KEY_P);
        // Picks a tab whose values live in another file: Skills when stats.txt is locked,
        // otherwise Stats. P was pressed before to leave tab edit and is pressed again to enter it
        // on the new tab.
        SelectTab(c.tab == TAB_STATS ? TAB_SKILLS : TAB_STATS);
        Frame();
        Press(KEY_P);
        ResetNotif();
        Press(KEY_RIGHT);
        EXPECT_STREQ(NotifMessage(), "") << "another tab's edit is saved";
        // The lock lasts for one run, so each case ends its own; the next StartOn reads the files
        // afresh.
        Stop();
        ASSERT_EQ(remove(c.file), 0);
    }
}

TEST_F(SheetShellTest, StepsAndLimitsPerTab)
{
    StartOn(TAB_STATS);
    // Stats know only two steps, 1 and 10 with Shift. The value goes 0, 1, then -1 after two LEFTs
    // and -11 with Shift; unlike attributes and skills, it may go below what a limit of 0 would
    // allow.
    PressWith(KEY_LEFT_CONTROL, KEY_RIGHT);
    EXPECT_EQ(stats[0], 1) << "Control does not change the stat step";
    Press(KEY_LEFT);
    Press(KEY_LEFT);
    EXPECT_EQ(stats[0], -1);
    EXPECT_EQ(ReadFile("saves/stats.txt").substr(0, 3), "-1 ");
    PressWith(KEY_RIGHT_SHIFT, KEY_LEFT);
    EXPECT_EQ(stats[0], -11);
    // From row 0 the selection wraps to 17, the last of the 18 stats.
    Press(KEY_UP);
    EXPECT_EQ(statSel, 17);
    stats[17] = INT_MAX;
    Press(KEY_RIGHT);
    EXPECT_EQ(stats[17], INT_MAX) << "no wrap-around at the int range";
    // RIGHT wins when both are held.
    HeadlessSetKey(KEY_LEFT, true);
    HeadlessSetKey(KEY_RIGHT, true);
    // Replaces the INT_MAX left from the check above, where a step up could not show.
    stats[17] = 0;
    Frame();
    HeadlessReleaseAll();
    EXPECT_EQ(stats[17], 1);

    Press(KEY_P);
    // Sets the tab directly, since the arrow keys do not change tabs during tab edit. The P before
    // it leaves the mode and the one after it enters it again.
    activeTab = TAB_ATTRIBUTES;
    Press(KEY_P);
    // 95 plus the Shift step of 10 would be 105, so the limit of 100 takes effect on the first
    // press.
    attributes[0] = 95;
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    HeadlessSetKey(KEY_RIGHT, true);
    Frame();
    EXPECT_EQ(attributes[0], 100);
    // Sixty frames are one second, well past the 0.45 s delay, so the held key does repeat against
    // the limit.
    Frame(60);
    HeadlessReleaseAll();
    EXPECT_EQ(attributes[0], 100) << "held stays at the limit";
    attributes[1] = 150;  // as read from a file
    Press(KEY_DOWN);
    Press(KEY_RIGHT);
    EXPECT_EQ(attributes[1], 100) << "the first RIGHT drops it to the limit";
    attributes[1] = 150;
    // 150 - 1 is 149, still above the limit, so the result is 100. Only the next LEFT gives 99.
    Press(KEY_LEFT);
    EXPECT_EQ(attributes[1], 100) << "the limit applies to every change";
    Press(KEY_LEFT);
    EXPECT_EQ(attributes[1], 99);
    Press(KEY_UP);
    Press(KEY_UP);
    EXPECT_EQ(attributeSel, 5);
}

TEST_F(SheetShellTest, AbilitiesSelectionWithoutAbilities)
{
    WriteFile("saves/abilities.txt", "# Morvanth Abilities\n");  // a list the user emptied
    StartOn(TAB_ABILITIES);
    // With no rows there is no last row to wrap to, so UP from 0 lands on -1. Code that uses
    // abilitySel as an index has to allow for that value.
    Press(KEY_UP);
    EXPECT_EQ(abilitySel, -1);
    Press(KEY_RIGHT);  // AbilityAdjust ignores the row; the sheet is still saved
    EXPECT_TRUE(Exists("saves/stats.txt"));
    Press(KEY_DOWN);
    EXPECT_EQ(abilitySel, 0);
}

// Held RIGHT for a second: one change on the press, then about every 0.05 s after 0.45 s.
TEST_F(SheetShellTest, HeldKeyRepeatRhythm)
{
    StartOn(TAB_STATS);
    std::vector<int> when;
    int last = stats[0];
    HeadlessSetKey(KEY_RIGHT, true);
    for (int f = 0; f < 60; f++) {
        Frame();
        // Notes the frame numbers in which the value moved, which is the rhythm the checks below
        // measure.
        if (stats[0] != last) when.push_back(f);
        last = stats[0];
    }
    HeadlessReleaseAll();
    ASSERT_GE(when.size(), 2u);
    EXPECT_EQ(when[0], 0) << "the press";
    // At 60 frames a second 0.45 s is 27 frames and 0.05 s is 3. The changes then fall on frames
    // 0, 27, 30 and so on to 57: one press and eleven repeats make the 12 expected below. The
    // tolerance of one frame covers rounding of the summed frame times.
    EXPECT_NEAR(when[1], 27, 1) << "first repeat at 0.45 s";
    for (size_t i = 2; i < when.size(); i++) EXPECT_NEAR(when[i] - when[i - 1], 3, 1) << i;
    EXPECT_NEAR((double)when.size(), 12.0, 1.0);
    // Released and pressed again: the delay starts over.
    Frame();
    int before = stats[0];
    HeadlessSetKey(KEY_RIGHT, true);
    // Twenty frames are fewer than the 27 of the delay, so only the press itself may count. A
    // delay carried over from the first hold would add repeats.
    Frame(20);
    HeadlessReleaseAll();
    EXPECT_EQ(stats[0], before + 1);
}

TEST_F(SheetShellTest, OtherTabsChangeNothingButStillSave)
{
    StartOn(TAB_STATS);
    // Tab rows start at y 128 and are 46 pixels apart; the 5 puts the click inside the row. A
    // click changes the tab and leaves tab edit on, which is how this state is reached on a page
    // without editing.
    Click(60, 128 + 46 * TAB_CLASSES + 5);
    ASSERT_EQ(activeTab, TAB_CLASSES);
    ASSERT_TRUE(tabEdit);
    // Removed so that its return proves that the key press saved.
    remove("saves/stats.txt");
    Press(KEY_RIGHT);
    EXPECT_EQ(Values(stats, STAT_COUNT), std::vector<int>(STAT_COUNT, 0));
    EXPECT_TRUE(Exists("saves/stats.txt"));
}

TEST_F(SheetShellTest, StatsPageRowsColumnsAndColours)
{
    WriteFile("saves/stats.txt", "100 10 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 7 ");
    Start();
    Frame();
    EXPECT_NE(Text("BASE"), nullptr);
    EXPECT_NE(Text("ENHANCED"), nullptr);
    EXPECT_NE(Text("GEAR"), nullptr);
    const DrawRecord* ehp = Text("EFFECTIVE HEALTH");
    ASSERT_NE(ehp, nullptr);
    // Rows start 32 pixels below the page top at 122 and are 21 apart, with the text 4 lower.
    // Effective health is a computed row put in after the first two stats, so each later stat sits
    // one row below its index: the last one, index 17, is in row 18.
    EXPECT_EQ(ehp->rect.y, 122 + 32 + 21 * 2 + 4);
    const DrawRecord* damage = Text("DAMAGE");
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->rect.y, 122 + 32 + 21 * 3 + 4);
    const DrawRecord* last = Text("FORAGING FORTUNE");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rect.y, 122 + 32 + 21 * 18 + 4);
    EXPECT_LT(last->rect.y + 20, 572) << "the last row stays above the footer";
    // Right-aligned value cells, each column ends 148 pixels into its cell.
    const DrawRecord* base = Text("150 EHP");
    ASSERT_NE(base, nullptr);
    EXPECT_NEAR(base->rect.x + base->rect.width, 200 + 168 + 148, 1.0);
    // Each of the three columns computes 100 * (1 + 10 / 20) = 150 from its own layer.
    EXPECT_EQ(CountText("150 EHP"), 3) << "enhanced and gear equal base for now";
    const DrawRecord* zero = Text("0 DMG");
    ASSERT_NE(zero, nullptr);
    // Colours are compared by their red channel alone, which tells two palette entries apart only
    // while they differ in red.
    EXPECT_EQ(zero->color.r, C_MUTED.r);
    const DrawRecord* seven = Text("7 LUCK");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->color.r, C_TEXT.r);
    // No highlight while tab edit is off.
    EXPECT_EQ(Text("HEALTH")->color.r, C_TEXT.r);
    Press(KEY_P);
    EXPECT_EQ(Text("HEALTH")->color.r, C_GOLD_L.r);
}

// Draws one page by itself and returns the records of that frame.
class PageTest : public ShellTest {
protected:
    // The base SetUp runs first, then the program is started, so that each page test can draw at
    // once.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
    }
};

TEST_F(PageTest, StatValueColoursAgainstTheirReference)
{
    int base[STAT_COUNT] = {0}, enhanced[STAT_COUNT] = {0}, gear[STAT_COUNT] = {0};
    base[STAT_HEALTH] = enhanced[STAT_HEALTH] = gear[STAT_HEALTH] = 100;
    base[STAT_DEFENSE] = 10;
    // Defense of 10, 20 and 15 on 100 health gives 150, 200 and 175 EHP. Enhanced is measured
    // against base and gear against enhanced, not base: 175 is red although it is above 150.
    enhanced[STAT_DEFENSE] = 20;
    gear[STAT_DEFENSE] = 15;
    BeginDrawing();
    DrawTabStats(200, 122, base, enhanced, gear, 0, false);
    EndDrawing();
    const DrawRecord* enhEhp = FindText("200 EHP");
    ASSERT_NE(enhEhp, nullptr);
    EXPECT_EQ(enhEhp->color.r, C_GREEN_L.r);
    const DrawRecord* gearEhp = FindText("175 EHP");
    ASSERT_NE(gearEhp, nullptr);
    EXPECT_EQ(gearEhp->color.r, C_RED_L.r);
    const DrawRecord* gearDef = FindText("15 DEF");
    ASSERT_NE(gearDef, nullptr);
    EXPECT_EQ(gearDef->color.r, C_RED_L.r) << "gear below enhanced";
}

TEST_F(PageTest, AttributeBarsAndSigns)
{
    // One value above the limit, one negative, one zero and one in the middle cover the ways a bar
    // can be drawn.
    int values[ATTRIBUTE_COUNT] = {150, -5, 0, 50, 0, 0};
    BeginDrawing();
    DrawTabAttributes(200, 122, values, 0, true);
    EndDrawing();
    EXPECT_EQ(FindText("-5")->color.r, C_RED_L.r);
    EXPECT_EQ(FindText("150")->color.r, C_GREEN_L.r);
    EXPECT_EQ(FindText("STRENGTH")->color.r, C_GOLD_L.r);
    EXPECT_EQ(FindText("AGILITY")->color.r, C_TEXT.r);
    // Bars: a full fill for 150, only the track for -5, half for 50.
    std::vector<float> fills[ATTRIBUTE_COUNT];
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        // Bars are told from other rounded boxes by their left edge at 680. Their rows are 48
        // pixels apart from y 174 on, so a bar at y 222 belongs to row 1.
        if (r[i].kind != DRAW_ROUNDED || r[i].rect.x != 680) continue;
        int row = (int)(r[i].rect.y - (122 + 40 + 12)) / 48;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, ATTRIBUTE_COUNT);
        fills[row].push_back(r[i].rect.width);
    }
    // Each row records its 140-pixel track first and then the fill, if there is one. The fill is
    // 140 * value / 100, held at the track width: 150 gives 140, 50 gives 70, and -5 draws none.
    EXPECT_EQ(fills[0], (std::vector<float>{140.0f, 140.0f}));
    EXPECT_EQ(fills[1], (std::vector<float>{140.0f}));
    EXPECT_EQ(fills[3], (std::vector<float>{140.0f, 70.0f}));
}

TEST_F(PageTest, SkillColumnsAndComingSoon)
{
    int values[SKILL_COUNT] = {0};
    // Index 11 is the first skill of the second column, which begins 330 pixels to the right; a
    // column holds eleven rows, 28 pixels apart.
    values[11] = 7;
    BeginDrawing();
    DrawTabSkills(200, 122, values, 11, true);
    EndDrawing();
    const DrawRecord* cooking = FindText("Cooking");
    ASSERT_NE(cooking, nullptr);
    EXPECT_EQ(cooking->rect.x, 200 + 330 + 8);
    EXPECT_EQ(cooking->rect.y, 122 + 38 + 4);
    EXPECT_EQ(cooking->color.r, C_GOLD_L.r);
    const DrawRecord* questing = FindText("Questing");
    ASSERT_NE(questing, nullptr);
    EXPECT_EQ(questing->rect.y, 122 + 38 + 28 * 10 + 4);

    BeginDrawing();
    DrawComingSoon(200, 122, TAB_GEAR);
    // A tab number outside the table must draw the page without a caption and without reading past
    // the table's end.
    DrawComingSoon(200, 122, 42);
    EndDrawing();
    EXPECT_EQ(CountText("Gear"), 1) << "no caption outside the table";
    const DrawRecord* soon = FindText("Coming soon...");
    ASSERT_NE(soon, nullptr);
    EXPECT_NEAR(soon->rect.x + soon->rect.width / 2, 200 + 320, 1.0);
}

}  // namespace
