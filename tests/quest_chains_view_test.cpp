// The Chain Quests sub-tab through the real frame: the list, the graph by depth,
// completing, merge mode, the delete choice and both chain forms with their refusals.
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "quest_chains_view.h"
#include "quest_gen.h"
#include "quest_rewards.h"
#include "quest_tab.h"

namespace {

// Fixture that drives the sub-tab as a player would, with clicks and keys, and then inspects the
// texts and shapes drawn in the last frame. Positions are read from those records, so a frame must
// be drawn after a change before anything is looked up.
class ChainViewTest : public ShellTest {
protected:
    void TearDown() override
    {
        // Forms, scroll positions and the merge state are globals, so they are reset before the
        // shell goes down.
        ChainViewReset();
        ItemPickerClose();
        ShellTest::TearDown();
    }
    // The shell with these chains (none: the three defaults), on the sub-tab.
    void Open(const std::string& chainBlocks = "")
    {
        if (!chainBlocks.empty()) WriteFile("saves/chain_quests.txt", "# Morvanth Chain Quests\n" + chainBlocks);
        std::string levels;
        // Gives the levels the values 500, 900, 1300 and so on, rising by 400, with one line for
        // each entry of the table.
        for (int i = 0; i < LEVEL_TABLE_SIZE; i++) levels += std::to_string(500 + 400 * i) + "\n";
        WriteFile("levels/levels.txt", levels);
        // Both files have to be on disk before the shell starts.
        Start();
        LoadQuestLevelXP();  // proposals are not 0
        ChainViewReset();
        activeTab = TAB_QUESTS;
        quest_tab = 2;
        // Parks the pointer at the left edge, away from the rows and steps, which begin at x =
        // 200.
        MouseTo(5, 590);
        Frame();
    }
    void OpenGraph(const std::string& chainBlocks)
    {
        Open(chainBlocks);
        // Finds the first chain by its name in the list. A failed ASSERT leaves only this helper
        // and not the calling test, so the caller's later checks will fail as well.
        ASSERT_TRUE(ClickText(chains[0].name));
        ASSERT_EQ(chainView, 0);
    }
    // Centre of the text's record in the last frame; fails the test when absent.
    Vector2 At(const char* text, int nth = 0)
    {
        const DrawRecord* r = FindText(text, nth);
        EXPECT_NE(r, nullptr) << text;
        // An absent text gives a point outside the window, so a click that follows hits nothing.
        if (!r) return Vector2{-100, -100};
        return Vector2{r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2};
    }
    // Top-left corner of a step's rectangle, from its title at (sx + 10, sy + 8).
    Vector2 StepAt(const char* title)
    {
        const DrawRecord* r = FindText(title);
        EXPECT_NE(r, nullptr) << title;
        if (!r) return Vector2{-1000, -1000};
        // Undoes the offset of the title inside the step, so that tests can aim at controls
        // relative to the step's corner.
        return Vector2{r->rect.x - 10, r->rect.y - 8};
    }
    // Clicks at an offset from the step's corner. The offsets used below are (132, 50) for the
    // check box, (14, 50) for "+", (138, 12) for the delete box and (60, 30) for the body of the
    // step.
    void ClickStep(const char* title, float dx, float dy)
    {
        Vector2 s = StepAt(title);
        Click(s.x + dx, s.y + dy);
    }
    void Wheel(float x, float y, float move)
    {
        // The pointer moves first because its position decides which area takes the wheel.
        MouseTo(x, y);
        HeadlessSetWheel(move);
        Frame();
    }
    std::string ChainFile() const { return ReadFile("saves/chain_quests.txt"); }
};

// ---- List ----

TEST_F(ChainViewTest, ListRowsProgressAndOpening)
{
    // Three chains to cover the states: one of three steps done, a complete one, and an untouched
    // one.
    Open(ChainBlock("Road", "A* B:0 C:1") + ChainBlock("Done", "X*") + ChainBlock("Third", "Q"));
    Picture("chain_list");
    const DrawRecord* title = FindText("Road");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.x, 218);
    EXPECT_EQ(title->rect.y, 204);
    EXPECT_EQ(title->fontSize, 16);
    EXPECT_TRUE(FindText("1 / 3 completed"));
    const DrawRecord* done = FindText("Done");
    ASSERT_NE(done, nullptr);
    // The first title lies at 204, so the second is expected at 204 + 54 = 258.
    EXPECT_EQ(done->rect.y, 258) << "rows are 54 apart";
    EXPECT_EQ(done->color.r, Q_TDIM.r) << "a complete chain's title is dim";
    EXPECT_EQ(title->color.r, Q_GPALE.r);
    EXPECT_TRUE(FindText("+ New Chain"));

    // x = 500 is far to the right of the short title, which shows that the whole row can be
    // clicked.
    Click(500, 258 + 20);  // anywhere on the second row
    EXPECT_EQ(chainView, 1);
    Frame();
    EXPECT_TRUE(FindText("< Back"));
    EXPECT_TRUE(ClickText("< Back"));
    EXPECT_EQ(chainView, -1);
}

TEST_F(ChainViewTest, EmptyRegisterAndListScrollClamp)
{
    Open();
    EXPECT_EQ(chainCount, 3) << "the defaults are seeded";
    // Empties the register behind the view's back to reach the message for an empty list, which
    // the seeded defaults would otherwise prevent.
    chainCount = 0;
    Frame();
    EXPECT_TRUE(FindText("No chain quests yet \xe2\x80\x94 create one below."));

    // Eight chains: 432 pixels of rows in a 328-pixel body, at most 104 of scroll.
    std::string blocks;
    for (int i = 0; i < 8; i++) blocks += ChainBlock(("Chain" + std::to_string(i)).c_str(), "S");
    // The running shell has to end before Open can start another one on the new file.
    Stop();
    Open(blocks);
    Wheel(400, 300, -1);
    // One notch moves the list by 22 pixels.
    EXPECT_EQ(chainListScroll, 22);
    for (int i = 0; i < 10; i++) Wheel(400, 300, -1);
    // Eleven notches would make 242, so the limit of 432 - 328 = 104 applies.
    EXPECT_EQ(chainListScroll, 104);
    Wheel(400, 560, -3);  // below the body: the wheel is not the list's
    EXPECT_EQ(chainListScroll, 104);
    // Twenty notches upwards go far past the top, and the scroll stops at 0.
    Wheel(400, 300, 20);
    EXPECT_EQ(chainListScroll, 0);
}

// ---- Graph ----

TEST_F(ChainViewTest, StepsAreLaidOutInRowsByDepth)
{
    // B and C depend on A and share the second row; D depends on both and goes into the third.
    // Steps are 150 wide with 20 between them, in an area of 660. Two steps take 320, so their row
    // starts at 200 + 170 = 370 and its second step at 540. Rows are 110 apart: 282, 392 and 502.
    OpenGraph(ChainBlock("Rows", "A B:0 C:0 D:1,2"));
    Frame();
    Picture("chain_graph");
    // x = 200, top = 196, G = 282; one step in a row starts at x + 255.
    struct { const char* name; float x, y; } cases[] = {
        {"A", 455, 282}, {"B", 370, 392}, {"C", 540, 392}, {"D", 455, 502},
    };
    for (const auto& c : cases) {
        Vector2 s = StepAt(c.name);
        EXPECT_EQ(s.x, c.x) << c.name;
        EXPECT_EQ(s.y, c.y) << c.name;
    }
    EXPECT_TRUE(FindText("0 / 4 completed"));
    EXPECT_TRUE(FindText("Lv 5   10 CP  20 XP"));
    // B, C and D are locked while A is open.
    EXPECT_EQ(CountText("Locked"), 3);
    // Lines from each parent's bottom centre to the child's top centre: four of them.
    int lines = 0;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& r = HeadlessDrawRecords()[i];
        // Steps are 64 high, so A ends at 282 + 64 = 346. The condition therefore matches only the
        // lines from A to B and to C; the two lines into D start lower, at 456, and are not
        // counted.
        if (r.kind == DRAW_LINE && r.thick == 2.0f && r.a.y == 346 && r.b.y == 392) lines++;
    }
    EXPECT_EQ(lines, 2);
}

// A step title cut to its 31 characters or 120 pixels says so.
TEST_F(ChainViewTest, ACutStepTitleEndsInDots)
{
    const std::string wide(40, 'W'), narrow(36, 'i');
    OpenGraph(ChainBlock("Cut", wide + " " + narrow + ":0 Short:0"));
    Frame();
    Picture("chain_graph_cut");
    struct { char first; size_t most; } cases[] = {{'W', 31}, {'i', 31}};
    for (const auto& c : cases) {
        const DrawRecord* title = nullptr;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& r = HeadlessDrawRecords()[i];
            if (r.kind == DRAW_TEXT && r.fontSize == 13 && r.text[0] == c.first && r.text[1] == c.first) title = &r;
        }
        ASSERT_NE(title, nullptr) << c.first;
        const std::string text = title->text;
        EXPECT_EQ(text.substr(text.size() - 3), "...") << text;
        EXPECT_LE(text.size(), c.most) << text;
        EXPECT_LE(MeasureText(title->text, 13), 120) << text;
    }
    EXPECT_TRUE(FindText("Short")) << "a title that fits is shown whole";
}

TEST_F(ChainViewTest, AWideRowStartsAtTheLeftAndRunsPastTheEdge)
{
    // R is alone in the first row and stays centred, while its five dependants share the second.
    // Each row is placed by its own width.
    OpenGraph(ChainBlock("Wide", "R S:0 T:0 U:0 V:0 W:0"));
    Frame();
    EXPECT_EQ(StepAt("S").x, 200) << "five steps are 830 wide: no centring";
    EXPECT_EQ(StepAt("T").x, 370);
    EXPECT_EQ(StepAt("R").x, 455);
    const DrawRecord* w = FindText("W");
    ASSERT_NE(w, nullptr);
    // W is the fifth step of the row: 200 + 4 * 170 = 880, plus 10 for the title. That lies beyond
    // the clip's right edge at 864, so it is sent to be drawn but does not show.
    EXPECT_EQ(w->rect.x, 200 + 680 + 10);
    EXPECT_TRUE(w->clipped);
    EXPECT_EQ(w->clip.x + w->clip.width, 864) << "drawn inside the graph's clip";
}

TEST_F(ChainViewTest, CompletingAStepPaysTheHeaderAndSaves)
{
    OpenGraph(ChainBlock("Pay", "A B:0"));
    Frame();
    // The header values are compared with what the shell started with, so no particular starting
    // amount is assumed.
    int cp = playerCP, xp = playerXP;
    ClickStep("B", 132, 50);  // B is locked: no check box
    // A click where the check box would be has no effect on a locked step.
    EXPECT_FALSE(chains[0].nodes[1].done);
    ClickStep("A", 132, 50);
    EXPECT_TRUE(chains[0].nodes[0].done);
    EXPECT_STREQ(NotifMessage(), "Quest completed!");
    // The booked reward has reached the player's totals by the time the click returns.
    EXPECT_EQ(playerCP, cp + 10);
    EXPECT_TRUE(FindText(TextFormat("CP  %d", cp + 10))) << "the header of the next frame";
    EXPECT_TRUE(FindText(TextFormat("XP  %d / %lld", xp + 20, levelTable[playerLevel])));
    EXPECT_NE(ChainFile().find("name=A\ndesc=About A\ncp=10\nxp=20\nlvl=5\ndone=1\n"), std::string::npos);
    // Completing writes two files: the chain with its flag, and the player's new totals.
    EXPECT_NE(ReadFile("saves/player_stats.txt").find(std::to_string(cp + 10)), std::string::npos);
    EXPECT_TRUE(FindText("1 / 2 completed"));

    // The same box takes the completion back, together with its reward.
    ClickStep("A", 132, 50);
    EXPECT_FALSE(chains[0].nodes[0].done);
    EXPECT_STREQ(NotifMessage(), "Quest reopened.");
    EXPECT_EQ(playerCP, cp);
}

TEST_F(ChainViewTest, GraphScrollsWithTheWheelWithinItsHeight)
{
    OpenGraph(ChainBlock("Tall", "A B:0 C:1 D:2 E:3"));
    // Five rows: 550 high from G = 282 against a bottom of 566: 266 of scroll.
    for (int i = 0; i < 10; i++) Wheel(500, 400, -1);
    EXPECT_EQ(chainGraphScroll, 266);
    // E is in the fifth row: 282 + 4 * 110 = 722 without scrolling, and 456 after the 266.
    EXPECT_EQ(StepAt("E").y, 282 + 440 - 266);
    EXPECT_FALSE(FindText("A")) << "a step above the graph's top is not drawn";
    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("Tall"));
    EXPECT_EQ(chainGraphScroll, 0) << "opening a chain starts at the top";
}

TEST_F(ChainViewTest, PlusProposesTheLevelAboveItsStepCappedAt100)
{
    OpenGraph(ChainBlock("High", "Top@98 Low@20"));
    Frame();
    // The "+" box opens the form with this step as the only parent. 98 + 4 is 102, which is held
    // at 100.
    ClickStep("Top", 14, 50);
    ASSERT_TRUE(addNodeFormOpen);
    EXPECT_EQ(an_level, 100);
    EXPECT_GT(ParseIntOr(an_xp, 0, INT_MAX, 0), 0) << "the proposal for level 100";
    Frame();
    EXPECT_TRUE(FindText("Unlock New Quest"));
    EXPECT_TRUE(FindText("- Top"));
    EXPECT_TRUE(FindText("Lv 100"));
    Picture("chain_add_form");
    Press(KEY_ESCAPE);
    EXPECT_FALSE(addNodeFormOpen);

    ClickStep("Low", 14, 50);
    // Below the cap the rule shows plainly: 20 + 4. The form opened earlier left nothing behind.
    EXPECT_EQ(an_level, 24);
}

TEST_F(ChainViewTest, DeleteChoiceCancelNodeAndBranch)
{
    OpenGraph(ChainBlock("Del", "A B:0 C:1") + ChainBlock("Other", "Z"));
    Frame();
    ClickStep("B", 138, 12);
    EXPECT_EQ(deleteConfirmNode, 1);
    Frame();
    EXPECT_TRUE(FindText("Delete:"));
    EXPECT_TRUE(FindText("Branch"));
    ClickStep("B", 138, 12);
    EXPECT_EQ(deleteConfirmNode, -1) << "a second click cancels the choice";
    Frame();
    EXPECT_FALSE(FindText("Delete:"));

    ClickStep("B", 138, 12);
    ASSERT_TRUE(ClickText("Node"));
    EXPECT_STREQ(NotifMessage(), "Quest deleted. Ctrl+Z to undo.");
    ASSERT_EQ(chains[0].nodeCount, 2);
    EXPECT_STREQ(chains[0].nodes[1].name, "C");
    EXPECT_EQ(chains[0].nodes[1].parentCount, 0) << "its only parent is gone";
    EXPECT_EQ(deleteConfirmNode, -1);
    EXPECT_EQ(ChainFile().find("name=B\n"), std::string::npos);

    Frame();
    ClickStep("A", 138, 12);
    ASSERT_TRUE(ClickText("Branch"));
    EXPECT_STREQ(NotifMessage(), "Quest and its branch deleted. Ctrl+Z to undo.");
    ASSERT_EQ(chains[0].nodeCount, 1);
    EXPECT_STREQ(chains[0].nodes[0].name, "C");

    Frame();
    ClickStep("C", 138, 12);
    ASSERT_TRUE(ClickText("Node"));
    EXPECT_EQ(chainView, -1) << "the emptied chain is gone: back to the list";
    EXPECT_EQ(chainCount, 1);
    EXPECT_STREQ(chains[0].name, "Other");
    Frame();
    EXPECT_TRUE(FindText("Other"));
}

TEST_F(ChainViewTest, MergeWithFiveSelectedTakesTheFirstFourAsParents)
{
    // E, the step left out later, has the highest level on purpose: if it counted, the proposal
    // would be 34 and not 16.
    OpenGraph(ChainBlock("Merge", "A@3 B@7:0 C@12:0 D@9:0 E@30:0"));
    Frame();
    ASSERT_TRUE(ClickText("Combine Quests"));
    EXPECT_TRUE(mergeMode);
    Frame();
    EXPECT_TRUE(FindText("Select at least 2 quests to combine."));
    EXPECT_TRUE(FindText("Cancel Merge"));
    EXPECT_FALSE(FindText("+")) << "no \"+\" boxes in merge mode";
    // The click order differs from the order of the steps, to show which of the two decides the
    // parents.
    for (const char* name : {"E", "A", "C", "B", "D"}) ClickStep(name, 60, 30);
    Frame();
    Picture("chain_merge");
    EXPECT_TRUE(FindText("Pick quests, then create the new one."));
    int blue = 0;
    // A selected step is recognised by its thicker blue outline, so this counts the marked steps.
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& r = HeadlessDrawRecords()[i];
        if (r.kind == DRAW_ROUNDED_LINES && r.thick == 2.5f && r.color.b == C_BLUE_L.b) blue++;
    }
    EXPECT_EQ(blue, 5);
    // A second click on a selected step removes the mark and a third sets it again, which leaves
    // five selected.
    ClickStep("E", 60, 30);  // unselect one and select it again
    ClickStep("E", 60, 30);
    ASSERT_TRUE(ClickText("Create From Selection"));
    ASSERT_TRUE(addNodeFormOpen);
    // Only four fit as parents. They are taken in the order of the steps, 0 to 3, so E at index 4
    // is left out even though it was clicked first.
    ASSERT_EQ(addNodeParentCount, 4);
    for (int j = 0; j < 4; j++) EXPECT_EQ(addNodeParents[j], j);
    EXPECT_EQ(an_level, 16) << "highest parent level 12, plus 4";
    Frame();
    EXPECT_TRUE(FindText("New Quest (from selection)"));
    EXPECT_TRUE(FindText("- D"));
    EXPECT_FALSE(FindText("- E"));
    Picture("chain_merge_form");

    // The first Create click in the form's first frames: the name is still empty.
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Please enter a quest name.");
    EXPECT_TRUE(addNodeFormOpen);
    // Typed without clicking a field: the name has the focus when the form opens.
    Type("Joined");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "New quest unlocked in the chain!");
    EXPECT_FALSE(addNodeFormOpen);
    // A successful creation ends merge mode together with the form.
    EXPECT_FALSE(mergeMode);
    ASSERT_EQ(chains[0].nodeCount, 6);
    EXPECT_STREQ(chains[0].nodes[5].name, "Joined");
    EXPECT_EQ(chains[0].nodes[5].lvl, 16);
    EXPECT_NE(ChainFile().find("name=Joined\n"), std::string::npos);
    EXPECT_NE(ChainFile().find("parents=0,1,2,3\n"), std::string::npos);
}

TEST_F(ChainViewTest, TheGraphUnderAFormTakesNoInputAndStaleParentsAreRefused)
{
    OpenGraph(ChainBlock("Stale", "A B:0 C:1"));
    Frame();
    // Stored while the graph is uncovered, so the clicks below can aim at the boxes of A behind
    // the form.
    Vector2 a = StepAt("A");
    ClickStep("B", 14, 50);
    ASSERT_TRUE(addNodeFormOpen);
    Frame();
    Click(a.x + 138, a.y + 12);  // A's delete box, under the form's veil
    EXPECT_EQ(deleteConfirmNode, -1);
    Click(a.x + 132, a.y + 50);
    EXPECT_FALSE(chains[0].nodes[0].done);

    // Something else removes B while the form is open.
    ChainDeleteNode(&chains[0], 1);
    // The entry box lies 24 pixels below the middle of its caption.
    Vector2 field = At("Quest Name");
    Click(field.x, field.y + 24);
    Type("Late");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_EQ(chains[0].nodeCount, 2) << "no step is added under a different parent";
    EXPECT_FALSE(addNodeFormOpen);

    // A form whose chain is removed closes instead of locking the tab.
    ClickStep("A", 14, 50);
    ASSERT_TRUE(addNodeFormOpen);
    // Empties the register and closes the view by hand while the form is open. The form must
    // notice by itself, because an open form holds back the input of the rest of the tab.
    chainCount = 0;
    chainView = -1;
    Frame(2);
    EXPECT_FALSE(addNodeFormOpen);
    EXPECT_FALSE(ChainModalOpen());
}

TEST_F(ChainViewTest, DamagedFilesDrawWithinTheirSteps)
{
    // Parents naming later, missing or negative steps, seven dependants, a step
    // with four parents and more NODE blocks than a chain holds.
    std::string steps = "Hub Late:9 Gone:-3,77";
    for (int i = 0; i < 7; i++) steps += " D" + std::to_string(i) + ":0";
    steps += " Four:0,3,4,5,6";
    for (int i = 0; i < 20; i++) steps += " X" + std::to_string(i) + ":" + std::to_string(i + 5);
    OpenGraph(ChainBlock("Damaged", steps) + "CHAIN\nname=Empty\nENDCHAIN\n");
    Frame();
    ASSERT_EQ(chains[0].nodeCount, CHAIN_NODE_MAX);
    EXPECT_EQ(StepAt("Late").y, 502) << "a later parent places it as any other: under D6";
    EXPECT_EQ(StepAt("Gone").y, 282) << "a parent that is no step is dropped";
    EXPECT_EQ(StepAt("Four").y, 502) << "under its first four parents only";
    EXPECT_EQ(chains[0].nodes[10].parentCount, 4);
    for (int i = 0; i < 10; i++) Wheel(500, 400, -1);
    EXPECT_GT(chainGraphScroll, 0);
    for (int i = 0; i < 10; i++) Wheel(500, 400, 1);
    ClickStep("Hub", 138, 12);
    ASSERT_TRUE(ClickText("Branch"));
    // Hub and what its six listed dependants reach; D6 and what hangs only on it stay.
    std::string left;
    for (int i = 0; i < chains[0].nodeCount; i++) left += std::string(i ? " " : "") + chains[0].nodes[i].name;
    EXPECT_EQ(left, "Late Gone D6 X4 X10");

    // A chain without steps: listed, opened, and empty.
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_TRUE(FindText("0 / 0 completed"));
    ASSERT_TRUE(ClickText("Empty"));
    EXPECT_TRUE(FindText("0 / 0 completed"));
    EXPECT_EQ(CountText("Locked"), 0);
}

TEST_F(ChainViewTest, ACycleDrawsLockedAndDeletesAsOneBranch)
{
    // The depth rule pushes every step of a cycle to the step count: row 3.
    OpenGraph(ChainBlock("Loop", "Hen:1 Egg:0 Chick:1") + ChainBlock("Root", "R"));
    for (int i = 0; i < 10; i++) Wheel(500, 400, -1);
    ASSERT_TRUE(FindText("Hen") && FindText("Egg") && FindText("Chick"));
    EXPECT_EQ(CountText("Locked"), 3);
    EXPECT_EQ(StepAt("Hen").y, StepAt("Chick").y);
    EXPECT_EQ(StepAt("Hen").y + chainGraphScroll, 282 + 110 * 3);
    ClickStep("Hen", 138, 12);
    ASSERT_TRUE(ClickText("Branch"));
    EXPECT_EQ(chainCount, 1) << "the whole cycle and what hangs on it went";
    EXPECT_STREQ(chains[0].name, "Root");
}

TEST_F(ChainViewTest, AddingToAFullChainIsRefused)
{
    // A single line that fills the chain exactly, so there is no room for one more step.
    std::string steps = "S0";
    for (int i = 1; i < CHAIN_NODE_MAX; i++) steps += " S" + std::to_string(i) + ":" + std::to_string(i - 1);
    OpenGraph(ChainBlock("Full", steps));
    Frame();
    ClickStep("S0", 14, 50);
    // The form opens even on a full chain; the limit is checked when Create is pressed.
    ASSERT_TRUE(addNodeFormOpen);
    Type("More");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "This chain is full.");
    EXPECT_TRUE(addNodeFormOpen) << "a refusal leaves the form open";
    EXPECT_EQ(chains[0].nodeCount, CHAIN_NODE_MAX);
}

// ---- New Chain form ----

class ChainFormTest : public ChainViewTest {
protected:
    void OpenForm()
    {
        // Opens with the three default chains, so a chain created in these tests gets index 3.
        Open();
        ASSERT_TRUE(ClickText("+ New Chain"));
        ASSERT_TRUE(chain_create);
        // The form grows while it opens. Its positions have to be settled before they are read and
        // clicked.
        Frame(12);  // grown in
    }
    void TypeField(const char* label, const char* text)
    {
        Vector2 l = At(label);
        Click(l.x, l.y + 24);  // the field lies under its caption
        // An empty text only moves the focus to the field, which one test uses.
        Type(text);
        Frame();
    }
};

// Names at their full length stay clear of the controls beside them: the list's
// ">", the graph's "< Back", a staged step's "Remove"; the name box shows its end.
TEST_F(ChainFormTest, LongNamesStayClearOfTheirButtons)
{
    // 63 characters is the longest name a chain keeps, and W is a wide letter.
    const std::string longName(63, 'W');
    Open(ChainBlock(longName.c_str(), "S"));
    // Finds a text by its beginning, since a shortened name no longer matches the full one. It
    // searches from the last record backwards, so a form drawn over the list is found before the
    // list beneath it.
    auto drawnFrom = [&](const std::string& start) -> const DrawRecord* {
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = HeadlessDrawCount() - 1; i >= 0; i--)
            if (r[i].kind == DRAW_TEXT && std::string(r[i].text).rfind(start, 0) == 0) return &r[i];
        return nullptr;
    };
    const DrawRecord* row = drawnFrom("WWW");
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->rect.x + MeasureText(row->text, 16), 200 + 632) << "clear of the list's >";
    ASSERT_TRUE(ClickText(">"));
    ASSERT_EQ(chainView, 0);
    Frame();
    const DrawRecord* heading = drawnFrom("WWW");
    ASSERT_NE(heading, nullptr);
    EXPECT_LE(heading->rect.x + MeasureText(heading->text, 20), 200 + 572) << "clear of < Back";

    chainView = -1;
    Frame();
    ASSERT_TRUE(ClickText("+ New Chain"));
    Frame(12);
    TypeField("Step Name", longName.c_str());
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    Frame();
    const DrawRecord* staged = drawnFrom("1. WWW");
    ASSERT_NE(staged, nullptr);
    EXPECT_LE(staged->rect.x + MeasureText(staged->text, 13), 662) << "clear of Remove";

    Click(400, 73);  // the chain name box
    // Four times 15 letters plus "end" make 63 characters, which fills the name exactly; with
    // more, the ending would be cut off and the check below would fail.
    for (int i = 0; i < 4; i++) {
        Type("NNNNNNNNNNNNNNN");  // at most 16 characters a frame
        Frame();
    }
    Type("end");
    Frame();
    const DrawRecord* box = drawnFrom("NNN");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->text).substr(std::string(box->text).size() - 3), "end") << "the box shows the end, where the caret is";
}

TEST_F(ChainFormTest, StagingThreeStepsFromLevelFive)
{
    OpenForm();
    EXPECT_TRUE(FindText("New Chain Quest"));
    EXPECT_TRUE(FindText("Lv 5"));
    // Each pass types a fresh name, because adding a step clears the field for the next one.
    for (const char* step : {"First", "Second", "Third"}) {
        TypeField("Step Name", step);
        ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    }
    ASSERT_EQ(stagedCount, 3);
    // Each new step is proposed four levels above the previous one: 5, 9, 13, and 17 is already
    // shown for a fourth.
    EXPECT_EQ(staged[0].lvl, 5);
    EXPECT_EQ(staged[1].lvl, 9);
    EXPECT_EQ(staged[2].lvl, 13);
    Frame();
    EXPECT_TRUE(FindText("Lv 17"));
    EXPECT_TRUE(FindText("Steps: 3"));
    EXPECT_TRUE(FindText("3. Third"));
    // The reward was never typed; it comes from the level table written in Open.
    EXPECT_GT(staged[1].xp, 0) << "the proposal for the level at staging";
    Picture("chain_create_form");

    // The chain name box, then Create.
    Click(400, 73);
    Type("The Lost Heir");
    Frame();
    ASSERT_TRUE(ClickText("Create Chain"));
    EXPECT_STREQ(NotifMessage(), "Chain 'The Lost Heir' created!");
    EXPECT_FALSE(chain_create);
    ASSERT_EQ(chainCount, 4);
    EXPECT_EQ(chains[3].nodeCount, 3);
    // The staged steps become a line, so the third has the second, index 1, as its parent.
    EXPECT_EQ(chains[3].nodes[2].parents[0], 1);
    EXPECT_NE(ChainFile().find("CHAIN\nname=The Lost Heir\nNODE\nname=First\n"), std::string::npos);
    EXPECT_EQ(stagedCount, 0) << "reset after a create";
    Frame();
    EXPECT_TRUE(FindText("The Lost Heir")) << "listed";
}

TEST_F(ChainFormTest, RefusalsKeepTheFormAndItsContents)
{
    OpenForm();
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    EXPECT_STREQ(NotifMessage(), "Please enter a step name.");
    // Both the name and the steps are missing here. The name is checked first, so its message is
    // the one shown.
    ASSERT_TRUE(ClickText("Create Chain"));
    EXPECT_STREQ(NotifMessage(), "Please enter a chain name.");
    Click(400, 73);
    Type("Named");
    Frame();
    ASSERT_TRUE(ClickText("Create Chain"));
    EXPECT_STREQ(NotifMessage(), "Add at least one step.");
    EXPECT_TRUE(chain_create);

    TypeField("Step Name", "Only");
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    // Only the count is raised, which reaches the limit without staging every step. It goes back
    // to 1 below, before the next creation is tried with the one real step.
    stagedCount = CHAIN_NODE_MAX;
    TypeField("Step Name", "Extra");
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    EXPECT_STREQ(NotifMessage(), "Chain is full.");
    EXPECT_EQ(stagedCount, CHAIN_NODE_MAX);
    stagedCount = 1;

    int before = chainCount;
    // The same shortcut for the register: the count claims that it is full during one click and is
    // then restored.
    chainCount = CHAIN_MAX;
    ASSERT_TRUE(ClickText("Create Chain"));
    EXPECT_STREQ(NotifMessage(), "Chain register is full.");
    chainCount = before;
    // After the refusal the form is still open with the typed name, so the player loses nothing.
    EXPECT_TRUE(chain_create);
    EXPECT_STREQ(tbChainName.text, "Named");
}

TEST_F(ChainFormTest, RemoveCancelAndEscapeKeepStagedStepsUntilTheNextOpening)
{
    OpenForm();
    for (const char* step : {"One", "Two", "Three"}) {
        TypeField("Step Name", step);
        ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    }
    Frame();
    // Counted from 0, so this is the button in the second row. Removing a step closes the gap, and
    // "Three" takes its place and number.
    Vector2 remove = At("Remove", 1);  // "Two"
    Click(remove.x, remove.y);
    ASSERT_EQ(stagedCount, 2);
    EXPECT_STREQ(staged[1].name, "Three");
    Frame();
    EXPECT_TRUE(FindText("2. Three"));

    // Puts the pointer on the button beneath the form. It must keep its dim colour there, as it
    // takes no input while the form is open.
    MouseTo(530, 547);  // "+ New Chain" under the form is not live
    Frame();
    const DrawRecord* button = FindText("+ New Chain");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->color.r, Q_TDIM.r);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(chain_create);
    // Closing the form and clearing it are separate: the steps are dropped by the next opening and
    // not by Escape.
    EXPECT_EQ(stagedCount, 2) << "closing keeps the staged steps";
    ASSERT_TRUE(ClickText("+ New Chain"));
    EXPECT_EQ(stagedCount, 0) << "opening again clears them";
    Frame(12);
    ASSERT_TRUE(ClickText("Cancel"));
    EXPECT_FALSE(chain_create);
}

TEST_F(ChainFormTest, RewardFieldsTakeDigitsAndClampWhenParsed)
{
    OpenForm();
    TypeField("Step Name", "Rich");
    TypeField("CP Reward", "");
    // Select all by erasing, then a number past the 32-bit range.
    for (int i = 0; i < 8; i++) Press(KEY_BACKSPACE);
    // The x is not accepted and the digits around it join up. The field holds them as text, so the
    // limit is applied when the step is staged.
    Type("99999x99999999999");
    Frame();
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    ASSERT_EQ(stagedCount, 1);
    EXPECT_EQ(staged[0].cp, INT_MAX);
}

TEST_F(ChainFormTest, TheStagedListScrollsToTheNewestStep)
{
    OpenForm();
    for (const char* step : {"S1", "S2", "S3", "S4", "S5"}) {
        TypeField("Step Name", step);
        ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    }
    Frame();
    // Adding a step scrolls the list to its end, so the third to fifth steps are the three that
    // show.
    EXPECT_TRUE(FindText("5. S5"));
    EXPECT_TRUE(FindText("3. S3"));
    EXPECT_FALSE(FindText("1. S1")) << "three rows show; the list is scrolled";
    const DrawRecord* last = FindText("5. S5");
    ASSERT_NE(last, nullptr);
    // The text is 13 high, so its lower edge has to stay above the buttons.
    EXPECT_LT(last->rect.y + 13, 554) << "above the Create Chain row";
    MouseTo(400, 500);
    // Turning the wheel upwards over the list brings back the first step and moves the last one
    // out of sight.
    HeadlessSetWheel(3);
    Frame();
    Frame();
    EXPECT_TRUE(FindText("1. S1"));
    EXPECT_FALSE(FindText("5. S5"));
}

TEST_F(ChainFormTest, TabCyclesTheStepFieldsAndLeavesTheNameBox)
{
    OpenForm();
    // Puts the focus in the chain's name box, which is not part of the Tab cycle.
    Click(400, 73);
    Type("Heir");
    Frame();
    Press(KEY_TAB);  // focus 1: the description
    Type("Told");
    Frame();
    // From field 1 the three presses go to 2, 3 and round to 0, so the cycle has four fields.
    Press(KEY_TAB);
    Press(KEY_TAB);
    Press(KEY_TAB);  // back to the step name
    Type("Step");
    Frame();
    // The name box lost the focus at the first Tab; otherwise "Told" and "Step" would have been
    // added to "Heir".
    EXPECT_STREQ(tbChainName.text, "Heir");
    EXPECT_TRUE(FindText("Told"));
    EXPECT_TRUE(FindText("Step"));
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    ASSERT_EQ(stagedCount, 1);
    EXPECT_STREQ(staged[0].name, "Step");
    EXPECT_STREQ(staged[0].desc, "Told");
}

// Every field of a staged step filled, an item picked: all of it is staged.
TEST_F(ChainFormTest, EveryStepFieldIsStaged)
{
    OpenForm();
    Click(400, 73);
    Type("The Lost Heir");
    Frame();
    TypeField("Step Name", "First");
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    TypeField("Step Name", "Second");
    TypeField("Description", "Past the mill");
    ASSERT_TRUE(PickItem("Herb"));
    TypeField("XP Reward", "5");
    MouseTo(300, 573);  // over "Create Chain"
    Frame();
    Picture("chain_create_filled");
    ASSERT_TRUE(ClickText("+ Add Step to Chain"));
    ASSERT_EQ(stagedCount, 2);
    EXPECT_STREQ(staged[1].name, "Second");
    EXPECT_STREQ(staged[1].desc, "Past the mill");
    EXPECT_EQ(staged[1].lvl, 9);
    EXPECT_EQ(staged[1].rewards.rewardCount, 1);
    EXPECT_STREQ(staged[1].rewards.rewardName[0], "Herb");
    EXPECT_EQ(staged[1].rewards.rewardAmt[0], 1);
    EXPECT_EQ(staged[0].rewards.rewardCount, 0);
    Frame();
    EXPECT_TRUE(FindText("(none)")) << "the item row is emptied after staging";
}

// The add-step form with every field filled and an item picked.
TEST_F(ChainViewTest, AddStepFormEveryFieldReachesTheStep)
{
    OpenGraph(ChainBlock("Road", "A B:0"));
    Frame();
    ClickStep("A", 14, 50);
    ASSERT_TRUE(addNodeFormOpen);
    Frame();
    Type("Detour");
    Frame();
    Vector2 d = At("Description");
    Click(d.x, d.y + 24);
    Type("Round the hill");
    Frame();
    const DrawRecord* level = FindText("LEVEL");
    ASSERT_NE(level, nullptr);
    Click(level->rect.x + 32 + 14, level->rect.y + 16 + 12);  // its "+": level 10
    ASSERT_TRUE(PickItem("Herb"));
    Vector2 c = At("Create");
    MouseTo(c.x, c.y);
    Frame();
    Picture("chain_add_filled");
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_FALSE(addNodeFormOpen);
    ASSERT_EQ(chains[0].nodeCount, 3);
    const ChainNode& s = chains[0].nodes[2];
    EXPECT_STREQ(s.name, "Detour");
    EXPECT_STREQ(s.desc, "Round the hill");
    EXPECT_EQ(s.lvl, 10);
    EXPECT_EQ(s.parentCount, 1);
    EXPECT_EQ(s.rewards.rewardCount, 1);
    EXPECT_STREQ(s.rewards.rewardName[0], "Herb");
}

TEST_F(ChainFormTest, EscapeClosesThePickerFirst)
{
    OpenForm();
    ASSERT_TRUE(ClickText("Pick..."));
    Frame();
    ASSERT_TRUE(itemPickerOpen);
    // One press closes one layer. The picker lies on top and uses up the key, so the form with its
    // contents is still there until the second press.
    Press(KEY_ESCAPE);
    EXPECT_FALSE(itemPickerOpen);
    EXPECT_TRUE(chain_create);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(chain_create);
}

}  // namespace
