// Widgets, text box and toast, drawn headless and read back from the draw records.
#include <math.h>
#include <string.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"

namespace {

// Each test gets its own 900 by 600 headless window. Input set through the Headless calls stays as
// set until it is changed, and the widgets see it in the next Frame; what they drew is read back
// afterwards.
class WidgetTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Headless mode is switched on before the window is created. The fixed step of 1/60 s
        // makes the clock advance the same on every machine, which the caret test counts on.
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(900, 600, "widgets");
    }
    void TearDown() override
    {
        // Keys and the mouse button stay down until released, and the toast state is global. Both
        // are cleared here so that a test which stops halfway leaves nothing to the next one.
        HeadlessReleaseAll();
        CloseWindow();
        ResetNotif();
        TempDirTest::TearDown();
    }
    // One call is one complete frame. The draw records stay readable after it returns and describe
    // the latest frame, not the ones before.
    template <class F> void Frame(F body)
    {
        BeginDrawing();
        body();
        EndDrawing();
    }
    // Keeps the order of drawing, so index 0 is the first shape of that kind in the frame. Tests
    // that draw two widgets in one frame tell them apart by this order.
    std::vector<DrawRecord> Records(int kind) const
    {
        std::vector<DrawRecord> out;
        for (int i = 0; i < HeadlessDrawCount(); i++)
            if (HeadlessDrawRecords()[i].kind == kind) out.push_back(HeadlessDrawRecords()[i]);
        return out;
    }
};

// Color has no comparison of its own. Alpha counts too, which the fading toasts depend on.
bool SameColor(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(BrightenTest, ScalesCapsAndTruncates)
{
    // Channels are scaled and capped at 255, and alpha is passed through: 200 * 1.28 = 256 becomes
    // 255, 50 * 1.28 gives 64, and the alpha of 128 stays.
    struct Case { Color in; float f; Color out; } cases[] = {
        {{200, 100, 50, 128}, 1.28f, {255, 128, 64, 128}},
        {{200, 100, 50, 255}, 0.78f, {156, 78, 39, 255}},
        {{0, 255, 1, 7}, 2.0f, {0, 255, 2, 7}},
        {{33, 33, 57, 255}, 1.0f, {33, 33, 57, 255}},
    };
    for (const Case& c : cases) {
        Color got = Brighten(c.in, c.f);
        // The casts print the channels as numbers; an unsigned char would come out as a character.
        EXPECT_TRUE(SameColor(got, c.out)) << (int)got.r << "," << (int)got.g << "," << (int)got.b;
    }
}

TEST_F(WidgetTest, BtnFiresOnlyInThePressFrameAndDarkensWhileHeld)
{
    const Rectangle r = {100, 100, 120, 36};
    const Color base = {90, 66, 14, 255};
    bool fired = false;
    HeadlessSetMouse(150, 110);
    Frame([&] { fired = Btn(r, "Go", base, C_TEXT); });
    EXPECT_FALSE(fired);
    EXPECT_TRUE(SameColor(Records(DRAW_ROUNDED).at(0).color, Brighten(base, 1.28f)));

    // The button stays down over the next two frames. The first of them is the press and fires,
    // the second is a hold and just darkens the button.
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame([&] { fired = Btn(r, "Go", base, C_TEXT); });
    EXPECT_TRUE(fired);
    Frame([&] { fired = Btn(r, "Go", base, C_TEXT); });
    EXPECT_FALSE(fired) << "holding the button must not fire again";
    EXPECT_TRUE(SameColor(Records(DRAW_ROUNDED).at(0).color, Brighten(base, 0.78f)));

    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame([&] { fired = Btn(r, "Go", base, C_TEXT); });
    EXPECT_FALSE(fired) << "the release does not fire";
}

TEST_F(WidgetTest, PressStartedOutsideNeverFires)
{
    const Rectangle r = {100, 100, 120, 36};
    bool fired = false;
    // The press begins at (10, 10), outside the button, and the pointer is dragged in with the
    // button still held. Being over the widget while the mouse is down must not be enough to fire.
    HeadlessSetMouse(10, 10);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame([&] { fired = Btn(r, "Go", C_GOLD_D, C_TEXT); });
    EXPECT_FALSE(fired);
    HeadlessSetMouse(150, 110);
    // The widget call stands before "|| fired", so it runs and draws in any case, and a hit in
    // either frame is kept for the check below.
    Frame([&] { fired = Btn(r, "Go", C_GOLD_D, C_TEXT) || fired; });
    Frame([&] { fired = SmallBtn(r, "Go", C_GOLD_D, C_TEXT) || fired; });
    EXPECT_FALSE(fired);
    // SmallBtn only brightens, even while held.
    EXPECT_TRUE(SameColor(Records(DRAW_ROUNDED).at(0).color, Brighten(C_GOLD_D, 1.28f)));
}

// Truncated refers to the pixel position of the caption, not to its text, which is drawn whole.
TEST_F(WidgetTest, ButtonCaptionIsCentredAndTruncated)
{
    // The half pixel and the odd sizes give positions such as 142.5, where cutting and rounding
    // lead to different pixels.
    const Rectangle r = {100.5f, 200.0f, 121.0f, 37.0f};
    Frame([&] { Btn(r, "Save", C_GOLD_D, C_TEXT); SmallBtn(r, "Save", C_GOLD_D, C_TEXT); });
    std::vector<DrawRecord> t = Records(DRAW_TEXT);
    // Two captions in one frame: t[0] belongs to Btn and t[1] to SmallBtn.
    ASSERT_EQ(t.size(), 2u);
    // "Save" measures 37 at 16 px and 30 at 13 px; the half-pixel is cut, not rounded.
    ASSERT_EQ(MeasureText("Save", 16), 37);
    ASSERT_EQ(MeasureText("Save", 13), 30);
    // The widths are asserted first, so a change of font fails there and not as a puzzling offset
    // here.
    EXPECT_EQ(t[0].rect.x, 142);  // 100.5 + (121 - 37) / 2 = 142.5
    EXPECT_EQ(t[0].rect.y, 210);  // 200 + (37 - 16) / 2 = 210.5
    EXPECT_EQ(t[0].fontSize, 16);
    EXPECT_EQ(t[1].rect.x, 146);  // 100.5 + (121 - 30) / 2
    EXPECT_EQ(t[1].rect.y, 212);  // 200 + (37 - 13) / 2
    EXPECT_EQ(t[1].fontSize, 13);
}

TEST_F(WidgetTest, ProgBarThresholds)
{
    const Rectangle r = {200, 68, 340, 8};
    // The track is drawn in each case, the fill just above 0.001, so exactly 0.001 still gives one
    // shape. The fill is fraction * 340 wide, 170 at a half. Values over 1 stop at the full 340,
    // and negative ones draw no fill.
    struct Case { float fraction; int rects; float fillWidth; } cases[] = {
        {0.0005f, 1, 0}, {0.001f, 1, 0}, {0.5f, 2, 170}, {1.0f, 2, 340}, {1.7f, 2, 340}, {-3.0f, 1, 0},
    };
    for (const Case& c : cases) {
        Frame([&] { ProgBar(r, c.fraction, C_GOLD); });
        std::vector<DrawRecord> rr = Records(DRAW_ROUNDED);
        ASSERT_EQ((int)rr.size(), c.rects) << c.fraction;
        EXPECT_TRUE(SameColor(rr[0].color, C_PANEL3));
        // The second record exists only where a fill is expected.
        if (c.rects == 2) {
            EXPECT_FLOAT_EQ(rr[1].rect.width, c.fillWidth) << c.fraction;
        }
    }
}

TEST_F(WidgetTest, BadgeSizesFollowTheMeasuredText)
{
    for (const char* text : {"EDIT", "LEVEL  4", "W", "Fire Mage of the North"}) {
        // Badge is drawn first, so index 0 is the 12 px badge and index 1 the 13 px ClsBadge.
        Frame([&] { Badge(30, 40, text, C_PANEL3, C_TEXT); ClsBadge(30, 80, text, C_PANEL3, C_TEXT); });
        std::vector<DrawRecord> pills = Records(DRAW_ROUNDED);
        std::vector<DrawRecord> texts = Records(DRAW_TEXT);
        ASSERT_EQ(pills.size(), 2u);
        ASSERT_EQ(texts.size(), 2u);
        // The 16 are 8 px of padding on each side of the text: a pill at x = 30 has its text at
        // 38. In height, 40 + (20 - 12) / 2 = 44.
        EXPECT_EQ(pills[0].rect.width, MeasureText(text, 12) + 16) << text;
        EXPECT_EQ(pills[0].rect.height, 20);
        EXPECT_EQ(pills[1].rect.width, MeasureText(text, 13) + 16) << text;
        EXPECT_EQ(pills[1].rect.height, 22);
        EXPECT_EQ(texts[0].rect.x, 38);
        EXPECT_EQ(texts[0].rect.y, 44);
        EXPECT_EQ(texts[0].fontSize, 12);
        EXPECT_EQ(texts[1].fontSize, 13);
    }
}

// ---- Toast ----

struct ToastFrame { int y; Color box; Color text; std::string message; };

// Time reaches the toast through the dt passed to DrawNotifToast, not through the window's clock.
// A test can therefore jump a second ahead in a single frame.
class ToastTest : public WidgetTest {
protected:
    // Draws one toast frame with an explicit dt; false when nothing was drawn.
    bool Step(float dt, ToastFrame* out)
    {
        Frame([&] { DrawNotifToast(dt); });
        std::vector<DrawRecord> box = Records(DRAW_ROUNDED);
        std::vector<DrawRecord> text = Records(DRAW_TEXT);
        // No box means no toast, and out is left as it was.
        if (box.empty()) return false;
        // The right edge stays at 886 and the text ends at 873, 13 px inside it. A longer message
        // thus grows to the left.
        EXPECT_FLOAT_EQ(box[0].rect.x + box[0].rect.width, 886.0f) << "right edge is fixed";
        EXPECT_EQ(text.at(0).rect.x, 873 - MeasureText(text[0].text, 14));
        EXPECT_EQ(text[0].rect.y, box[0].rect.y + 9);
        *out = ToastFrame{(int)box[0].rect.y, box[0].color, text[0].color, text[0].text};
        return true;
    }
    // Steps of dt until nothing is drawn: each message in the order shown, with
    // the seconds it was on screen.
    std::vector<std::pair<std::string, float>> Drain(float dt = 0.05f)
    {
        std::vector<std::pair<std::string, float>> seen;
        ToastFrame f;
        // The limit of 2000 steps ends the loop if a toast never goes away; at 0.05 s that is 100
        // s of toast time.
        for (int i = 0; i < 2000 && Step(dt, &f); i++) {
            const std::string& m = f.message;
            // Neighbouring frames with the same message are merged into one entry, so the same
            // text shown twice in a row would count as one toast.
            if (seen.empty() || seen.back().first != m) seen.push_back({m, 0.0f});
            // The transparent last frame counts as well, so a total may overshoot by up to one
            // step. With steps of 0.05 s that is why the tests allow 0.06.
            seen.back().second += dt;
        }
        return seen;
    }
};

TEST_F(ToastTest, SlidesInHoldsAndFades)
{
    ShowNotif("Quest complete");
    // The steps add up: 0.1 s leaves 2.4 of 2.5 s. The slide climbs 44 px, from 558 to 514, in 0.3
    // s, so after a third of it y is 558 - 14.67, cut to 543. The fade takes the last 0.4 s: with
    // 0.2 s left the box has half of 165, cut to 82, and the text half of 255, cut to 127.
    struct Case { float dt; int y; int boxAlpha; int textAlpha; } cases[] = {
        {0.1f, 543, 165, 255},   // t = 2.4: a third of the slide
        {0.3f, 514, 165, 255},   // t = 2.1: steady
        {1.6f, 514, 165, 255},   // t = 0.5
        {0.3f, 514, 82, 127},    // t = 0.2: half faded
        {0.25f, 514, 0, 0},      // t <= 0: last frame, fully transparent
    };
    for (const Case& c : cases) {
        ToastFrame f;
        ASSERT_TRUE(Step(c.dt, &f));
        EXPECT_EQ(f.y, c.y);
        EXPECT_TRUE(SameColor(f.box, Color{40, 170, 80, (unsigned char)c.boxAlpha}));
        EXPECT_TRUE(SameColor(f.text, Color{255, 255, 255, (unsigned char)c.textAlpha}));
    }
    ToastFrame f;
    EXPECT_FALSE(Step(0.016f, &f)) << "nothing is drawn after the last frame";
}

TEST_F(ToastTest, AnErrorIsRedAndStaysFiveSeconds)
{
    ShowNotif("ERROR: Could not save quests!");
    // The slide and the fade are as long as for a confirmation, but the box is opaque. With 0.3 s
    // of the 5 left, alpha is 255 * 0.75, cut to 191.
    struct Case { float dt; int y; int alpha; } cases[] = {
        {0.1f, 543, 255},        // a third of the slide, as any toast
        {2.6f, 514, 255},        // 2.7 s: a confirmation would be gone
        {1.8f, 514, 255},        // 4.5 s
        {0.2f, 514, 191},        // 4.7 s: fading
        {0.1f, 514, 127},        // 4.8 s
        {0.25f, 514, 0},         // 5.05 s: the last frame
    };
    for (const Case& c : cases) {
        ToastFrame f;
        ASSERT_TRUE(Step(c.dt, &f));
        EXPECT_EQ(f.y, c.y);
        const unsigned char a = (unsigned char)c.alpha;
        EXPECT_TRUE(SameColor(f.box, Color{C_RED.r, C_RED.g, C_RED.b, a})) << (int)f.box.r << " " << (int)f.box.a;
        EXPECT_TRUE(SameColor(f.text, Color{C_TEXT.r, C_TEXT.g, C_TEXT.b, a})) << (int)f.text.a;
    }
    ToastFrame f;
    EXPECT_FALSE(Step(0.016f, &f));
    // Only the beginning counts: a message that merely holds the word is a confirmation.
    ShowNotif("No ERROR here");
    ASSERT_TRUE(Step(0.1f, &f));
    // A green channel of 170 marks the confirmation's box.
    EXPECT_EQ(f.box.g, 170);
}

TEST_F(ToastTest, LaterPostsWaitTheirTurnOldestFirst)
{
    ShowNotif("Obtained: Leather Helmet x2");
    ToastFrame f;
    ASSERT_TRUE(Step(1.0f, &f));
    // The first toast has been up for 1.0 s when the others arrive. It has to reach its minimum of
    // 1.2 s before it gives way.
    ShowNotif("Quest completed!");
    ShowNotif("Level up! You reached Level 5.");
    EXPECT_STREQ(NotifShown(), "Obtained: Leather Helmet x2") << "not replaced in the same frame";
    EXPECT_STREQ(NotifMessage(), "Level up! You reached Level 5.") << "the message posted last";
    EXPECT_EQ(NotifWaiting(), 2);
    ASSERT_TRUE(Step(0.1f, &f));
    EXPECT_EQ(f.text.a, 255) << "up 1.1 s: still whole";
    ASSERT_TRUE(Step(0.1f, &f));
    EXPECT_EQ(f.text.a, 255) << "up 1.2 s: its fade begins";
    // Alone it would have 2.5 - 1.2 = 1.3 s left. Because others wait, the timer is cut to 0.4 s,
    // the length of the fade.
    EXPECT_FLOAT_EQ(NotifTimer(), 0.4f);
    ASSERT_TRUE(Step(0.2f, &f));
    EXPECT_EQ(f.text.a, 127);
    ASSERT_TRUE(Step(0.2f, &f));
    EXPECT_EQ(f.text.a, 0);
    // A step of zero brings up the next message without using any of its time, so y is the very
    // start of the slide and Drain below measures both remaining toasts in full.
    ASSERT_TRUE(Step(0.0f, &f));
    EXPECT_STREQ(NotifShown(), "Quest completed!");
    EXPECT_EQ(f.y, 558) << "the next one slides in from the bottom";
    EXPECT_EQ(NotifWaiting(), 1);
    std::vector<std::pair<std::string, float>> rest = Drain();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].first, "Quest completed!");
    EXPECT_NEAR(rest[0].second, NOTIF_MIN_SECONDS + 0.4f, 0.06f) << "at least 1.2 s, then its fade";
    EXPECT_EQ(rest[1].first, "Level up! You reached Level 5.");
    EXPECT_NEAR(rest[1].second, NOTIF_SECONDS, 0.06f) << "the last one keeps its whole time";
}

TEST_F(ToastTest, AnErrorIsNeverEndedByAConfirmation)
{
    // Which message comes next decides how long one stays. The first error is followed by a
    // confirmation and keeps its 5 s; the confirmation makes way after 1.2 + 0.4 = 1.6 s; the last
    // error has nothing behind it.
    ShowNotif("ERROR: Could not save gear!");
    ShowNotif("Quest completed!");
    ShowNotif("ERROR: Could not save quests!");
    std::vector<std::pair<std::string, float>> seen = Drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "ERROR: Could not save gear!");
    EXPECT_NEAR(seen[0].second, NOTIF_ERROR_SECONDS, 0.06f) << "a confirmation comes next: the whole 5 s";
    EXPECT_EQ(seen[1].first, "Quest completed!");
    EXPECT_NEAR(seen[1].second, NOTIF_MIN_SECONDS + 0.4f, 0.06f) << "an error is next";
    EXPECT_EQ(seen[2].first, "ERROR: Could not save quests!");
    EXPECT_NEAR(seen[2].second, NOTIF_ERROR_SECONDS, 0.06f);

    // Drain has emptied the queue, so this pair starts afresh. An error does make way early when
    // the next message is an error too.
    ShowNotif("ERROR: one");
    ShowNotif("ERROR: two");
    seen = Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].second, NOTIF_MIN_SECONDS + 0.4f, 0.06f) << "an error gives way to a later error";
}

TEST_F(ToastTest, ARepeatRestartsTheOneOnScreenAndIsNeverQueuedTwice)
{
    ShowNotif("Max 4 objectives.");
    ToastFrame f;
    ASSERT_TRUE(Step(1.0f, &f));
    // The text equals the one on screen, so the timer goes back to its full length instead of a
    // second copy being queued.
    ShowNotif("Max 4 objectives.");
    EXPECT_EQ(NotifWaiting(), 0);
    EXPECT_FLOAT_EQ(NotifTimer(), NOTIF_SECONDS);
    ASSERT_TRUE(Step(0.0f, &f));
    EXPECT_EQ(f.y, 558) << "restarted with its slide";
    // The same text twice while another message is on screen: the first post is queued, the second
    // finds it waiting and adds nothing.
    ShowNotif("Quest log is full.");
    ShowNotif("Quest log is full.");
    EXPECT_EQ(NotifWaiting(), 1);
    std::vector<std::pair<std::string, float>> seen = Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, "Quest log is full.");
}

TEST_F(ToastTest, AFullQueueKeepsTheErrors)
{
    ShowNotif("on screen");
    // The message on screen takes no place in the queue, so these four fill it.
    for (const char* m : {"c1", "c2", "c3", "c4"}) ShowNotif(m);
    EXPECT_EQ(NotifWaiting(), NOTIF_QUEUE);
    // From here each post has to find room. The queue goes from c1 c2 c3 c4 to c2 c3 c4 e1, c3 c4
    // e1 c5, c4 e1 c5 e2, e1 c5 e2 e3 and e1 e2 e3 e4. Then c6 is turned away, and e5 pushes out
    // e1, which leaves e2 e3 e4 e5.
    ShowNotif("ERROR: e1");                          // the oldest confirmation makes room
    ShowNotif("c5");                                 // and again
    ShowNotif("ERROR: e2");
    ShowNotif("ERROR: e3");
    ShowNotif("ERROR: e4");                          // now only errors wait
    ShowNotif("c6");                                 // a confirmation never pushes out an error
    ShowNotif("ERROR: e5");                          // the oldest error gives way to the newest
    EXPECT_EQ(NotifWaiting(), NOTIF_QUEUE);
    EXPECT_STREQ(NotifMessage(), "ERROR: e5");
    std::vector<std::pair<std::string, float>> seen = Drain(0.1f);
    std::vector<std::string> order;
    for (const auto& s : seen) order.push_back(s.first);
    EXPECT_EQ(order, (std::vector<std::string>{"on screen", "ERROR: e2", "ERROR: e3", "ERROR: e4", "ERROR: e5"}));
}

// A resting loop keeps drawing while a toast is up or waits, also for one
// posted after the frame drew its toast, and rests once the last one is gone.
TEST_F(ToastTest, FramesKeepComingUntilEveryToastIsShown)
{
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 2; i++) Frame([&] { DrawNotifToast(dt); });   // the window's first frames
    // INFINITY means the loop may rest with no deadline, while -1 asks for the next frame at once.
    ASSERT_EQ(HeadlessRestUntil(), INFINITY);
    Frame([&] {
        // This draw comes before the posts and finds no toast. The frame must ask for another one
        // all the same, or the messages would wait for the next input.
        DrawNotifToast(dt);
        ShowNotif("Screenshot saved");               // after the toast was drawn
        ShowNotif("ERROR: Could not save gear!");
        ShowNotif("Quest completed!");
    });
    std::vector<std::string> seen;
    int frames = 0;
    // Twenty seconds of frames are the upper limit. The three toasts need about 1.6 + 5 + 2.5 =
    // 9.1 s. If the loop were allowed to rest too early, it would end here with a message missing
    // from seen.
    while (HeadlessRestUntil() == -1.0 && frames < 60 * 20) {
        ToastFrame f;
        // Step stands first in the condition because it is what draws the frame and moves the time
        // on.
        if (Step(dt, &f) && (seen.empty() || seen.back() != f.message)) seen.push_back(f.message);
        frames++;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Screenshot saved", "ERROR: Could not save gear!", "Quest completed!"}));
    EXPECT_EQ(NotifWaiting(), 0);
    EXPECT_LE(NotifTimer(), 0.0f);
    EXPECT_EQ(HeadlessRestUntil(), INFINITY);
}

TEST_F(ToastTest, LongMessageIsCutTo127)
{
    // Both the last posted message and the one on screen are held to the same 127 characters.
    std::string longText(200, 'x');
    ShowNotif(longText.c_str());
    EXPECT_EQ(strlen(NotifMessage()), 127u);
    EXPECT_EQ(strlen(NotifShown()), 127u);
}

// ---- Text box ----

class TextBoxTest : public WidgetTest {
protected:
    // Both boxes start out empty and inactive.
    TextBox a{}, b{};
    const Rectangle ra = {100, 100, 300, 36};
    const Rectangle rb = {100, 160, 300, 36};
    // Both boxes are ticked in each frame, as no box tells another that it was clicked. Nothing is
    // drawn here; the draw tests call TBoxDraw themselves.
    void Tick() { Frame([&] { TBoxTick(&a, ra); TBoxTick(&b, rb); }); }
    void ClickAt(float x, float y)
    {
        HeadlessSetMouse(x, y);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        Tick();
        // The release gets a frame of its own, so that the next ClickAt is a new press and not a
        // hold.
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        Tick();
    }
    void PressKey(int key)
    {
        HeadlessSetKey(key, true);
        Tick();
        HeadlessSetKey(key, false);
        Tick();
    }
    void TypeText(const char* s)
    {
        // The whole string is queued before a single tick, so the box has to take several
        // characters in one frame. The cast keeps bytes above 127 from turning into negative
        // codes.
        for (const char* p = s; *p; p++) HeadlessTypeChar((unsigned char)*p);
        Tick();
    }
};

TEST_F(TextBoxTest, EveryBoxDecidesFocusFromEveryClick)
{
    ClickAt(150, 110);
    EXPECT_TRUE(a.active);
    EXPECT_FALSE(b.active);
    // This click lies in b, and a loses the focus by seeing a click outside its own rectangle.
    ClickAt(150, 170);
    EXPECT_FALSE(a.active);
    EXPECT_TRUE(b.active);
    ClickAt(700, 500);
    EXPECT_FALSE(a.active);
    EXPECT_FALSE(b.active);
}

TEST_F(TextBoxTest, TypingBackspaceAndEscape)
{
    PressKey(KEY_BACKSPACE);  // inactive: nothing happens
    ClickAt(150, 110);
    PressKey(KEY_BACKSPACE);  // empty: nothing happens
    EXPECT_STREQ(a.text, "");
    TypeText("Ember");
    EXPECT_STREQ(a.text, "Ember");
    EXPECT_STREQ(b.text, "") << "inactive boxes take no characters";
    // Three frames with the key down, yet just the "r" goes: the deletion hangs on the press, not
    // on the key being down.
    HeadlessSetKey(KEY_BACKSPACE, true);
    Tick();
    Tick();
    Tick();  // held: only one character per press
    HeadlessSetKey(KEY_BACKSPACE, false);
    Tick();
    EXPECT_STREQ(a.text, "Embe");
    PressKey(KEY_ESCAPE);
    EXPECT_FALSE(a.active);
    EXPECT_STREQ(a.text, "Embe") << "Escape keeps the text";
    TypeText("zz");
    EXPECT_STREQ(a.text, "Embe");
}

TEST_F(TextBoxTest, FullBoxIgnoresFurtherTyping)
{
    ClickAt(150, 110);
    for (int i = 0; i < 10; i++) TypeText("abcdefghijklmnop");  // 16 a frame
    EXPECT_EQ(strlen(a.text), 127u);
    // 160 characters are typed and 127 kept. Index 126 is 7 * 16 + 14, the fifteenth letter of the
    // string, so the surplus was dropped at the end and nothing before it was overwritten.
    EXPECT_EQ(a.text[126], 'o');
}

// One byte per character: a code above 255 must not leave a control byte or a
// terminator behind (U+010A would become a line break in a saved record).
TEST_F(TextBoxTest, CodesAboveLatin1NeverBecomeControlBytes)
{
    ClickAt(150, 110);
    // The low bytes show the danger: 0x10A would leave 0x0A, a line break, 0x109 a tab, and 0x100
    // and 0x1F600 a zero that ends the text. 0xE9 fits in one byte and is kept as it is.
    struct Case { int code; const char* stored; } cases[] = {
        {'A', "A"}, {0xE9, "\xE9"}, {0x10A, "?"}, {0x100, "?"}, {0x17F, "?"}, {0x109, "?"},
        {0x2603, "?"}, {0x1F600, "?"},
    };
    for (const Case& c : cases) {
        // The box stays active between cases; a terminator in the first byte is enough to empty
        // it.
        a.text[0] = '\0';
        HeadlessTypeChar(c.code);
        // The "z" shows that the character before it neither ended the text nor blocked further
        // typing.
        HeadlessTypeChar('z');
        Tick();
        std::string want = std::string(c.stored) + "z";
        EXPECT_EQ(std::string(a.text), want) << "code " << c.code;
    }
}

TEST_F(TextBoxTest, DrawShowsPlaceholderAndActiveOutline)
{
    Frame([&] { TBoxDraw(&a, ra, "Search..."); });
    std::vector<DrawRecord> t = Records(DRAW_TEXT);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_STREQ(t[0].text, "Search...");
    EXPECT_TRUE(SameColor(t[0].color, C_MUTED));
    // The text starts 10 px inside the box and is centred in height: 100 + (36 - 18) / 2 = 109 at
    // 18 px.
    EXPECT_EQ(t[0].rect.x, 110);
    EXPECT_EQ(t[0].rect.y, 109);
    EXPECT_TRUE(SameColor(Records(DRAW_ROUNDED_LINES).at(0).color, C_BORDER));

    safe_strncpy(a.text, "Wolf", sizeof a.text);
    a.active = true;
    Frame([&] { TBoxDraw(&a, ra, "Search..."); });
    t = Records(DRAW_TEXT);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_STREQ(t[0].text, "Wolf");
    EXPECT_TRUE(SameColor(Records(DRAW_ROUNDED_LINES).at(0).color, Color{62, 112, 192, 255}));
}

// The caret sits one pixel past the text and blinks each half second.
TEST_F(TextBoxTest, CaretFollowsTheTextAndBlinks)
{
    const Rectangle r = {100.7f, 100.0f, 300.0f, 37.0f};
    safe_strncpy(a.text, "Wolf", sizeof a.text);
    a.active = true;
    int shown = 0, hidden = 0;
    // Sixty frames of 1/60 s make one second, which holds one visible and one hidden half of the
    // blink: 30 frames each.
    for (int frame = 0; frame < 60; frame++) {
        // The phase is worked out before Frame, because running the frame moves the clock on.
        bool on = ((int)(GetTime() * 2.0)) % 2 == 0;
        Frame([&] { TBoxDraw(&a, r, "x"); });
        std::vector<DrawRecord> caret = Records(DRAW_RECT);
        if (!on) {
            EXPECT_TRUE(caret.empty()) << frame;
            hidden++;
            continue;
        }
        ASSERT_EQ(caret.size(), 1u) << frame;
        // The x of 100.7 is cut to 100; the 11 are the 10 px inset and the one pixel after the
        // text.
        EXPECT_EQ(caret[0].rect.x, 100 + MeasureText("Wolf", 18) + 11);
        EXPECT_EQ(caret[0].rect.y, (int)(r.y + (r.height - 18) / 2));
        EXPECT_EQ(caret[0].rect.width, 2);
        EXPECT_EQ(caret[0].rect.height, 18);
        shown++;
    }
    EXPECT_EQ(shown, 30);
    EXPECT_EQ(hidden, 30);
    a.text[0] = '\0';
    Frame([&] { TBoxDraw(&a, r, "x"); });
    EXPECT_TRUE(Records(DRAW_RECT).empty()) << "no caret over the placeholder";
}

// A text wider than its box shows its last characters, the caret just after them.
TEST_F(TextBoxTest, LongTextShowsItsEndInsideTheBox)
{
    const Rectangle r = {100.0f, 100.0f, 300.0f, 37.0f};
    // Sixty characters are far wider than the 300 px box. The one "z" at the very end shows
    // whether the visible part is the tail.
    memset(a.text, 'W', 60);
    a.text[60] = '\0';
    a.text[59] = 'z';
    // Frames are run until the blink is in its visible half, since the check on the caret below
    // needs one to be drawn.
    a.active = true;
    while (((int)(GetTime() * 2.0)) % 2 != 0) Frame([&] { TBoxDraw(&a, r, "x"); });
    Frame([&] { TBoxDraw(&a, r, "x"); });
    std::vector<DrawRecord> t = Records(DRAW_TEXT);
    ASSERT_EQ(t.size(), 1u);
    std::string shown = t[0].text;
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 60u);
    EXPECT_EQ(shown.back(), 'z');
    // The text begins at 100 + 10, so this is its right end. The caret comes after it and must
    // stay inside the box as well.
    EXPECT_LE(110 + MeasureText(shown.c_str(), 18), (int)(r.x + r.width)) << "inside the box";
    std::vector<DrawRecord> caret = Records(DRAW_RECT);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_LE(caret[0].rect.x + caret[0].rect.width, r.x + r.width);
}

}  // namespace
