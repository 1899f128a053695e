// Keyboard focus in the kit: order, wrap, pressing, scope under a lock, the ring,
// stops that go away, fields, steppers, the name grid and Ctrl+F.
#include <string.h>
#include <functional>
#include "common.h"
#include "test_support.h"

namespace {

// One value serves both as the headless frame time and as the time given to FocusEndFrame, so 60
// calls of Frame stand for one second of a held key.
constexpr float DT = 1.0f / 60.0f;

// Tests set a key, draw a frame and read the outcome from FocusIndex, from the drawn records or
// from what a control returned. The focus lives outside the fixture, behind free functions, so
// SetUp has to reset it.
class FocusTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        HeadlessEnable(DT);
        InitWindow(900, 600, "focus");
        FocusReset();
        FocusSetKeysLive(true);
    }
    // Keys go up first, since a failed ASSERT can end a test with one still down. The base class
    // comes last, the reverse of SetUp.
    void TearDown() override
    {
        HeadlessReleaseAll();
        CloseWindow();
        TempDirTest::TearDown();
    }
    // The body must run between FocusBeginFrame and FocusEndFrame, because drawing a control is
    // also what makes it a stop for that frame.
    void Frame(const std::function<void()>& body)
    {
        BeginDrawing();
        UiResetLock();
        FocusBeginFrame();
        body();
        FocusEndFrame(DT);
        EndDrawing();
    }
    // A key down for one frame and up for the next, the body drawn in both.
    void Tap(int key, const std::function<void()>& body)
    {
        HeadlessSetKey(key, true);
        Frame(body);
        HeadlessSetKey(key, false);
        // The release needs a frame of its own: without it, two taps of the same key would read as
        // one key held down.
        Frame(body);
    }
    // The ring is known by being an outline in C_BLUE_L, so another outline in that colour would
    // be counted too. `at` gets the last match and stays untouched when there is none.
    int RingCount(Rectangle* at = nullptr) const
    {
        int n = 0;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& r = HeadlessDrawRecords()[i];
            if (r.kind != DRAW_RECT_LINES || memcmp(&r.color, &C_BLUE_L, sizeof(Color)) != 0) continue;
            if (at) *at = r.rect;
            n++;
        }
        return n;
    }
};

const Rectangle B0 = {100, 100, 80, 30}, B1 = {200, 100, 80, 30}, B2 = {300, 100, 80, 30};

struct Presses { int n[3] = {0, 0, 0}; };

std::function<void()> ThreeButtons(Presses* p)
{
    // Captures the pointer, not a copy, so the Presses must outlive the returned function. n[i]
    // counts the control that is stop i.
    return [p] {
        if (Btn(B0, "A", C_PANEL3, C_TEXT)) p->n[0]++;
        if (SmallBtn(B1, "B", C_PANEL3, C_TEXT)) p->n[1]++;
        if (CloseBox(B2, &CLOSE_BOX_ROW)) p->n[2]++;
    };
}

TEST_F(FocusTest, TabWalksTheStopsInDrawingOrderAndWraps)
{
    Presses p;
    auto body = ThreeButtons(&p);
    Frame(body);
    EXPECT_EQ(FocusIndex(), -1) << "no focus until the first Tab";
    EXPECT_EQ(RingCount(), 0);
    // The fourth Tab finds no stop 3 and wraps to 0. Shift+Tab then steps from 0 back to 2.
    const int expected[] = {0, 1, 2, 0};
    for (int want : expected) {
        Tap(KEY_TAB, body);
        EXPECT_EQ(FocusIndex(), want);
    }
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    Tap(KEY_TAB, body);
    EXPECT_EQ(FocusIndex(), 2) << "Shift+Tab goes back, wrapping";
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    EXPECT_EQ(p.n[0] + p.n[1] + p.n[2], 0) << "moving the focus presses nothing";
}

TEST_F(FocusTest, EnterAndSpacePressOnlyTheFocusedControlOnce)
{
    Presses p;
    auto body = ThreeButtons(&p);
    Tap(KEY_TAB, body);
    Tap(KEY_TAB, body);  // the small button
    Tap(KEY_ENTER, body);
    // Tap draws two frames, so exactly 1 also shows that the release frame does not press again.
    EXPECT_EQ(p.n[1], 1);
    Tap(KEY_SPACE, body);
    EXPECT_EQ(p.n[1], 2);
    Tap(KEY_TAB, body);  // the close box
    Tap(KEY_KP_ENTER, body);
    EXPECT_EQ(p.n[2], 1);
    EXPECT_EQ(p.n[0], 0);
}

TEST_F(FocusTest, TheRingLiesJustOutsideTheFocusedControl)
{
    Presses p;
    auto body = ThreeButtons(&p);
    Tap(KEY_TAB, body);
    Tap(KEY_TAB, body);
    Rectangle ring;
    ASSERT_EQ(RingCount(&ring), 1);
    // B1 is {200, 100, 80, 30}, so the ring is {197, 97, 86, 36}.
    EXPECT_EQ(ring.x, B1.x - 3);
    EXPECT_EQ(ring.y, B1.y - 3);
    EXPECT_EQ(ring.width, B1.width + 6);
    EXPECT_EQ(ring.height, B1.height + 6);
}

TEST_F(FocusTest, UnderALockOnlyTheUnlockedControlsAreStops)
{
    Presses page, modal;
    auto body = [&] {
        // The page's three controls add no stop while the lock is pushed, which makes OK, the
        // fourth control drawn, stop 0.
        UiPushLock(true);  // the page under a modal
        ThreeButtons(&page)();
        UiPopLock();
        if (Btn(Rectangle{400, 300, 80, 30}, "OK", C_PANEL3, C_TEXT)) modal.n[0]++;
    };
    Frame(body);
    EXPECT_EQ(FocusStopCount(), 1);
    Tap(KEY_TAB, body);
    Tap(KEY_TAB, body);
    EXPECT_EQ(FocusIndex(), 0) << "one stop: Tab wraps onto it";
    Tap(KEY_ENTER, body);
    EXPECT_EQ(modal.n[0], 1);
    EXPECT_EQ(page.n[0] + page.n[1] + page.n[2], 0);
}

TEST_F(FocusTest, AClickHidesTheRingAndAVanishedStopIsNeverKept)
{
    Presses p;
    auto body = ThreeButtons(&p);
    Tap(KEY_TAB, body);
    // This point is clear of the three buttons, which end at x 380, so the click presses none of
    // them.
    HeadlessSetMouse(600, 500);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame(body);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame(body);
    EXPECT_EQ(FocusIndex(), -1);
    EXPECT_EQ(RingCount(), 0);

    // Focus on the last of three; one goes away: none. On the second of three
    // when the first goes away: the stop after it takes its place.
    for (int i = 0; i < 3; i++) Tap(KEY_TAB, body);
    ASSERT_EQ(FocusIndex(), 2);
    int shown = 2;
    auto shrinking = [&] {
        if (shown > 0) Btn(B0, "A", C_PANEL3, C_TEXT);
        if (shown > 1) Btn(B1, "B", C_PANEL3, C_TEXT);
    };
    // Two stops are left, so index 2 is gone and the focus ends with this frame. The ring is
    // checked a frame later, in one that began without focus.
    Frame(shrinking);
    EXPECT_EQ(FocusIndex(), -1);
    Frame(shrinking);
    EXPECT_EQ(RingCount(), 0);
}

TEST_F(FocusTest, NoStopsMeansTabDoesNothing)
{
    auto body = [] { DrawText("nothing to press", 10, 10, 16, C_TEXT); };
    Tap(KEY_TAB, body);
    EXPECT_EQ(FocusIndex(), -1);
    EXPECT_EQ(RingCount(), 0);
}

TEST_F(FocusTest, HeldTabRepeatsAtTheHeldKeyRate)
{
    int count = 0;
    auto body = [&] {
        // Fifty stops are far more than one second of repeats can cross, so the focus cannot wrap
        // and the final index tells the number of steps.
        for (int i = 0; i < 50; i++) Btn(Rectangle{10.0f + 10 * i, 10, 8, 8}, "", C_PANEL3, C_TEXT);
        count = FocusStopCount();
    };
    HeadlessSetKey(KEY_TAB, true);
    for (int i = 0; i < 60; i++) Frame(body);  // one second held
    HeadlessSetKey(KEY_TAB, false);
    Frame(body);
    EXPECT_EQ(count, 50);
    // The press, then after 0.5 s one step each 0.08 s: 1 + 7 steps in 1 s.
    EXPECT_GE(FocusIndex(), 6);
    // Eight steps from -1 end on 7. The range allows one step either way for how the repeats fall
    // on frames.
    EXPECT_LE(FocusIndex(), 8);
}

TEST_F(FocusTest, AFocusedTextBoxTakesTypingAndLetsGoWhenFocusMoves)
{
    static TextBox box;
    memset(&box, 0, sizeof box);
    Presses p;
    auto body = [&] {
        TBoxTick(&box, Rectangle{100, 200, 200, 30});
        if (Btn(B0, "A", C_PANEL3, C_TEXT)) p.n[0]++;
    };
    Tap(KEY_TAB, body);
    EXPECT_TRUE(box.active);
    HeadlessTypeChar('h');
    HeadlessTypeChar('i');
    Frame(body);
    // Sent as a key and as a character, the way a space bar arrives: the character must reach the
    // box while the key presses no control.
    HeadlessSetKey(KEY_SPACE, true);
    HeadlessTypeChar(' ');
    Frame(body);
    HeadlessSetKey(KEY_SPACE, false);
    Frame(body);
    EXPECT_STREQ(box.text, "hi ") << "Space types in a field; it presses nothing";
    EXPECT_EQ(p.n[0], 0);
    Tap(KEY_TAB, body);
    EXPECT_FALSE(box.active);
    HeadlessTypeChar('x');
    Frame(body);
    EXPECT_STREQ(box.text, "hi ");
}

TEST_F(FocusTest, LeftAndRightStepAFocusedStepperAndSlider)
{
    int value = 5, level = 50;
    bool dragging = false;
    auto body = [&] {
        Stepper(Rectangle{100, 100, 28, 24}, Rectangle{180, 100, 28, 24}, &value, 0, 9, 1, C_PANEL3, C_TEXT);
        Slider(&dragging, Rectangle{100, 200, 300, 20}, Rectangle{110, 205, 280, 10}, 0, 1000, &level);
    };
    Frame(body);
    EXPECT_EQ(FocusStopCount(), 2) << "a stepper's two buttons are one stop";
    Tap(KEY_TAB, body);
    Tap(KEY_RIGHT, body);
    Tap(KEY_RIGHT, body);
    EXPECT_EQ(value, 7);
    // 7 + 4 would be 11, past the maximum of 9 given to Stepper.
    for (int i = 0; i < 4; i++) Tap(KEY_RIGHT, body);
    EXPECT_EQ(value, 9) << "clamped";
    Tap(KEY_TAB, body);
    Tap(KEY_LEFT, body);
    EXPECT_EQ(level, 49);
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    // With Shift held the slider steps by 10 instead of 1, so 49 becomes 59.
    Tap(KEY_RIGHT, body);
    HeadlessSetKey(KEY_LEFT_SHIFT, false);
    EXPECT_EQ(level, 59);
    EXPECT_EQ(value, 9) << "only the focused control steps";
}

// In three columns the rows are Ash Birch Cedar, Elm Fir Oak, and Pine alone, so one row down adds
// 3 to the index.
const char* const kNames[] = {"Ash", "Birch", "Cedar", "Elm", "Fir", "Oak", "Pine"};
const char* NameOf(int i, const void*) { return kNames[i]; }

TEST_F(FocusTest, ANameGridIsOneStopWhoseArrowsMoveItsCursor)
{
    static ScrollArea scroll;
    scroll.offset = 0;
    NameGridStyle st = {};
    st.x0 = 100; st.colPitch = 110; st.cols = 3; st.rowPitch = 40; st.cellW = 100; st.cellH = 32;
    st.visTop = 0; st.visBottom = 600; st.labelSize = 14; st.labelChars = 20; st.labelWidth = 90;
    st.fill = st.border = st.hoverFill = st.hoverBorder = st.selFill = st.selBorder = C_PANEL3;
    st.text = st.selText = C_TEXT;
    int picked = -1;
    auto body = [&] {
        // The view is 80 high and the rows are 40 apart, so two of the three rows fit and Pine is
        // reached only by scrolling.
        int k = NameGrid(&scroll, Rectangle{90, 90, 400, 80}, Rectangle{90, 90, 400, 80}, 100, &st, 7, NameOf,
                         nullptr, nullptr);
        // The result is negative in a frame without a pick, so the release frame must not
        // overwrite the index already caught.
        if (k >= 0) picked = k;
    };
    Frame(body);
    EXPECT_EQ(FocusStopCount(), 1);
    Tap(KEY_TAB, body);
    EXPECT_TRUE(FocusTakesArrows());
    // The cursor starts on cell 0: Right makes it 1 and Down adds 3, giving 4. Column 1 begins at
    // 210, hence a ring at 207.
    Tap(KEY_RIGHT, body);
    Tap(KEY_DOWN, body);
    EXPECT_EQ(FocusIndex(), 0) << "the arrows stay inside the grid";
    Rectangle ring;
    ASSERT_EQ(RingCount(&ring), 1);
    EXPECT_EQ(ring.x, 100 + 110 - 3) << "the ring is on the cursor's cell";
    Tap(KEY_ENTER, body);
    EXPECT_EQ(picked, 4);
    EXPECT_STREQ(kNames[picked], "Fir");
    // Down from 4 would be 7, but the last index is 6.
    for (int i = 0; i < 5; i++) Tap(KEY_DOWN, body);
    Tap(KEY_ENTER, body);
    EXPECT_EQ(picked, 6) << "the cursor stops at the last cell";
    EXPECT_GT(scroll.offset, 0.0f) << "and its row is scrolled into view";
}

TEST_F(FocusTest, CtrlFGoesToTheSearchStop)
{
    static TextBox search;
    memset(&search, 0, sizeof search);
    auto body = [&] {
        Btn(B0, "A", C_PANEL3, C_TEXT);
        Rectangle r = {100, 300, 200, 30};
        // The search stop lies between two buttons, so landing on index 1 cannot be confused with
        // a move to the first or last stop.
        FocusSearchStop(r);
        Btn(B1, "B", C_PANEL3, C_TEXT);
    };
    Frame(body);
    HeadlessSetKey(KEY_LEFT_CONTROL, true);
    Tap(KEY_F, body);
    HeadlessSetKey(KEY_LEFT_CONTROL, false);
    EXPECT_EQ(FocusIndex(), 1);
}

TEST_F(FocusTest, ListRowsMoveWithUpAndDownAndScrollIntoView)
{
    static ScrollArea s;
    s.offset = 0;
    const Rectangle view = {100, 100, 300, 160};
    auto body = [&] {
        ScrollBegin(&s, view, 10 * 40.0f, 40.0f);
        for (int i = 0; i < 10; i++) {
            float y = view.y + 40.0f * i - s.offset;
            // Skipped rows are not stops. Only 4 of the 10 rows fit in 160 pixels, so Down must
            // scroll to reach row 6.
            if (!ScrollRowVisible(y, 36)) continue;
            UiClicked(Rectangle{view.x, y, view.width, 36});
        }
        ScrollEnd();
    };
    Frame(body);
    Tap(KEY_TAB, body);
    ASSERT_TRUE(FocusTakesArrows());
    for (int i = 0; i < 6; i++) Tap(KEY_DOWN, body);
    Frame(body);
    Rectangle ring;
    ASSERT_EQ(RingCount(&ring), 1);
    // Undoes the ring's 3 pixels and the scrolling. With an offset of 120, say, row 6 is drawn at
    // 100 + 240 - 120 = 220 and its ring at 217; (217 + 3 - 100 + 120) / 40 is 6.
    EXPECT_EQ((ring.y + 3 - view.y + s.offset) / 40.0f, 6.0f) << "Down walks the rows, past the first view";
    EXPECT_GE(ring.y + 3, view.y);
    EXPECT_LE(ring.y + ring.height - 3, view.y + view.height) << "the focused row is in view";
    EXPECT_GT(s.offset, 0.0f);
}

}  // namespace
