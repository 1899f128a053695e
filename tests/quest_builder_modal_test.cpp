// The quest builder modal and its overlays through the real shell, headless.
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "tab_quests.h"
#include "quest_gen.h"
#include "world.h"
#include "tab_gear.h"

namespace {

// One need for each level from 0 to 100: 1000, 2000 and so on up to 101000. All are positive and
// the player starts with 0 XP, so start-up converts nothing and the level asked for stays.
std::string LevelsText()
{
    std::string s;
    for (int i = 0; i <= 100; i++) s += std::to_string(1000 * (i + 1)) + "\n";
    return s;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Drives the builder with clicks at canvas positions and keys, then looks at three places: the
// builder's globals, the text drawn in the last frame and the files. StartShell and OpenFromTab
// are separate so that a test can reopen the builder without a restart.
class BuilderModalTest : public ShellTest {
protected:
    // The Quests tab, then "+ New Quest"; the builder is up when this returns.
    void OpenBuilder(int level = 12)
    {
        // Files a test wants loaded must be written before this call, because it starts the shell.
        StartShell(level);
        OpenFromTab();
    }
    // Brings the shell up on the Quests tab at the given level, which decides the builder's
    // starting level and which difficulties are unlocked. The level and player files come first,
    // since Start reads them.
    void StartShell(int level = 12)
    {
        WriteFile("levels/levels.txt", LevelsText());
        WriteFile("saves/player_stats.txt", std::to_string(level) + " 0 0");
        // The search, sort, scroll and dialog flags are globals that outlive a test in the same
        // process. A leftover search could hide quests, and an open dialog could take the clicks.
        questSearch[0] = '\0';
        questSort = 0;
        quest_scroll = 0;
        questSearchFocus = 0;
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        Start();
        LoadQuestLevelXP();  // read once a process: an earlier test may have had no table
        Frame();
        // Sidebar rows are 46 pixels apart, so the tab's index gives the row's height, and 9 more
        // pixels put the click inside the row.
        Click(60, 128 + 46 * TAB_QUESTS + 9);  // the sidebar row
        ASSERT_EQ(activeTab, TAB_QUESTS);
        Frame();
    }
    // Expects the Quests tab to be on screen. A failed ASSERT leaves this helper only, and the
    // calling test goes on to its next line.
    void OpenFromTab()
    {
        ASSERT_TRUE(ClickText("+ New Quest"));
        ASSERT_TRUE(quest_create);
        ASSERT_NE(FindText("New Quest - Build From Parameters"), nullptr);
    }
    void TearDown() override
    {
        // These dialogs are cleared before the base class takes the shell down, so a test that
        // stopped halfway leaves none of them open for the next.
        chain_create = addNodeFormOpen = tree_create = treeAddOpen = false;
        ShellTest::TearDown();
    }
    std::string Toast() const { return NotifMessage(); }
    // Clicks the middle of a rectangle, so the constants below can be the full bounds of each
    // control.
    void ClickRect(Rectangle r) { Click(r.x + r.width / 2, r.y + r.height / 2); }
    // The pointer is moved first because the wheel acts on what lies under it. A negative move
    // scrolls down.
    void Wheel(float x, float y, float move)
    {
        MouseTo(x, y);
        HeadlessSetWheel(move);
        Frame();
    }
    // Typed sixteen characters a frame, as many as a frame queues.
    void TypeSlowly(const char* text)
    {
        char chunk[17];
        // A text of 20 characters goes in as 16 and 4. The copy into the 17-byte buffer cuts each
        // chunk at 16, and each gets its own frame so that the queue is emptied before the next.
        for (size_t at = 0; at < strlen(text); at += 16) {
            safe_strncpy(chunk, text + at, sizeof chunk);
            Type(chunk);
            Frame();
        }
        // One more frame, so the drawn text shows the finished field. With an empty text this is
        // all that happens.
        Frame();
    }
    // Clicks the field and types into it.
    void TypeInto(Rectangle field, const char* text)
    {
        ClickRect(field);
        TypeSlowly(text);
    }
    // Steps the objective type until its label is shown.
    void SelectType(const char* label)
    {
        // The bound keeps a label that does not exist from clicking forever; the ASSERT after the
        // loop then reports it.
        for (int i = 0; i < genQuestTypeDefCount && strcmp(QBCurrentType()->label, label) != 0; i++)
            Click(514, 327);  // ">"
        ASSERT_STREQ(QBCurrentType()->label, label);
    }
    // The last drawing of a text in the last frame: a grid cell is drawn after
    // the form and the context panel.
    const DrawRecord* Last(const char* text) const
    {
        // FindText returns the n-th match and nullptr after the last one, so the match left when
        // the loop ends is the one drawn last.
        const DrawRecord* found = nullptr;
        for (int n = 0; const DrawRecord* r = FindText(text, n); n++) found = r;
        return found;
    }
    // A grid cell's label drawn in the last frame (labels sit 8 pixels into their
    // cells, which start at x 126, 342 and 558).
    const DrawRecord* Cell(const char* text) const
    {
        // The same text may also stand in the form, the context panel or a header. The three
        // column positions and the limit of y 200 single out the grid: 126 + 8, 342 + 8 and 558 +
        // 8 give 134, 350 and 566.
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            if (r[i].kind != DRAW_TEXT || strcmp(r[i].text, text) != 0 || r[i].rect.y < 200) continue;
            if (r[i].rect.x == 134 || r[i].rect.x == 350 || r[i].rect.x == 566) return &r[i];
        }
        return nullptr;
    }
    bool ClickCell(const char* text)
    {
        // Works on the last drawn frame, so a cell that is filtered out or scrolled away gives
        // false and no click is sent.
        const DrawRecord* r = Cell(text);
        if (!r) return false;
        Click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
        return true;
    }
    // The text must be the field's own buffer and not a copy. Its length sets the number of
    // presses, and the same pointer is read again afterwards to see that it is empty. The field
    // keeps the focus, so a test can type straight on.
    void ClearField(Rectangle field, const char* text)
    {
        ClickRect(field);
        for (size_t i = strlen(text); i > 0; i--) Press(KEY_BACKSPACE);
        ASSERT_STREQ(text, "");
    }
    void Shot(const char* name) { Picture(name); }
    // A drawn rectangle or rounded rectangle with exactly these bounds.
    bool DrawnAt(Rectangle want, int kind = -1) const
    {
        // The bounds are compared exactly. With the default kind of -1 any kind of drawing counts.
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            if (kind >= 0 && r[i].kind != kind) continue;
            if (r[i].rect.x == want.x && r[i].rect.y == want.y && r[i].rect.width == want.width &&
                r[i].rect.height == want.height)
                return true;
        }
        return false;
    }
};


// Places on the canvas (the form unscrolled).
constexpr Rectangle NAME_FIELD = {98, 78, 430, 32};
constexpr Rectangle CP_FIELD = {98, 256, 209, 30};
constexpr Rectangle XP_FIELD = {319, 256, 209, 30};
constexpr Rectangle AMOUNT_FIELD = {319, 374, 209, 28};
// The custom text shares its row with the amount and "Choose...". Which of them is there depends
// on the objective type, so select the type before using one of these rectangles.
constexpr Rectangle CUSTOM_FIELD = {98, 374, 430, 30};
constexpr Rectangle LEVEL_DOWN = {98, 140, 32, 28};
constexpr Rectangle LEVEL_UP = {136, 140, 32, 28};
constexpr Rectangle ADD_OBJECTIVE = {98, 416, 430, 30};
constexpr Rectangle CHOOSE = {217, 374, 90, 28};
constexpr Rectangle CREATE = {98, 552, 346, 38};
constexpr Rectangle CANCEL = {456, 552, 346, 38};
constexpr Rectangle CLOSE_CROSS = {780, 10, 30, 30};
constexpr Rectangle TITLE_PICK = {726, 115, 64, 24};
constexpr Rectangle GIVER_PICK = {726, 143, 64, 24};
constexpr Rectangle LOC_PICK = {726, 190, 64, 24};
constexpr Rectangle TITLE_NEXT = {584, 115, 24, 24};
constexpr Rectangle TITLE_PREV = {556, 115, 24, 24};
// The buttons are 79 wide with gaps of 8, hence 87 a step: index 3 starts at 98 + 261 = 359. The
// index is also the difficulty's number in qb_diff.
Rectangle Difficulty(int i) { return Rectangle{(float)(98 + 87 * i), 196, 79, 28}; }
// Staged rows are 28 high and start at 472, so row 1 has its button at y 502. This holds for the
// unscrolled form; scrolled tests take the offset off themselves.
Rectangle StagedRemove(int i) { return Rectangle{468, (float)(472 + 28 * i + 2), 54, 22}; }

// Target picker
constexpr Rectangle T_SEARCH = {126, 124, 648, 30};
constexpr Rectangle T_NEW = {126, 166, 564, 30};
constexpr Rectangle T_ADD = {698, 166, 76, 30};
constexpr Rectangle T_CLOSE = {752, 76, 30, 30};
// Title picker
constexpr Rectangle TI_PREV = {206, 129, 26, 28};
constexpr Rectangle TI_NEXT = {450, 129, 26, 28};
constexpr Rectangle TI_NONE = {678, 129, 96, 28};
constexpr Rectangle TI_SEARCH = {126, 169, 648, 30};
constexpr Rectangle TI_CLOSE = {752, 81, 30, 30};
// Faction picker
constexpr Rectangle F_NONE = {126, 129, 112, 28};
constexpr Rectangle F_SEARCH = {126, 169, 648, 30};
constexpr Rectangle F_NEW = {126, 211, 564, 30};
constexpr Rectangle F_ADD = {698, 211, 76, 30};
constexpr Rectangle F_CLOSE = {752, 81, 30, 30};
// Giver picker
constexpr Rectangle G_SEARCH = {126, 119, 648, 30};
constexpr Rectangle G_NEW = {126, 159, 564, 30};
constexpr Rectangle G_ADD = {698, 159, 76, 30};
// Shared by the giver and the location picker, whose crosses lie in the same place.
constexpr Rectangle GL_CLOSE = {752, 71, 30, 30};
// Location picker
constexpr Rectangle L_PREV = {186, 119, 26, 28};
constexpr Rectangle L_NEXT = {392, 119, 26, 28};
constexpr Rectangle L_NEW_REGION = {654, 119, 120, 28};
constexpr Rectangle L_SEARCH = {126, 157, 648, 30};
constexpr Rectangle L_NEW = {126, 197, 564, 30};
constexpr Rectangle L_ADD = {698, 197, 76, 30};
// Region dialog
constexpr Rectangle R_NAME = {156, 112, 588, 30};
// These two lie one row below the region's name. Both pickers and this dialog have their own "Add"
// button, so the prefix of a constant has to match the overlay that is open.
constexpr Rectangle R_LOC = {156, 172, 504, 30};
constexpr Rectangle R_ADD = {668, 172, 76, 30};
constexpr Rectangle R_CREATE = {156, 512, 288, 34};
constexpr Rectangle R_CANCEL = {456, 512, 288, 34};
constexpr Rectangle R_CLOSE = {722, 46, 30, 30};

// raylib's Color is a plain C struct without ==, so all four channels are compared here.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

int CountCI(const std::string& text, const char* line)
{
    // Lines equal to line ignoring case.
    int n = 0;
    size_t at = 0;
    // The <= lets the loop look at a last line without a line break. For "a\n" it visits "a" and
    // then an empty line at the end, and stops when the start has moved past the size.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        // A carriage return is dropped so that a line counts the same with either kind of line
        // end.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (TextEqualsCI(l.c_str(), line)) n++;
        at = end + 1;
    }
    return n;
}

}  // namespace

// Each screen once, as a picture when MORVANTH_PICTURES names a folder.
TEST_F(BuilderModalTest, Pictures)
{
    OpenBuilder();
    Frame();
    Shot("builder_top");
    // More than the form can scroll, so it stops at its limit. The matching move below brings it
    // back, because the clicks after it use unscrolled positions.
    Wheel(300, 300, -10);
    Shot("builder_bottom");
    Wheel(300, 300, 10);
    Click(262, 388);  // "Choose..."
    Frame();
    ASSERT_NE(FindText("Choose Target"), nullptr);
    Shot("target_picker");
    Click(767, 91);  // its close cross
    Click(758, 127);
    Frame();
    ASSERT_NE(FindText("Choose Quest Giver Title"), nullptr);
    Shot("title_picker");
    Click(767, 96);
    Click(758, 155);
    Frame();
    ASSERT_NE(FindText("Choose Quest Giver (NPC)"), nullptr);
    Shot("giver_picker");
    Click(767, 86);
    Click(758, 202);
    Frame();
    ASSERT_NE(FindText("Choose Location"), nullptr);
    Shot("location_picker");
    Click(714, 133);  // "+ New Region"
    Frame();
    ASSERT_NE(FindText("Create Region"), nullptr);
    Shot("region_dialog");
    // Closing the region dialog returns to the location picker, so a second cross has to be
    // clicked before the form can be used again.
    Click(737, 61);
    Click(767, 86);
    Click(758, 285);
    Frame();
    ASSERT_NE(FindText("Choose Faction"), nullptr);
    Shot("faction_picker");
    ASSERT_TRUE(ClickCell("Merchants"));
    // Four objectives are the most a quest takes, which gives the longest form and the scroll
    // limit of 212.
    for (int i = 0; i < 4; i++) ClickRect(ADD_OBJECTIVE);
    Wheel(300, 300, -20);
    // Slot 0's ">" lies below the four staged rows of 28 pixels, and the form is scrolled by 212,
    // so the height works out as 469.
    Click(120 + 95 + 10, 472 + 28 * 4 + 68 + 16 + 13 - 212);  // slot 0 ">"
    EXPECT_STRNE(qb_ritems[0], "");
    ASSERT_TRUE(quest_create);
    Frame();
    Shot("builder_staged_bottom");
}

// ---- Opening and closing ----------------------------------------------------------------

TEST_F(BuilderModalTest, TheOpeningClickPressesNothingAndEveryCloseDiscards)
{
    StartShell();
    const int before = questCount;
    // Taken before the builder is opened and compared after each way of closing, so any write by a
    // discarded quest shows up.
    const std::string journal = ReadFile("saves/quest_save.txt");
    enum How { BY_CANCEL, BY_CROSS, BY_ESCAPE };
    // Escape first: after it the builder reopens without its frame having closed.
    for (How how : {BY_ESCAPE, BY_CANCEL, BY_CROSS, BY_ESCAPE}) {
        SCOPED_TRACE(how);
        // The check for an empty message right after the opening click needs a clean start.
        ResetNotif();
        // On a spot where "+ New Quest" and "Create Quest" overlap.
        Click(300, 560);
        ASSERT_TRUE(quest_create);
        EXPECT_STREQ(NotifMessage(), "") << "the opening click created or refused a quest";
        ASSERT_NE(FindText("New Quest - Build From Parameters"), nullptr);
        EXPECT_NE(FindText("CONTEXT"), nullptr);
        ClickRect(ADD_OBJECTIVE);
        // Something is staged on purpose, so that closing has work to throw away.
        ASSERT_EQ(qb_stagedCount, 1);
        if (how == BY_CANCEL) ClickRect(CANCEL);
        else if (how == BY_CROSS) ClickRect(CLOSE_CROSS);
        else Press(KEY_ESCAPE);
        EXPECT_FALSE(quest_create);
        EXPECT_EQ(questCount, before);
        EXPECT_EQ(ReadFile("saves/quest_save.txt"), journal);
        EXPECT_EQ(FindText("New Quest - Build From Parameters"), nullptr);
        EXPECT_NE(FindText("+ New Quest"), nullptr);
    }
}

TEST_F(BuilderModalTest, EscapeClosesTheWholeBuilderFromEveryOverlayAndReopeningStartsClean)
{
    OpenBuilder();
    // The flag points at the global that tells whether the overlay is open, so one loop can serve
    // all five overlays.
    struct Case { const char* name; Rectangle opener; bool* flag; };
    const Case cases[] = {
        {"target", CHOOSE, &qb_targetPickerOpen},
        {"title", TITLE_PICK, &qb_titlePickerOpen},
        {"giver", GIVER_PICK, &qb_giverPickerOpen},
        {"location", LOC_PICK, &qb_locPickerOpen},
        {"region", LOC_PICK, &qb_regionCreateOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRect(c.opener);
        // The region dialog is reached through the location picker, so it takes a second click.
        if (c.flag == &qb_regionCreateOpen) ClickRect(L_NEW_REGION);
        ASSERT_TRUE(*c.flag);
        // Leaves text behind where the overlay has a focused field, so the checks after reopening
        // can tell whether old text or focus was carried over.
        Type("abc");
        Frame(2);
        // One Escape ends the builder as a whole. It does not step back from the overlay to the
        // form, nor from the region dialog to the location picker.
        Press(KEY_ESCAPE);
        EXPECT_FALSE(quest_create);
        OpenFromTab();
        // Opening resets the state: no overlay is up, the texts are empty and no field of a former
        // overlay would take the keys.
        EXPECT_FALSE(QBAnyOverlayOpen());
        EXPECT_STREQ(qb_targetSearch, "");
        EXPECT_STREQ(qb_pickSearch, "");
        EXPECT_STREQ(qb_newRegionName, "");
        EXPECT_FALSE(qb_newRegionNameFocus || qb_pickSearchFocus || qb_targetSearchFocus);
    }
}

// ---- Fields -------------------------------------------------------------------------------

TEST_F(BuilderModalTest, ClickingAFieldFocusesOnlyItAndTypingFillsItToItsWidth)
{
    OpenBuilder();
    Frame();
    ClickRect(NAME_FIELD);
    EXPECT_TRUE(qb_nameFocus);
    // The quest name refuses '~' although the player's name takes it, so the two fields do not
    // share one range of characters.
    TypeSlowly("Wolf Hunt~");
    EXPECT_STREQ(qb_name, "Wolf Hunt") << "'~' is refused";
    EXPECT_NE(FindText("Wolf Hunt"), nullptr);

    ClickRect(CP_FIELD);
    EXPECT_FALSE(qb_nameFocus);
    EXPECT_TRUE(qb_cpFocus);
    // The field starts with a suggested reward. 20 presses are more than the 15 digits it can
    // hold, and presses on an empty field do nothing.
    for (int i = 0; i < 20; i++) Press(KEY_BACKSPACE);
    TypeSlowly("7a8");
    EXPECT_STREQ(qb_cp, "78") << "digits only";
    // 2 digits are there and 18 more are typed, but the field stops at 15. It does not check the
    // value here; that happens when the quest is built.
    TypeSlowly("123456789012345678");
    EXPECT_EQ(strlen(qb_cp), 15u);

    ClickRect(XP_FIELD);
    EXPECT_FALSE(qb_cpFocus);
    ClickRect(AMOUNT_FIELD);
    EXPECT_TRUE(qb_amountFocus);
    EXPECT_FALSE(qb_xpFocus);
    // The suggested amount is still in the field, so the last character is what shows that 'x' was
    // refused and '9' taken.
    TypeSlowly("x9");
    EXPECT_EQ(qb_amount[strlen(qb_amount) - 1], '9');

    // The widths: name 63, description 299, custom text 127, picker texts 47.
    std::string longText(310, 'n');
    // 310 characters are more than the widest field, 299, can take, so the same text tests each
    // width.
    ClickRect(NAME_FIELD);
    TypeSlowly(longText.c_str());
    EXPECT_EQ(strlen(qb_name), 63u);
    ClickRect(Rectangle{98, 496, 430, 36});  // the description with nothing staged
    EXPECT_TRUE(qb_descFocus);
    TypeSlowly(longText.c_str());
    EXPECT_EQ(strlen(qb_desc), 299u);
    SelectType("Custom");
    ClickRect(CUSTOM_FIELD);
    EXPECT_TRUE(qb_customTextFocus);
    TypeSlowly(longText.c_str());
    EXPECT_EQ(strlen(qb_customText), 127u);
    // This spot lies inside the custom text field, which takes the place of the button for this
    // type.
    ClickRect(CHOOSE);  // no "Choose..." on a custom objective: nothing opens
    EXPECT_FALSE(qb_targetPickerOpen);
    SelectType("Kill");
    ClickRect(CHOOSE);
    ClickRect(T_NEW);
    EXPECT_TRUE(qb_newTargetFocus);
    TypeSlowly(longText.c_str());
    EXPECT_EQ(strlen(qb_newTargetName), 47u);
}

TEST_F(BuilderModalTest, LevelStepsAndDifficultyButtons)
{
    // At level 22 Elite is unlocked and Legendary, from level 35, is not, so both kinds of button
    // can be tested without a restart.
    OpenBuilder(22);
    ASSERT_EQ(qb_level, 22);
    ClickRect(Difficulty(3));
    ASSERT_EQ(qb_diff, 3);
    Frame();
    EXPECT_TRUE(SameColor(FindText("Elite")->color, DifficultyColor(3)));
    EXPECT_TRUE(SameColor(FindText("Legendary")->color, Q_TDARK)) << "locked at 22";
    EXPECT_TRUE(SameColor(FindText("Easy")->color, C_MUTED));

    ClickRect(Difficulty(4));
    EXPECT_EQ(Toast(), "Legendary unlocks at level 35.");
    // A refused click must leave the former choice in place.
    EXPECT_EQ(qb_diff, 3);

    // A level step suggests new rewards over typed ones.
    ClickRect(CP_FIELD);
    TypeSlowly("999999999");
    // Shift makes the step 10. Going from 22 to 12 passes below Elite's level, so the difficulty
    // has to fall back to one that is allowed.
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    ClickRect(LEVEL_DOWN);
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    EXPECT_EQ(qb_level, 12);
    EXPECT_EQ(qb_diff, 2) << "Elite no longer unlocked: Hard";
    // The typed reward must be gone and a positive suggestion must stand in its place, since a
    // reward depends on level and difficulty.
    EXPECT_EQ(strstr(qb_cp, "999999999"), nullptr);
    EXPECT_GT(ParseIntOr(qb_cp, 0, 1 << 30, 0), 0);
    Frame();
    EXPECT_NE(FindText("Lv 12"), nullptr);

    ClickRect(LEVEL_UP);
    EXPECT_EQ(qb_level, 13);
    HeadlessSetKey(KEY_RIGHT_SHIFT, true);
    // Ten steps of 10 from 13 would reach 113, so the level is held at 100.
    for (int i = 0; i < 10; i++) ClickRect(LEVEL_UP);
    HeadlessSetKey(KEY_RIGHT_SHIFT, false);
    EXPECT_EQ(qb_level, 100);
    // 97 single steps lead from 100 to 3, below the level 5 that Normal needs, so difficulty 0 is
    // left.
    for (int i = 0; i < 97; i++) ClickRect(LEVEL_DOWN);
    EXPECT_EQ(qb_level, 3);
    EXPECT_EQ(qb_diff, 0);
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    // 3 - 10 would be negative, so the level stops at 0.
    ClickRect(LEVEL_DOWN);
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    EXPECT_EQ(qb_level, 0);
    EXPECT_EQ(qb_diff, 0);
    ClickRect(Difficulty(1));
    EXPECT_EQ(Toast(), "Normal unlocks at level 5.");
}

// ---- Objectives ---------------------------------------------------------------------------

TEST_F(BuilderModalTest, StagingRemovingAndTheRefusals)
{
    OpenBuilder();
    SelectType("Kill");
    ClickRect(AMOUNT_FIELD);
    for (int i = 0; i < 4; i++) Press(KEY_BACKSPACE);
    TypeSlowly("6");
    // Copied because adding the objective changes qb_target to the next proposal.
    const std::string first = qb_target;
    ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 1);
    EXPECT_STREQ(qb_staged[0].type, "Kill");
    EXPECT_EQ(qb_staged[0].target, first);
    EXPECT_EQ(qb_staged[0].amount, 6);
    // A fresh proposal follows each added objective, so adding twice in a row does not stage the
    // same target again.
    EXPECT_NE(std::string(qb_target), first) << "the next mob is proposed";
    Frame();
    const DrawRecord* count = FindText("Objectives: 1 / 4");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(SameColor(count->color, C_GREEN_L));
    EXPECT_NE(FindText(("Kill 6 " + first).c_str()), nullptr);

    // While an overlay is open the form does nothing.
    ClickRect(TITLE_PICK);
    ASSERT_TRUE(qb_titlePickerOpen);
    // The button lies under the open overlay. The click must not reach it, and the same click
    // works once the overlay is closed.
    ClickRect(ADD_OBJECTIVE);
    EXPECT_EQ(qb_stagedCount, 1);
    ClickRect(TI_CLOSE);
    EXPECT_FALSE(qb_titlePickerOpen);
    ClickRect(ADD_OBJECTIVE);
    EXPECT_EQ(qb_stagedCount, 2);

    SelectType("Boss");
    Frame();
    EXPECT_EQ(FindText("Amount"), nullptr) << "no amount for a boss";
    ClickRect(ADD_OBJECTIVE);
    EXPECT_STREQ(qb_staged[2].type, "Boss");
    // A boss has no amount field, so the 6 typed for the kill objective must not leak into it.
    EXPECT_EQ(qb_staged[2].amount, 1);

    SelectType("Custom");
    // A custom objective consists of its text alone, so an empty text is refused and nothing is
    // staged.
    ClickRect(ADD_OBJECTIVE);
    EXPECT_EQ(Toast(), "Write the objective text first.");
    EXPECT_EQ(qb_stagedCount, 3);
    ClickRect(CUSTOM_FIELD);
    TypeSlowly("Light the three beacons");
    ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 4);
    EXPECT_STREQ(qb_staged[3].custom, "Light the three beacons");
    EXPECT_STREQ(qb_customText, "");
    // Typed into the field that is still focused. With text present the refusal can only come from
    // the limit of four.
    TypeSlowly("more");
    ClickRect(ADD_OBJECTIVE);
    EXPECT_EQ(Toast(), "Max 4 objectives.");
    EXPECT_EQ(qb_stagedCount, 4);

    // Removing the second moves the later ones up.
    const std::string third = qb_staged[2].target;
    // Row 1 goes, and rows 2 and 3 become 1 and 2. The array has no gaps, so the index of a row on
    // screen is also its index in qb_staged.
    ClickRect(StagedRemove(1));
    ASSERT_EQ(qb_stagedCount, 3);
    EXPECT_EQ(std::string(qb_staged[1].target), third);
    EXPECT_STREQ(qb_staged[2].custom, "Light the three beacons");
}

TEST_F(BuilderModalTest, TheFormScrollsWithinItsLimitOnlyUnderTheMouse)
{
    OpenBuilder();
    Wheel(650, 300, -20);  // over the context panel
    EXPECT_EQ(qb_formScroll, 0.0f);
    // Taken while the pointer is outside the form, as the base for counting the three extra
    // steppers that appear under the pointer.
    int outside = CountText("<");
    Wheel(300, 300, -20);
    EXPECT_EQ(qb_formScroll, 100.0f);
    EXPECT_EQ(qb_formMaxScroll, 100.0f);
    EXPECT_EQ(CountText("<"), outside + 3) << "the item slots' steppers show under the mouse only";
    Wheel(300, 300, 1);
    // One notch back from the limit: 100 - 36 is 64.
    EXPECT_EQ(qb_formScroll, 64.0f) << "36 pixels a notch";
    Wheel(300, 300, 20);
    EXPECT_EQ(qb_formScroll, 0.0f);
    for (int i = 0; i < 4; i++) ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 4);
    Wheel(300, 300, -20);
    // Each staged row adds 28 pixels: 100 + 4 * 28 is 212.
    EXPECT_EQ(qb_formScroll, 212.0f);
    // The thumb at the bottom of its track.
    float t = 484.0f * 484.0f / (212.0f + 484.0f);
    // The thumb is to its track as the view is to the whole content: 484 * 484 / 696 is about
    // 336.6. At the end of the scroll range its lower edge meets the end of the track at y 540.
    EXPECT_TRUE(DrawnAt(Rectangle{535, 56 + 484 - t, 4, t}, DRAW_ROUNDED));
    // Removing rows lowers the limit and the offset with it.
    float y = 472 + 28 * 3 + 2 - 212;
    // The button of the fourth row, at 472 + 84 + 2 = 558, appears at 346 after scrolling by 212.
    Click(495, y + 11);
    EXPECT_EQ(qb_stagedCount, 3);
    Frame();
    // With three rows the limit is 100 + 84 = 184. An offset left at 212 would show empty space
    // below the form.
    EXPECT_EQ(qb_formScroll, 184.0f);
    // An open overlay keeps the wheel from the form.
    Wheel(300, 300, 20);
    ClickRect(TITLE_PICK);
    Wheel(300, 300, -20);
    EXPECT_EQ(qb_formScroll, 0.0f);
}

TEST_F(BuilderModalTest, ItemRewardSlotsStepAndReachTheQuest)
{
    OpenBuilder();
    Wheel(300, 300, -20);
    ASSERT_EQ(qb_formScroll, 100.0f);
    const int g = GearDatabaseCount();
    // The steppers run through the gear names first and the generator's items after them. Either
    // source may be empty, so the ends of the list are worked out from whichever has entries.
    const std::string firstChoice = g > 0 ? GearDatabaseName(0) : genItems.entries[0];
    const std::string lastChoice = genItems.count > 0 ? genItems.entries[genItems.count - 1] : GearDatabaseName(g - 1);
    const float y = 472 + 68 + 16 - 100;             // the slot boxes' top, scrolled
    Click(120 + 95 + 10, y + 13);                    // slot 0 ">"
    EXPECT_EQ(std::string(qb_ritems[0]), firstChoice);
    // Slots are 143 pixels apart. An empty slot counts as a place before the first choice and
    // after the last, so "<" on it gives the last entry.
    Click(120 + 143 - 12, y + 13);                   // slot 1 "<"
    EXPECT_EQ(std::string(qb_ritems[1]), lastChoice);
    // One step back and one forward have to return to the same choice.
    Click(120 + 143 - 12, y + 13);
    Click(120 + 143 + 105, y + 13);
    EXPECT_EQ(std::string(qb_ritems[1]), lastChoice);
    EXPECT_STREQ(qb_ritems[2], "");
    Frame();
    EXPECT_GE(CountText("(none)"), 1);

    // Back to the top, since the constants for the buttons used next assume the unscrolled form.
    Wheel(300, 300, 20);
    ClickRect(ADD_OBJECTIVE);
    ClickRect(CREATE);
    ASSERT_FALSE(quest_create);
    // A new quest is appended, so it is the last in the array. The empty third slot must not
    // become a reward, which leaves two.
    const Quest& q = quests[questCount - 1];
    ASSERT_EQ(q.rewards.rewardCount, 2);
    EXPECT_EQ(std::string(q.rewards.rewardName[0]), firstChoice);
    EXPECT_EQ(std::string(q.rewards.rewardName[1]), lastChoice);
}

// ---- Target picker ---------------------------------------------------------------------------

TEST_F(BuilderModalTest, TargetPickerSearchesSelectsAndAddsToTheTypesList)
{
    OpenBuilder();
    SelectType("Kill");
    ClickRect(CHOOSE);
    ASSERT_TRUE(qb_targetPickerOpen);
    EXPECT_NE(FindText("Choose Target"), nullptr);
    EXPECT_FALSE(qb_amountFocus || qb_nameFocus);

    // The search matches anywhere in a name and ignores case: "OBL" is in the middle of "Goblin".
    TypeInto(T_SEARCH, "OBL");
    EXPECT_NE(Cell("Goblin"), nullptr) << "found in any case";
    EXPECT_EQ(Cell("Wolf"), nullptr);
    TypeSlowly("zzz");
    EXPECT_NE(FindText("No matches."), nullptr);
    // Six characters have been typed by now, three in each step.
    for (int i = 0; i < 6; i++) Press(KEY_BACKSPACE);
    ASSERT_STREQ(qb_targetSearch, "");

    // Clicking an entry selects it and closes.
    ASSERT_TRUE(ClickCell("Wolf"));
    EXPECT_FALSE(qb_targetPickerOpen);
    EXPECT_STREQ(qb_target, "Wolf");
    // Name and index are kept side by side and must agree, because the list marks its selected
    // cell and the form goes on from there.
    EXPECT_STREQ(genMobs.entries[qb_targetIdx], "Wolf");

    // "Choose..." opens afresh: empty search, top of the list, the choice marked.
    ClickRect(CHOOSE);
    EXPECT_STREQ(qb_targetSearch, "");
    Frame();
    EXPECT_TRUE(SameColor(Cell("Wolf")->color, C_GOLD_L));

    struct Case { const char* typed; const char* toast; };
    const Case refusals[] = {
        {"", "Enter a name first."},
        {"   ", "Enter a name first."},
        {"#Hidden", "Could not add that entry."},
    };
    // Compared after each refusal, so a refused name must leave the list file as it was.
    const std::string mobs = ReadFile("quests/mobs.txt");
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.typed);
        ClickRect(T_NEW);
        TypeSlowly(c.typed);
        // A name beginning with '#' would be read back as a comment line, so it is refused before
        // it gets into the list.
        ClickRect(T_ADD);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(ReadFile("quests/mobs.txt"), mobs);
        EXPECT_TRUE(qb_targetPickerOpen);
        // Empties the field for the next row, since a refusal leaves the typed text in place.
        ClearField(T_NEW, qb_newTargetName);
    }

    // A name the list has in another case: the existing entry is selected.
    ClickRect(T_NEW);
    TypeSlowly("goblin");
    ClickRect(T_ADD);
    EXPECT_EQ(Toast(), "Added to the list.");
    EXPECT_STREQ(qb_target, "Goblin");
    // The file must still hold one goblin. Finding the name in the list counts as success and
    // selects the entry with its own spelling.
    EXPECT_EQ(CountCI(ReadFile("quests/mobs.txt"), "goblin"), 1);
    EXPECT_STREQ(qb_newTargetName, "");
    EXPECT_FALSE(qb_newTargetFocus);
    EXPECT_TRUE(qb_targetPickerOpen) << "an addition leaves the picker open";

    // A new one lands in the file at once and is selected.
    ClickRect(T_NEW);
    // The blanks around the name are trimmed before it is stored and selected.
    TypeSlowly("  Cave Troll ");
    ClickRect(T_ADD);
    EXPECT_EQ(Toast(), "Added to the list.");
    EXPECT_STREQ(qb_target, "Cave Troll");
    EXPECT_STREQ(genMobs.entries[qb_targetIdx], "Cave Troll");
    EXPECT_EQ(CountCI(ReadFile("quests/mobs.txt"), "Cave Troll"), 1);
    Frame();
    EXPECT_TRUE(SameColor(Cell("Cave Troll")->color, C_GOLD_L));
    ClickRect(T_CLOSE);
    EXPECT_FALSE(qb_targetPickerOpen);
    EXPECT_STREQ(qb_target, "Cave Troll");
}

TEST_F(BuilderModalTest, DefendAddsAnNpcAndSelectsItInTheCombinedList)
{
    OpenBuilder();
    SelectType("Defend");
    Frame();
    EXPECT_NE(FindText("Hours"), nullptr);
    ClickRect(CHOOSE);
    ASSERT_TRUE(qb_targetPickerOpen);
    // Taken before the addition, as the border in the combined list: locations come first and the
    // NPC names follow.
    const int locations = genLocations.count;
    ClickRect(T_NEW);
    TypeSlowly("Sir Osric");
    ClickRect(T_ADD);
    EXPECT_EQ(Toast(), "Added to the list.");
    // A defend target may be a place or a person, but a typed one is stored with the NPC names and
    // not with the locations.
    EXPECT_TRUE(Has(ReadFile("quests/npc_names.txt"), "Sir Osric\n"));
    EXPECT_FALSE(Has(ReadFile("quests/locations.txt"), "Sir Osric"));
    EXPECT_STREQ(qb_target, "Sir Osric");
    // The index is into locations-then-names, not into the names alone.
    const GenList* combined = PoolList(GEN_DEFEND_COMBINED);
    // Checked with ASSERT because the next line reads the entry at this index.
    ASSERT_LT(qb_targetIdx, combined->count);
    EXPECT_STREQ(combined->entries[qb_targetIdx], "Sir Osric");
    EXPECT_GE(qb_targetIdx, locations);
    Frame();
    EXPECT_TRUE(SameColor(Cell("Sir Osric")->color, C_GOLD_L));
    ClickRect(T_CLOSE);
    ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 1);
    EXPECT_STREQ(qb_staged[0].type, "Defend");
    EXPECT_STREQ(qb_staged[0].target, "Sir Osric");
}

TEST_F(BuilderModalTest, TargetPickerOverAFullListScrollsToItsEndAndRefusesMore)
{
    std::string mobs = "# Morvanth Quest Generator - Mobs\n";
    char name[32];
    // Fills the list to its last slot. The first line is a comment and does not count, so the
    // number of entries is exactly the maximum.
    for (int i = 0; i < GEN_LIST_MAX; i++) {
        snprintf(name, sizeof name, "Mob %04d\n", i);
        mobs += name;
    }
    WriteFile("quests/mobs.txt", mobs);
    OpenBuilder();
    SelectType("Kill");
    ASSERT_EQ(genMobs.count, GEN_LIST_MAX);
    ClickRect(CHOOSE);
    Wheel(450, 400, -1000);
    // The division is done in integers and rounds up to whole rows of three: 7 entries give (7 +
    // 2) / 3 = 3 rows. The scroll limit is the height of all rows less the 292 pixels of the view.
    const float rows = (GEN_LIST_MAX + 2) / 3;
    EXPECT_EQ(qb_targetPickerScroll, rows * 28 - 292);
    EXPECT_NE(Cell("Mob 2047"), nullptr);
    EXPECT_EQ(Cell("Mob 0000"), nullptr);
    // No cell is drawn outside the visibility band.
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        if (r[i].kind == DRAW_TEXT && strncmp(r[i].text, "Mob ", 4) == 0) {
            // A label sits 6 pixels below the top of its cell, so the 6 is taken off to compare
            // the cell's own position with the band.
            EXPECT_TRUE(r[i].rect.y - 6 >= 198 && r[i].rect.y - 6 <= 518) << r[i].text << " at " << r[i].rect.y;
        }
    }

    // The list has no slot left, so the addition must fail both in memory and on disk.
    ClickRect(T_NEW);
    TypeSlowly("Extra Mob");
    ClickRect(T_ADD);
    EXPECT_EQ(Toast(), "Could not add that entry.");
    EXPECT_FALSE(Has(ReadFile("quests/mobs.txt"), "Extra Mob"));
    Wheel(450, 400, 1000);
    EXPECT_EQ(qb_targetPickerScroll, 0.0f);
}

// ---- Title picker ------------------------------------------------------------------------------

TEST_F(BuilderModalTest, TitlePickerPoolsSearchAndAThemedTitleOutsideAllTitles)
{
    // Two known titles make up the pool of all titles, so the first and the last one can be named
    // in the steps below.
    WriteFile("quests/npc_titles.txt", "# Morvanth NPC Titles\nCaptain\nGuard\n");
    OpenBuilder();
    ClickRect(TITLE_PICK);
    ASSERT_TRUE(qb_titlePickerOpen);
    Frame();
    EXPECT_TRUE(SameColor(Last("All Titles")->color, C_MUTED));
    EXPECT_NE(Cell("Captain"), nullptr);

    // Steps on until the pool is found, at most once round. The ASSERT after it reports a pool
    // that does not exist.
    for (int i = 0; i < WORLD_TITLE_POOLS && strcmp(WorldTitlePoolName(qb_titleFilter), "Magic") != 0; i++)
        ClickRect(TI_NEXT);
    ASSERT_STREQ(WorldTitlePoolName(qb_titleFilter), "Magic");
    EXPECT_TRUE(SameColor(Last("Magic")->color, C_GOLD_L));
    TypeInto(TI_SEARCH, "sage");
    EXPECT_NE(Cell("Moon Sage"), nullptr);
    EXPECT_EQ(Cell("Captain"), nullptr);
    ASSERT_TRUE(ClickCell("Moon Sage"));
    EXPECT_FALSE(qb_titlePickerOpen);
    EXPECT_STREQ(qb_titleName, "Moon Sage");
    // The index counts within the list of all titles. A title from a themed pool that is not in
    // that list is kept by name alone, with -1 as its index.
    EXPECT_EQ(qb_titleIdx, -1) << "not in All Titles";
    EXPECT_NE(FindText("Moon Sage"), nullptr) << "shown in the context panel";

    // The title steps then start from "no title".
    ClickRect(TITLE_NEXT);
    // From -1 the next step gives entry 0, "Captain". The step back from -1 gives the last entry,
    // "Guard".
    EXPECT_STREQ(qb_titleName, "Captain");
    EXPECT_EQ(qb_titleIdx, 0);
    ClickRect(TITLE_PICK);
    // The "Magic" pool and the search "sage" are still set, so the cell is on screen at once. The
    // target picker behaves differently and opens with an empty search.
    ASSERT_TRUE(ClickCell("Moon Sage")) << "the pool and search stay while the builder is open";
    ClickRect(TITLE_PREV);
    EXPECT_STREQ(qb_titleName, "Guard") << "from no title back to the last";

    // The pool steps wrap both ways.
    ClickRect(TITLE_PICK);
    ClearField(TI_SEARCH, qb_titleSearch);
    const int at = qb_titleFilter;
    // As many steps back as there are pools must end where they began, whatever pool that was.
    for (int i = 0; i < WORLD_TITLE_POOLS; i++) ClickRect(TI_PREV);
    EXPECT_EQ(qb_titleFilter, at);

    ClickRect(TI_NONE);
    EXPECT_FALSE(qb_titlePickerOpen);
    EXPECT_STREQ(qb_titleName, "");
    EXPECT_EQ(qb_titleIdx, -1);
    Frame();
    EXPECT_NE(FindText("(no title)"), nullptr);
}

TEST_F(BuilderModalTest, TitlePickerOverAnEmptyPool)
{
    // A file with its comment line alone gives a pool without entries, so the picker has no first
    // entry to fall back on.
    WriteFile("quests/npc_titles.txt", "# Morvanth NPC Titles\n");
    OpenBuilder();
    ClickRect(TITLE_PICK);
    Frame();
    EXPECT_NE(FindText("This title pool is empty."), nullptr);
    // A click here must not pick an entry that does not exist: the picker stays open and the title
    // stays empty.
    ClickRect(Rectangle{126, 227, 208, 22});  // where a first cell would be
    EXPECT_TRUE(qb_titlePickerOpen);
    EXPECT_STREQ(qb_titleName, "");
}

// ---- Faction picker ----------------------------------------------------------------------------

TEST_F(BuilderModalTest, FactionPickerChoosesAddsAndRefuses)
{
    OpenBuilder();
    Frame();
    const DrawRecord* faction = FindText("FACTION");
    ASSERT_NE(faction, nullptr);
    // The height is taken from the drawn caption, and the arrows lie 15 pixels below it.
    const float arrows = faction->rect.y + 15;
    Click(758, arrows + 12);  // its "Pick..."
    ASSERT_TRUE(qb_factionPickerOpen);
    EXPECT_NE(FindText("Choose Faction"), nullptr);

    TypeInto(F_SEARCH, "MAG");
    EXPECT_NE(Cell("Mages"), nullptr);
    EXPECT_EQ(Cell("Kingdom"), nullptr);
    ASSERT_TRUE(ClickCell("Mages"));
    EXPECT_FALSE(qb_factionPickerOpen);
    EXPECT_STREQ(WorldFactionName(qb_factionIdx), "Mages");
    Frame();
    // The picker is closed, so the last drawing of the name is the one in the context panel.
    EXPECT_TRUE(SameColor(Last("Mages")->color, Q_GPALE)) << "in the context panel";

    Click(758, arrows + 12);
    const std::string factions = ReadFile("quests/factions.txt");
    struct Case { const char* typed; const char* toast; };
    const Case refusals[] = {
        {"", "Enter a faction name first."},
        {"  ", "Enter a faction name first."},
        {"#Hidden", "Could not add that faction."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.typed);
        ClickRect(F_NEW);
        TypeSlowly(c.typed);
        ClickRect(F_ADD);
        // The empty name has its own message, while a name starting with '#' gets the general one,
        // as it could not be read back from the file.
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(ReadFile("quests/factions.txt"), factions);
        ClearField(F_NEW, qb_newFactionName);
    }

    ClickRect(F_NEW);
    TypeSlowly("kingdom");
    ClickRect(F_ADD);
    // A name already there in another case is selected and nothing is written. This picker tells
    // the two outcomes apart in its message.
    EXPECT_EQ(Toast(), "Existing faction selected.");
    EXPECT_STREQ(WorldFactionName(qb_factionIdx), "Kingdom");
    EXPECT_EQ(ReadFile("quests/factions.txt"), factions);

    TypeInto(F_SEARCH, "zz");
    // The search and a scroll offset are set beforehand. Adding has to reset both, or the new
    // faction would be hidden by a search it does not match.
    qb_factionPickerScroll = 5;
    ClickRect(F_NEW);
    TypeSlowly("River Wardens");
    ClickRect(F_ADD);
    EXPECT_EQ(Toast(), "Faction added and selected.");
    EXPECT_STREQ(WorldFactionName(qb_factionIdx), "River Wardens");
    EXPECT_TRUE(Has(ReadFile("quests/factions.txt"), "River Wardens\n"));
    EXPECT_STREQ(qb_newFactionName, "");
    EXPECT_STREQ(qb_factionSearch, "");
    EXPECT_EQ(qb_factionPickerScroll, 0.0f);
    EXPECT_TRUE(qb_factionPickerOpen);
    Frame();
    EXPECT_TRUE(SameColor(Cell("River Wardens")->color, C_GOLD_L));
    // The "None" button is marked while no faction is chosen, so it must be plain now.
    EXPECT_TRUE(SameColor(Last("None")->color, C_MUTED));

    ClickRect(F_NONE);
    EXPECT_FALSE(qb_factionPickerOpen);
    // -1 stands for no faction.
    EXPECT_EQ(qb_factionIdx, -1);
}

// ---- Giver picker ---------------------------------------------------------------------------------

TEST_F(BuilderModalTest, GiverPickerChoosesAndAddsNpcNames)
{
    OpenBuilder();
    ClickRect(GIVER_PICK);
    ASSERT_TRUE(qb_giverPickerOpen);
    EXPECT_NE(FindText("Choose Quest Giver (NPC)"), nullptr);
    // The search has to match "Daria" in any case and leave out names without these letters.
    TypeInto(G_SEARCH, "DAR");
    EXPECT_NE(Cell("Daria"), nullptr);
    EXPECT_EQ(Cell("Brynn"), nullptr);
    ASSERT_TRUE(ClickCell("Daria"));
    EXPECT_FALSE(qb_giverPickerOpen);
    EXPECT_STREQ(qb_giverName, "Daria");

    ClickRect(GIVER_PICK);
    const std::string names = ReadFile("quests/npc_names.txt");
    // Nothing has been typed since the picker was opened again, so this tries the empty name.
    ClickRect(G_ADD);
    EXPECT_EQ(Toast(), "Enter a name first.");
    ClickRect(G_NEW);
    TypeSlowly("#Nobody");
    ClickRect(G_ADD);
    EXPECT_EQ(Toast(), "Could not add that NPC.");
    EXPECT_EQ(ReadFile("quests/npc_names.txt"), names);
    ClearField(G_NEW, qb_pickNew);

    // ClearField has left the focus in the field, so no click is needed before typing.
    TypeSlowly("Sir Osric");
    ClickRect(G_ADD);
    EXPECT_EQ(Toast(), "NPC added.");
    // An added NPC is selected at once, while the picker stays open for another choice.
    EXPECT_STREQ(qb_giverName, "Sir Osric");
    EXPECT_STREQ(qb_pickNew, "");
    EXPECT_TRUE(Has(ReadFile("quests/npc_names.txt"), "Sir Osric\n"));
    EXPECT_TRUE(qb_giverPickerOpen);
    // Makes sure that no search hides the new cell. On an empty search this clicks the field and
    // presses nothing.
    ClearField(G_SEARCH, qb_pickSearch);
    Frame();
    EXPECT_TRUE(SameColor(Cell("Sir Osric")->color, C_GOLD_L));
    ClickRect(GL_CLOSE);
    EXPECT_FALSE(qb_giverPickerOpen);
    EXPECT_STREQ(qb_giverName, "Sir Osric");
}

// ---- Location picker and region dialog -------------------------------------------------------

namespace {

// Two regions for the location tests. "castle" occurs in the name of a location in the first and
// in the name of the second region itself, so both ways of matching can be told apart.
const char* const testRegions =
    "# Morvanth World Regions\n"
    "REGION=Emberfall Plains\n"
    "locations=Emberfall Village,Old Mill,Old CASTLE Keep\n"
    "---\n"
    "REGION=Castlemoor\n"
    "locations=Bog,Fen\n"
    "---\n";

}  // namespace

TEST_F(BuilderModalTest, LocationPickerOpensFromTheCornerOfPickWithoutPressingAdd)
{
    OpenBuilder();
    ResetNotif();
    // The point lies in both buttons: "Pick..." covers x 726 to 790 and y 190 to 214, "Add" covers
    // x 698 to 774 and y 197 to 227.
    Click(770, 212);  // on "Pick..." where the picker's "Add" will lie
    EXPECT_TRUE(qb_locPickerOpen);
    // An "Add" pressed with an empty name would show a toast, so no message means that it was not
    // pressed. The next frame is checked as well, when the picker is on screen.
    EXPECT_STREQ(NotifMessage(), "");
    Frame();
    EXPECT_STREQ(NotifMessage(), "");
}

TEST_F(BuilderModalTest, LocationPickerSearchFindsNamesAndRegionNamesInAnyCase)
{
    WriteFile("quests/regions.txt", testRegions);
    WriteFile("quests/locations.txt", "# Morvanth Quest Generator - Locations\nCastle\nForest\n");
    OpenBuilder();
    ClickRect(LOC_PICK);
    // -1 is the filter for all regions, which shows global locations and those of each region
    // together.
    ASSERT_EQ(qb_locFilter, -1);
    Frame();
    EXPECT_NE(FindText("All Regions"), nullptr);
    TypeInto(L_SEARCH, "castle");
    // "Castle" and "Old CASTLE Keep" match by their own names. "Bog" and "Fen" match because their
    // region is Castlemoor.
    for (const char* shown : {"Castle", "Old CASTLE Keep", "Bog", "Fen"}) EXPECT_NE(Cell(shown), nullptr) << shown;
    for (const char* hidden : {"Forest", "Old Mill", "Emberfall Village"}) EXPECT_EQ(Cell(hidden), nullptr) << hidden;
    ClearField(L_SEARCH, qb_pickSearch);
    TypeSlowly("GLOBAL");
    EXPECT_NE(Cell("Forest"), nullptr) << "global ones match \"Global\"";
    EXPECT_EQ(Cell("Bog"), nullptr);

    // A cell sets the name and its region.
    ClearField(L_SEARCH, qb_pickSearch);
    ASSERT_TRUE(ClickCell("Fen"));
    EXPECT_FALSE(qb_locPickerOpen);
    EXPECT_STREQ(qb_locName, "Fen");
    // Choosing a cell sets name and region together, so that a place is not shown with the region
    // of an earlier choice.
    EXPECT_EQ(qb_locRegion, WorldFindRegion("Castlemoor"));
    Frame();
    EXPECT_NE(FindText("Region: Castlemoor"), nullptr);
}

TEST_F(BuilderModalTest, LocationFilterStepsAndAdditionsPerFilter)
{
    WriteFile("quests/regions.txt", testRegions);
    OpenBuilder();
    ClickRect(LOC_PICK);
    ClickRect(L_NEXT);
    // The filter goes round in the order -2 for global ones, -1 for all, then the regions from 0.
    // One step on from -1 is therefore region 0.
    EXPECT_EQ(qb_locFilter, 0);
    EXPECT_TRUE(SameColor(Last("Emberfall Plains")->color, C_GOLD_L));
    EXPECT_NE(FindText("New location for this region..."), nullptr);
    ClickRect(L_PREV);
    ClickRect(L_PREV);
    EXPECT_EQ(qb_locFilter, -2);
    EXPECT_NE(FindText("Global only"), nullptr);
    EXPECT_NE(FindText("New global location..."), nullptr);
    EXPECT_EQ(Cell("Old Mill"), nullptr) << "region locations are not global";
    ClickRect(L_PREV);
    EXPECT_EQ(qb_locFilter, WorldRegionCount() - 1) << "around to the last region";
    // Three steps lead from the last region over -2 and -1 back to 0.
    ClickRect(L_NEXT);
    ClickRect(L_NEXT);
    ClickRect(L_NEXT);
    ASSERT_EQ(qb_locFilter, 0);

    // 'Old Mill' is already in Emberfall Plains: selected, not doubled.
    const std::string regions = ReadFile("quests/regions.txt");
    ClickRect(L_NEW);
    TypeSlowly("old mill");
    ClickRect(L_ADD);
    EXPECT_EQ(Toast(), "Location added to the region.");
    EXPECT_STREQ(qb_locName, "Old Mill");
    EXPECT_EQ(qb_locRegion, 0);
    // Still three. The match ignores case, and the stored spelling "Old Mill" is what gets
    // selected.
    EXPECT_EQ(WorldPoolCount(0, POOL_LOCATIONS), 3);
    EXPECT_TRUE(SameColor(Cell("Old Mill")->color, C_GOLD_L));

    // Names that would not read back.
    struct Case { const char* typed; const char* toast; };
    // A region's locations stand on one line with commas between them, so "Mill, North" would come
    // back as two places. A name starting with '#' is refused as well.
    const Case refusals[] = {
        {"", "Enter a name first."},
        {"   ", "Enter a name first."},
        {"Mill, North", "Could not add that location."},
        {"#Secret", "Could not add that location."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.typed);
        ClickRect(L_NEW);
        TypeSlowly(c.typed);
        ClickRect(L_ADD);
        EXPECT_EQ(Toast(), c.toast);
        ClearField(L_NEW, qb_pickNew);
    }
    // One comparison after the loop covers all four refusals and the doubled name before them.
    EXPECT_EQ(ReadFile("quests/regions.txt"), regions);

    ClickRect(L_NEW);
    TypeSlowly("Willow Ford");
    ClickRect(L_ADD);
    EXPECT_EQ(Toast(), "Location added to the region.");
    EXPECT_STREQ(qb_locName, "Willow Ford");
    EXPECT_EQ(qb_locRegion, 0);
    EXPECT_TRUE(Has(ReadFile("quests/regions.txt"), "Willow Ford"));

    // A full region refuses the twenty-fifth.
    char name[32];
    // Fills the region directly through the registry, starting from what it already holds, so the
    // refusal at the limit is reached without clicking for each name.
    for (int i = WorldPoolCount(0, POOL_LOCATIONS); i < WORLD_POOL_MAX; i++) {
        snprintf(name, sizeof name, "Farm %d", i);
        ASSERT_TRUE(WorldAddLocation(0, name));
    }
    ClickRect(L_NEW);
    TypeSlowly("One Too Many");
    ClickRect(L_ADD);
    EXPECT_EQ(Toast(), "Could not add that location.");
    EXPECT_FALSE(Has(ReadFile("quests/regions.txt"), "One Too Many"));
    ClearField(L_NEW, qb_pickNew);

    // A global one goes to the generator list.
    ClickRect(L_PREV);
    // Two steps back from region 0 lead over -1 to -2, the filter for global locations.
    ClickRect(L_PREV);
    ASSERT_EQ(qb_locFilter, -2);
    ClickRect(L_NEW);
    TypeSlowly("Hidden Glade");
    ClickRect(L_ADD);
    EXPECT_EQ(Toast(), "Location added.");
    EXPECT_STREQ(qb_locName, "Hidden Glade");
    // -1 as the region marks a global location. Such a place is stored in the generator's list and
    // not in the region file.
    EXPECT_EQ(qb_locRegion, -1);
    EXPECT_TRUE(Has(ReadFile("quests/locations.txt"), "Hidden Glade\n"));
    EXPECT_TRUE(qb_locPickerOpen);
    ClickRect(GL_CLOSE);
    Frame();
    EXPECT_NE(FindText("Region: Global"), nullptr);
}

TEST_F(BuilderModalTest, RegionDialogBuildsARegionAndReturnsToTheLocationPicker)
{
    WriteFile("quests/regions.txt", testRegions);
    OpenBuilder();
    ClickRect(LOC_PICK);
    // A search is left behind on purpose, so the return from the dialog can be seen to open the
    // picker with an empty one.
    TypeInto(L_SEARCH, "fen");
    ClickRect(L_NEW_REGION);
    ASSERT_TRUE(qb_regionCreateOpen);
    EXPECT_FALSE(qb_locPickerOpen);
    EXPECT_TRUE(qb_newRegionNameFocus) << "the name field takes the keys";
    Frame();
    EXPECT_NE(FindText("Add several locations for this region."), nullptr);
    EXPECT_NE(FindText("LOCATIONS  0 / 24"), nullptr);

    // Cancel goes back to a fresh location picker.
    ClickRect(R_CANCEL);
    EXPECT_TRUE(qb_locPickerOpen);
    EXPECT_STREQ(qb_pickSearch, "");
    ClickRect(L_NEW_REGION);

    // The checks run in order, first the name and then the locations, so each press below meets
    // the next refusal.
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Enter a region name.");
    // The name of an existing region in lower case. It gets past the first check, and the clash is
    // reported only once the dialog has locations.
    TypeSlowly("castlemoor");
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Add at least one location.");
    ClickRect(R_ADD);
    EXPECT_EQ(Toast(), "Enter a location first.");

    char name[32];
    ClickRect(R_LOC);
    // One click on the field serves the whole loop, since adding empties the field and keeps it
    // focused. Without the kept focus the second name would go nowhere.
    for (int i = 1; i <= QB_REGION_LOCATIONS; i++) {
        snprintf(name, sizeof name, "Spot %d", i);
        TypeSlowly(name);
        ClickRect(R_ADD);
        ASSERT_EQ(qb_newRegionLocationCount, i);
        ASSERT_TRUE(qb_newRegionLocFocus) << "the field stays focused";
        ASSERT_STREQ(qb_newRegionLoc, "");
        // Tried partway through, while there is still room, so that these refusals cannot be
        // mistaken for the one about the limit.
        if (i == 3) {
            TypeSlowly("SPOT 2");
            ClickRect(R_ADD);
            // "SPOT 2" clashes with "Spot 2", so the comparison ignores case here too.
            EXPECT_EQ(Toast(), "That location is already in the new region.");
            EXPECT_EQ(qb_newRegionLocationCount, 3);
            ClearField(R_LOC, qb_newRegionLoc);
            TypeSlowly("North, South");
            ClickRect(R_ADD);
            EXPECT_EQ(Toast(), "Could not add that location.");
            EXPECT_EQ(qb_newRegionLocationCount, 3);
            ClearField(R_LOC, qb_newRegionLoc);
        }
    }
    TypeSlowly("Spot 25");
    ClickRect(R_ADD);
    EXPECT_EQ(Toast(), "This region has reached its location limit.");
    EXPECT_EQ(qb_newRegionLocationCount, QB_REGION_LOCATIONS);
    ClearField(R_LOC, qb_newRegionLoc);
    Frame();
    EXPECT_NE(FindText("LOCATIONS  24 / 24"), nullptr);
    Shot("region_dialog_full");

    // The list scrolls to its end; "Remove" takes a row out.
    Wheel(450, 300, -100);
    // 24 rows of 34 pixels are 816, less the 252 of the view: 564.
    EXPECT_EQ(qb_newRegionScroll, 24.0f * 34 - 252);
    // Back to the top, so that the second row is at the height used for the click below.
    Wheel(450, 300, 100);
    Click(701, 220 + 34 + 2 + 11);  // the second row's "Remove"
    ASSERT_EQ(qb_newRegionLocationCount, 23);
    // The later rows move up and keep their order, so "Spot 3" takes the place of "Spot 2".
    EXPECT_STREQ(qb_newRegionLocations[1], "Spot 3");

    const std::string regions = ReadFile("quests/regions.txt");
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "A region with that name already exists.");
    EXPECT_EQ(ReadFile("quests/regions.txt"), regions);
    ClearField(R_NAME, qb_newRegionName);
    // A comma is refused in a region's name as well as in a location's.
    TypeSlowly("Mist, Vale");
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Could not create the region.");
    EXPECT_EQ(ReadFile("quests/regions.txt"), regions);
    ClearField(R_NAME, qb_newRegionName);

    TypeSlowly("Mistvale");
    const int before = WorldRegionCount();
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Region created with 23 locations.");
    ASSERT_EQ(WorldRegionCount(), before + 1);
    const int region = WorldFindRegion("Mistvale");
    ASSERT_GE(region, 0);
    EXPECT_EQ(WorldPoolCount(region, POOL_LOCATIONS), 23);
    EXPECT_FALSE(qb_regionCreateOpen);
    EXPECT_TRUE(qb_locPickerOpen);
    // Success opens the picker already filtered to the new region, with its first location chosen,
    // so the new places are in view without searching.
    EXPECT_EQ(qb_locFilter, region);
    EXPECT_EQ(qb_locRegion, region);
    EXPECT_STREQ(qb_locName, "Spot 1");
    Frame();
    EXPECT_TRUE(SameColor(Cell("Spot 1")->color, C_GOLD_L));
    EXPECT_NE(FindText("Mistvale"), nullptr);
    ClickRect(GL_CLOSE);
    Frame();
    EXPECT_NE(FindText("Region: Mistvale"), nullptr);

    // On disk at once, and read back after a restart.
    Stop();
    // Starting again reads the registry from disk, so the region found now comes from the file and
    // not from what the first run held.
    Start();
    const int again = WorldFindRegion("Mistvale");
    ASSERT_GE(again, 0);
    EXPECT_EQ(WorldPoolCount(again, POOL_LOCATIONS), 23);
    EXPECT_STREQ(WorldPoolItem(again, POOL_LOCATIONS, 0), "Spot 1");
}

TEST_F(BuilderModalTest, RegionDialogCloseCrossReturnsToThePicker)
{
    OpenBuilder();
    ClickRect(LOC_PICK);
    ClickRect(L_NEW_REGION);
    TypeSlowly("Nowhere");
    // The cross discards the typed name just as Cancel does and leads back to the picker, not to
    // the form.
    ClickRect(R_CLOSE);
    EXPECT_FALSE(qb_regionCreateOpen);
    EXPECT_TRUE(qb_locPickerOpen);
    EXPECT_LT(WorldFindRegion("Nowhere"), 0);
}

// ---- The whole way --------------------------------------------------------------------------------

TEST_F(BuilderModalTest, AQuestBuiltFromEveryPickerReachesTheListAndTheJournalFile)
{
    // Known regions make region 0 "Emberfall Plains", which the finished quest is expected to
    // carry.
    WriteFile("quests/regions.txt", testRegions);
    OpenBuilder();

    // Target: the picker's "Wolf".
    SelectType("Kill");
    ClickRect(CHOOSE);
    ASSERT_TRUE(ClickCell("Wolf"));
    ASSERT_STREQ(qb_target, "Wolf");
    ClickRect(AMOUNT_FIELD);
    // The amount starts with a suggestion, so it is emptied first. Otherwise the 6 would be added
    // behind the old digits.
    ClearField(AMOUNT_FIELD, qb_amount);
    TypeSlowly("6");
    ClickRect(ADD_OBJECTIVE);
    SelectType("Collect");
    ClickRect(CHOOSE);
    ASSERT_TRUE(ClickCell("Herb"));
    ClickRect(AMOUNT_FIELD);
    ClearField(AMOUNT_FIELD, qb_amount);
    TypeSlowly("4");
    ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 2);

    // Title from the military pool.
    ClickRect(TITLE_PICK);
    ClickRect(TI_NEXT);
    // One step on from all titles is the military pool.
    ASSERT_EQ(qb_titleFilter, TITLES_MILITARY);
    // Taken from the registry, so the test does not depend on which title comes first in the pool.
    const std::string title = WorldTitlePoolEntry(TITLES_MILITARY, 0);
    ASSERT_FALSE(title.empty());
    ASSERT_TRUE(ClickCell(title.c_str()));
    ASSERT_EQ(std::string(qb_titleName), title);

    // A faction added on the way.
    Frame();
    // The middle of the faction's "Pick..." button: 15 pixels from the caption to the button row
    // and 12 to half its height.
    const float factionPick = FindText("FACTION")->rect.y + 15 + 12;
    Click(758, factionPick);
    ClickRect(F_NEW);
    TypeSlowly("River Wardens");
    ClickRect(F_ADD);
    ASSERT_EQ(Toast(), "Faction added and selected.");
    ClickRect(F_CLOSE);

    // Giver and a location added to a region.
    ClickRect(GIVER_PICK);
    ASSERT_TRUE(ClickCell("Brynn"));
    ClickRect(LOC_PICK);
    ClickRect(L_NEXT);
    ASSERT_EQ(qb_locFilter, 0);
    ClickRect(L_NEW);
    TypeSlowly("Willow Ford");
    ClickRect(L_ADD);
    ASSERT_EQ(Toast(), "Location added to the region.");
    // Adding has already selected the place but leaves the picker open. Clicking the cell selects
    // it again and closes the picker, which the form needs before it takes clicks.
    ASSERT_TRUE(ClickCell("Willow Ford"));
    ASSERT_FALSE(qb_locPickerOpen);

    ClickRect(NAME_FIELD);
    TypeSlowly("Wolves at the Ford");
    const int before = questCount;
    ClickRect(CREATE);
    EXPECT_FALSE(quest_create);
    ASSERT_EQ(questCount, before + 1);
    EXPECT_EQ(Toast(), "Quest created: Wolves at the Ford");
    const Quest& q = quests[questCount - 1];
    EXPECT_STREQ(q.name, "Wolves at the Ford");
    // Title and name are joined with a blank into one giver.
    EXPECT_EQ(std::string(q.giver), title + " Brynn");
    EXPECT_STREQ(q.loc, "Willow Ford");
    EXPECT_STREQ(q.region, "Emberfall Plains");
    EXPECT_STREQ(q.faction, "River Wardens");
    ASSERT_EQ(q.objs, 2);
    EXPECT_STREQ(q.objectives[0].type, "Kill");
    EXPECT_STREQ(q.objectives[0].target, "Wolf");
    EXPECT_EQ(q.objectives[0].amount, 6);
    EXPECT_STREQ(q.objectives[1].target, "Herb");
    EXPECT_EQ(q.objectives[1].amount, 4);
    // The description was left alone, so it has to contain the objectives in the order they were
    // staged.
    EXPECT_TRUE(Has(q.desc, "Kill 6 Wolf  +  Collect 4 Herb")) << q.desc;
    Frame();
    EXPECT_NE(FindText("Wolves at the Ford"), nullptr) << "in the quest list";

    const std::string journal = ReadFile("saves/quest_save.txt");
    // The journal is read right after the creation, so the quest must have been saved without
    // waiting for the shutdown. The objectives are numbered from 0 in their keys: o0g holds the
    // first target.
    for (const std::string& line : {std::string("name=Wolves at the Ford\n"), "giver=" + title + " Brynn\n",
                                    std::string("loc=Willow Ford\n"), std::string("region=Emberfall Plains\n"),
                                    std::string("faction=River Wardens\n"), std::string("o0g=Wolf\n"),
                                    std::string("o1g=Herb\n")})
        EXPECT_TRUE(Has(journal, line)) << line;

    // What was added on the way is still there after a restart.
    Stop();
    Start();
    bool found = false;
    // The registry is searched by name, since the place of an entry after a reload does not matter
    // here.
    for (int i = 0; i < WorldFactionCount(); i++) found |= strcmp(WorldFactionName(i), "River Wardens") == 0;
    EXPECT_TRUE(found);
    const int plains = WorldFindRegion("Emberfall Plains");
    found = false;
    for (int i = 0; i < WorldPoolCount(plains, POOL_LOCATIONS); i++)
        found |= strcmp(WorldPoolItem(plains, POOL_LOCATIONS, i), "Willow Ford") == 0;
    EXPECT_TRUE(found);
    found = false;
    for (int i = 0; i < questCount; i++) found |= strcmp(quests[i].name, "Wolves at the Ford") == 0;
    EXPECT_TRUE(found);
}

TEST_F(BuilderModalTest, CreateRefusesWithoutObjectivesAndOnAFullJournal)
{
    OpenBuilder();
    ClickRect(CREATE);
    EXPECT_EQ(Toast(), "Add at least one objective.");
    EXPECT_TRUE(quest_create);
    ClickRect(ADD_OBJECTIVE);
    const std::string journal = ReadFile("saves/quest_save.txt");
    // The array is filled directly and nothing is saved on the way, so the journal file must still
    // equal the copy taken above.
    while (questCount < QUEST_MAX) {
        Quest* q = &quests[questCount++];
        // Each filler is zeroed first, so that its counts and texts are empty and do not come from
        // an earlier test.
        memset(q, 0, sizeof *q);
        strcpy(q->name, "Filler");
    }
    ClickRect(CREATE);
    EXPECT_EQ(Toast(), "Quest log is full.");
    EXPECT_TRUE(quest_create) << "the builder stays open with its contents";
    // The staged objective is kept, so the player can make room in the log and press the button
    // again.
    EXPECT_EQ(qb_stagedCount, 1);
    EXPECT_EQ(ReadFile("saves/quest_save.txt"), journal);
}

TEST_F(BuilderModalTest, OverLongNamesAreCutToTheFieldAndStoredAsShown)
{
    OpenBuilder();
    SelectType("Kill");
    ClickRect(CHOOSE);
    ClickRect(T_NEW);
    // The field keeps 47 characters, which end in "Of" and a blank. The blank is trimmed when the
    // name is stored, so the selected target has 46.
    TypeSlowly("Ancient Horror From Beyond The Seventh Gate Of Night");
    ASSERT_EQ(strlen(qb_newTargetName), 47u);
    ClickRect(T_ADD);
    EXPECT_EQ(Toast(), "Added to the list.");
    EXPECT_STREQ(qb_target, "Ancient Horror From Beyond The Seventh Gate Of");
    EXPECT_TRUE(Has(ReadFile("quests/mobs.txt"), "\nAncient Horror From Beyond The Seventh Gate Of\n"));
    Frame();
    // The cell's label is cut to 39 characters and 196 pixels.
    const DrawRecord* r = HeadlessDrawRecords();
    // Shows that the loop met the label at all. Without it the two limits would pass when the cell
    // was not drawn.
    bool cut = false;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        if (r[i].kind != DRAW_TEXT || strncmp(r[i].text, "Ancient Horror", 14) != 0) continue;
        EXPECT_LE(strlen(r[i].text), 39u);
        EXPECT_LE(MeasureText(r[i].text, 13), 196);
        cut = true;
    }
    EXPECT_TRUE(cut);
}

TEST_F(BuilderModalTest, GiverPickerOverAFullNameListShowsItsFirst512AndRefusesMore)
{
    std::string names = "# Morvanth Quest Generator - NPC Names\n";
    char name[32];
    // The list holds more names than the 512 candidates the picker shows, so the display limit and
    // the limit of the list itself can be seen apart.
    for (int i = 0; i < GEN_LIST_MAX; i++) {
        snprintf(name, sizeof name, "Npc %04d\n", i);
        names += name;
    }
    WriteFile("quests/npc_names.txt", names);
    OpenBuilder();
    ASSERT_EQ(genNpcNames.count, GEN_LIST_MAX);
    ClickRect(GIVER_PICK);
    Wheel(450, 400, -1000);
    // 512 names need (512 + 2) / 3 = 171 rows, so the scroll limit is 171 * 28 - 310 = 4478.
    const float rows = (QB_CANDIDATE_MAX + 2) / 3;
    EXPECT_EQ(qb_pickScroll, rows * 28 - 310);
    EXPECT_NE(Cell("Npc 0511"), nullptr);
    EXPECT_EQ(Cell("Npc 0512"), nullptr);
    ClickRect(G_NEW);
    TypeSlowly("Late Comer");
    ClickRect(G_ADD);
    EXPECT_EQ(Toast(), "Could not add that NPC.");
    EXPECT_FALSE(Has(ReadFile("quests/npc_names.txt"), "Late Comer"));
    // The last name shown can still be picked, although more names follow it in the list.
    ASSERT_TRUE(ClickCell("Npc 0511"));
    EXPECT_STREQ(qb_giverName, "Npc 0511");
}

TEST_F(BuilderModalTest, HugeNumbersInCpXpAndAmountClampInsteadOfOverflowing)
{
    OpenBuilder();
    SelectType("Kill");
    for (Rectangle field : {CP_FIELD, XP_FIELD, AMOUNT_FIELD}) {
        ClickRect(field);
        // The fields hold at most 15 characters, so 16 presses empty any of them.
        for (int i = 0; i < 16; i++) Press(KEY_BACKSPACE);
        // 15 digits fill the field and lie far above INT_MAX, so the number has to be limited when
        // it is turned into an int.
        TypeSlowly("999999999999999");
    }
    ASSERT_STREQ(qb_cp, "999999999999999");
    ASSERT_STREQ(qb_amount, "999999999999999");
    ClickRect(ADD_OBJECTIVE);
    ASSERT_EQ(qb_stagedCount, 1);
    // The amount is limited when the objective is staged. CP and XP stay as typed until the quest
    // is created.
    EXPECT_EQ(qb_staged[0].amount, INT_MAX);
    ClickRect(CREATE);
    ASSERT_FALSE(quest_create);
    const Quest& q = quests[questCount - 1];
    EXPECT_EQ(q.cp, INT_MAX);
    EXPECT_EQ(q.xp, INT_MAX);
    EXPECT_TRUE(Has(ReadFile("saves/quest_save.txt"), "cp=2147483647\n"));
}

// A registry that cannot be written: refusals, and nothing counts as added.
TEST_F(BuilderModalTest, AnUnwritableRegionFileRefusesRegionsAndLocations)
{
    WriteFile("quests/regions.txt", testRegions);
    OpenBuilder();
    const std::string regions = ReadFile("quests/regions.txt");
    // Set after the builder has opened, so the regions are loaded normally. From here on opening
    // this file fails with EACCES.
    FileFaultSet(FAULT_OPEN, "quests/regions.txt", EACCES);
    ClickRect(LOC_PICK);
    ClickRect(L_NEXT);
    ASSERT_EQ(qb_locFilter, 0);
    const int held = WorldPoolCount(0, POOL_LOCATIONS);
    ClickRect(L_NEW);
    TypeSlowly("Lost Ford");
    ClickRect(L_ADD);
    EXPECT_EQ(Toast(), "Could not add that location.");
    // A location that could not be stored must not stay in memory either, or it would be on offer
    // now and gone after a restart.
    EXPECT_EQ(WorldPoolCount(0, POOL_LOCATIONS), held);
    EXPECT_STRNE(qb_locName, "Lost Ford");

    ClickRect(L_NEW_REGION);
    TypeSlowly("Mistvale");
    ClickRect(R_LOC);
    TypeSlowly("Spot");
    ClickRect(R_ADD);
    const int count = WorldRegionCount();
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Could not create the region.");
    // The same holds for a whole region: neither the count nor a search by name may show it.
    EXPECT_EQ(WorldRegionCount(), count);
    EXPECT_LT(WorldFindRegion("Mistvale"), 0);
    EXPECT_TRUE(qb_regionCreateOpen) << "the dialog keeps its contents";
    EXPECT_EQ(qb_newRegionLocationCount, 1);
    EXPECT_EQ(ReadFile("quests/regions.txt"), regions);

    // The dialog has kept name and location, so pressing the button again is enough once the file
    // can be opened.
    FileFaultClear();
    ClickRect(R_CREATE);
    EXPECT_EQ(Toast(), "Region created with 1 locations.");
    EXPECT_GE(WorldFindRegion("Mistvale"), 0);
    EXPECT_TRUE(Has(ReadFile("quests/regions.txt"), "REGION=Mistvale\n"));
}

TEST_F(BuilderModalTest, TheModalsCloseCrossWorksOverAnOpenOverlay)
{
    OpenBuilder();
    ClickRect(LOC_PICK);
    ClickRect(L_NEW_REGION);
    ASSERT_TRUE(qb_regionCreateOpen);
    const int before = questCount;
    // The builder's own button lies outside what the open overlay lets through, so the click must
    // not close anything.
    ClickRect(CANCEL);  // under the dialog: nothing
    EXPECT_TRUE(quest_create);
    // The cross at the builder's corner is the exception: it closes the builder with its overlay
    // and creates no quest.
    ClickRect(CLOSE_CROSS);
    EXPECT_FALSE(quest_create);
    EXPECT_EQ(questCount, before);
}
