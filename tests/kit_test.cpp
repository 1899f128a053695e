// The UI kit and file kit: input lock, modal gate, scroll area, repeat timer,
// text filter, clamping parser and block reader.
#include <limits.h>
#include <math.h>
#include <algorithm>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "common.h"
#include "test_support.h"

namespace {

// Exercises the UI kit one headless frame at a time: a test queues mouse, wheel, key or typed
// input, runs widget calls inside Frame, and checks return values, widget state, draw records or
// the time until which the loop may rest. Window and queued input outlive a single call, so SetUp
// and TearDown bracket each windowed test. The repeat timer and the number parsers get their input
// as arguments and are tested without a window. BlockReaderTest writes text to a file and collects
// the reader's line-by-line results into a list. Expected text cuts come from LongestFit, a plain
// search that does not use FitText.
class KitTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The step of 1/60 s is set before the window is made; the frame counts in the tests below
        // rest on it.
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(900, 600, "kit");
        ResetNotif();  // toasts queued by an earlier test in this process
    }
    void TearDown() override
    {
        // Several tests end with a key or button still down. Releasing them here keeps the next
        // test in the process from starting with held input.
        HeadlessReleaseAll();
        CloseWindow();
        TempDirTest::TearDown();
    }
    // Runs body as one whole frame. The lock stack is cleared before body, so a lock that an
    // earlier body left pushed cannot reach this one. The tests queue their input before the call,
    // so that body sees it.
    template <class F> void Frame(F body)
    {
        BeginDrawing();
        UiResetLock();
        body();
        EndDrawing();
    }
    // Sets the button's state rather than making a click: it stays down over later frames until
    // Release, and a second click needs a frame with the button up in between.
    void Press()
    {
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    }
    void Release()
    {
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    }
};

// Covers x 100 to 300 and y 100 to 200, so the mouse at (150, 150) is inside. As a scroll view it
// is 100 high, which makes the largest offset the content height minus 100.
const Rectangle BOX = {100, 100, 200, 100};

TEST_F(KitTest, LockBlocksClicksWheelKeysAndTypingUntilItsPop)
{
    // One of each kind of input is pending before the frame starts. The same frame then asks for
    // it twice, first under the lock and again after the pop.
    HeadlessSetMouse(150, 150);
    Press();
    HeadlessSetWheel(-2.0f);
    HeadlessSetKey(KEY_LEFT, true);
    HeadlessTypeChar('7');
    Frame([] {
        UiPushLock(true);
        EXPECT_TRUE(UiLocked());
        EXPECT_FALSE(UiHover(BOX));
        EXPECT_FALSE(UiClicked(BOX));
        EXPECT_FALSE(UiMousePressed());
        EXPECT_FALSE(UiMouseDown());
        EXPECT_EQ(UiWheel(), 0.0f);
        EXPECT_FALSE(UiKeyPressed(KEY_LEFT));
        EXPECT_FALSE(UiKeyDown(KEY_LEFT));
        // A typed character is normally used up by reading it. Under the lock the call has to give
        // 0 and leave the '7' queued, or the check after the pop would find nothing.
        EXPECT_EQ(UiCharPressed(), 0);
        // A nested unlocked scope (a modal's contents) stays locked under an outer lock.
        UiPushLock(false);
        EXPECT_FALSE(UiClicked(BOX));
        // Two pushes need two pops. The first takes off the nested unlocked scope, the second the
        // outer lock that was still blocking input.
        UiPopLock();
        UiPopLock();
        // After the pop the same frame's input is there, and nothing was swallowed.
        EXPECT_FALSE(UiLocked());
        EXPECT_TRUE(UiClicked(BOX));
        EXPECT_EQ(UiWheel(), -2.0f);
        EXPECT_TRUE(UiKeyPressed(KEY_LEFT));
        EXPECT_EQ(UiCharPressed(), '7');
    });
}

TEST_F(KitTest, UnbalancedPopsAndResetNeverLeaveALock)
{
    Frame([] {
        UiPopLock();  // nothing pushed: harmless
        EXPECT_FALSE(UiLocked());
        // The single locking push is the one with i == 50. The 49 unlocked pushes that follow must
        // not lift it, and a deep stack must not lose it. Nothing is popped, so the next frame is
        // unlocked through UiResetLock alone.
        for (int i = 0; i < 100; i++) UiPushLock(i == 50);
        EXPECT_TRUE(UiLocked());
    });
    Frame([] { EXPECT_FALSE(UiLocked()); });  // each frame starts unlocked
}

TEST_F(KitTest, ScrollWheelUnderALockedModalDoesNotMove)
{
    ScrollArea s = {40.0f};
    HeadlessSetMouse(150, 150);
    HeadlessSetWheel(-3.0f);
    Frame([&] {
        UiPushLock(true);  // what the shell does around the page while a modal is open
        ScrollBegin(&s, BOX, 1000.0f, 30.0f);
        ScrollEnd();
        UiPopLock();
    });
    // Without the lock, three notches of 30 would have moved the offset from 40 to 130, well
    // inside the limit of 900, so an unchanged 40 can come only from the lock.
    EXPECT_EQ(s.offset, 40.0f);
}

// Base style for the modal tests; they copy it and change single fields, such as growRate or
// stripHeight. The values are given by position, so their order has to follow the order of the
// fields in ModalStyle.
const ModalStyle PLAIN = {Color{0, 0, 0, 200}, 0.1f, 8, C_PANEL, C_BORDER, 2.0f, 0.0f, C_PANEL,
                          10, 10, 20, C_TEXT, 0, 0, Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0};

TEST_F(KitTest, OpeningClickNeverReachesTheModal)
{
    Modal m = {};
    const Rectangle panel = {50, 50, 400, 300};
    HeadlessSetMouse(150, 150);
    Press();
    int fired = 0;
    // Both buttons lie on BOX, so one press at the same spot could hit the page's button and the
    // modal's. The modal is opened and begun in the same frame, which is the moment when the
    // opening press could leak through.
    auto body = [&] {
        if (!m.open && Btn(BOX, "Open", C_GOLD_D, C_TEXT)) ModalOpen(&m);
        if (ModalBegin(&m, &PLAIN, panel, "Dialog", 1.0f / 60.0f)) {
            if (Btn(BOX, "Inside", C_GOLD_D, C_TEXT)) fired++;
            ModalEnd();
        }
    };
    Frame(body);
    EXPECT_TRUE(m.open);
    EXPECT_EQ(fired, 0);
    // The frame with the button up is needed: without it the next Press would change nothing, and
    // no new click would arise for the modal.
    Release();
    Frame(body);
    EXPECT_EQ(fired, 0);
    Press();
    Frame(body);
    EXPECT_EQ(fired, 1);  // the next press is the modal's
    EXPECT_FALSE(UiLocked());
}

// The header strip is square unless the style rounds it, and spans the panel.
TEST_F(KitTest, HeaderStripIsRoundedOnlyWhenTheStyleSaysSo)
{
    const Rectangle panel = {50, 50, 400, 300};
    // The strip differs from PLAIN in both rounds, while roundness decides the draw kind: 0 must
    // give a plain rectangle, 0.06 a rounded one.
    for (float roundness : {0.0f, 0.06f}) {
        ModalStyle st = PLAIN;
        st.stripHeight = 46.0f;
        st.strip = Color{25, 18, 50, 255};
        st.stripRoundness = roundness;
        st.stripSegments = roundness > 0.0f ? 6 : 0;
        // A fresh modal for each round, so that the second does not start from the state the first
        // one left.
        Modal m = {};
        ModalOpen(&m);
        Frame([&] {
            if (ModalBegin(&m, &st, panel, "Strip", 1.0f / 60.0f)) ModalEnd();
        });
        int want = roundness > 0.0f ? DRAW_ROUNDED : DRAW_RECT, found = 0;
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            // The strip is found by its exact place: the panel's left, top and width with the
            // strip's own height of 46. The panel itself is 300 high and cannot match.
            if (r[i].rect.x == 50 && r[i].rect.y == 50 && r[i].rect.width == 400 && r[i].rect.height == 46) {
                EXPECT_EQ(r[i].kind, want) << roundness;
                found++;
            }
        }
        // Zero would mean a missing strip or one that does not span the panel; two would mean it
        // was drawn twice.
        EXPECT_EQ(found, 1) << roundness;
    }
}

TEST_F(KitTest, GrowingModalShowsNoContentsUntilGrown)
{
    ModalStyle grow = PLAIN;
    // At 4 per second and 60 frames per second a full grow-in takes about 15 frames. The limits of
    // 3 and 20 below leave room for rounding and for how the opening frame counts.
    grow.growRate = 4.0f;
    Modal m = {};
    ModalOpen(&m);
    int framesBeforeContents = 0;
    // The cap of 60 frames ends the loop even if the contents never appear; the count is then 60
    // and fails the upper limit.
    for (int i = 0; i < 60; i++) {
        bool shown = false;
        Frame([&] {
            if (ModalBegin(&m, &grow, Rectangle{50, 50, 400, 300}, "Grow", 1.0f / 60.0f)) {
                shown = true;
                ModalEnd();
            }
            // Checked on frames with and without contents. When ModalBegin returns false, ModalEnd
            // is not called, so ModalBegin must not leave a lock behind in that case.
            EXPECT_FALSE(UiLocked());  // begin and end balance
        });
        if (shown) break;
        framesBeforeContents++;
    }
    EXPECT_GT(framesBeforeContents, 3);   // grows over about a quarter second
    EXPECT_LT(framesBeforeContents, 20);
}

// The kit's moving parts keep a resting loop awake exactly while they move:
// a grow-in until grown, a toast until gone, a caret until its next blink.
TEST_F(KitTest, AnimationsKeepFramesComingOnlyWhileTheyMove)
{
    // Three kinds of answer are told apart here: INFINITY when nothing asks for another frame, -1
    // when the next frame is wanted at once, and otherwise a time on the GetTime clock.
    auto rest = [] { return HeadlessRestUntil(); };
    Frame([] {});
    Frame([] {});
    // The starting point has to be at rest already. If something else kept frames coming, the
    // later checks would say nothing about the modal, the toast or the caret.
    ASSERT_EQ(rest(), INFINITY);

    ModalStyle grow = PLAIN;
    grow.growRate = 4.0f;
    Modal m = {};
    // Opening alone must ask for a further frame. Otherwise the loop below would not run even
    // once, and the grow check after it would fail at 0.
    Frame([&] { ModalOpen(&m); });
    int frames = 0;
    // The modal is drawn for as long as it asks for frames, just as a resting main loop would do.
    // The cap of 100 stops a modal that never settles.
    while (rest() == -1.0 && frames < 100) {
        Frame([&] {
            if (ModalBegin(&m, &grow, Rectangle{50, 50, 400, 300}, "Grow", GetFrameTime())) ModalEnd();
        });
        frames++;
    }
    EXPECT_FLOAT_EQ(m.grow, 1.0f) << "no rest before the grow-in ends";
    EXPECT_LT(frames, 30);
    Frame([&] {
        if (ModalBegin(&m, &grow, Rectangle{50, 50, 400, 300}, "Grow", GetFrameTime())) ModalEnd();
    });
    EXPECT_EQ(rest(), INFINITY) << "a grown modal rests";

    ShowNotif("Saved");
    double shown = GetTime();
    frames = 0;
    // The body runs before the first check, because the last answer from rest() was INFINITY and a
    // plain while loop might end before the toast was ever drawn.
    do {
        Frame([] { DrawNotifToast(GetFrameTime()); });
        frames++;
    } while (rest() == -1.0 && frames < 1000);
    // The tolerance of 0.05 s is three frames at 1/60 s, enough for the toast to end on a frame
    // boundary after its time is up.
    EXPECT_NEAR(GetTime() - shown, NOTIF_SECONDS, 0.05) << "the toast lives its time, then the loop rests";
    EXPECT_LE(NotifTimer(), 0.0f);

    TextBox box = {};
    box.active = true;
    safe_strncpy(box.text, "abc", sizeof box.text);
    // Forty frames are about 0.67 s, more than one half-second blink, so at least one change of
    // the caret falls within the run.
    for (int i = 0; i < 40; i++) {
        double drawnAt = 0.0;
        Frame([&] {
            // The time is taken inside the frame, as the caret plans its next blink from the clock
            // at drawing and the clock may have moved on once the frame is over.
            drawnAt = GetTime();
            TBoxDraw(&box, BOX, "");
        });
        double next = rest();
        EXPECT_GT(next, drawnAt) << i;
        EXPECT_LE(next, drawnAt + 0.5) << i;
        // Blinks lie on whole half seconds. A caret drawn at 3.2 has to give 3.5, and twice that
        // is 7, a whole number. Drawn at exactly 3.5 it must give 4.0, since the time has to lie
        // ahead.
        EXPECT_DOUBLE_EQ(next * 2.0, floor(next * 2.0)) << "on a blink";
    }
    box.active = false;
    Frame([&] { TBoxDraw(&box, BOX, ""); });
    Frame([&] { TBoxDraw(&box, BOX, ""); });
    Frame([&] { TBoxDraw(&box, BOX, ""); });
    // The last active caret may have left one deadline standing, so a time up to half a second
    // ahead passes as well as INFINITY.
    double next = rest();
    EXPECT_TRUE(next == INFINITY || next <= GetTime() + 0.5) << "a spent blink never keeps it awake";
}

TEST_F(KitTest, ScrollClampsAtBothEndsAndOnlyTheViewTakesTheWheel)
{
    // The offset moves by minus wheel times 30 and is then held between 0 and the content height
    // minus 100, or at 0 when that is negative. Content of 300 gives a limit of 200: start 0 with
    // wheel -10 would reach 300 and ends at 200. Content of 80 gives 0 whatever the start.
    struct Case { float start, wheel, mx, my, content, want; } cases[] = {
        {-50.0f, 0.0f, 150, 150, 300.0f, 0.0f},      // below the top: pulled back
        {0.0f, -10.0f, 150, 150, 300.0f, 200.0f},    // far down: the last row ends at the bottom
        {500.0f, 0.0f, 150, 150, 300.0f, 200.0f},    // content shrank: pulled up
        {100.0f, 1.0f, 150, 150, 300.0f, 70.0f},     // one notch up, 30 a notch
        {100.0f, -1.0f, 10, 10, 300.0f, 100.0f},     // wheel outside the view
        {30.0f, -1.0f, 150, 150, 80.0f, 0.0f},       // content shorter than the view
    };
    for (const Case& c : cases) {
        ScrollArea s = {c.start};
        HeadlessSetMouse(c.mx, c.my);
        HeadlessSetWheel(c.wheel);
        Frame([&] {
            ScrollBegin(&s, BOX, c.content, 30.0f);
            ScrollEnd();
        });
        EXPECT_EQ(s.offset, c.want) << "start " << c.start << " wheel " << c.wheel;
    }
}

TEST_F(KitTest, RowsOutsideTheViewAreNeitherVisibleNorHit)
{
    ScrollArea s = {0.0f};
    HeadlessSetMouse(150, 230);  // below the view, over where a scrolled-out row lies
    Press();
    Frame([&] {
        ScrollBegin(&s, BOX, 1000.0f, 30.0f);
        // The row spans y 220 to 240 and the view ends at 200. The mouse at 230 is thus inside the
        // row's rectangle, and only clipping to the view can keep it from being hit.
        const Rectangle below = {100, 220, 200, 20};
        EXPECT_FALSE(ScrollRowVisible(below.y, below.height));
        EXPECT_FALSE(UiHover(below));
        EXPECT_FALSE(UiClicked(below));
        // This row spans 190 to 210, so its upper ten pixels are in view. The next one spans 60 to
        // 90 and ends ten above the view's top at 100.
        EXPECT_TRUE(ScrollRowVisible(190.0f, 20.0f));   // partly inside
        EXPECT_FALSE(ScrollRowVisible(60.0f, 30.0f));   // wholly above
        ScrollEnd();
        // ScrollEnd has to lift the clipping of hits again, or widgets drawn after a scroll area
        // would be dead outside its view.
        EXPECT_TRUE(UiHover(below));  // outside the area the row is hit again
    });
}

// ---- Fitting text ----

// The longest whole-character prefix (within chars bytes) that measures at most width.
std::string LongestFit(const std::string& text, size_t chars, int width, int size)
{
    // Measures every allowed prefix and keeps the last that fits, instead of stopping at the first
    // that is too wide. It therefore assumes nothing about how the width grows with the length.
    // The empty prefix is the answer when nothing else fits.
    std::string best;
    for (size_t n = 0; n <= std::min(chars, text.size()); n++) {
        // A continuation byte at n means the cut would split a character: for the two bytes c3 9c,
        // n = 1 is passed over and n = 2 allowed. At the very end there is no next byte to look
        // at.
        if (n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80) continue;   // inside a character
        std::string p = text.substr(0, n);
        if (MeasureText(p.c_str(), size) <= width) best = p;
    }
    return best;
}

// Finds characters that were cut short. The lead byte gives the length, and the following bytes
// must be continuation bytes. The closing zero is not one, so a character cut at the end returns
// false before the loop could step past the end.
bool ValidUtf8(const char* s)
{
    for (const unsigned char* p = (const unsigned char*)s; *p;) {
        int len = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 1;
        for (int i = 1; i < len; i++)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += len;
    }
    return true;
}

// Covers long and short ASCII, a run of one wide letter, characters of two, three and four bytes,
// a line break and the empty text. Some literals are split in two because a hex escape takes in
// every hex digit that follows: "\x9c" joined to "ber" would swallow the b and the e.
const char* const FIT_TEXTS[] = {
    "Branch 12 of the Nine-Bell Oath, where the bells fell silent at last",
    "Iron Ore",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "\xc3\x9c" "ber die Br\xc3\xbc" "cke \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x90\x89 and on",
    "two\nlines of different widths",
    "",
};

TEST_F(KitTest, FitTextKeepsTheLongestPrefixThatFits)
{
    for (const char* text : FIT_TEXTS) {
        for (int width : {0, 7, 40, 101, 180, 2000}) {
            for (int chars : {-1, 5, 27}) {
                char out[64];
                FitText(out, sizeof out, text, chars, width, 13);
                // A negative chars means no limit of its own. The buffer then still allows 63
                // bytes plus the closing zero: the first text has 68 bytes, so it is cut even
                // where the width would do.
                size_t limit = std::min(chars < 0 ? strlen(text) : (size_t)chars, sizeof out - 1);
                EXPECT_EQ(out, LongestFit(text, limit, width, 13)) << text << " " << width << " " << chars;
                EXPECT_TRUE(ValidUtf8(out)) << out;
            }
        }
    }
}

TEST_F(KitTest, FitTextDotsSaysThatMoreIsThere)
{
    // The limit counts the dots: 5 leaves two characters, "He...", and 9 leaves six, "Hello ",
    // whose blank is then removed. With a limit of 2 the three dots do not fit, so the text is cut
    // without them.
    struct Case { const char* text; int chars, width; const char* want; } cases[] = {
        {"Iron Ore", -1, 2000, "Iron Ore"},              // fits: as it is
        {"Iron Ore", 8, 2000, "Iron Ore"},               // exactly the characters allowed
        {"Hello World", 5, 2000, "He..."},               // cut by characters: the dots count
        {"Hello World", 9, 2000, "Hello..."},            // no blank before the dots
        {"Hello World", 2, 2000, "He"},                  // no room for "...": the plain cut
    };
    for (const Case& c : cases) {
        char out[64];
        FitTextDots(out, sizeof out, c.text, c.chars, c.width, 13);
        EXPECT_STREQ(out, c.want) << c.text << " " << c.chars;
    }
    const int dots = MeasureText("...", 13);
    for (const char* text : FIT_TEXTS) {
        // The first two widths sit on either side of the edge: one pixel less than the dots need,
        // and exactly their width, where a text that does not fit becomes "..." alone.
        for (int width : {dots - 1, dots, 40, 101, 180}) {
            char out[32];
            FitTextDots(out, sizeof out, text, -1, width, 13);
            std::string got = out, full = text;
            EXPECT_LE(MeasureText(out, 13), width) << got;
            EXPECT_TRUE(ValidUtf8(out)) << got;
            // The text stays whole only if it passes both limits, width and buffer. Up to 31 bytes
            // fit in out beside the closing zero.
            if (MeasureText(text, 13) <= width && full.size() < sizeof out) {
                EXPECT_EQ(got, full);
                continue;
            }
            if (width < dots) {
                EXPECT_EQ(got, LongestFit(full, sizeof out - 1, width, 13)) << "no room for the dots";
                continue;
            }
            ASSERT_GE(got.size(), 3u) << got;
            EXPECT_EQ(got.substr(got.size() - 3), "...") << got;
            std::string head = got.substr(0, got.size() - 3);
            EXPECT_EQ(full.compare(0, head.size(), head), 0) << got;
            // Nothing longer would have fitted with its dots.
            std::string longer = LongestFit(full, sizeof out - 1 - 3, width - dots, 13);
            while (!longer.empty() && longer.back() == ' ') longer.pop_back();
            // The expected head has to leave room for the dots in both limits: 31 minus 3 gives 28
            // bytes, and the width shrinks by that of the dots. Trailing blanks come off
            // afterwards. Equality shows that the head is neither too long nor shorter than it
            // could be.
            EXPECT_EQ(head, longer) << text << " " << width;
        }
    }
}

// Frames (after the press frame) in which a held button fires.
std::vector<int> Fires(RepeatMode mode, float delay, float step, float dt, int frames)
{
    // The press frame must fire and is checked here rather than listed. Frame 1 in the result is
    // the first one after it, so the first entry is the delay counted in frames.
    RepeatTimer t = {};
    std::vector<int> out;
    EXPECT_TRUE(RepeatTick(&t, true, true, dt, delay, step, mode));
    for (int i = 1; i <= frames; i++)
        if (RepeatTick(&t, false, true, dt, delay, step, mode)) out.push_back(i);
    return out;
}

TEST(RepeatTimerTest, FiresOnPressThenAfterTheDelayInItsRhythm)
{
    const float dt = 1.0f / 60.0f;
    std::vector<int> steady = Fires(REPEAT_STEADY, 0.45f, 0.05f, dt, 120);
    ASSERT_FALSE(steady.empty());
    // 0.45 s is 27 frames of 1/60 s. One frame either way is allowed, because the sum of float
    // steps may land just short of the delay or just past it.
    EXPECT_GE(steady[0], 26);
    EXPECT_LE(steady[0], 28);
    // 0.05 s is three frames: steady keeps that average over the whole hold.
    ASSERT_GE(steady.size(), 20u);
    for (size_t i = 1; i < steady.size(); i++) EXPECT_LE(steady[i] - steady[i - 1], 4) << i;
    // The span from first to last fire divided by the number of gaps. Small errors must not add up
    // over the hold, which single gaps of up to four frames would not reveal.
    float average = (float)(steady.back() - steady[0]) / (float)(steady.size() - 1);
    EXPECT_NEAR(average, 3.0f, 0.1f);

    std::vector<int> restart = Fires(REPEAT_RESTART, 0.5f, 0.08f, dt, 120);
    ASSERT_GE(restart.size(), 2u);
    EXPECT_GE(restart[0], 29);
    EXPECT_LE(restart[0], 31);
    // 0.08 s is 4.8 frames: counted afresh from each fire, every fifth frame.
    for (size_t i = 1; i < restart.size(); i++) EXPECT_EQ(restart[i] - restart[i - 1], 5) << i;
}

TEST(RepeatTimerTest, ReleaseRestartsAndALongFrameFiresOnce)
{
    RepeatTimer t = {};
    RepeatTick(&t, true, true, 0.0f, 0.45f, 0.06f);
    // 0.5 s passes the delay of 0.45, so this is the first repeat; from here on the step of 0.06
    // counts.
    EXPECT_TRUE(RepeatTick(&t, false, true, 0.5f, 0.45f, 0.06f));
    EXPECT_TRUE(RepeatTick(&t, false, true, 5.0f, 0.45f, 0.06f));   // a stalled frame: one fire
    EXPECT_TRUE(RepeatTick(&t, false, true, 0.06f, 0.45f, 0.06f));  // and the rhythm goes on
    EXPECT_FALSE(RepeatTick(&t, false, false, 0.5f, 0.45f, 0.06f)); // released
    // 0.3 s is five times the step but less than the delay. No fire here proves that the release
    // put the timer back to its waiting phase.
    EXPECT_FALSE(RepeatTick(&t, false, true, 0.3f, 0.45f, 0.06f));  // held again: the delay again
}

TEST_F(KitTest, DigitsFilterAndCapacity)
{
    // Six bytes hold five digits and the closing zero. The letters, the minus and the blank are
    // dropped without using up space, and the digits from 6 on find no room.
    char buf[6] = "";
    for (const char* p = "1a2- 3x456789"; *p; p++) HeadlessTypeChar(*p);
    Frame([&] { EXPECT_TRUE(TextEdit(buf, sizeof buf, TEXT_DIGITS, nullptr, 1.0f / 60.0f)); });
    EXPECT_STREQ(buf, "12345");
    HeadlessTypeChar('x');
    Frame([&] { EXPECT_FALSE(TextEdit(buf, sizeof buf, TEXT_DIGITS, nullptr, 1.0f / 60.0f)); });
    EXPECT_STREQ(buf, "12345");
}

TEST_F(KitTest, FiltersTakeTheirCodesOnly)
{
    // Digits takes 0 to 9. ASCII leaves out '~', which printable accepts. Bytes also keeps 0xE9 as
    // one byte and shows 0x10A, too large for a byte, as '?'; cut to its low byte it would have
    // become a line break. Control codes such as 31 enter none of the four.
    struct Case { TextFilter filter; const char* want; } cases[] = {
        {TEXT_DIGITS, "09"},
        {TEXT_ASCII, " 0}9a"},
        {TEXT_PRINTABLE, " 0}~9a"},
        {TEXT_BYTES, " 0}~9\xe9?a"},
    };
    const int typed[] = {' ', '0', '}', '~', '9', 0xE9, 0x10A, 31, '\n', 'a'};
    for (const Case& c : cases) {
        char buf[32] = "";
        for (int ch : typed) HeadlessTypeChar(ch);
        Frame([&] { TextEdit(buf, sizeof buf, c.filter, nullptr, 1.0f / 60.0f); });
        EXPECT_STREQ(buf, c.want) << c.filter;
    }
}

TEST_F(KitTest, HeldBackspaceRepeatsOnlyWithATimer)
{
    char a[32] = "abcdefghijklmnopqrstuvwxyz";
    char b[32] = "abcdefghijklmnopqrstuvwxyz";
    RepeatTimer t = {};
    HeadlessSetKey(KEY_BACKSPACE, true);
    for (int i = 0; i < 60; i++)  // one second held
        Frame([&] {
            TextEdit(a, sizeof a, TEXT_BYTES, &t, 1.0f / 60.0f);
            TextEdit(b, sizeof b, TEXT_BYTES, nullptr, 1.0f / 60.0f);
        });
    // The press, then after 0.5 s one every 0.08 s (every fifth frame).
    EXPECT_EQ(strlen(a), 26u - 1u - 6u);
    // Both fields see the same key press in the same frame. Without a timer the field loses one
    // letter to the press and none to the hold. With one, fires near frames 30, 35, 40, 45, 50 and
    // 55 take six more.
    EXPECT_EQ(strlen(b), 25u);
}

TEST_F(KitTest, HeldBackspaceKeepsTheFieldsOwnRhythm)
{
    char a[32] = "abcdefghijklmnopqrstuvwxyz";
    RepeatTimer t = {};
    HeadlessSetKey(KEY_BACKSPACE, true);
    int fired = 0;
    for (int i = 0; i < 60; i++)  // one second held
        Frame([&] { fired += TextEditRepeat(a, sizeof a, TEXT_BYTES, &t, 1.0f / 60.0f, 0.45f, 0.07f) ? 1 : 0; });
    // The press, then past 0.45 s one every 0.07 s, counted afresh from each (every fifth frame).
    EXPECT_EQ(fired, 1 + 7);
    EXPECT_EQ(strlen(a), 26u - 8u);
}

TEST(ClampingParserTest, ClampsWithoutOverflowAndTellsWhereItStopped)
{
    // Leading blanks and one sign are read, then digits. The result is held within lo and hi even
    // when the digits exceed long long. The returned pointer is where reading stopped, or null
    // when there was no digit. whole also accepts blanks after the number, as in "\t-3 ", but no
    // other rest.
    struct Case { const char* in; long long lo, hi; bool parsed; long long want; const char* rest; bool whole; } cases[] = {
        {"99999999999999999999", INT_MIN, INT_MAX, true, INT_MAX, "", true},
        {"-2147483649", INT_MIN, INT_MAX, true, INT_MIN, "", true},
        {"-99999999999999999999", LLONG_MIN, LLONG_MAX, true, LLONG_MIN, "", true},
        {"9223372036854775807", LLONG_MIN, LLONG_MAX, true, LLONG_MAX, "", true},
        {"-9223372036854775808", LLONG_MIN, LLONG_MAX, true, LLONG_MIN, "", true},
        {"12abc", 0, 100, true, 12, "abc", false},
        {" +7", 0, 100, true, 7, "", true},
        {"\t-3 ", 0, 100, true, 0, " ", true},
        {"250", 0, 100, true, 100, "", true},
        {"abc", 0, 100, false, 0, nullptr, false},
        {"", 0, 100, false, 0, nullptr, false},
        {"-", 0, 100, false, 0, nullptr, false},
        {"+-5", 0, 100, false, 0, nullptr, false},
        {"0x1A", 0, 100, true, 0, "x1A", false},
    };
    for (const Case& c : cases) {
        long long v = 4242;
        const char* end = ParseIntClamped(c.in, c.lo, c.hi, &v);
        EXPECT_EQ(end != nullptr, c.parsed) << c.in;
        if (c.parsed) {
            EXPECT_EQ(v, c.want) << c.in;
            EXPECT_STREQ(end, c.rest) << c.in;
        } else {
            EXPECT_EQ(v, 4242) << c.in;  // untouched
        }
        long long w = 4242;
        EXPECT_EQ(ParseWholeIntClamped(c.in, c.lo, c.hi, &w), c.whole) << c.in;
        // ParseIntOr runs with 0 to 100 in each case, so the wanted value is clamped once more:
        // INT_MAX becomes 100. The fallback -1 lies outside that range and cannot be taken for a
        // parsed number.
        EXPECT_EQ(ParseIntOr(c.in, 0, 100, -1), c.parsed ? (int)ClampI64(c.want, 0, 100) : -1) << c.in;
    }
}

TEST(ParseHexTest, DigitsCaseBlanksAndLimits)
{
    // Blanks in front are skipped, but neither a sign nor a 0x prefix is known: "0x10" reads as 0
    // and stops at the x. Unlike the decimal parser, a value over 64 bits is refused instead of
    // clamped.
    struct Case { const char* in; bool parsed; unsigned long long want; const char* rest; };
    const Case cases[] = {
        {"ff", true, 0xff, ""},
        {"  00AbC9 x", true, 0xabc9, " x"},
        {"ffffffffffffffff", true, 0xffffffffffffffffULL, ""},
        {"1ffffffffffffffff", false, 0, nullptr},  // 17 digits
        {"0x10", true, 0, "x10"},
        {"", false, 0, nullptr},
        {"-1", false, 0, nullptr},
        {"g", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        unsigned long long v = 4242;
        const char* end = ParseHexU64(c.in, &v);
        EXPECT_EQ(end != nullptr, c.parsed) << c.in;
        if (c.parsed) {
            EXPECT_EQ(v, c.want) << c.in;
            EXPECT_STREQ(end, c.rest) << c.in;
        } else {
            EXPECT_EQ(v, 4242u) << c.in;
        }
    }
}

class BlockReaderTest : public TempDirTest {
protected:
    // What the reader held after one line. keyword is the index into the keyword table, or -1 when
    // the line is not a keyword line.
    struct Seen { BlockLine kind; int keyword; std::string key, value; };
    std::vector<Seen> Read(const std::string& text, int lineCap)
    {
        WriteFile("saves/blocks.txt", text);
        FILE* f = fopen("saves/blocks.txt", "r");
        EXPECT_NE(f, nullptr);
        static const char* const kw[] = {"ITEM", "EQUIP="};
        BlockReader r;
        BlockReaderInit(&r, f, lineCap);
        std::vector<Seen> out;
        // key and value are copied at once, because the next BlockNext call reuses the same
        // reader. The end of the file stops the loop and is not listed.
        for (BlockLine k; (k = BlockNext(&r, kw, 2)) != BLOCK_EOF;) out.push_back({k, r.keyword, r.key, r.value});
        fclose(f);
        return out;
    }
};

TEST_F(BlockReaderTest, RecordsCommentsCrLineEndsAndAMissingCloser)
{
    // The comment line yields no entry, while the blank line yields BLOCK_OTHER. The field is
    // split at its first '=', so the value keeps the second one, and the carriage returns are gone
    // from every result.
    std::vector<Seen> got = Read("# header\r\nITEM\r\nname=Sword=of Dawn\r\n---\r\n\r\nEQUIP=3 1\nITEM\nvalue=7", 64);
    const Seen want[] = {
        {BLOCK_KEYWORD, 0, "", ""},
        {BLOCK_FIELD, -1, "name", "Sword=of Dawn"},
        {BLOCK_END, -1, "", ""},
        {BLOCK_OTHER, -1, "", ""},
        {BLOCK_KEYWORD, 1, "", "3 1"},
        {BLOCK_KEYWORD, 0, "", ""},
        {BLOCK_FIELD, -1, "value", "7"},  // the file ends without "---"
    };
    // Stops the test on a wrong count, since the loop below indexes want by the position in got.
    ASSERT_EQ(got.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].keyword, want[i].keyword) << i;
        EXPECT_EQ(got[i].key, want[i].key) << i;
        EXPECT_EQ(got[i].value, want[i].value) << i;
    }
}

TEST_F(BlockReaderTest, OverlongLineKeepsItsHeadAndDropsItsTail)
{
    // The tail holds what would look like a record of its own.
    std::string longLine = "name=" + std::string(100, 'x') + "ITEM=---";
    std::vector<Seen> got = Read("ITEM\n" + longLine + "\nvalue=1\n---\n", 32);
    // The record line, the two fields and the closer make four. Had the dropped tail been read as
    // a line of its own, there would be more.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1].kind, BLOCK_FIELD);
    EXPECT_EQ(got[1].value, std::string(26, 'x'));  // 31 bytes kept, "name=" among them
    EXPECT_EQ(got[2].key, "value");
    EXPECT_EQ(got[3].kind, BLOCK_END);
}

}  // namespace
