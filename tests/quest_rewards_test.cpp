// The one-item reward row and the item picker: candidates, the opening click,
// search, choosing, closing and the amount stepper.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "tab_gear.h"
#include "quest_gen.h"
#include "quest_rewards.h"

namespace {

// Each test gets its own temporary folder with both item sources loaded, a headless window and
// empty reward slots. FormFrame draws one frame of the form and ClickAt drives it, while the
// checks read the picker's globals, the slots and the recorded draw calls.
class ItemPickerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The two sources overlap on purpose: "Iron Ore" is spelled the same in both, while
        // "glowcap" here and "Glowcap" in the generator list differ only in case. The candidate
        // tests depend on these spellings and on their order.
        WriteFile("saves/gear_save.txt",
                  "# Morvanth Gear & Enhancements\n\n"
                  "ITEM\nname=Iron Ore\ntype=0\nowned=0\n---\n"
                  "ITEM\nname=Moon Blade\ntype=11\nowned=0\n---\n"
                  "ITEM\nname=glowcap\ntype=0\nowned=0\n---\n");
        WriteFile("quests/items.txt", "# Morvanth Quest Generator - Items\nGlowcap\nIron Ore\nMOONSTONE\n");
        // Both loads must come after the files are written, since they fill the in-memory lists
        // the picker draws from.
        GearLoad();
        QuestGenInit();
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(900, 600, "item picker");
        memset(slots, 0, sizeof slots);
        // The picker's state is global and outlives a test, so it is closed before and after each
        // one. The buffer it was opened on belongs to this fixture.
        ItemPickerClose();
    }
    void TearDown() override
    {
        ItemPickerClose();
        HeadlessReleaseAll();
        CloseWindow();
        TempDirTest::TearDown();
    }
    // One frame of a form: the reward row, then the picker above it.
    void FormFrame()
    {
        BeginDrawing();
        UiResetLock();
        // The row is enabled only while the picker is closed, so a click on the picker can't also
        // press a button beneath it. The flag is read before the row draws, so a click that opens
        // the picker reaches the overlay in the same frame.
        DrawOneItemReward(220, 300, 460, slots, &amount, !itemPickerOpen);
        DrawItemPickerOverlay(1.0f / 60.0f);
        EndDrawing();
    }
    // Takes two frames, one with the button down and one with it up. Without the second, the next
    // call would look like a held button rather than a new click.
    void ClickAt(float x, float y)
    {
        HeadlessSetMouse(x, y);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        FormFrame();
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        FormFrame();
    }
    // Runs the search, then joins the resulting entries with "|" so that one comparison checks
    // both content and order.
    std::string Candidates(const char* search)
    {
        std::string out;
        int n = ItemPickerCandidates(search);
        for (int i = 0; i < n; i++) out += std::string(i ? "|" : "") + ItemPickerCandidate(i);
        return out;
    }
    char slots[REWARD_SLOTS][REWARD_NAME_CAP];
    int amount = 1;
};

TEST_F(ItemPickerTest, CandidatesAreGearThenGeneratorItemsNotSpelledTheSame)
{
    EXPECT_EQ(Candidates(""), "Iron Ore|Moon Blade|glowcap|Glowcap|MOONSTONE");
    EXPECT_EQ(Candidates("moon"), "Moon Blade|MOONSTONE") << "lower case finds capitals";
    EXPECT_EQ(Candidates("IRON"), "Iron Ore") << "an exact spelling is listed once";
    EXPECT_EQ(Candidates("GLOW"), "glowcap|Glowcap") << "a case variant is listed twice";
    EXPECT_EQ(Candidates("zzz"), "");
    // Index 5 is out of range even for the full list, whose entries are 0 to 4; such an index
    // gives an empty string.
    EXPECT_STREQ(ItemPickerCandidate(5), "");
}

TEST_F(ItemPickerTest, OpeningClickNeverPicksAndALaterClickDoes)
{
    // The row is placed so that "Pick..." (x + width - 156, y + 18, 88, 32) lies
    // over the picker's first cell (146..340, 170..192).
    HeadlessSetMouse(250, 180);
    // Here "Pick..." covers x 244..332 and y 168..200, so the pointer at (250, 180) is inside both
    // the button and the first cell. The frame is drawn by hand because FormFrame puts its row
    // elsewhere.
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    BeginDrawing();
    UiResetLock();
    DrawOneItemReward(100, 150, 300, slots, &amount, !itemPickerOpen);
    ASSERT_TRUE(itemPickerOpen);
    DrawItemPickerOverlay(1.0f / 60.0f);
    EndDrawing();
    EXPECT_TRUE(itemPickerOpen) << "the opening click does not pick";
    EXPECT_STREQ(slots[0], "");
    // The button has to come up first, or the click below would not count as a new press.
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    FormFrame();

    ClickAt(250, 180);  // first cell
    EXPECT_FALSE(itemPickerOpen);
    EXPECT_STREQ(slots[0], "Iron Ore");
    EXPECT_EQ(amount, 1) << "the amount is not touched";
}

TEST_F(ItemPickerTest, SearchTypingCloseBoxAndClear)
{
    ItemPickerOpen(slots[0]);
    FormFrame();
    ClickAt(300, 140);  // the search box takes focus
    EXPECT_EQ(itemPickSearchFocus, 1);
    for (const char* p = "blade"; *p; p++) HeadlessTypeChar(*p);
    FormFrame();
    EXPECT_STREQ(itemPickSearch, "blade");
    bool shown = false;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && strcmp(HeadlessDrawRecords()[i].text, "Moon Blade") == 0)
            shown = true;
    EXPECT_TRUE(shown);
    // These letters are added to the earlier ones, making the search "bladezz", which matches
    // nothing.
    for (const char* p = "zz"; *p; p++) HeadlessTypeChar(*p);
    FormFrame();
    bool none = false;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && strcmp(HeadlessDrawRecords()[i].text, "No matches.") == 0)
            none = true;
    EXPECT_TRUE(none);

    safe_strncpy(slots[0], "Keep", REWARD_NAME_CAP);
    ClickAt(746, 102);  // close box
    EXPECT_FALSE(itemPickerOpen);
    EXPECT_STREQ(slots[0], "Keep");

    amount = 7;
    // This works only once the picker is closed, because FormFrame disables the row while it is
    // open.
    ClickAt(220 + 460 - 64 + 20, 300 + 30);  // "Clear"
    EXPECT_STREQ(slots[0], "");
    EXPECT_EQ(amount, 7);
}

TEST_F(ItemPickerTest, AmountStepsByTenWithShiftWithin1And999)
{
    // A step is 1, or 10 with Shift, and the result is held to 1..999: 995 + 10 stops at 999 and 5
    // - 10 stops at 1. An x of 0 means no click, so the case starting from 0 shows that drawing
    // the row alone raises the amount to 1.
    struct Case { int start; bool shift; float x; int want; } cases[] = {
        {995, true, 220 + 160, 999}, {5, true, 220 + 84, 1}, {1, false, 220 + 84, 1},
        {998, false, 220 + 160, 999}, {0, false, 0, 1}, {40, false, 220 + 160, 41},
    };
    for (const Case& c : cases) {
        amount = c.start;
        HeadlessSetKey(KEY_LEFT_SHIFT, c.shift);
        if (c.x > 0) ClickAt(c.x, 300 + 70);
        else FormFrame();
        HeadlessSetKey(KEY_LEFT_SHIFT, false);
        EXPECT_EQ(amount, c.want) << "from " << c.start << (c.shift ? " with Shift" : "");
    }
}

TEST_F(ItemPickerTest, DisabledRowShowsNameAndAmountOnly)
{
    safe_strncpy(slots[0], "Glowcap", REWARD_NAME_CAP);
    amount = 3;
    BeginDrawing();
    UiResetLock();
    EXPECT_EQ(DrawOneItemReward(220, 300, 460, slots, &amount, false), 386);
    EndDrawing();
    int buttons = 0;
    bool name = false;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& d = HeadlessDrawRecords()[i];
        if (d.kind != DRAW_TEXT) continue;
        if (!strcmp(d.text, "Pick...") || !strcmp(d.text, "Clear") || !strcmp(d.text, "+")) buttons++;
        if (!strcmp(d.text, "Glowcap")) name = true;
    }
    EXPECT_EQ(buttons, 0);
    EXPECT_TRUE(name);
}

TEST_F(ItemPickerTest, WheelMovesByARowAndStopsAtTheLastFullCapacity)
{
    // Both sources full: 320 gear names and 2048 generator items, none alike.
    std::string gear = "# Morvanth Gear & Enhancements\n\n";
    // More entries are written than are kept: 330 gear names against 320, and below 2100 items
    // against 2048. Together the kept ones fill the candidate list exactly, 320 + 2048 = 2368.
    for (int i = 0; i < 330; i++) gear += "ITEM\nname=Gear " + std::to_string(1000 + i) + "\ntype=0\nowned=0\n---\n";
    WriteFile("saves/gear_save.txt", gear);
    std::string items = "# Morvanth Quest Generator - Items\n";
    for (int i = 0; i < 2100; i++) items += "Item " + std::to_string(10000 + i) + "\n";
    WriteFile("quests/items.txt", items);
    GearLoad();
    QuestGenInit();
    ASSERT_EQ(GearDatabaseCount(), 320);
    ASSERT_EQ(genItems.count, 2048);
    EXPECT_EQ(ItemPickerCandidates(""), ITEM_PICK_MAX);

    ItemPickerOpen(slots[0]);
    FormFrame();
    // The cases run in order and each starts from the scroll the previous one left: 28, then 28 +
    // 56 = 84, then back to 56. The last is clamped to 28 * 790 - 338 = 21782, where 790 is 2368
    // names at three to a row, rounded up.
    struct Case { float mouseY, wheel, want; } cases[] = {
        {300, -1, 28},                      // one row down
        {300, -2, 84},
        {300, 1, 56},                       // wheel up scrolls up
        {140, -5, 56},                      // over the search box: not the list
        {300, 10, 0},                       // not above the top
        {300, -5000, 28 * 790 - 338},       // 2368 names in 790 rows
    };
    for (const Case& c : cases) {
        HeadlessSetMouse(450, c.mouseY);
        HeadlessSetWheel(c.wheel);
        FormFrame();
        EXPECT_EQ(itemPickScroll, c.want) << "wheel " << c.wheel << " at y " << c.mouseY;
    }
    // The last generator item kept is number 2047 counting from 0, hence "Item 12047".
    bool lastShown = false;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && strcmp(HeadlessDrawRecords()[i].text, "Item 12047") == 0)
            lastShown = true;
    EXPECT_TRUE(lastShown) << "the bottom of the list shows the last candidate";
}

// ---- Granting ----

class GrantTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteFile("saves/gear_save.txt",
                  "# Morvanth Gear & Enhancements\n\nITEM\nname=Iron Ore\ntype=0\nowned=0\n---\n"
                  "ITEM\nname=Moon Blade\ntype=11\nowned=1\n---\n");
        GearLoad();
        ResetNotif();
    }
    void TearDown() override
    {
        ResetNotif();
        TempDirTest::TearDown();
    }
    // Looks at the gear in memory, not the file, and needs the exact spelling. An unknown name
    // gives false, just like an item that isn't owned.
    bool Owned(const char* name) const
    {
        for (int i = 0; i < GearItemCount(); i++)
            if (strcmp(GearItemAt(i)->name, name) == 0) return GearItemAt(i)->owned;
        return false;
    }
};

TEST_F(GrantTest, ToastsFollowTheAmountAndWhetherTheItemExists)
{
    // A known item is matched without regard to case, but the toast repeats the reward's own
    // spelling. The "xN" suffix appears only for amounts above 1, and an unknown item gets a toast
    // only then. The cases share one gear list, so "iron ore" is granted when Iron Ore is already
    // owned.
    struct Case { const char* name; int amount; const char* toast; } cases[] = {
        {"Iron Ore", 0, "Obtained: Iron Ore"},
        {"iron ore", 1, "Obtained: iron ore"},
        {"Moon Blade", 3, "Obtained: Moon Blade x3"},   // already owned stays owned
        {"Dragon Egg", 4, "Reward: Dragon Egg x4"},
        {"Dragon Egg", 1, ""},                          // unknown, one: nothing
        {"Dragon Egg", -2, ""},
        {"", 5, ""},                                     // an empty slot is skipped
    };
    for (const Case& c : cases) {
        // Clearing the message for each case lets an empty expected toast prove that nothing was
        // shown.
        ResetNotif();
        char names[REWARD_SLOTS][REWARD_NAME_CAP] = {};
        int amounts[REWARD_SLOTS] = {c.amount, 0, 0};
        safe_strncpy(names[0], c.name, REWARD_NAME_CAP);
        EXPECT_TRUE(GrantRewardItems(names, amounts, 1));
        EXPECT_STREQ(NotifMessage(), c.toast) << c.name << " x" << c.amount;
    }
    EXPECT_TRUE(Owned("Iron Ore"));
    EXPECT_TRUE(Owned("Moon Blade"));
    // Confirms that the grant reached the disk as well as memory.
    EXPECT_NE(ReadFile("saves/gear_save.txt").find("name=Iron Ore\ntype=0\nowned=1"), std::string::npos);
}

TEST_F(GrantTest, SeveralSlotsLeaveTheLastMessageAndADamagedCountStaysInTheSlots)
{
    char names[REWARD_SLOTS][REWARD_NAME_CAP] = {"Iron Ore", "Dragon Egg", "Moon Blade"};
    // Each granted slot replaces the previous message, so the toast tells which slot came last:
    // the third for a count of 3, the second for 2. A count of 99 acts as 3, and -1 grants nothing
    // yet still returns true.
    int amounts[REWARD_SLOTS] = {2, 5, 1};
    EXPECT_TRUE(GrantRewardItems(names, amounts, 3));
    EXPECT_STREQ(NotifMessage(), "Obtained: Moon Blade");
    ResetNotif();
    EXPECT_TRUE(GrantRewardItems(names, amounts, 2));
    EXPECT_STREQ(NotifMessage(), "Reward: Dragon Egg x5");
    ResetNotif();
    EXPECT_TRUE(GrantRewardItems(names, amounts, 99));  // never past slot 2
    EXPECT_STREQ(NotifMessage(), "Obtained: Moon Blade");
    ResetNotif();
    EXPECT_TRUE(GrantRewardItems(names, amounts, -1));
    EXPECT_STREQ(NotifMessage(), "");
}

TEST_F(GrantTest, AGearFileThatCannotBeWrittenIsReported)
{
    const std::string before = ReadFile("saves/gear_save.txt");
    FileFaultSet(FAULT_OPEN, "saves/gear_save.txt", EACCES);  // the writer's temporary is taken
    char names[REWARD_SLOTS][REWARD_NAME_CAP] = {"Iron Ore"};
    int amounts[REWARD_SLOTS] = {1, 0, 0};
    EXPECT_FALSE(GrantRewardItems(names, amounts, 1));
    EXPECT_STRNE(NotifMessage(), "Obtained: Iron Ore") << "the save error stays on screen";
    EXPECT_EQ(ReadFile("saves/gear_save.txt"), before);
    // The fault stays set until it is cleared. The checks above are EXPECTs, which carry on after
    // a failure, so this line is still reached.
    FileFaultClear();
}

TEST(DifficultyRuleTest, LevelBoundaries)
{
    // Levels on both sides of each boundary are tried, such as 4 and 5 or 34 and 35, along with a
    // negative level and a very large one.
    struct Case { int level, want; } cases[] = {
        {-7, 0}, {0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {34, 3}, {35, 4}, {100, 4}, {1000000, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(DifficultyForLevel(c.level), c.want) << "level " << c.level;
    const char* const names[] = {"Easy", "Normal", "Hard", "Elite", "Legendary"};
    // The loop runs to DIFFICULTY_COUNT, so a new difficulty needs a name in the array above, or
    // this reads past its end.
    for (int d = 0; d < DIFFICULTY_COUNT; d++) EXPECT_STREQ(DifficultyName(d), names[d]);
    EXPECT_STREQ(DifficultyName(5), "");
    EXPECT_STREQ(DifficultyName(-1), "");
}

}  // namespace
