// The quest list and the quest view through the real shell, headless: clicks,
// header, toasts and the files they reach.
#include <stdlib.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_gear.h"
#include "tab_quests.h"

namespace {

// Tests write a quest journal as text blocks, start the shell on it, feed it mouse, wheel and key
// input, and then compare the shared globals, the text records of the last drawn frame or the
// saved files with what is expected. QuestListTest prepares the level, player and gear files in
// SetUp, and its StartWith adds the journal and draws a first frame, so a test calls StartWith
// before it clicks or looks up text. QuestViewTest inherits all this and adds helpers that open
// the view and click on drawn words. List clicks use fixed pixel offsets from LIST_X and LIST_Y,
// so a layout change has to be followed here.
constexpr int LIST_X = 200, LIST_Y = 182, LIST_H = 380;
// Read by ListPage on each frame; a test that changes it sees the other list from the next frame
// on.
int listType = 0;

// The list starts 60 below the page's y, and LIST_Y has to name that same screen position or the
// row clicks miss.
void ListPage(int x, int y, float) { DrawQuestList(x, y + 60, LIST_H, listType); }

// Gives 101 lines from 100 to 10100: level 4 needs 500 XP and level 5 needs 600. The XP sums in
// the tests are worked from these.
std::string Levels()
{
    std::string s;
    for (int i = 0; i < 101; i++) s += std::to_string(100 * (i + 1)) + "\n";  // level n needs 100 (n + 1)
    return s;
}

// The fields must end with a newline, otherwise the closing dashes would join the last value
// instead of standing on their own line.
std::string Block(const std::string& fields) { return "QUEST\n" + fields + "---\n"; }

// Counting by type leaves out the default story quests, which can follow the written ones in the
// journal.
int CountOfType(int type)
{
    int n = 0;
    for (int i = 0; i < questCount; i++) n += quests[i].type == type;
    return n;
}

class QuestListTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        WriteFile("levels/levels.txt", Levels());
        // Level 4, 50 XP and 10 CP: the starting point for every reward sum below.
        WriteFile("saves/player_stats.txt", "4 50 10");
        // Iron Ore starts unowned, so a quest that rewards it shows up in the file as owned
        // turning from 0 to 1.
        WriteFile("saves/gear_save.txt",
                  "# Morvanth Gear & Enhancements\n\nITEM\nname=Iron Ore\ntype=0\nowned=0\n---\n");
    }
    // These globals outlive a fixture object, so a search, sort or hook left behind would change
    // what the next test draws.
    void TearDown() override
    {
        shellPageHook = nullptr;
        listType = 0;
        questSearch[0] = '\0';
        questSort = 0;
        quest_scroll = 0;
        ShellTest::TearDown();
    }
    // The order matters: the journal is written before Start, and the hook and tab are set before
    // the frame, so that the draw records already hold the list when the test looks for text.
    void StartWith(const std::string& blocks)
    {
        WriteFile(QUEST_FILE, "# Morvanth Quest Journal\n\n" + blocks);
        Start();
        shellPageHook = ListPage;
        SelectTab(TAB_QUESTS);
        quest_scroll = 0;
        Frame();
    }
    // Rows are 58 pixels high. Scrolling is not taken into account, so this and the clicks built
    // on it hold only while quest_scroll is 0.
    static float RowY(int k) { return (float)(LIST_Y + 58 * k); }
    void ClickCheck(int k) { Click(LIST_X + 22, RowY(k) + 27); }
    // Shift is held across the whole click and let go afterwards, so later clicks in the same test
    // are plain ones.
    void ClickWithShift(float x, float y)
    {
        Hold(KEY_LEFT_SHIFT, true);
        Click(x, y);
        Hold(KEY_LEFT_SHIFT, false);
    }
    // Searches for the three lines as one run of text, so the owned flag is known to belong to
    // Iron Ore; it depends on the saved order of name, type and owned.
    bool OwnedInGearFile() const
    {
        return ReadFile("saves/gear_save.txt").find("name=Iron Ore\ntype=0\nowned=1") != std::string::npos;
    }
};

// The 460 XP is chosen to cross a level: 50 + 460 = 510, which is past the 500 that level 4 needs.
// There are no objectives, so a plain click completes it.
const std::string WOLVES = Block("name=Wolves\ndesc=Thin the pack.\ncp=25\nxp=460\ntype=0\nritems=1\nr0=Iron Ore\nra0=1\n");

TEST_F(QuestListTest, CheckBoxCompletionReachesTheHeaderAndTheFiles)
{
    StartWith(WOLVES);
    ASSERT_NE(FindText("Wolves"), nullptr);
    ClickCheck(0);
    EXPECT_TRUE(quests[0].done);
    EXPECT_EQ(playerLevel, 5);
    EXPECT_EQ(playerXP, 10);  // 50 + 460 - 500
    EXPECT_EQ(playerCP, 35);
    EXPECT_NE(FindText("LEVEL  5"), nullptr);
    EXPECT_NE(FindText("XP  10 / 600"), nullptr);
    EXPECT_NE(FindText("CP  35"), nullptr);
    // The three toasts of one click wait their turn instead of replacing each other.
    EXPECT_NE(FindText("Obtained: Iron Ore"), nullptr);
    // One toast is on screen and two wait, which makes the three.
    EXPECT_EQ(NotifWaiting(), 2);
    EXPECT_STREQ(NotifMessage(), "Level up! You reached Level 5.");
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "5 10 35");
    EXPECT_TRUE(OwnedInGearFile());
    EXPECT_NE(ReadFile(QUEST_FILE).find("name=Wolves\ndesc=Thin the pack.\ncp=25\nxp=460\ndone=1\n"),
              std::string::npos);

    ClickCheck(0);  // reopen: the reward goes back, the level stays
    EXPECT_FALSE(quests[0].done);
    EXPECT_STREQ(NotifMessage(), "Quest reopened.");
    // 35 - 25 gives back the starting CP.
    EXPECT_EQ(playerCP, 10);
    // Only 10 XP is left after the level-up, so taking back 460 stops at 0 instead of going
    // negative or dropping a level.
    EXPECT_EQ(playerXP, 0);
    EXPECT_EQ(playerLevel, 5);
    EXPECT_EQ(ReadFile("saves/player_stats.txt"), "5 0 10");
    EXPECT_TRUE(OwnedInGearFile()) << "items stay owned";
    EXPECT_NE(ReadFile(QUEST_FILE).find("done=0"), std::string::npos);
}

TEST_F(QuestListTest, CompletingAnAlreadyCompletedQuestBooksOnce)
{
    // The one objective stands at 2 of 2, so the click needs no Shift. The reward makes 10 + 5 =
    // 15 CP and 50 + 20 = 70 XP, short of a level.
    StartWith(Block("name=Small\ncp=5\nxp=20\nobjs=1\no0t=Kill\no0g=Rat\no0a=2\no0p=2\n"));
    ClickCheck(0);
    EXPECT_STREQ(NotifMessage(), "Quest completed!");
    EXPECT_EQ(playerCP, 15);
    EXPECT_EQ(playerXP, 70);
    QuestSyncDoneFromObjectives(&quests[0]);  // every objective still met
    // Setting a finished quest to done still returns true, but must not pay the reward a second
    // time; the unchanged CP and XP below show that.
    EXPECT_TRUE(QuestSetDone(&quests[0], true));
    Frame(2);
    EXPECT_EQ(playerCP, 15);
    EXPECT_EQ(playerXP, 70);
}

TEST_F(QuestListTest, ShortObjectivesNeedShiftToForce)
{
    // Wolf is short at 2 of 5 while Herb is met at 1 of 1, so a single short objective is enough
    // to refuse the plain click.
    StartWith(Block("name=Two Tasks\ncp=5\nxp=0\nobjs=2\no0t=Kill\no0g=Wolf\no0a=5\no0p=2\n"
                    "o1t=Collect\no1g=Herb\no1a=1\no1p=1\n"));
    ClickCheck(0);
    EXPECT_FALSE(quests[0].done);
    EXPECT_STREQ(NotifMessage(), "Objectives incomplete. SHIFT-click to force.");
    EXPECT_EQ(quests[0].objectives[0].progress, 2);
    EXPECT_EQ(playerCP, 10);
    ClickWithShift(LIST_X + 22, RowY(0) + 27);
    EXPECT_TRUE(quests[0].done);
    EXPECT_STREQ(NotifMessage(), "Forced complete (override).");
    // Forcing fills the short objective up to its amount, while the one already met keeps its
    // value.
    EXPECT_EQ(quests[0].objectives[0].progress, 5);
    EXPECT_EQ(quests[0].objectives[1].progress, 1);
    EXPECT_EQ(playerCP, 15);
    EXPECT_NE(ReadFile(QUEST_FILE).find("o0p=5"), std::string::npos);
}

TEST_F(QuestListTest, SearchSortAndStoryOrder)
{
    StartWith(Block("name=Beta\nlvl=12\ndiff=1\nregion=North\nloc=Cinder Hollow\n") +
              Block("name=Alpha\nlvl=12\ndiff=3\nregion=Ash\n") + Block("name=Gamma\nlvl=3\ndiff=0\nregion=Mire\n") +
              Block("name=Zed Story\ntype=1\nlvl=1\n") + Block("name=Ann Story\ntype=1\nlvl=9\n"));
    int rows[QUEST_MAX];
    // Joins the names in the order of the returned indices, so one string comparison checks both
    // which quests are listed and their order. The indices point into quests, not into the list on
    // screen.
    auto names = [&](int type) {
        std::string s;
        int n = QuestListRows(type, rows);
        for (int i = 0; i < n; i++) s += std::string(i ? "," : "") + quests[rows[i]].name;
        return s;
    };
    // Sort 0 goes by name, 1 by level, 2 by difficulty from low to high and 3 by region, here Ash,
    // Mire, North. The type 1 rows keep journal order under sorts 0 and 1, which is why Zed stays
    // ahead of Ann in both.
    struct Case { int sort; const char* search; int type; const char* want; } cases[] = {
        {0, "", 0, "Alpha,Beta,Gamma"},
        {1, "", 0, "Gamma,Alpha,Beta"},  // level 3 before 12; equal levels by name
        {2, "", 0, "Gamma,Beta,Alpha"},
        {3, "", 0, "Alpha,Gamma,Beta"},
        {0, "hollow", 0, "Beta"},        // only the location matches
        {0, "mIRE", 0, "Gamma"},         // only the region matches
        {0, "nothing", 0, ""},
        {0, "", 1, "Zed Story,Ann Story"},
        {1, "", 1, "Zed Story,Ann Story"},
    };
    for (const Case& c : cases) {
        questSort = c.sort;
        safe_strncpy(questSearch, c.search, QUEST_SEARCH_CAP);
        listType = c.type;
        EXPECT_EQ(names(c.type), c.want) << "sort " << c.sort << " search '" << c.search << "'";
    }
    // The loop asked QuestListRows directly; from here on, frames are drawn to check that the
    // screen follows the same search and order.
    safe_strncpy(questSearch, "nothing", QUEST_SEARCH_CAP);
    listType = 0;
    Frame();
    EXPECT_NE(FindText("No quests yet — create one below."), nullptr);
    questSearch[0] = '\0';
    questSort = 1;
    Frame();
    const DrawRecord* gamma = FindText("Gamma");
    const DrawRecord* beta = FindText("Beta");
    ASSERT_TRUE(gamma && beta);
    // Level 3 sorts before level 12, so Gamma has to be drawn higher up than Beta.
    EXPECT_LT(gamma->rect.y, beta->rect.y);
}

TEST_F(QuestListTest, DeleteShiftsTheScrollByOneRowOnlyAbove58)
{
    std::string blocks;
    // The leading zero gives all names the same length, which keeps Q00 to Q19 in order by name as
    // well as in the journal.
    for (int i = 0; i < 20; i++) blocks += Block("name=Q" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n");
    StartWith(blocks);
    // Above 58 the scroll drops by one row, 100 - 58 = 42; at 50 and at exactly 58 it stays.
    struct Case { int scroll, want; } cases[] = {{100, 42}, {50, 50}, {58, 58}};
    int count = questCount;  // the default story quests follow the twenty
    for (const Case& c : cases) {
        quest_scroll = c.scroll;
        Frame();
        // The row drawn at the list's top edge plus one row: always on screen.
        const float ry = (float)(LIST_Y + 58 * 2 - c.scroll);
        // With scroll 100 the third row starts at 182 + 116 - 100 = 198. It is the third row in
        // all three rounds, so each delete takes the quest that moved up into that place.
        Click(LIST_X + 610, ry + 40);
        // The count is lowered inside the comparison, so each round expects one quest fewer than
        // the last.
        EXPECT_EQ(questCount, --count);
        EXPECT_STREQ(NotifMessage(), "Quest deleted. Ctrl+Z to undo.");
        EXPECT_EQ(quest_scroll, c.want) << "from " << c.scroll;
    }
    EXPECT_STREQ(quests[0].name, "Q00");
    EXPECT_STREQ(quests[1].name, "Q01");
    EXPECT_STREQ(quests[2].name, "Q05") << "rows 2, 3 and 4 went in turn";
    EXPECT_EQ(ReadFile(QUEST_FILE).find("name=Q02\n"), std::string::npos);
}

TEST_F(QuestListTest, WheelScrollsBy22WithinTheContent)
{
    std::string blocks;
    for (int i = 0; i < 10; i++) blocks += Block("name=Row" + std::to_string(i) + "\n");
    StartWith(blocks);
    // The pointer has to be over the list for the wheel to reach it.
    MouseTo(500, 300);
    HeadlessSetWheel(-1.0f);
    Frame();
    EXPECT_EQ(quest_scroll, 22);
    HeadlessSetWheel(-20.0f);
    Frame();
    // 22 + 20 * 22 would be 462, but ten rows are 580 high and 380 of that shows, so the scroll
    // stops at 200.
    EXPECT_EQ(quest_scroll, 10 * 58 - LIST_H);
    HeadlessSetWheel(30.0f);
    Frame();
    EXPECT_EQ(quest_scroll, 0);
    quest_view = 0;  // the view is open: the list takes no wheel
    MouseTo(100, 590);
    Frame();
    MouseTo(500, 300);
    HeadlessSetWheel(-1.0f);
    Frame();
    EXPECT_EQ(quest_scroll, 0);
    quest_view = -1;
    Frame();

    // Scrolled to the end, a search that leaves two rows still shows them.
    HeadlessSetWheel(-20.0f);
    Frame();
    ASSERT_EQ(quest_scroll, 10 * 58 - LIST_H);
    MouseTo(100, 590);
    safe_strncpy(questSearch, "Row1", QUEST_SEARCH_CAP);
    quests[3].region[0] = '\0';
    // Row3 now matches the search by its location alone, which makes it the second row left beside
    // Row1.
    safe_strncpy(quests[3].loc, "Row1 Hollow", QUEST_FIELD_CAP);
    Frame();
    // Two rows take 116 pixels and fit in the 380, so the old scroll of 200 has to fall to 0 or
    // both would lie above the visible part.
    EXPECT_EQ(quest_scroll, 0);
    EXPECT_NE(FindText("Row1"), nullptr);
    EXPECT_NE(FindText("Row3"), nullptr);
}

TEST_F(QuestListTest, BadgesAndDescriptionCut)
{
    // 44 characters are the longest description shown whole; the 45th, here the f, is replaced by
    // three dots.
    const std::string d44(44, 'd'), d45 = std::string(44, 'e') + "f";
    StartWith(Block("name=Plain\ndesc=" + d44 + "\n") + Block("name=Made\ngen=1\nlvl=12\ndiff=2\ndesc=" + d45 + "\n") +
              Block("name=Odd\ngen=1\nlvl=7\ndiff=9\n"));
    EXPECT_NE(FindText(d44.c_str()), nullptr);
    EXPECT_NE(FindText((std::string(44, 'e') + "...").c_str()), nullptr);
    EXPECT_EQ(CountText("Lv 0"), 0) << "no level badge for a plain quest";
    const DrawRecord* lv = FindText("Lv 12");
    const DrawRecord* hard = FindText("Hard");
    const DrawRecord* made = FindText("Made");
    ASSERT_TRUE(lv && hard && made);
    // The name starts 40 into the row; after its width at size 15 come a gap of 10 and the badge's
    // inner margin of 8.
    EXPECT_EQ(lv->rect.x, LIST_X + 40 + MeasureText("Made", 15) + 10 + 8);
    // Taking 8 off gives the left edge of the level badge. Its text width plus 22 leads to the
    // edge of the next badge, whose text again sits 8 further in.
    EXPECT_EQ(hard->rect.x, lv->rect.x - 8 + MeasureText("Lv 12", 12) + 22 + 8);
    EXPECT_NE(FindText("Legendary"), nullptr) << "diff=9 was clamped on load";
    EXPECT_NE(FindText("CP 0"), nullptr);
}

// A name at its full 63 characters gives way: it and its level and difficulty
// badges end before the CP badge at x + 476.
TEST_F(QuestListTest, FullLengthNameEndsBeforeTheRewardBadges)
{
    const std::string name(63, 'W');
    StartWith(Block("name=" + name + "\ngen=1\nlvl=100\ndiff=4\ncp=1\n"));
    const DrawRecord* legend = FindText("Legendary");
    const DrawRecord* cp = FindText("CP 1");
    ASSERT_TRUE(legend && cp);
    // The text positions are widened by the 8 pixel margin on both sides, so the badges themselves
    // are compared and not just their words.
    EXPECT_LE(legend->rect.x + MeasureText("Legendary", 12) + 8, cp->rect.x - 8) << "badges clear of CP";
    EXPECT_EQ(FindText(name.c_str()), nullptr) << "the name is cut";
    const DrawRecord* shown = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && !strncmp(HeadlessDrawRecords()[i].text, "WW", 2))
            shown = &HeadlessDrawRecords()[i];
    ASSERT_NE(shown, nullptr);
    const std::string cut = shown->text;
    EXPECT_EQ(cut.substr(cut.size() - 3), "...") << "it says so";
    EXPECT_EQ(ReadFile(QUEST_FILE).find("name=" + name + "\n") != std::string::npos, true) << "the file keeps it";
}

// ---- The view ----

const std::string HUNT =
    Block("name=The Hunt\ndesc=Track the beast.\ncp=30\nxp=40\ngen=1\nlvl=6\ndiff=1\nobjs=2\n"
          "giver=Warden Ysolde\nfaction=Iron Wardens\nloc=Cinder Hollow\nevent=Blood Moon\n"
          "o0t=Kill\no0g=Boar\no0a=5\no0p=1\no1t=Collect\no1g=Pelt\no1a=1\no1p=1\nritems=1\nr0=Iron Ore\nra0=2\n");

class QuestViewTest : public QuestListTest {
protected:
    // The click lands on the button of row k in an unscrolled list; the extra frame makes sure the
    // view's own text is in the draw records.
    void OpenView(int k)
    {
        Click(LIST_X + 520, RowY(k) + 41);  // "View"
        Frame();
    }
    // Finds the word in the last frame and clicks 4 pixels inside its corner. It returns false
    // when the word is not drawn, so callers wrap it in ASSERT_TRUE to stop there.
    bool ClickDrawn(const char* text, float dx = 0)
    {
        const DrawRecord* r = FindText(text);
        if (!r) return false;
        Click(r->rect.x + dx + 4, r->rect.y + 4);
        return true;
    }
};

TEST_F(QuestViewTest, TypedProgressIsClampedAndCompletesTheQuest)
{
    StartWith(HUNT);
    OpenView(0);
    ASSERT_EQ(quest_view, 0);
    EXPECT_NE(FindText("From:   Warden Ysolde"), nullptr);
    EXPECT_NE(FindText("Where:  Cinder Hollow"), nullptr);
    EXPECT_NE(FindText("World Event:  Blood Moon"), nullptr);
    EXPECT_NE(FindText("Active"), nullptr);
    ASSERT_TRUE(ClickDrawn("1/5"));
    EXPECT_EQ(objEditIdx, 0);
    EXPECT_STREQ(objEditBuf, "1");
    // The field opens holding the old value, so the 1 is deleted first; otherwise the text would
    // read 1999.
    Press(KEY_BACKSPACE);
    Type("999");
    Frame();
    EXPECT_NE(FindText("999"), nullptr);
    Press(KEY_ENTER);
    EXPECT_EQ(objEditIdx, -1);
    // 999 is cut down to the amount of 5, and since Pelt is already met the quest completes and
    // pays 10 + 30 = 40 CP.
    EXPECT_EQ(quests[0].objectives[0].progress, 5);
    EXPECT_TRUE(quests[0].done);
    EXPECT_EQ(playerCP, 40);
    EXPECT_NE(FindText("Completed"), nullptr);
    EXPECT_NE(ReadFile(QUEST_FILE).find("o0p=5\n"), std::string::npos);
    EXPECT_TRUE(OwnedInGearFile());

    // "Done" on a met objective of a completed quest resets it and reopens.
    ASSERT_TRUE(ClickDrawn("Done"));
    EXPECT_EQ(quests[0].objectives[0].progress, 0);
    EXPECT_FALSE(quests[0].done);
    EXPECT_EQ(playerCP, 10);
    EXPECT_NE(ReadFile(QUEST_FILE).find("done=0"), std::string::npos);
}

TEST_F(QuestViewTest, TypingCommitsOnAClickOutsideAndEmptyReadsZero)
{
    StartWith(HUNT);
    OpenView(0);
    ASSERT_TRUE(ClickDrawn("1/1"));
    EXPECT_EQ(objEditIdx, 1);
    Press(KEY_BACKSPACE);
    Type("12345678901234567890");  // more digits than the field and an int hold
    Frame();
    // The field stops at 15 digits, which is still far more than an int can hold, so the commit
    // has to limit the number before storing it; the result is the amount, 1.
    EXPECT_EQ(strlen(objEditBuf), 15u);
    Click(300, 150);  // outside the field
    EXPECT_EQ(objEditIdx, -1);
    EXPECT_EQ(quests[0].objectives[1].progress, 1);
    ASSERT_TRUE(ClickDrawn("1/1"));
    Press(KEY_BACKSPACE);
    Press(KEY_ENTER);
    EXPECT_EQ(quests[0].objectives[1].progress, 0);
}

TEST_F(QuestViewTest, StepButtonsMarkAndClose)
{
    StartWith(HUNT);
    OpenView(0);
    const DrawRecord* field = FindText("1/5");
    ASSERT_NE(field, nullptr);
    // Copied out as a number because the record belongs to one frame, and each click below draws
    // new ones.
    const float fy = field->rect.y + 6;
    // The view's right edge, from which the button offsets are measured.
    const int R = 188 + 524;
    Click(R - 185, fy);  // "-"
    EXPECT_EQ(quests[0].objectives[0].progress, 0);
    Click(R - 185, fy);
    EXPECT_EQ(quests[0].objectives[0].progress, 0) << "not below 0";
    Click(R - 101, fy);  // "+"
    EXPECT_EQ(quests[0].objectives[0].progress, 1);
    Click(R - 46, fy);   // "Complete"
    EXPECT_EQ(quests[0].objectives[0].progress, 5);
    EXPECT_TRUE(quests[0].done) << "the last short objective completes the quest";
    Click(R - 101, fy);
    EXPECT_EQ(quests[0].objectives[0].progress, 5) << "not above the amount";

    ASSERT_TRUE(ClickDrawn("Mark unfinished"));
    EXPECT_FALSE(quests[0].done);
    EXPECT_EQ(quests[0].objectives[0].progress, 5) << "progress is kept";
    // The view's messages have no closing punctuation, unlike the list's "Quest reopened." and
    // "Quest completed!", and the comparison is exact.
    EXPECT_STREQ(NotifMessage(), "Quest reopened");
    // Made short by hand so that "Mark finished" has something to fill; it goes back to its amount
    // of 1.
    quests[0].objectives[1].progress = 0;
    ASSERT_TRUE(ClickDrawn("Mark finished"));
    EXPECT_TRUE(quests[0].done);
    EXPECT_EQ(quests[0].objectives[1].progress, 1);
    EXPECT_STREQ(NotifMessage(), "Quest completed");
    ASSERT_TRUE(ClickDrawn("Close"));
    EXPECT_EQ(quest_view, -1);
    EXPECT_EQ(FindText("Mark finished"), nullptr);
    EXPECT_EQ(CountText("The Hunt"), 1) << "only the list row";
}

TEST_F(QuestViewTest, EscapeClosesAndStoryLayoutShowsAmounts)
{
    // Without gen the quest gets the story layout: no objectives block and no level badge, and a
    // reward amount of 3 shown after the item's name.
    StartWith(Block("name=Letters\ndesc=Bring the letters home.\ncp=3\nxp=4\ntype=0\nritems=2\nr0=Herb\nra0=3\n"
                    "r1=Iron Ore\nra1=1\n"));
    OpenView(0);
    EXPECT_NE(FindText("Description:"), nullptr);
    EXPECT_NE(FindText("ITEM REWARD"), nullptr);
    EXPECT_NE(FindText("Herb  x3"), nullptr);
    EXPECT_NE(FindText("Iron Ore"), nullptr);
    EXPECT_EQ(FindText("OBJECTIVES"), nullptr);
    EXPECT_EQ(CountText("Lv 0"), 0);
    Press(KEY_ESCAPE);
    EXPECT_EQ(quest_view, -1);
    OpenView(0);
    EXPECT_EQ(quest_view, 0) << "opens again";
}

TEST_F(QuestViewTest, ReopenedAfterEscapeTheOpeningClickStaysOutside)
{
    StartWith(HUNT);
    OpenView(0);
    const DrawRecord* field = FindText("1/5");
    ASSERT_NE(field, nullptr);
    // Saved while the view is open, since after Escape its text is no longer drawn and could not
    // be looked up.
    const float plusX = 188 + 524 - 101, plusY = field->rect.y + 6;
    Press(KEY_ESCAPE);
    ASSERT_EQ(quest_view, -1);
    Frame();
    // Opened again by setting the index, in the frame of a press over "+".
    MouseTo(plusX, plusY);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    quest_view = 0;
    Frame();
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame();
    EXPECT_EQ(quests[0].objectives[0].progress, 1) << "the opening press did not step";
    Click(plusX, plusY);
    // The same spot does step on an ordinary click, which shows that the press before it was
    // ignored and had not simply missed the button.
    EXPECT_EQ(quests[0].objectives[0].progress, 2);
}

TEST_F(QuestViewTest, DamagedJournalDrawsInEverySortAndView)
{
    std::string blocks;
    // The values run from far below to far above their ranges: diff from -50 to 153, lvl from
    // -9000 to 20000, objs from -10 to 19 and ritems from -12 to 17. Amounts and progress sit at
    // or beyond the limits of an int, and the texts exceed their fields.
    for (int i = 0; i < 30; i++)
        blocks += Block("name=Q" + std::to_string(i) + (i % 3 ? std::string(90, 'w') : "") + "\ndiff=" +
                        std::to_string(i * 7 - 50) + "\nlvl=" + std::to_string(i * 1000 - 9000) + "\ngen=" +
                        std::to_string(i % 2) + "\nobjs=" + std::to_string(i - 10) + "\nritems=" +
                        std::to_string(i - 12) + "\no0a=-2147483648\no0p=2147483647\no3a=99999999999\no3p=-5\n"
                        "o2t=" + std::string(300, 'T') + "\ncp=-99999999999\nxp=99999999999\ndesc=" +
                        std::string(400, 'D') + "\nr2=" + std::string(100, 'R') + "\nra2=-7\n");
    StartWith(blocks);
    ASSERT_EQ(CountOfType(0), 30);
    for (int sort = 0; sort < QUEST_SORT_COUNT; sort++) {
        questSort = sort;
        Frame();
    }
    for (int i = 0; i < questCount; i++) {
        QuestViewOpen(i);
        Frame(2);
        // The height moves through five steps from 300 to 452, so the clicks land on different
        // parts of the view.
        MouseTo(600, 300 + (float)(i % 5) * 38);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);  // whatever lies there
        Frame();
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        Frame();
        quest_view = -1;
    }
    Frame();
    QuestLoad();  // what the clicks saved still holds every record
    EXPECT_EQ(CountOfType(0), 30);
    // Quest 29 was written with diff 153 and comes back as the top value 4; quest 0 had lvl -9000
    // and comes back as 0.
    EXPECT_EQ(quests[29].diff, 4);
    EXPECT_EQ(quests[0].lvl, 0);
}

// A name of 63 characters is cut in the view's title too, clear of its status.
TEST_F(QuestViewTest, ALongTitleEndsInDotsBeforeTheStatus)
{
    const std::string name(63, 'W');
    StartWith(Block("name=" + name + "\ngen=1\nlvl=3\ncp=1\n"));
    QuestViewOpen(0);
    Frame(30);  // grown in
    const DrawRecord* active = FindText("Active");
    ASSERT_NE(active, nullptr);
    const DrawRecord* title = nullptr;
    // The list row behind the view also starts with WW, so the font size of 17 is what picks out
    // the title.
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT && HeadlessDrawRecords()[i].fontSize == 17 &&
            !strncmp(HeadlessDrawRecords()[i].text, "WW", 2))
            title = &HeadlessDrawRecords()[i];
    ASSERT_NE(title, nullptr);
    const std::string text = title->text;
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    EXPECT_LE(title->rect.x + title->rect.width, active->rect.x - 8) << "clear of the status";
    Picture("quest_view_long_name");
}

// Pictures for looking at (scripts/pictures.sh).
TEST_F(QuestViewTest, Pictures)
{
    std::string blocks;
    const char* names[] = {"Goblin Extermination", "Lost Supplies", "The Drowned Bell", "Ashen Crown",
                           "Wolves of the Marches", "Rat King", "Herb Run", "Silent Watch",
                           "Ember Pact", "Bone Orchard", "Frozen Tithe", "Last Lantern"};
    // Levels run from 1 to 34, difficulty cycles through 0 to 4, and the second, sixth and tenth
    // quests are done, so the pictures show a mix of badges and states.
    for (int i = 0; i < 12; i++)
        blocks += Block(std::string("name=") + names[i] + "\ndesc=A task for the brave, told at length so the row cuts it short.\n"
                        "cp=" + std::to_string(40 * i) + "\nxp=" + std::to_string(90 * i) + "\ngen=1\nlvl=" +
                        std::to_string(3 * i + 1) + "\ndiff=" + std::to_string(i % 5) + "\ndone=" +
                        std::to_string(i % 4 == 1) + "\nregion=North\nloc=Cinder Hollow\n");
    StartWith(HUNT + Block("name=Letters\ndesc=Bring the letters home to the abbey before the snow closes the pass.\n"
                           "cp=3\nxp=4\nritems=2\nr0=Herb\nra0=3\nr1=Iron Ore\nra1=1\n") + blocks);
    auto shot = [&](const char* name) {
        Frame();
        Picture(name);
    };
    MouseTo(500, 260);
    shot("quest_list");
    listType = 1;  // the default story quests, in journal order
    shot("quest_list_story");
    listType = 0;
    QuestViewOpen(0);  // journal order: The Hunt, then Letters
    MouseTo(660, 300);
    shot("quest_view_generated");
    Press(KEY_ESCAPE);
    QuestViewOpen(1);
    shot("quest_view_story");
    Press(KEY_ESCAPE);
    // The fullest generated quest: a 299-character description, four objectives, three rewards.
    Quest* full = &quests[questCount++];
    *full = quests[0];
    // Eighteen copies of the 17 characters make 306, and the bounded copy then cuts the text to
    // what the field holds.
    std::string words;
    while (words.size() < 299) words += "beyond the ridge ";
    safe_strncpy(full->desc, words.c_str(), QUEST_DESC_CAP);
    full->objs = 4;
    // Objectives three and four repeat the first two, one short and one met.
    for (int i = 2; i < 4; i++) full->objectives[i] = full->objectives[i - 2];
    full->rewards.rewardCount = 3;
    safe_strncpy(full->rewards.rewardName[1], "Moon Blade", REWARD_NAME_CAP);
    safe_strncpy(full->rewards.rewardName[2], "Herb", REWARD_NAME_CAP);
    QuestViewOpen(questCount - 1);
    shot("quest_view_full");
    Press(KEY_ESCAPE);
    questCount--;
    std::string gear = "# Morvanth Gear & Enhancements\n\n";
    for (int i = 0; i < 40; i++)
        gear += "ITEM\nname=" + std::string(i == 4 ? "Greatsword of the Ninefold Winter Crown" : "Item ") +
                std::to_string(i) + "\ntype=0\nowned=0\n---\n";
    WriteFile("saves/gear_save.txt", gear);
    // The shell loaded the earlier gear file at its start, so the new items have to be read in
    // before the picker can list them.
    GearLoad();
    // Static, so the lambda below can use the arrays without capturing them and they stay valid
    // for as long as it is the page hook.
    static char slots[REWARD_SLOTS][REWARD_NAME_CAP];
    static char other[REWARD_SLOTS][REWARD_NAME_CAP] = {"Greatsword of the Ninefold Winter Crown"};
    shellPageHook = [](int x, int y, float) {
        static int amount = 1, otherAmount = 12;
        // The return value is the y below the first block, so the second one follows it whatever
        // its height.
        int below = DrawOneItemReward(x + 20, y + 20, 460, slots, &amount, true);
        DrawOneItemReward(x + 20, below + 10, 460, other, &otherAmount, false);
    };
    shot("item_reward_rows");
    ItemPickerOpen(slots[0]);
    shellPageHook = [](int, int, float) { DrawItemPickerOverlay(1.0f / 60.0f); };
    MouseTo(420, 240);
    Frame();  // the opening frame takes no input
    shot("item_picker");
    // Item 4 is the 39 characters of the sword's name plus the digit 4, so the character limit
    // drops the digit and the pixel limit then leaves these 30.
    const DrawRecord* longName = FindText("Greatsword of the Ninefold Win");
    ASSERT_NE(longName, nullptr) << "cut to 39 characters, then to 182 pixels";
    EXPECT_LE(MeasureText(longName->text, 13), 182);
    // The fixture's TearDown resets the hook but not the picker, so the test closes it itself.
    ItemPickerClose();
}

}  // namespace
