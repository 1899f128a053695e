// Quest form widgets: typing, held Backspace, wrapped text, field, button, badge, text tests.
#include <string.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "quest_widgets.h"

namespace {

// Raylib's Color is a plain struct without a comparison operator, so the channels are compared one
// by one. Alpha counts too: two colours that differ only in opacity are not the same.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Runs the widgets without a real screen at a fixed step of 1/60 s. A test passes its widget calls
// to Frame and afterwards reads the draw records, which hold the latest frame only: a frame that
// draws no text leaves Texts() empty, whatever the frame before it drew.
class QuestWidgetTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(900, 600, "quest widgets");
        // The Backspace timer is a global that outlives a test. A held time left over from an
        // earlier test would bring the first repeat too soon.
        q_bs.held = 0.0f;
    }
    void TearDown() override
    {
        HeadlessReleaseAll();
        CloseWindow();
        // The search text is global as well; left filled, it would filter what later tests match
        // with StrStrCI.
        questSearch[0] = '\0';
        TempDirTest::TearDown();
    }
    template <class F> void Frame(F body)
    {
        BeginDrawing();
        body();
        EndDrawing();
    }
    // Queues the characters first, because TypeInto picks them up inside the frame. With nothing
    // typed, the call still moves the Backspace timer on by one frame, which is how the repeat
    // test lets time pass.
    void TypeFrame(char* buf, int cap, bool digits, const char* typed = "")
    {
        // The cast keeps bytes above 0x7f positive where char is signed.
        for (const char* p = typed; *p; p++) HeadlessTypeChar((unsigned char)*p);
        Frame([&] { TypeInto(buf, cap, digits, 1.0f / 60.0f); });
    }
    // Collects the text records in draw order, so t[0] is the text drawn first. The vector is a
    // copy and has to be fetched again after each new Frame.
    std::vector<DrawRecord> Texts() const
    {
        std::vector<DrawRecord> out;
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (HeadlessDrawRecords()[i].kind == DRAW_TEXT) out.push_back(HeadlessDrawRecords()[i]);
        return out;
    }
};

TEST_F(QuestWidgetTest, TypeIntoFiltersAndStopsAtCapacity)
{
    // The capacity includes the terminator: 15 letters already fill a cap of 16, and a cap of 2
    // keeps only the "z" of "zy". The printable range ends at '}', so '~' is refused like the
    // control bytes 0x7f and 0x01, while a space passes.
    struct Case { const char* start; int cap; bool digits; const char* typed; const char* want; } cases[] = {
        {"abcdefghijklmno", 16, false, "pq", "abcdefghijklmno"},
        {"", 16, true, "1a2", "12"},
        {"x", 16, false, "~", "x"},
        {"", 8, false, "A }\x7f\x01", "A }"},
        {"", 2, false, "zy", "z"},
    };
    for (const Case& c : cases) {
        // Larger than each cap in the table, so a write past the cap would show up as a longer
        // string instead of damaging the stack.
        char buf[64];
        safe_strncpy(buf, c.start, sizeof buf);
        TypeFrame(buf, c.cap, c.digits, c.typed);
        EXPECT_STREQ(buf, c.want) << "typed '" << c.typed << "'";
    }
}

TEST_F(QuestWidgetTest, HeldBackspaceRepeatsAfterHalfASecondThenEvery80ms)
{
    char buf[64] = "abcdefghijklmnopqrstuvwxyz";
    // The key goes down once and stays down: the first frame sees a press, the later ones a held
    // key.
    HeadlessSetKey(KEY_BACKSPACE, true);
    TypeFrame(buf, 64, false);  // the press
    EXPECT_EQ(strlen(buf), 25u);
    for (int i = 0; i < 27; i++) TypeFrame(buf, 64, false);  // held to 0.45 s
    EXPECT_EQ(strlen(buf), 25u);
    // The press frame adds no held time, so 27 + 4 = 31 frames make 0.517 s, just past the half
    // second, and the first repeat takes one letter.
    for (int i = 0; i < 4; i++) TypeFrame(buf, 64, false);   // 0.517 s
    EXPECT_EQ(strlen(buf), 24u);
    for (int i = 0; i < 5; i++) TypeFrame(buf, 64, false);   // one every 0.08 s (5 frames)
    EXPECT_EQ(strlen(buf), 23u);
    // Now 46 frames or 0.767 s: repeats fell due at about 0.50, 0.58, 0.66 and 0.74 s. Together
    // with the press that is five letters gone, 26 - 5 = 21.
    for (int i = 0; i < 10; i++) TypeFrame(buf, 64, false);
    EXPECT_EQ(strlen(buf), 21u);
    HeadlessSetKey(KEY_BACKSPACE, false);
    // One frame without the key clears the timer, so the next press waits the full half second
    // again.
    TypeFrame(buf, 64, false);
    EXPECT_FLOAT_EQ(q_bs.held, 0.0f);
}

TEST_F(QuestWidgetTest, TextWrapLinesAndHeights)
{
    int h = 0;
    // The empty line between the two newlines still produces a text record and takes up height. A
    // line is the font size plus 4 pixels, here 17, so "two" lands at 20 + 34 = 54.
    Frame([&] { h = QTextWrap("one\n\ntwo", 10, 20, 13, 400, C_TEXT); });
    std::vector<DrawRecord> t = Texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_STREQ(t[0].text, "one");
    EXPECT_STREQ(t[1].text, "");
    EXPECT_STREQ(t[2].text, "two");
    EXPECT_EQ(t[2].rect.y, 20 + 2 * 17);
    EXPECT_EQ(h, 3 * 17);

    // An empty string gives no line at all, unlike an empty line inside a text.
    Frame([&] { h = QTextWrap("", 0, 0, 13, 400, C_TEXT); });
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(Texts().empty());

    // Words are handled in pieces of at most 63 characters, so 70 letters become 63 and 7. Where
    // both fit on one line they are joined by a space, as if they were two words.
    const std::string word(70, 'w');
    Frame([&] { h = QTextWrap(word.c_str(), 0, 0, 10, 2000, C_TEXT); });
    t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(std::string(t[0].text), std::string(63, 'w') + " " + std::string(7, 'w'));
    // Five spare pixels let the first piece fit but not the second one beside it, so each piece
    // gets its own line.
    int narrow = MeasureText(std::string(63, 'w').c_str(), 10) + 5;
    Frame([&] { h = QTextWrap(word.c_str(), 0, 0, 10, narrow, C_TEXT); });
    t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(strlen(t[0].text), 63u);
    EXPECT_EQ(strlen(t[1].text), 7u);
    EXPECT_EQ(h, 2 * 14);

    Frame([&] { h = QTextWrap("Where:  Cinder Hollow", 0, 0, 13, 500, C_TEXT); });
    t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_STREQ(t[0].text, "Where:  Cinder Hollow") << "two spaces stay two";

    // A word wider than the whole line is broken where it stops fitting, so no
    // line runs past the width (a 299-character description without a space).
    const std::string endless(299, 'm');
    Frame([&] { h = QTextWrap(endless.c_str(), 0, 0, 13, 300, C_TEXT); });
    t = Texts();
    // Makes sure the text really was broken many times; otherwise the loop below would prove
    // little.
    ASSERT_GT(t.size(), 5u);
    size_t shown = 0;
    for (const DrawRecord& r : t) {
        EXPECT_LE(MeasureText(r.text, 13), 300) << r.text;
        // Adding up the lengths catches a letter dropped at a break as well as a space slipped in
        // between pieces; either would move the sum away from 299.
        shown += strlen(r.text);
    }
    EXPECT_EQ(shown, endless.size()) << "nothing is lost";

    // The width is exactly that of the first two words, which pins the boundary: a line as wide as
    // the limit still fits, and only "gamma" moves down.
    const int width = MeasureText("alpha beta", 12);
    Frame([&] { h = QTextWrap("alpha beta gamma", 0, 0, 12, width, C_TEXT); });
    t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_STREQ(t[0].text, "alpha beta");
    EXPECT_STREQ(t[1].text, "gamma");
}

TEST_F(QuestWidgetTest, InputBoxShowsTheStartOfALongTextAndACaretWhenFocused)
{
    // The expected positions follow from this box: the label sits 16 pixels above it (100 - 16 =
    // 84), and the text starts 6 pixels in and 8 down, at 106, 108.
    const Rectangle r = {100, 100, 120, 30};
    const std::string longText = "The quick brown fox jumps over the lazy dog again";
    Frame([&] { QInputBox(r, "Name", longText.c_str(), true); });
    std::vector<DrawRecord> t = Texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_STREQ(t[0].text, "Name");
    EXPECT_EQ(t[0].rect.y, 84);
    std::string shown = t[1].text;
    EXPECT_EQ(longText.compare(0, shown.size(), shown), 0) << "the beginning stays";
    // These two checks pin the cut from both sides: the shown part is narrower than 109 pixels,
    // and one more character would reach that limit. A cut that came too early would fail the
    // second check.
    EXPECT_LT(MeasureText(shown.c_str(), 14), 120 - 11);
    EXPECT_GE(MeasureText(longText.substr(0, shown.size() + 1).c_str(), 14), 120 - 11);
    EXPECT_EQ(t[1].rect.x, 106);
    EXPECT_EQ(t[1].rect.y, 108);
    bool gold = false, caret = false;
    // Outline and caret are told apart by record kind only, since both are drawn in the same gold.
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& d = HeadlessDrawRecords()[i];
        if (d.kind == DRAW_RECT_LINES && SameColor(d.color, C_GOLD)) gold = true;
        if (d.kind == DRAW_LINE && SameColor(d.color, C_GOLD)) caret = true;
    }
    EXPECT_TRUE(gold);
    EXPECT_TRUE(caret) << "time 0: the caret is on";
}

TEST_F(QuestWidgetTest, ButtonBrightensWhenHoveredAndBadgeJoinsLabelAndValue)
{
    const Rectangle r = {10, 10, 88, 22};
    const Color base = {24, 24, 44, 255};
    Frame([&] { QButton(r, "View", base, Q_BORDER2, true); });
    const DrawRecord* fill = nullptr;
    // Walks backwards without stopping, so the pointer ends on the first rounded shape drawn, the
    // button's fill. The label loop below runs forwards and ends on the last text.
    for (int i = HeadlessDrawCount() - 1; i >= 0; i--)
        if (HeadlessDrawRecords()[i].kind == DRAW_ROUNDED) fill = &HeadlessDrawRecords()[i];
    ASSERT_NE(fill, nullptr);
    // Hovering adds 20, 15 and 30 to red, green and blue: 24, 24, 44 becomes 44, 39, 74. Alpha
    // stays at 255.
    EXPECT_TRUE(SameColor(fill->color, Color{44, 39, 74, 255}));
    const DrawRecord* label = nullptr;
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (HeadlessDrawRecords()[i].kind == DRAW_TEXT) label = &HeadlessDrawRecords()[i];
    ASSERT_NE(label, nullptr);
    // Centred both ways: the middle is 10 + 88 / 2 = 54, and a 12-pixel font in a height of 22
    // leaves 5 pixels above, so y is 15.
    EXPECT_EQ(label->rect.x, 10 + 44 - MeasureText("View", 12) / 2);
    EXPECT_EQ(label->rect.y, 15);
    EXPECT_TRUE(SameColor(label->color, Q_BORDER2));

    Frame([&] { QBadge(50, 60, "CP", -120, Q_CP_DIM, Q_CP); });
    std::vector<DrawRecord> t = Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_STREQ(t[0].text, "CP -120");
    // Five pixels of padding on the left, and the same on the right, which gives the + 10 in the
    // width check below.
    EXPECT_EQ(t[0].rect.x, 55);
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        const DrawRecord& d = HeadlessDrawRecords()[i];
        if (d.kind == DRAW_ROUNDED) {
            EXPECT_EQ(d.rect.width, MeasureText("CP -120", 11) + 10);
        }
    }
}

// A click gives a field focus; it takes keys only while focused and typing is allowed.
TEST_F(QuestWidgetTest, FocusFieldTakesFocusByClickAndKeysOnlyWhileAllowed)
{
    const Rectangle a = {100, 100, 200, 32}, b = {100, 200, 200, 32};
    char bufA[16] = "", bufB[16] = "";
    // Field 0 starts with the focus, so "ab" reaches the first buffer without a click.
    int focus = 0;
    auto frame = [&](bool typing, const char* typed) {
        for (const char* p = typed; *p; p++) HeadlessTypeChar((unsigned char)*p);
        Frame([&] {
            // Both fields are drawn in the same frame and share one focus variable; the id before
            // it (0 or 1) decides which of them takes the queued characters. The buffers are
            // captured by reference, so sizeof still gives the array size of 16.
            QFocusField(a, "A", bufA, sizeof bufA, false, 0, &focus, typing, 1.0f / 60.0f);
            QFocusField(b, "B", bufB, sizeof bufB, true, 1, &focus, typing, 1.0f / 60.0f);
        });
    };
    frame(true, "ab");
    EXPECT_STREQ(bufA, "ab");
    // This point lies inside the second box, which spans y 200 to 232.
    HeadlessSetMouse(150, 210);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    frame(true, "");
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    EXPECT_EQ(focus, 1);
    frame(true, "x7");
    EXPECT_STREQ(bufB, "7") << "digits only";
    // Focus is still on the second field and 8 is a digit, so only the typing flag can keep it
    // out.
    frame(false, "8");
    EXPECT_STREQ(bufB, "7") << "no typing while another layer has the keys";
    EXPECT_STREQ(bufA, "ab");
}

// The level row steps by one inside 0..100 and says when a button was pressed,
// also at a bound (the caller then replaces the rewards); a dead button takes no click.
TEST_F(QuestWidgetTest, LevelRowClampsAndFormButtonNeedsLife)
{
    // x = 110 hits the minus button and x = 142 the plus button. The last two cases press against
    // a bound: the level stays at 0 or 100, yet the row must still report the press.
    struct Case { int start; float x; int want; } cases[] = {
        {5, 110, 4}, {5, 142, 6}, {0, 110, 0}, {100, 142, 100},
    };
    for (const Case& c : cases) {
        int level = c.start;
        bool pressed = false;
        HeadlessSetMouse(c.x, 212);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        Frame([&] { pressed = QLevelRow(100, 180, 200, 170, &level); });
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        // An idle frame lets the release be seen, so the next case begins with a fresh press.
        Frame([] {});
        EXPECT_TRUE(pressed) << c.start << " at " << c.x;
        EXPECT_EQ(level, c.want) << c.start << " at " << c.x;
    }
    const Rectangle r = {300, 300, 100, 36};
    HeadlessSetMouse(350, 318);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    // Both start at the wrong answer, so neither check can pass unless the call sets its result.
    bool dead = true, live = false;
    Frame([&] {
        // The dead button is drawn first on the same spot and sees the same press; it must not use
        // the click up before the live one gets it.
        dead = QFormButton(r, "Create", Color{20, 45, 20, 255}, C_GREEN, false);
        live = QFormButton(r, "Create", Color{20, 45, 20, 255}, C_GREEN, true);
    });
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    EXPECT_FALSE(dead);
    EXPECT_TRUE(live);
}

// The step form: a guarded look takes no click in its first frame (the click that
// opened it); the name refusal also covers an empty lead box.
TEST_F(QuestWidgetTest, StepFormGuardsItsFirstFrameAndRefusesAnEmptyName)
{
    struct Case { const StepFormLook* look; bool firstFrameCreates; } cases[] = {
        {&STEP_LOOK_BRANCH, false}, {&STEP_LOOK_CHAIN_ADD, false}, {&STEP_LOOK_TREE, true},
    };
    for (const Case& c : cases) {
        StepForm form;
        StepFormReset(&form, 6);
        // The look gives the button row as an offset from the form's top at 132; 10 pixels further
        // down is inside the Create button.
        const float createY = 132.0f + (float)c.look->buttonsY + 10.0f;
        HeadlessSetMouse(260, createY);
        // Two separate clicks on the same spot, each with its own release, show that the guard
        // covers the first frame only.
        StepFormAction act[2];
        for (StepFormAction& a : act) {
            HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
            Frame([&] { a = DrawStepForm(&form, c.look, 216, 132, 468, nullptr, 1.0f / 60.0f); });
            HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
            Frame([] {});
        }
        EXPECT_EQ(act[0] == STEP_FORM_CREATE, c.firstFrameCreates) << c.look->nameLabel;
        // The name is still empty here, and Create is reported all the same. Refusing an unnamed
        // step is a separate call, StepFormUnnamed, which the caller makes.
        EXPECT_EQ(act[1], STEP_FORM_CREATE) << c.look->nameLabel;
    }

    // A reset empties what the last step left, the item too, and clamps the level.
    StepForm form;
    StepFormReset(&form, 4);
    safe_strncpy(form.name, "Old", sizeof form.name);
    safe_strncpy(form.items[0], "Herb", sizeof form.items[0]);
    form.itemAmt = 7;
    form.focus = STEP_FOCUS_XP;
    // The second reset has to undo each value set above. Its level of 104 is over the limit and
    // comes out as 100.
    StepFormReset(&form, 104);
    EXPECT_STREQ(form.name, "");
    EXPECT_STREQ(form.items[0], "");
    EXPECT_EQ(StepFormItemAmount(&form), 1);
    EXPECT_EQ(form.focus, STEP_FOCUS_NAME);
    EXPECT_EQ(form.level, 100);
    TextBox lead = {};
    ResetNotif();
    EXPECT_TRUE(StepFormUnnamed(&form, &STEP_LOOK_TREE, &lead));
    EXPECT_STREQ(NotifMessage(), "Name the tree and its first quest.");
    safe_strncpy(form.name, "Seed", sizeof form.name);
    EXPECT_TRUE(StepFormUnnamed(&form, &STEP_LOOK_TREE, &lead)) << "no tree name yet";
    safe_strncpy(lead.text, "Oak", sizeof lead.text);
    // Clears the earlier refusal, so the empty message below proves that an accepted form raises
    // no notice.
    ResetNotif();
    EXPECT_FALSE(StepFormUnnamed(&form, &STEP_LOOK_TREE, &lead));
    EXPECT_STREQ(NotifMessage(), "");
}

// Tab walks the four fields where the look allows it and takes the keys from an
// active lead box; Enter creates only in the story look and not from the description.
TEST_F(QuestWidgetTest, StepFormTabLeadBoxAndEnter)
{
    StepForm form;
    StepFormReset(&form, 5);
    TextBox lead = {};
    lead.active = true;
    // Holds the key for exactly one drawn frame. The idle frame after the release makes the next
    // call a new press, which the repeated Tabs below depend on.
    auto frame = [&](const StepFormLook* look, int key, const char* typed) {
        if (key) HeadlessSetKey(key, true);
        for (const char* p = typed; *p; p++) HeadlessTypeChar((unsigned char)*p);
        StepFormAction act = STEP_FORM_NONE;
        Frame([&] { act = DrawStepForm(&form, look, 178, 114, 544, &lead, 1.0f / 60.0f); });
        if (key) HeadlessSetKey(key, false);
        Frame([] {});
        return act;
    };
    frame(&STEP_LOOK_TREE, 0, "x");
    EXPECT_STREQ(form.name, "") << "the active lead box keeps the keys";
    frame(&STEP_LOOK_TREE, KEY_TAB, "");
    EXPECT_TRUE(lead.active) << "no Tab in this look";
    EXPECT_EQ(form.focus, STEP_FOCUS_NAME);
    // A single Tab does two things: it switches the lead box off and moves the focus from the name
    // to the description.
    frame(&STEP_LOOK_CHAIN, KEY_TAB, "");
    EXPECT_FALSE(lead.active);
    EXPECT_EQ(form.focus, STEP_FOCUS_DESC);
    frame(&STEP_LOOK_CHAIN, 0, "Told");
    EXPECT_STREQ(form.desc, "Told");
    EXPECT_EQ(frame(&STEP_LOOK_STORY, KEY_ENTER, ""), STEP_FORM_NONE) << "Enter in the description";
    // Three more steps from the description complete the ring of four and return to the name.
    for (int i = 0; i < 3; i++) frame(&STEP_LOOK_CHAIN, KEY_TAB, "");
    EXPECT_EQ(form.focus, STEP_FOCUS_NAME) << "round the ring";
    // Focus and key are the same in both calls; only the look decides whether Enter creates.
    EXPECT_EQ(frame(&STEP_LOOK_CHAIN, KEY_ENTER, ""), STEP_FORM_NONE);
    EXPECT_EQ(frame(&STEP_LOOK_STORY, KEY_ENTER, ""), STEP_FORM_CREATE);
}

TEST(QuestTextTest, DifficultyColoursAndCaseInsensitiveTests)
{
    // Difficulties 0 to 3 have their own colours; 4, 7 and -1 show that values on either side fall
    // back to the pale one.
    const Color want[] = {C_GREEN_L, C_BLUE_L, Q_CP, C_RED_L, Q_GPALE, Q_GPALE, Q_GPALE};
    const int diffs[] = {0, 1, 2, 3, 4, 7, -1};
    for (int i = 0; i < 7; i++) EXPECT_TRUE(SameColor(DifficultyColor(diffs[i]), want[i])) << diffs[i];

    EXPECT_TRUE(EqualsCI("Iron ORE", "iron ore"));
    EXPECT_FALSE(EqualsCI("Iron Ore", "Iron Ores"));
    // The two bytes differ by 0x20, just as 'A' and 'a' do, so a fold applied to all bytes would
    // wrongly call them equal.
    EXPECT_FALSE(EqualsCI("\xC9", "\xE9")) << "only A-Z fold";

    // StrStrCI takes only the text to look in; what it looks for is the global questSearch. An
    // empty search matches everything.
    questSearch[0] = '\0';
    EXPECT_TRUE(StrStrCI("anything"));
    safe_strncpy(questSearch, "HOLLOW", QUEST_SEARCH_CAP);
    EXPECT_TRUE(StrStrCI("Cinder hollow"));
    EXPECT_FALSE(StrStrCI("Cinder Hill"));
    // This test has no fixture to clean up after it, so it empties the global itself.
    questSearch[0] = '\0';
}

}  // namespace
