// The raylib-style layer driven headless: input edges, text metrics, where
// shapes land in pixels, the render-texture flip, signals and the log.
#include <gtest/gtest.h>

#include <math.h>
#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <fstream>
#include <vector>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "raylib.h"
#include "headless.h"
#include "test_support.h"

namespace {

// These two are Color values, the type the draw calls take. The constants kRed and kBlue further
// down hold the same channels as Rgba, the type the pixel helpers return, so a test draws with one
// pair and compares with the other.
constexpr Color RED_C = {255, 0, 0, 255};
constexpr Color BLUE_C = {0, 0, 255, 255};

// Four unsigned bytes in the order r, g, b, a, the order in which pixels are read back. The PNG
// tests cast a decoded byte buffer straight to this type, so a field added or moved here would
// shift each pixel they look at.
struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// gtest prints a value through this operator when a comparison fails. The int casts matter: an
// unsigned char sent to a stream comes out as a character, so 65 would print as A.
std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// Opens one headless 900 x 600 window for each test and closes it afterwards. Tests may resize,
// close or reopen the window themselves; TearDown then closes the one that is open at the end.
// Expected coordinates below assume 900 x 600 unless the test sets another size.
class PlatformTest : public ::testing::Test {
protected:
    static constexpr int W = 900, H = 600;
    void SetUp() override
    {
        // Headless mode has to be on before InitWindow, and CloseWindow turns it off again, so any
        // test that closes and reopens the window repeats this pair of calls. The argument is the
        // time one frame takes on the headless clock: here 60 frames make a second.
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(W, H, "platform test");
        ASSERT_TRUE(IsWindowReady());
    }
    void TearDown() override { CloseWindow(); }

    // One frame that adds no drawing of its own. It moves input edges and the clock on by a step.
    // Shapes drawn before the call still belong to the frame it ends, so a test can draw first,
    // call this, and then look at the draw records.
    void Frame()
    {
        BeginDrawing();
        EndDrawing();
    }

    // Pixels of a render texture, or of the window with id 0, read now.
    std::vector<unsigned char> Pixels(RenderTexture2D target, int* w, int* h)
    {
        // The read needs a buffer before the target's size is known. 4096 x 4096 x 4 is 67,108,864
        // bytes, which still fits the int passed as the capacity. Afterwards the vector is cut to
        // the true size, 900 * 600 * 4 = 2,160,000 bytes for the fixture's window. A failed read
        // gives an empty vector.
        std::vector<unsigned char> px((size_t)4096 * 4096 * 4);
        if (!HeadlessReadPixels(target, px.data(), (int)px.size(), w, h)) return {};
        px.resize((size_t)*w * *h * 4);
        return px;
    }
    // Rows lie one after another from the top, four bytes a pixel: x 10, y 500 in a 900 wide image
    // starts at byte (500 * 900 + 10) * 4 = 1,800,040. There is no range check, so x must be below
    // w and y within the rows of px.
    Rgba At(const std::vector<unsigned char>& px, int w, int x, int y)
    {
        const unsigned char* p = &px[((size_t)y * w + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    // Reads the whole window back for one pixel, which is fine for a handful of points; loops over
    // an area use Pixels once and then At.
    Rgba WindowAt(int x, int y)
    {
        int w = 0, h = 0;
        std::vector<unsigned char> px = Pixels(RenderTexture2D{}, &w, &h);
        // The odd value stands for a read that failed. It equals none of the four constants the
        // tests compare with, so the failure shows as a wrong colour instead of passing as black.
        if (px.empty()) return Rgba{1, 2, 3, 4};
        return At(px, w, x, y);
    }
    // Searches from the end, so with several records of one kind the latest is returned, or null
    // when there is none. The pointer leads into the layer's own list, which the next frame starts
    // anew, so use it before drawing again.
    const DrawRecord* LastRecord(int kind)
    {
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = HeadlessDrawCount() - 1; i >= 0; i--)
            if (r[i].kind == kind) return &r[i];
        return nullptr;
    }
};

// Alpha is 255 in these four: the tests expect an opaque window even where a translucent shape was
// drawn over it.
const Rgba kBlack = {0, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};

// ---- Input ----------------------------------------------------------------------

// Scripted input writes the current state: what is set between two frames is
// what the next frame sees; EndDrawing moves it to "previous".
TEST_F(PlatformTest, KeyEdgesAcrossFrames)
{
    HeadlessSetKey(KEY_A, true);
    EXPECT_TRUE(IsKeyPressed(KEY_A));
    EXPECT_TRUE(IsKeyDown(KEY_A));
    EXPECT_FALSE(IsKeyUp(KEY_A));
    // GetKeyPressed takes the press out as it reports it: the first call returns the key, the
    // second 0. A held key is not reported again in later frames.
    EXPECT_EQ(GetKeyPressed(), KEY_A);
    EXPECT_EQ(GetKeyPressed(), 0);
    Frame();
    EXPECT_FALSE(IsKeyPressed(KEY_A));
    EXPECT_TRUE(IsKeyDown(KEY_A));
    EXPECT_EQ(GetKeyPressed(), 0);
    Frame();
    EXPECT_TRUE(IsKeyDown(KEY_A)) << "a held key stays down";
    HeadlessSetKey(KEY_A, false);
    EXPECT_TRUE(IsKeyReleased(KEY_A));
    EXPECT_TRUE(IsKeyUp(KEY_A));
    Frame();
    EXPECT_FALSE(IsKeyReleased(KEY_A));
    EXPECT_TRUE(IsKeyUp(KEY_A));

    // Down and up again before one frame: the frame sees the key simply up.
    HeadlessSetKey(KEY_B, true);
    HeadlessSetKey(KEY_B, false);
    EXPECT_FALSE(IsKeyPressed(KEY_B));
    EXPECT_FALSE(IsKeyReleased(KEY_B));
    Frame();
    EXPECT_FALSE(IsKeyReleased(KEY_B));

    // Codes outside the key range are ignored when set and read as neither down nor up. IsKeyUp is
    // therefore not simply the opposite of IsKeyDown, and calling code cannot take one from the
    // other for an unknown code.
    for (int bad : {0, -1, 512, 100000}) {
        HeadlessSetKey(bad, true);
        EXPECT_FALSE(IsKeyDown(bad)) << bad;
        EXPECT_FALSE(IsKeyUp(bad)) << bad;
    }
}

TEST_F(PlatformTest, MouseButtonsEdgesAndReleaseAll)
{
    HeadlessSetMouseButton(MOUSE_BUTTON_RIGHT, true);
    HeadlessSetKey(KEY_LEFT_SHIFT, true);
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    Frame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_RIGHT));
    EXPECT_TRUE(IsMouseButtonDown(MOUSE_BUTTON_RIGHT));
    // Releasing everything goes through the same edges as letting go by hand: both the button and
    // the key report a release until the frame ends, and after it they are just up.
    HeadlessReleaseAll();
    EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_RIGHT));
    EXPECT_TRUE(IsKeyReleased(KEY_LEFT_SHIFT));
    Frame();
    EXPECT_TRUE(IsMouseButtonUp(MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_RIGHT));
}

TEST_F(PlatformTest, CharQueueCapsAtSixteenAndDropsControlCodes)
{
    // The control codes are dropped before they take a place in the queue. Had they counted, the
    // eight of them would have left room for eight characters only, and the loop below would not
    // get its fourteen letters.
    for (int cp : {8, 9, 10, 13, 27, 127, 0x85, 0x9F}) HeadlessTypeChar(cp);
    HeadlessTypeChar(0xE9);                          // é
    HeadlessTypeChar(0x4E2D);                        // 中
    for (int i = 0; i < 20; i++) HeadlessTypeChar('a' + i);
    EXPECT_EQ(GetCharPressed(), 0xE9);
    EXPECT_EQ(GetCharPressed(), 0x4E2D);
    // The queue holds 16: the two non-ASCII characters and the letters a to n. The last six of the
    // twenty letters, o to t, found it full and were dropped. HeadlessQueueChar behaves
    // differently and lets the surplus wait for later frames.
    for (int i = 0; i < 14; i++) EXPECT_EQ(GetCharPressed(), 'a' + i);
    EXPECT_EQ(GetCharPressed(), 0) << "at most 16 characters a frame";
    HeadlessTypeChar('z');
    Frame();
    EXPECT_EQ(GetCharPressed(), 0) << "the queue lives for one frame";
}

// Window events queue up; each key or button changes once a frame, so nothing
// pressed and released between two frames is lost.
TEST_F(PlatformTest, PressAndReleaseInOneBatchGiveOnePressFrame)
{
    HeadlessQueueKey(KEY_BACKSPACE, true);
    HeadlessQueueKey(KEY_BACKSPACE, false);
    EXPECT_FALSE(IsKeyDown(KEY_BACKSPACE)) << "taken at the end of the next frame";
    // The first frame takes the press and stops there, because the release would be a second
    // change of the same key. The release is taken by the frame after, so a fast tap is seen as
    // one pressed frame and one released frame.
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_BACKSPACE));
    EXPECT_TRUE(IsKeyDown(KEY_BACKSPACE));
    EXPECT_EQ(GetKeyPressed(), KEY_BACKSPACE);
    Frame();
    EXPECT_FALSE(IsKeyPressed(KEY_BACKSPACE));
    EXPECT_TRUE(IsKeyReleased(KEY_BACKSPACE));
    Frame();
    EXPECT_FALSE(IsKeyReleased(KEY_BACKSPACE));

    HeadlessSetMouse(40, 30);
    HeadlessQueueMouseButton(MOUSE_BUTTON_LEFT, true);
    HeadlessQueueMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame();
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_FLOAT_EQ(GetMousePosition().x, 40.0f);
    Frame();
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    EXPECT_TRUE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
    Frame();
    EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));

    // What comes behind a waiting release keeps its place: Control pressed
    // after a tap of Right is never seen together with that tap.
    HeadlessQueueKey(KEY_RIGHT, true);
    HeadlessQueueKey(KEY_RIGHT, false);
    // First frame: Right goes down, its release must wait, and Control waits behind it. Second
    // frame: the release and Control's press are both taken, as they concern different keys.
    // Letting Control overtake the release would turn a plain tap of Right into a Control
    // shortcut.
    HeadlessQueueKey(KEY_LEFT_CONTROL, true);
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_RIGHT));
    EXPECT_FALSE(IsKeyDown(KEY_LEFT_CONTROL));
    Frame();
    EXPECT_TRUE(IsKeyReleased(KEY_RIGHT));
    EXPECT_TRUE(IsKeyPressed(KEY_LEFT_CONTROL));
    HeadlessQueueKey(KEY_LEFT_CONTROL, false);
    Frame();

    // Three taps in one batch: three press frames, each followed by its release.
    for (int i = 0; i < 3; i++) {
        // Six events with one change of F11 per frame: presses land in frames 1, 3 and 5, releases
        // in 2, 4 and 6. The loop runs eight frames so that a surplus press after the third would
        // be counted too.
        HeadlessQueueKey(KEY_F11, true);
        HeadlessQueueKey(KEY_F11, false);
    }
    int presses = 0;
    for (int i = 0; i < 8; i++) {
        Frame();
        presses += IsKeyPressed(KEY_F11);
        EXPECT_FALSE(IsKeyPressed(KEY_F11) && IsKeyReleased(KEY_F11));
    }
    EXPECT_EQ(presses, 3);
    EXPECT_TRUE(IsKeyUp(KEY_F11));

    // A key repeat (down while down) changes nothing and holds nothing up.
    HeadlessQueueKey(KEY_A, true);
    // The second press leaves the key as it is, so it does not count as this frame's change of A.
    // If it did, it would block the queue and B would arrive a frame late.
    HeadlessQueueKey(KEY_A, true);
    HeadlessQueueKey(KEY_B, true);
    Frame();
    EXPECT_TRUE(IsKeyPressed(KEY_A));
    EXPECT_TRUE(IsKeyPressed(KEY_B)) << "another key is not held back";
}

// Typed text beyond a frame's sixteen characters waits for the next frames in order.
TEST_F(PlatformTest, QueuedTextIsNeverDropped)
{
    // Forty characters are handed out as 16, 16 and 8, so the text ends in the third frame; the
    // fourth is a spare. The keys and the characters share one order, which is what keeps Enter
    // behind the text.
    for (int i = 0; i < 40; i++) HeadlessQueueChar('a' + i % 26);
    HeadlessQueueKey(KEY_ENTER, true);
    std::string got;
    bool enterSeen = false;
    for (int f = 0; f < 4; f++) {
        Frame();
        // The characters of a frame are drained before Enter is looked at, since the last eight
        // may arrive in the same frame as the key. Checking Enter first would find only 32 of the
        // 40.
        for (int c = GetCharPressed(); c != 0; c = GetCharPressed()) got += (char)c;
        if (IsKeyPressed(KEY_ENTER)) {
            enterSeen = true;
            EXPECT_EQ(got.size(), 40u) << "Enter comes after the text typed before it";
        }
    }
    std::string want;
    for (int i = 0; i < 40; i++) want += (char)('a' + i % 26);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(enterSeen);
}

// What a resting loop would wait for: nothing while idle, the next change when
// something is timed, no rest while anything animates or is held.
TEST_F(PlatformTest, RestWaitsForTheNextTimedChangeOnly)
{
    Frame();
    Frame();
    // The result is a time on the GetTime clock, with two special values: INFINITY when no change
    // is timed and -1 when the loop must not rest at all.
    EXPECT_EQ(HeadlessRestUntil(), INFINITY) << "idle: only an event wakes it";

    WakeAt(GetTime() + 0.5);
    WakeAt(GetTime() + 2.0);
    EXPECT_DOUBLE_EQ(HeadlessRestUntil(), GetTime() + 0.5) << "the earliest change";
    // The target time is fixed before the loop, as GetTime moves on with each frame. Half a second
    // is about 30 frames. Afterwards the result is INFINITY although the second request, at 2
    // seconds, still lies ahead: a caller who wants the later wake-up has to ask for it again.
    double at = GetTime() + 0.5;
    while (GetTime() < at) Frame();
    Frame();
    EXPECT_EQ(HeadlessRestUntil(), INFINITY) << "a reached wake-up is spent";

    // 0.05 s is three frames of 1/60 s. The checks come after two frames (0.033 s, still
    // animating) and after four (0.067 s, over). The third frame lands on the end itself, where
    // rounding could decide either way, so nothing is checked there.
    AnimateUntil(GetTime() + 0.05);
    EXPECT_EQ(HeadlessRestUntil(), -1.0);
    Frame();
    Frame();
    EXPECT_EQ(HeadlessRestUntil(), -1.0) << "frames keep the rate up to the end";
    Frame();
    Frame();
    EXPECT_EQ(HeadlessRestUntil(), INFINITY);

    HeadlessSetKey(KEY_RIGHT, true);
    EXPECT_EQ(HeadlessRestUntil(), -1.0) << "a held key repeats on frame time";
    HeadlessSetKey(KEY_RIGHT, false);
    HeadlessQueueKey(KEY_A, true);
    HeadlessQueueKey(KEY_A, false);
    EXPECT_EQ(HeadlessRestUntil(), -1.0) << "queued input is taken at once";
    // One frame takes the press, the next the release, and the third has no input left to take.
    // Only then can the loop rest again.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(HeadlessRestUntil(), INFINITY);
    SetWindowSize(640, 480);
    EXPECT_EQ(HeadlessRestUntil(), -1.0) << "a resized window redraws at once";
}

TEST_F(PlatformTest, MouseOffsetIsAddedBeforeScale)
{
    HeadlessSetMouse(100, 50);
    EXPECT_FLOAT_EQ(GetMousePosition().x, 100);
    // x is (100 - 20) * 0.5 = 40 and y is (50 + 10) * 2 = 120. Scaling first would give 100 * 0.5
    // - 20 = 30 and 50 * 2 + 10 = 110, so the numbers tell the two orders apart.
    SetMouseOffset(-20, 10);
    SetMouseScale(0.5f, 2.0f);
    Vector2 m = GetMousePosition();
    EXPECT_FLOAT_EQ(m.x, 40.0f);
    EXPECT_FLOAT_EQ(m.y, 120.0f);
    EXPECT_EQ(GetMouseX(), 40);
    EXPECT_EQ(GetMouseY(), 120);
    Frame();
    EXPECT_FLOAT_EQ(GetMousePosition().x, 40.0f) << "position is kept across frames";
}

TEST_F(PlatformTest, WheelLastsOneFrame)
{
    EXPECT_EQ(GetMouseWheelMove(), 0.0f);
    HeadlessSetWheel(-1.0f);
    HeadlessSetWheel(2.0f);                          // the last one of the frame wins
    EXPECT_EQ(GetMouseWheelMove(), 2.0f);
    Frame();
    EXPECT_EQ(GetMouseWheelMove(), 0.0f);
}

TEST_F(PlatformTest, ExitKeyClosesUnlessDisabled)
{
    // Zero means no exit key. The key is then released and a frame passes before Escape becomes
    // the exit key again, so the second half of the test starts from a fresh press and not from a
    // key still held.
    SetExitKey(0);
    HeadlessSetKey(KEY_ESCAPE, true);
    EXPECT_FALSE(WindowShouldClose());
    Frame();
    HeadlessSetKey(KEY_ESCAPE, false);
    Frame();
    SetExitKey(KEY_ESCAPE);
    HeadlessSetKey(KEY_ESCAPE, true);
    EXPECT_TRUE(WindowShouldClose());
    HeadlessSetKey(KEY_ESCAPE, false);
    Frame();
    EXPECT_TRUE(WindowShouldClose()) << "stays true once set";
}

TEST_F(PlatformTest, SigtermRequestsCloseThroughTheLayersHandler)
{
    // With a null new action, sigaction only reports what is installed and changes nothing.
    struct sigaction current;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "InitWindow installs its own handler";
    ASSERT_NE(current.sa_handler, SIG_IGN);
    EXPECT_FALSE(WindowShouldClose());
    // raise returns after the handler has run in this thread, so the request is visible at once,
    // without a frame in between. Under the default action the signal would end the whole test
    // program.
    raise(SIGTERM);
    EXPECT_TRUE(WindowShouldClose());
    Frame();
    EXPECT_TRUE(WindowShouldClose());

    CloseWindow();
    HeadlessEnable(1.0f / 60.0f);
    InitWindow(W, H, "again");
    EXPECT_FALSE(WindowShouldClose()) << "a new window starts open";
    raise(SIGINT);
    EXPECT_TRUE(WindowShouldClose());
}

TEST_F(PlatformTest, InitWindowStartsFromACleanState)
{
    // Puts as much state as possible out of its usual place: input, mouse mapping, close request,
    // fullscreen, draw records and the clock. The checks after the reopening below each look for
    // one of these leaking through.
    HeadlessSetKey(KEY_Q, true);
    HeadlessSetMouse(5, 6);
    SetMouseOffset(10, 10);
    SetMouseScale(3, 3);
    HeadlessRequestClose();
    LoadRenderTexture(16, 16);
    ToggleFullscreen();
    DrawRectangle(0, 0, 4, 4, WHITE);
    Frame();
    Frame();
    EXPECT_GT(GetTime(), 0.0);
    CloseWindow();
    EXPECT_FALSE(HeadlessActive());

    HeadlessEnable(0.5f);
    HeadlessSetMonitorSize(800, 600);
    InitWindow(100, 100, "first");
    HeadlessEnable(0.5f);
    // InitWindow a second time with no CloseWindow before it: the new window replaces the old one
    // and starts from a clean state. The monitor size set above is kept across this, as the check
    // for 800 shows.
    InitWindow(320, 200, "again, without closing");
    EXPECT_TRUE(HeadlessActive());
    EXPECT_EQ(GetMonitorWidth(0), 800);
    EXPECT_FALSE(IsKeyDown(KEY_Q));
    EXPECT_FLOAT_EQ(GetMousePosition().x, 0.0f);
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_FALSE(IsWindowFullscreen());
    EXPECT_EQ(HeadlessDrawCount(), 0);
    EXPECT_EQ(GetTime(), 0.0);
    EXPECT_EQ(GetFrameTime(), 0.0f) << "0 in the first frame";
    Frame();
    // With a step of 0.5 s the clock is easy to follow: frame time is 0 before any frame has ended
    // and 0.5 after the first, and two frames bring GetTime to 1.0.
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.5f);
    Frame();
    EXPECT_DOUBLE_EQ(GetTime(), 1.0);
    EXPECT_EQ(GetScreenWidth(), 320);
    // Had the old offset of 10 and scale of 3 survived, x would come out as (5 + 10) * 3 = 45 and
    // not 5.
    HeadlessSetMouse(5, 6);
    EXPECT_FLOAT_EQ(GetMousePosition().x, 5.0f) << "offset and scale were reset";
}

TEST_F(PlatformTest, MonitorAndWindowSize)
{
    EXPECT_EQ(GetMonitorWidth(0), 1920);
    EXPECT_EQ(GetMonitorHeight(0), 1080);
    // Headless mode has a single monitor, number 0. Any other index, negative ones included, gives
    // a size of 0.
    EXPECT_EQ(GetMonitorWidth(1), 0);
    EXPECT_EQ(GetMonitorHeight(-1), 0);
    HeadlessSetMonitorSize(2560, 1440);
    EXPECT_EQ(GetMonitorWidth(GetCurrentMonitor()), 2560);
    SetWindowSize(1280, 720);
    EXPECT_EQ(GetScreenWidth(), 1280);
    EXPECT_EQ(GetScreenHeight(), 720);
    ToggleFullscreen();
    EXPECT_TRUE(IsWindowFullscreen());
    EXPECT_EQ(GetScreenWidth(), 1280) << "the toggle itself does not resize";
    ToggleFullscreen();
    EXPECT_FALSE(IsWindowFullscreen());
}

// ---- Collisions -------------------------------------------------------------------

TEST(PlatformCollision, PointRecEdges)
{
    // The rectangle is half open: it holds its left and top edges but not its right and bottom
    // ones, so {10, 10, 5, 5} takes x from 10 up to, but without, 15. Two rectangles side by side
    // thus never both claim a point. A negative size is not turned round.
    struct Case { Vector2 p; Rectangle r; bool hit; };
    const Case cases[] = {
        {{10, 10}, {10, 10, 5, 5}, true},            // top-left corner is inside
        {{14.9f, 14.9f}, {10, 10, 5, 5}, true},
        {{15, 12}, {10, 10, 5, 5}, false},           // right edge is outside
        {{12, 15}, {10, 10, 5, 5}, false},           // bottom edge is outside
        {{9.99f, 12}, {10, 10, 5, 5}, false},
        {{10, 10}, {10, 10, 0, 5}, false},           // zero size never collides
        {{10, 10}, {10, 10, 5, 0}, false},
        {{8, 8}, {10, 10, -5, -5}, false},           // nor does a negative one
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCollisionPointRec(c.p, c.r), c.hit) << c.p.x << "," << c.p.y;

    // Overlap needs a shared area. Here the two share the square from 9 to 10; in the next line
    // they meet at x = 10 and share none. An empty rectangle hits nothing even when it lies inside
    // the other.
    EXPECT_TRUE(CheckCollisionRecs({0, 0, 10, 10}, {9, 9, 5, 5}));
    EXPECT_FALSE(CheckCollisionRecs({0, 0, 10, 10}, {10, 0, 5, 5})) << "touching edges only";
    EXPECT_FALSE(CheckCollisionRecs({0, 0, 10, 10}, {5, 5, 0, 0}));
}

// ---- Text ---------------------------------------------------------------------------

TEST_F(PlatformTest, MeasureTextAgreesWithDrawTextAtEverySize)
{
    const char* samples[] = {"Character Menu", "Level 42  XP 1,250 / 3,000", "WWW iii",
                             "Sir Galahad the Pure", "Zoë — café", "A"};
    BeginDrawing();
    int expected = 0;
    for (int size = 10; size <= 40; size++)
        for (const char* s : samples) {
            DrawText(s, 5, 5, size, WHITE);
            expected++;
        }
    EndDrawing();
    // 31 sizes times 6 samples make 186 records. This has to stop the test when it fails, because
    // the loops below walk the list by index in the same order in which the texts were drawn.
    ASSERT_EQ(HeadlessDrawCount(), expected);
    const DrawRecord* r = HeadlessDrawRecords();
    int i = 0;
    for (int size = 10; size <= 40; size++)
        for (const char* s : samples) {
            EXPECT_STREQ(r[i].text, s);
            EXPECT_EQ((int)r[i].rect.width, MeasureText(s, size)) << s << " @" << size;
            EXPECT_EQ((int)r[i].rect.height, size);
            EXPECT_EQ(r[i].fontSize, size);
            i++;
        }
    for (const char* s : samples) {
        // Widths are whole pixels, so one step in size may leave a short text as wide as before;
        // the rule between neighbours is only that it does not shrink. A real increase is asked
        // for between 10 and 28.
        for (int size = 10; size < 28; size++)
            EXPECT_LE(MeasureText(s, size), MeasureText(s, size + 1)) << s << " @" << size;
        EXPECT_GT(MeasureText(s, 28), MeasureText(s, 10)) << s;
        EXPECT_GT(MeasureText(s, 10), 0) << s;
    }
    // A longer string is wider, and only the widest line counts.
    EXPECT_GT(MeasureText("Character Menu!", 20), MeasureText("Character Menu", 20));
    EXPECT_EQ(MeasureText("short\nCharacter Menu\nmid", 20), MeasureText("Character Menu", 20));
    EXPECT_EQ(MeasureText("", 20), 0);
}

TEST_F(PlatformTest, TextBelowTenIsDrawnAtTenAndNewlinesStepSizePlusTwo)
{
    EXPECT_EQ(MeasureText("Gold 12", 4), MeasureText("Gold 12", 10));
    EXPECT_EQ(MeasureText("Gold 12", 9), MeasureText("Gold 12", 10));
    DrawText("Gold 12", 3, 4, 6, WHITE);
    DrawText("one\ntwo\nthree", 0, 0, 20, WHITE);
    Frame();
    ASSERT_EQ(HeadlessDrawCount(), 2);
    const DrawRecord* r = HeadlessDrawRecords();
    // The record keeps the size the caller asked for, while its rectangle shows what was drawn.
    // Code that works out the area of a text from fontSize must apply the minimum of 10 itself.
    EXPECT_EQ(r[0].fontSize, 6) << "recorded as requested";
    EXPECT_EQ(r[0].rect.height, 10.0f) << "drawn 10 high";
    EXPECT_EQ(r[0].rect.x, 3.0f);
    EXPECT_EQ(r[0].rect.y, 4.0f);
    // Lines start 22 pixels apart, and the last one adds no gap below it: 3 * 20 + 2 * 2 = 64.
    EXPECT_EQ(r[1].rect.height, 3 * 20 + 2 * 2);
}

// Ink of capitals sits inside the size band, centred; a glyph row never
// spills past the measured width.
TEST_F(PlatformTest, TextInkIsCentredInItsBand)
{
    const int x = 50, y = 40;
    for (int size : {10, 14, 20, 28, 40}) {
        BeginDrawing();
        ClearBackground(BLACK);
        // Capital letters have no part below the baseline, so the box around their ink can be
        // compared with the size band on both sides.
        DrawText("HEH", x, y, size, Color{255, 0, 0, 255});
        EndDrawing();
        int w = 0, h = 0;
        std::vector<unsigned char> px = Pixels(RenderTexture2D{}, &w, &h);
        ASSERT_FALSE(px.empty());
        int top = -1, bottom = -1, left = w, right = -1;
        for (int py = 0; py < h; py++)
            for (int pxx = 0; pxx < w; pxx++)
                if (At(px, w, pxx, py).r > 128) {
                    EXPECT_EQ(At(px, w, pxx, py).g, 0) << "tinted";
                    if (top < 0) top = py;
                    bottom = py;
                    if (pxx < left) left = pxx;
                    if (pxx > right) right = pxx;
                }
        ASSERT_GE(top, 0) << "text was drawn at " << size;
        EXPECT_GE(top, y) << size;
        EXPECT_LT(bottom, y + size) << size;
        // Counts the empty rows on either side of the ink. At size 20 the band is rows 40 to 59;
        // ink on rows 43 to 56 would give 3 above and 3 below. A difference of one is allowed
        // because an odd number of spare rows cannot be split evenly.
        int above = top - y, below = y + size - 1 - bottom;
        EXPECT_LE(abs(above - below), 1) << "size " << size << ": " << above << " above, " << below
                                         << " below";
        EXPECT_GE(left, x);
        EXPECT_LT(right, x + MeasureText("HEH", size));
    }
}

TEST_F(PlatformTest, TextRecordKeepsWholeCharactersWhenTruncated)
{
    // The text comes to exactly DRAW_TEXT_MAX bytes, one more than fits beside the terminating
    // zero. Cutting by bytes would keep the first half of the last character, so the whole
    // character goes and DRAW_TEXT_MAX - 2 bytes remain.
    std::string longText(DRAW_TEXT_MAX - 2, 'x');
    longText += "é";                                 // two bytes, the second would not fit
    DrawText(longText.c_str(), 0, 0, 20, WHITE);
    DrawText("bad \xff byte", 0, 30, 20, WHITE);     // stray bytes still measure and draw
    Frame();
    ASSERT_EQ(HeadlessDrawCount(), 2);
    EXPECT_EQ(strlen(HeadlessDrawRecords()[0].text), (size_t)DRAW_TEXT_MAX - 2);
    // 0xFF cannot occur in valid UTF-8, yet it takes up width: the text with it is wider than the
    // same text without it. In the literal, the space after \xff also ends the hex escape, which
    // would otherwise swallow following hex digits.
    EXPECT_GT(MeasureText("bad \xff byte", 20), MeasureText("bad  byte", 20));
}

TEST(PlatformFormat, TextFormatRotatesFourBuffers)
{
    const char* a = TextFormat("%d", 1);
    const char* b = TextFormat("%d", 2);
    const char* c = TextFormat("%d", 3);
    const char* d = TextFormat("%s-%d", "x", 4);
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "2");
    EXPECT_STREQ(c, "3");
    EXPECT_STREQ(d, "x-4");
    const char* e = TextFormat("%d", 5);
    // This compares addresses, not text. A result of TextFormat stays valid for three further
    // calls; the fourth writes over it, so a now reads 5. Keep a copy of any string that must last
    // longer.
    EXPECT_EQ(e, a) << "the fifth call reuses the first buffer";
    EXPECT_STREQ(b, "2");
    std::string big(3000, 'y');
    // Each buffer is 1024 bytes with its terminating zero, and longer output is cut, not refused.
    EXPECT_EQ(strlen(TextFormat("%s", big.c_str())), 1023u);
}

TEST(PlatformColor, FadeClampsAlpha)
{
    struct Case { float alpha; unsigned char a; };
    // 0.5 gives 127 because 127.5 is cut, not rounded. The new alpha replaces the old one: the 200
    // in the colour below plays no part in the result.
    const Case cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {7.0f, 255}};
    for (const Case& c : cases) {
        Color f = Fade(Color{10, 20, 30, 200}, c.alpha);
        EXPECT_EQ(f.a, c.a) << c.alpha;
        EXPECT_EQ(f.r, 10);
        EXPECT_EQ(f.g, 20);
        EXPECT_EQ(f.b, 30);
        EXPECT_EQ(ColorAlpha(Color{1, 2, 3, 4}, c.alpha).a, c.a);
    }
}

// ---- Pixels ---------------------------------------------------------------------------

TEST_F(PlatformTest, CanvasIdiomComesOutUpright)
{
    RenderTexture2D canvas = LoadRenderTexture(900, 600);
    ASSERT_NE(canvas.id, 0u);
    SetTextureFilter(canvas.texture, TEXTURE_FILTER_BILINEAR);
    BeginTextureMode(canvas);
    ClearBackground(BLUE_C);
    DrawRectangle(0, 0, 900, 100, RED_C);
    EndTextureMode();
    ClearBackground(BLACK);
    // A render texture is stored bottom row first, as in OpenGL, so the negative source height
    // turns it upright. The same form of call appears wherever a canvas is shown in these tests.
    DrawTexturePro(canvas.texture, Rectangle{0, 0, 900, -600}, Rectangle{0, 0, 900, 600},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    EXPECT_EQ(WindowAt(450, 10), kRed);
    EXPECT_EQ(WindowAt(450, 99), kRed);
    EXPECT_EQ(WindowAt(450, 101), kBlue);
    EXPECT_EQ(WindowAt(450, 590), kBlue);

    // A positive source height shows it upside down, as in raylib.
    BeginDrawing();
    DrawTexturePro(canvas.texture, Rectangle{0, 0, 900, 600}, Rectangle{0, 0, 900, 600},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    EXPECT_EQ(WindowAt(450, 10), kBlue);
    EXPECT_EQ(WindowAt(450, 590), kRed);

    // Drawn into a window twice the size, still upright.
    SetWindowSize(1800, 1200);
    // The canvas is not drawn again after the resize, so a red top also proves that its content
    // was kept. At twice the size, the red band of 100 rows covers window rows 0 to 199.
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(canvas.texture, Rectangle{0, 0, 900, -600}, Rectangle{0, 0, 1800, 1200},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    EXPECT_EQ(WindowAt(900, 20), kRed) << "the canvas survived the resize";
    EXPECT_EQ(WindowAt(900, 1100), kBlue);

    // The canvas itself reads back top row first.
    int w = 0, h = 0;
    std::vector<unsigned char> px = Pixels(canvas, &w, &h);
    ASSERT_EQ(w, 900);
    ASSERT_EQ(h, 600);
    EXPECT_EQ(At(px, w, 10, 10), kRed);
    EXPECT_EQ(At(px, w, 10, 500), kBlue);

    const DrawRecord* r = LastRecord(DRAW_TEXTURE);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.width, 1800.0f);
    EXPECT_FALSE(r->toCanvas);
    UnloadRenderTexture(canvas);
}

// A page under a modal's veil is kept once drawn: what comes out must still be
// exactly the full drawing, and follow every change before or after the veil,
// drawn at the window's scale or with the canvas scaled as a picture.
TEST_F(PlatformTest, PageUnderAVeilFollowsEveryChange)
{
    // Alpha 230 lets little of the page through: a red of 255 becomes 255 * 25 / 255 + 3 * 230 /
    // 255 = 27 under one veil and 4 under two. A stale page would differ by only a few steps, so
    // the pictures are compared byte for byte.
    const Color veil = {3, 2, 10, 230};
    // Inside this test the name Frame means this struct and hides the fixture's method of the same
    // name; frames are drawn by the draw lambda instead.
    struct Frame { Color page; int veils; Color modal; const char* text; };
    const Frame frames[] = {
        {RED_C, 1, BLUE_C, "page"},
        {RED_C, 1, WHITE, "page"},    // the modal changes: the page is kept
        {BLUE_C, 1, WHITE, "page"},   // the page changes under the veil
        {BLUE_C, 1, WHITE, "pages"},  // its text changes
        {BLUE_C, 2, RED_C, "pages"},  // a second modal over the first
        {BLUE_C, 2, BLUE_C, "pages"},
        {BLUE_C, 0, BLUE_C, "pages"},  // closed
        {BLUE_C, 1, BLUE_C, "pages"},
    };
    for (const char* mode : {"window", "canvas"}) {
        RenderTexture2D canvas = {};
        // Starts over with nothing kept from earlier frames. The environment variable is set
        // before the window opens, and headless mode is switched on again because CloseWindow
        // ended it.
        auto open = [&] {
            CloseWindow();
            setenv("MORVANTH_SCALE", mode, 1);
            HeadlessEnable(1.0f / 60.0f);
            InitWindow(300, 200, "veil");
            canvas = LoadRenderTexture(120, 80);
        };
        auto draw = [&](const Frame& f) {
            BeginDrawing();
            BeginTextureMode(canvas);
            ClearBackground(BLACK);
            DrawRectangle(10, 10, 30, 30, f.page);
            DrawText(f.text, 10, 50, 12, WHITE);
            for (int v = 0; v < f.veils; v++) {
                // Each round lays a veil over the whole canvas and then a box on top, so the
                // second veil also covers the first box. The boxes start at x = 60 and x = 80 and
                // do not touch.
                DrawRectangle(0, 0, 120, 80, veil);
                DrawRectangle(60 + 20 * v, 10, 15, 15, f.modal);
            }
            EndTextureMode();
            ClearBackground(BLACK);
            // The 120 x 80 canvas is shown at factor 2 with unequal margins: 10 on the left, 50 on
            // the right, 20 above and below. A kept page put back in the wrong place would show in
            // the comparison.
            DrawTexturePro(canvas.texture, Rectangle{0, 0, 120, -80}, Rectangle{10, 20, 240, 160}, Vector2{0, 0},
                           0, WHITE);
            EndDrawing();
            int w = 0, h = 0;
            return Pixels(RenderTexture2D{}, &w, &h);
        };
        open();
        for (size_t i = 0; i < sizeof frames / sizeof frames[0]; i++) {
            // Three ways to the same picture: kept follows the earlier frames and may reuse what
            // they left, again is forced to redraw in the same window, and fresh comes from a new
            // window. Equality with fresh shows that no earlier frame has any effect.
            std::vector<unsigned char> kept = draw(frames[i]);
            draw(frames[i]);                         // the same again: left as it is
            HeadlessForceRedraw();
            std::vector<unsigned char> again = draw(frames[i]);
            // A fresh window draws everything from its commands alone.
            open();
            std::vector<unsigned char> fresh = draw(frames[i]);
            ASSERT_FALSE(fresh.empty());
            EXPECT_TRUE(kept == fresh) << mode << " frame " << i;
            EXPECT_TRUE(again == fresh) << mode << " frame " << i << ", drawn again";
            // Back to the sequence: the earlier frames lead up to this one again.
            for (size_t j = 0; j <= i; j++) draw(frames[j]);
        }
        UnloadRenderTexture(canvas);
    }
    // The environment belongs to the whole process, so a value left here would change how later
    // tests draw.
    unsetenv("MORVANTH_SCALE");
}

TEST_F(PlatformTest, StrokesLieInsideOrOutsideTheRectangle)
{
    ClearBackground(BLACK);
    DrawRectangle(10, 200, 10, 10, WHITE);                       // fills 10..19
    DrawRectangleLinesEx(Rectangle{10, 10, 20, 20}, 3, WHITE);   // band 10..12 and 27..29
    // The stroke lies outside the rectangle, unlike that of DrawRectangleLinesEx above. For 100,
    // 100, 60 x 30 with thickness 3 the bands are columns 97 to 99 and 160 to 162, and rows 97 to
    // 99 and 130 to 132.
    DrawRectangleRoundedLinesEx(Rectangle{100, 100, 60, 30}, 0.5f, 8, 3, WHITE);
    DrawRectangleRoundedLinesEx(Rectangle{300, 100, 60, 30}, 0.0f, 8, 3, WHITE);
    DrawRectangleRounded(Rectangle{100, 200, 60, 30}, 0.5f, 8, WHITE);
    DrawRectangleRounded(Rectangle{200, 200, 20, 20}, 0.0f, 8, WHITE);
    // Two strokes of 6 in a width of 10 overlap, 300 to 305 and 304 to 309, so no hole is left in
    // the middle.
    DrawRectangleLinesEx(Rectangle{300, 200, 10, 10}, 6, WHITE);    // wider than half: filled
    // A pixel counts when its centre lies in the rectangle, the left edge included and the right
    // one not. From 400.5 to 405.5 that takes in columns 400 to 404, and from 200.2 to 203.2 rows
    // 200 to 202.
    DrawRectangleRec(Rectangle{400.5f, 200.2f, 5, 3}, WHITE);       // pixels with centres inside
    EndDrawing();
    struct Case { int x, y; bool lit; };
    const Case cases[] = {
        {10, 200, true}, {19, 209, true}, {20, 205, false}, {15, 210, false},
        {10, 20, true}, {12, 20, true}, {13, 20, false}, {9, 20, false},
        {29, 20, true}, {30, 20, false}, {20, 10, true}, {20, 29, true}, {20, 26, false},
        // rounded outline: the band is the 3 pixels just outside the rectangle
        {130, 97, true}, {130, 99, true}, {130, 100, false}, {130, 96, false},
        {97, 115, true}, {99, 115, true}, {100, 115, false}, {96, 115, false},
        {130, 130, true}, {130, 132, true}, {130, 129, false}, {130, 133, false},
        {100, 100, true}, {97, 97, false},                       // the band follows the corner
        // roundness 0: square corners, still outside
        {297, 97, true}, {299, 115, true}, {300, 115, false}, {330, 100, false},
        // rounded fill stays inside its rectangle, corners cut
        {130, 200, true}, {130, 229, true}, {100, 215, true}, {159, 215, true},
        {130, 199, false}, {130, 230, false}, {99, 215, false}, {160, 215, false},
        {100, 200, false}, {159, 229, false},
        {200, 200, true}, {219, 219, true},                      // roundness 0: square
        {305, 205, true},
        {400, 200, true}, {404, 202, true}, {405, 201, false}, {399, 201, false},
        {402, 203, false}, {402, 199, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowAt(c.x, c.y), c.lit ? kWhite : kBlack) << c.x << "," << c.y;
}

TEST_F(PlatformTest, ShapesScissorAndTriangleWinding)
{
    ClearBackground(BLACK);
    BeginScissorMode(0, 0, 10, 10);
    DrawRectangle(0, 0, 20, 20, WHITE);
    EndScissorMode();
    DrawTriangle({100, 100}, {90, 120}, {110, 120}, WHITE);      // counter-clockwise on screen
    DrawTriangle({200, 100}, {210, 120}, {190, 120}, WHITE);     // clockwise: nothing
    DrawLine(300, 50, 320, 50, WHITE);
    // The thickness is split evenly about y = 50, giving rows 48 to 51. The ends are cut straight
    // at the end points and do not grow by half the thickness.
    DrawLineEx({400, 50}, {420, 50}, 4, WHITE);
    DrawCircle(500, 50, 10, WHITE);
    DrawRectangleRounded(Rectangle{600, 40, 40, 20}, 1.0f, 6, WHITE);
    DrawRectangle(700, 0, 10, 10, Fade(WHITE, 0.5f));
    DrawRectangle(720, 0, 10, 10, RED_C);
    // Half blue over red: alpha 127 leaves 255 * 128 / 255 = 128 of the red and adds 127 of blue,
    // while the window itself stays opaque.
    DrawRectangle(720, 0, 10, 10, Fade(BLUE_C, 0.5f));
    EndDrawing();
    Rgba half = WindowAt(705, 5);                                // alpha blending
    EXPECT_NEAR(half.r, 127, 2);
    EXPECT_EQ(half.a, 255);
    Rgba mix = WindowAt(725, 5);
    EXPECT_NEAR(mix.r, 128, 2);
    EXPECT_NEAR(mix.b, 127, 2);
    EXPECT_EQ(WindowAt(5, 5), kWhite);
    EXPECT_EQ(WindowAt(15, 5), kBlack) << "clipped";
    EXPECT_EQ(WindowAt(100, 115), kWhite);
    EXPECT_EQ(WindowAt(200, 115), kBlack);
    EXPECT_EQ(WindowAt(300, 50), kWhite);
    EXPECT_EQ(WindowAt(319, 50), kWhite);
    EXPECT_EQ(WindowAt(310, 49), kBlack) << "one pixel high";
    EXPECT_EQ(WindowAt(310, 51), kBlack);
    EXPECT_EQ(WindowAt(410, 48), kWhite);
    EXPECT_EQ(WindowAt(410, 51), kWhite);
    EXPECT_EQ(WindowAt(410, 52), kBlack);
    EXPECT_EQ(WindowAt(423, 50), kBlack) << "flat end";
    // Pixels with their centre inside: the circle is symmetric about its centre.
    for (int d : {0, 5, 9}) {
        // The centre 500 falls on the border between two pixels, so 500 + d mirrors 499 - d. With
        // radius 10, pixel 509 has its centre 9.5 away and is lit; pixel 510, at 10.5, is not.
        EXPECT_EQ(WindowAt(500 + d, 50), kWhite) << d;
        EXPECT_EQ(WindowAt(499 - d, 50), kWhite) << d;
        EXPECT_EQ(WindowAt(500, 50 + d), kWhite) << d;
        EXPECT_EQ(WindowAt(500, 49 - d), kWhite) << d;
    }
    EXPECT_EQ(WindowAt(510, 50), kBlack);
    EXPECT_EQ(WindowAt(489, 50), kBlack);
    EXPECT_EQ(WindowAt(500, 60), kBlack);
    EXPECT_EQ(WindowAt(500, 39), kBlack);
    EXPECT_EQ(WindowAt(620, 50), kWhite);
    EXPECT_EQ(WindowAt(600, 40), kBlack) << "rounded corner";

    // ClearBackground takes record 0, so record 1 is the clipped rectangle and record 2 the first
    // triangle, drawn after the scissor ended.
    const DrawRecord* clip = HeadlessDrawRecords();
    ASSERT_GE(HeadlessDrawCount(), 2);
    EXPECT_TRUE(clip[1].clipped);
    EXPECT_EQ(clip[1].clip.width, 10.0f);
    EXPECT_FALSE(clip[2].clipped);
    int triangles = 0;
    // The clockwise triangle is dropped before it is recorded, so the list reflects what can be
    // seen and not each call made.
    for (int i = 0; i < HeadlessDrawCount(); i++) triangles += clip[i].kind == DRAW_TRIANGLE;
    EXPECT_EQ(triangles, 1);
}

// Rows are counted in ints: coordinates beyond their range must clip, not wrap
// round to a first row billions of rows above the target.
TEST_F(PlatformTest, ShapesFarBelowTheTargetDrawNothing)
{
    ClearBackground(BLACK);
    // An int ends at 2,147,483,647, so a row of 3.0e9 cannot be converted to one. The limit must
    // be applied while the value is still a float.
    const float far = 3.0e9f;
    DrawRectangleRounded(Rectangle{10, far, 40, 20}, 0.5f, 8, WHITE);
    DrawRectangleRoundedLinesEx(Rectangle{10, far, 40, 20}, 0.5f, 8, 2.0f, WHITE);
    DrawCircleV(Vector2{30, far}, 10, WHITE);
    DrawLineEx(Vector2{0, far}, Vector2{50, far}, 3.0f, WHITE);
    DrawRectangleRec(Rectangle{10, far, 40, 20}, WHITE);
    DrawRectangleLinesEx(Rectangle{far, far, 40, 20}, 2.0f, WHITE);
    // These two reach far beyond the target on both sides and must still fill the part inside it.
    // Clipping that simply threw away shapes with huge coordinates would lose them.
    DrawRectangleRec(Rectangle{-far, 590, 2 * far, 10}, WHITE);    // a bar across the bottom
    DrawRectangleRounded(Rectangle{60, -far, 40, 2 * far}, 0.1f, 8, WHITE);   // spans it all
    EndDrawing();
    // Column 30 lies within the shapes placed far below, and row 589 is just above the bar, so a
    // wrapped coordinate is likely to show at one of these points.
    EXPECT_EQ(WindowAt(30, 589), kBlack);
    EXPECT_EQ(WindowAt(30, 0), kBlack);
    EXPECT_EQ(WindowAt(450, 595), kWhite);
    EXPECT_EQ(WindowAt(80, 300), kWhite);
}

TEST_F(PlatformTest, RecordsMarkCanvasDrawsAndCapSilently)
{
    RenderTexture2D canvas = LoadRenderTexture(64, 64);
    BeginTextureMode(canvas);
    DrawRectangle(1, 2, 3, 4, RED_C);
    EndTextureMode();
    DrawCircle(10, 10, 5, BLUE_C);
    EndDrawing();
    ASSERT_EQ(HeadlessDrawCount(), 2);
    const DrawRecord* r = HeadlessDrawRecords();
    EXPECT_EQ(r[0].kind, DRAW_RECT);
    EXPECT_TRUE(r[0].toCanvas);
    EXPECT_EQ(r[0].rect.height, 4.0f);
    EXPECT_EQ(r[1].kind, DRAW_CIRCLE);
    EXPECT_FALSE(r[1].toCanvas);
    // A circle is recorded by its bounding box, 10 - 5 = 5 at the left, and its radius is carried
    // in thick.
    EXPECT_EQ(r[1].rect.x, 5.0f);
    EXPECT_EQ(r[1].thick, 5.0f);

    // The list is bounded. Calls beyond the limit leave no record and raise no error, so a test
    // that counts records must stay under 16384 to be sure of a complete list.
    for (int i = 0; i < 20000; i++) DrawPixel(i % 900, 0, WHITE);
    EndDrawing();
    EXPECT_GE(HeadlessDrawCount(), 16384);
    EXPECT_LT(HeadlessDrawCount(), 20000);
    Frame();
    EXPECT_EQ(HeadlessDrawCount(), 0) << "a new frame starts a new list";
}

TEST_F(PlatformTest, SavePngWritesTheWindow)
{
    SetWindowSize(40, 30);
    ClearBackground(BLUE_C);
    DrawRectangle(0, 0, 40, 10, RED_C);
    EndDrawing();
    char path[] = "/tmp/morvanth_png_XXXXXX";
    // mkstemp replaces the XXXXXX in path and creates the file. The descriptor is closed at once
    // because the save opens the file by its name.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(HeadlessSavePNG(RenderTexture2D{}, path));
    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 60u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // PNG numbers have their highest byte first. The step through unsigned char is needed where
    // char is signed: a byte such as 0x89 would otherwise become negative and spill ones into the
    // upper bits.
    auto be32 = [&](size_t at) {
        return (unsigned)(unsigned char)png[at] << 24 | (unsigned)(unsigned char)png[at + 1] << 16 |
               (unsigned)(unsigned char)png[at + 2] << 8 | (unsigned)(unsigned char)png[at + 3];
    };
    // After the 8 byte signature and a 4 byte length comes the chunk type at 12, then the width at
    // 16, the height at 20, the bit depth at 24 and the colour type at 25, where 6 means RGBA.
    EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
    EXPECT_EQ(be32(16), 40u);
    EXPECT_EQ(be32(20), 30u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    // The image ends with IEND and its well-known CRC.
    EXPECT_EQ(png.compare(png.size() - 8, 8, std::string("IEND\xae\x42\x60\x82", 8)), 0);
    // Decoded again, every pixel is the window's: ten red rows, then blue.
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPNG(path, &pixels, &w, &h));
    ASSERT_EQ(w, 40);
    ASSERT_EQ(h, 30);
    int wrong = 0;
    for (int y = 0; y < 30; y++) {
        const Rgba* row = (const Rgba*)(pixels.data() + y * w * 4);
        const Rgba want = y < 10 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
        for (int x = 0; x < 40; x++) {
            if (row[x] == want) continue;
            // Only the first three wrong pixels are described; the rest are just counted, so a
            // shifted image does not flood the log.
            if (wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << row[x];
        }
    }
    EXPECT_EQ(wrong, 0);
    remove(path);

    EXPECT_FALSE(HeadlessSavePNG(RenderTexture2D{}, "/nonexistent-dir/x.png"));
    // The file was removed above, so its absence after this refused save shows that the failure
    // left nothing behind.
    EXPECT_FALSE(HeadlessSavePNG(RenderTexture2D{99, {}, {}}, path)) << "unknown texture";
    EXPECT_NE(access(path, F_OK), 0) << "a failed save leaves no file";
}

TEST_F(PlatformTest, SavePngKeepsEveryPixelInPlace)
{
    // Odd sizes and a colour per pixel: a row or column out of place shows.
    const int w = 61, h = 37;
    SetWindowSize(w, h);
    ClearBackground(BLACK);
    // Red reaches 60 * 4 = 240 and green 36 * 6 = 216, so neither wraps and together they name one
    // pixel. Blue depends on both x and y and does wrap.
    auto colour = [](int x, int y) {
        return Color{(unsigned char)(x * 4), (unsigned char)(y * 6), (unsigned char)(x * 7 + y * 3), 255};
    };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) DrawPixel(x, y, colour(x, y));
    EndDrawing();
    char path[] = "/tmp/morvanth_png_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(HeadlessSavePNG(RenderTexture2D{}, path));
    std::vector<unsigned char> pixels;
    int rw = 0, rh = 0;
    bool read = ReadPNG(path, &pixels, &rw, &rh);
    // Removed before the first check on the result, because a failing ASSERT leaves the test at
    // once and the file would stay behind.
    remove(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    int wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Rgba* got = (const Rgba*)&pixels[((size_t)y * w + x) * 4];
            Color c = colour(x, y);
            if (*got == Rgba{c.r, c.g, c.b, 255}) continue;
            if (wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << " is " << *got;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PlatformTest, WindowIconTakesRgbaOnlyAndLastsOneWindow)
{
    EXPECT_FALSE(HeadlessWindowIcon(nullptr, nullptr, nullptr)) << "a new window has no icon";
    std::vector<unsigned char> pixels(32 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (unsigned char)(i * 7);
    struct Case { const char* what; Image image; };
    // One field is wrong in each case. The oversized image claims far more bytes than the 2048 in
    // pixels, so it has to be refused from its numbers, before its data is read.
    const Case refused[] = {
        {"no pixels", Image{nullptr, 32, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8}},
        {"another format", Image{pixels.data(), 32, 16, 1, 4}},
        {"no width", Image{pixels.data(), 0, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8}},
        {"negative height", Image{pixels.data(), 32, -16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8}},
        {"too large", Image{pixels.data(), 4096, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8}},
    };
    for (const Case& c : refused) {
        // Cleared for each case, so that the message found below belongs to this refusal and not
        // to an earlier one.
        HeadlessClearLog();
        SetWindowIcon(c.image);
        EXPECT_FALSE(HeadlessWindowIcon(nullptr, nullptr, nullptr)) << c.what;
        EXPECT_TRUE(LogHas("window icon refused")) << c.what;
    }
    SetWindowIcon(Image{pixels.data(), 32, 16, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8});
    int w = 0, h = 0;
    unsigned long crc = 0;
    ASSERT_TRUE(HeadlessWindowIcon(&w, &h, &crc));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // The checksum runs over all 2048 bytes, so it also shows that the icon kept its channel order
    // and its rows as they were given.
    EXPECT_EQ(crc, crc32(crc32(0L, Z_NULL, 0), pixels.data(), (uInt)pixels.size()));

    HeadlessEnable(1.0f / 60.0f);
    InitWindow(W, H, "again");
    EXPECT_FALSE(HeadlessWindowIcon(nullptr, nullptr, nullptr)) << "the icon belongs to the window it was set on";
}

TEST_F(PlatformTest, LogPrefixesLevelsAndRecord)
{
    SetTraceLogLevel(LOG_ALL);
    HeadlessClearLog();
    struct Case { int level; const char* line; };
    const Case cases[] = {
        {LOG_TRACE, "TRACE: t 1"}, {LOG_DEBUG, "DEBUG: t 2"}, {LOG_INFO, "INFO: t 3"},
        {LOG_WARNING, "WARNING: t 4"}, {LOG_ERROR, "ERROR: t 5"}, {LOG_FATAL, "FATAL: t 6"},
    };
    int n = 1;
    for (const Case& c : cases) TraceLog(c.level, "t %d", n++);
    ASSERT_EQ(HeadlessLogCount(), 6);
    for (int i = 0; i < 6; i++) EXPECT_STREQ(HeadlessLogLine(i), cases[i].line);

    SetTraceLogLevel(LOG_INFO);
    HeadlessClearLog();
    TraceLog(LOG_DEBUG, "hidden");
    TraceLog(LOG_INFO, "shown");
    EXPECT_EQ(HeadlessLogCount(), 1);
    EXPECT_STREQ(HeadlessLogLine(0), "INFO: shown");
    // A bad index gives an empty string and not null, so the result can go straight into a string
    // comparison.
    EXPECT_STREQ(HeadlessLogLine(5), "") << "out of range";
    // One line is already there, so HEADLESS_LOG_MAX - 1 of these fit and the last 11 are dropped.
    // Keeping the oldest means the first sign of trouble stays readable; a test that looks for a
    // late message should clear the log first.
    for (int i = 0; i < HEADLESS_LOG_MAX + 10; i++) TraceLog(LOG_WARNING, "w%d", i);
    EXPECT_EQ(HeadlessLogCount(), HEADLESS_LOG_MAX);
    EXPECT_STREQ(HeadlessLogLine(0), "INFO: shown") << "the oldest are kept";
    HeadlessClearLog();
    EXPECT_EQ(HeadlessLogCount(), 0);
}

}  // namespace

namespace {

// The same calls with a real (dummy-driver) window instead of headless mode.
TEST(PlatformWindowed, RunsWithoutADisplay)
{
    // SDL picks its video driver when video starts, so this must come before InitWindow.
    // HeadlessEnable is left out on purpose: the calls then take the path of a real window, with
    // real time.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(320, 240, "Morvanth — test");
    ASSERT_TRUE(IsWindowReady());
    EXPECT_FALSE(HeadlessActive());
    EXPECT_FALSE(WindowShouldClose());
    EXPECT_EQ(GetScreenWidth(), 320);
    EXPECT_GT(GetMonitorWidth(GetCurrentMonitor()), 0);
    EXPECT_EQ(GetMonitorWidth(99), 0);
    // A high rate keeps the three frames short, about 4 ms each. It is set back to 0 at the end
    // because the test does not rely on CloseWindow to reset it.
    SetTargetFPS(240);
    RenderTexture2D canvas = LoadRenderTexture(64, 48);
    ASSERT_NE(canvas.id, 0u);
    EXPECT_EQ(GetFrameTime(), 0.0f);
    for (int i = 0; i < 3; i++) {
        BeginDrawing();
        BeginTextureMode(canvas);
        ClearBackground(BLUE_C);
        DrawRectangle(0, 0, 64, 8, RED_C);
        DrawText("Hello", 2, 10, 12, WHITE);
        EndTextureMode();
        ClearBackground(BLACK);
        DrawTexturePro(canvas.texture, Rectangle{0, 0, 64, -48}, Rectangle{0, 0, 320, 240},
                       Vector2{0, 0}, 0, WHITE);
        EndDrawing();
    }
    EXPECT_GT(GetFrameTime(), 0.0f);
    EXPECT_GT(GetTime(), 0.0);
    std::vector<unsigned char> px((size_t)64 * 48 * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadPixels(canvas, px.data(), (int)px.size(), &w, &h));
    EXPECT_EQ(px[0], 255) << "top-left of the canvas is red";
    // The blue byte of the first pixel in canvas row 40, well below the red band of rows 0 to 7
    // and the line of text.
    EXPECT_EQ(px[(size_t)(40 * 64) * 4 + 2], 255) << "lower rows are blue";
    UnloadRenderTexture(canvas);
    CloseWindow();
    SetTargetFPS(0);
    EXPECT_FALSE(IsWindowReady());
    EXPECT_TRUE(WindowShouldClose()) << "no window, nothing to run";
}

}  // namespace

namespace {

// Measuring before the window exists falls back to an estimate and must not
// keep the font from loading later.
TEST(PlatformText, MeasureBeforeWindowThenDrawNormally)
{
    // No font is loaded yet, so the width is an estimate: four characters at half the size of 20
    // make 40. The real font gives 43, which tells the two apart; another font would need another
    // number here.
    EXPECT_EQ(MeasureText("abcd", 20), 40);
    HeadlessEnable(1.0f / 60.0f);
    InitWindow(200, 100, "text");
    HeadlessClearLog();
    int measured = MeasureText("abcd", 20);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(measured, 43) << "measured with the font now, not the 40 of the estimate";
    BeginDrawing();
    ClearBackground(BLACK);
    DrawText("abcd", 10, 10, 20, WHITE);
    EndDrawing();
    std::vector<unsigned char> px((size_t)200 * 100 * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadPixels(RenderTexture2D{}, px.data(), (int)px.size(), &w, &h));
    int lit = 0;
    for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 128;
    EXPECT_GT(lit, 20) << "glyphs were drawn";
    // The log was cleared after the window opened, so this covers the measuring and the drawing:
    // neither may write any line at all.
    EXPECT_EQ(HeadlessLogCount(), 0) << "no font error";
    CloseWindow();
}

TEST(PlatformTexture, RotationTurnsClockwiseAboutTheOrigin)
{
    HeadlessEnable(1.0f / 60.0f);
    InitWindow(200, 200, "rotate");
    RenderTexture2D bar = LoadRenderTexture(20, 10);
    BeginTextureMode(bar);
    ClearBackground(RED_C);
    EndTextureMode();
    BeginDrawing();
    ClearBackground(BLACK);
    // With a zero origin the pivot is the top-left corner, 100, 100. A quarter turn clockwise
    // moves the bar from x 100 to 120, y 100 to 110 into x 90 to 100, y 100 to 120. The first
    // point below is inside it, the second lies in the old place and the third is past its end.
    DrawTexturePro(bar.texture, Rectangle{0, 0, 20, -10}, Rectangle{100, 100, 20, 10},
                   Vector2{0, 0}, 90.0f, WHITE);
    EndDrawing();
    std::vector<unsigned char> px((size_t)200 * 200 * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadPixels(RenderTexture2D{}, px.data(), (int)px.size(), &w, &h));
    auto red = [&](int x, int y) { return px[((size_t)y * w + x) * 4] > 128; };
    EXPECT_TRUE(red(95, 110)) << "turned down and to the left of the pivot";
    EXPECT_FALSE(red(110, 105)) << "the unrotated place is empty";
    EXPECT_FALSE(red(95, 125));
    UnloadRenderTexture(bar);
    CloseWindow();
}

}  // namespace

namespace {

// A translucent shape built from several pieces must not blend any pixel twice.
TEST(PlatformShapes, TranslucentShapesHaveNoSeams)
{
    HeadlessEnable(1.0f / 60.0f);
    InitWindow(300, 120, "seams");
    BeginDrawing();
    ClearBackground(BLACK);
    const Color half = Fade(WHITE, 0.5f);
    // The uneven position puts the joins between the shape's pieces inside pixels, where an
    // overlap or a gap is most likely to appear.
    DrawRectangleRounded(Rectangle{10.3f, 10.7f, 63.5f, 31.2f}, 0.4f, 6, half);
    DrawRectangleRounded(Rectangle{100, 10, 60, 25}, 1.0f, 8, half);
    DrawRectangleRoundedLinesEx(Rectangle{100, 60, 60, 30}, 0.5f, 6, 3, half);
    DrawRectangleLinesEx(Rectangle{200.4f, 10.6f, 40, 30}, 2.5f, half);
    DrawCircle(50, 80, 15, half);
    EndDrawing();
    std::vector<unsigned char> px((size_t)300 * 120 * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadPixels(RenderTexture2D{}, px.data(), (int)px.size(), &w, &h));
    int covered = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int v = px[((size_t)y * w + x) * 4];
            if (v == 0) continue;
            covered++;
            // One blend over black gives 127. A second on the same pixel gives 127 * 128 / 255 +
            // 127 = 190, so the narrow range from 126 to 129 catches overlaps as well as softened
            // edges.
            ASSERT_LE(v, 129) << "blended twice at " << x << "," << y;
            ASSERT_GE(v, 126) << "partly covered at " << x << "," << y;
        }
    // Black pixels are passed over in the loop, so without this count a frame in which nothing was
    // drawn would pass.
    EXPECT_GT(covered, 3000);
    CloseWindow();
}

}  // namespace

namespace {

// SDL's software blend of a translucent fill, one channel: d * (255 - a) / 255
// + c * a / 255, each product divided on its own.
unsigned char BlendRef(unsigned char d, unsigned char c, unsigned char a)
{
    // The separate divisions matter. For d = 100, c = 200, a = 100 they give 60 + 78 = 138, while
    // one division of the sum would give 139. The two terms cannot exceed 255 together, so the
    // cast loses nothing.
    return (unsigned char)(d * (255 - a) / 255 + c * a / 255);
}

// Column x of the gradient: every value 0..255 in every channel.
Color GradientAt(int x)
{
    // The casts keep the low eight bits. As 7 and 13 are odd, 256 neighbouring columns give each
    // value once per channel, in a different order: column 37 is 37, 262 - 256 = 6 and 486 - 256 =
    // 230.
    return Color{(unsigned char)x, (unsigned char)(x * 7 + 3), (unsigned char)(x * 13 + 5), 255};
}

}  // namespace

// Translucent fills, on the window and on a render texture, drawn at the
// window's scale or as the canvas: every pixel equals SDL's own per-pixel
// blend, for a table of colours and alphas over every channel value, wide and
// thin rectangles, odd edges, a scissor and a veil over the whole target.
TEST(PlatformShapes, TranslucentFillsBlendExactlyAsBefore)
{
    const Color fills[] = {
        {3, 2, 10, 230}, {0, 0, 0, 128}, {255, 255, 255, 1}, {255, 255, 255, 254}, {255, 0, 128, 127},
        {17, 200, 99, 64}, {90, 90, 90, 200}, {250, 251, 252, 2},
    };
    constexpr int N = sizeof fills / sizeof fills[0];
    constexpr int W = 256, BAND = 24, H = N * BAND;
    const Color veil = {20, 24, 30, 170};
    // Columns 37 to 137 and rows 5 to 54. The area begins and ends inside a band and crosses two
    // band borders, so its edges cut through several different fills.
    const struct { int x, y, w, h; } clip = {37, 5, 101, 50};
    for (const char* mode : {"window", "canvas"}) {
        for (bool texture : {false, true}) {
            setenv("MORVANTH_SCALE", mode, 1);
            HeadlessEnable(1.0f / 60.0f);
            InitWindow(W, H, "blend");
            // An id of 0 means the window when pixels are read, so the same check below serves
            // both targets.
            RenderTexture2D canvas = texture ? LoadRenderTexture(W, H) : RenderTexture2D{};
            ASSERT_TRUE(!texture || canvas.id != 0);
            // Band i: a wide rectangle (rows 0..19), a thin one with odd ends (row 20), the rest as drawn.
            auto expectBands = [&](bool veiled) {
                BeginDrawing();
                if (texture) BeginTextureMode(canvas);
                ClearBackground(BLACK);
                // Opaque columns one pixel wide set the starting value of each pixel, so that each
                // fill meets all 256 values in every channel.
                for (int x = 0; x < W; x++) DrawRectangle(x, 0, 1, H, GradientAt(x));
                for (int i = 0; i < N; i++) {
                    // Runs five pixels past both sides and has to be clipped. The thin row after
                    // it covers columns 1 to 253, leaving one column free on the left and two on
                    // the right.
                    DrawRectangle(-5, i * BAND, W + 10, 20, fills[i]);
                    DrawRectangle(1, i * BAND + 20, W - 3, 1, fills[i]);
                }
                if (veiled) {
                    BeginScissorMode(clip.x, clip.y, clip.w, clip.h);
                    // Pixels inside the clip get the veil twice, first through the scissor and
                    // then with the whole target; those outside get it once.
                    DrawRectangle(-10, -10, W + 20, H + 20, veil);
                    EndScissorMode();
                    DrawRectangle(0, 0, W, H, veil);
                }
                if (texture) {
                    EndTextureMode();
                    ClearBackground(BLACK);
                    DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)W, -(float)H},
                                   Rectangle{0, 0, (float)W, (float)H}, Vector2{0, 0}, 0, WHITE);
                }
                EndDrawing();
                std::vector<unsigned char> px((size_t)W * H * 4);
                int w = 0, h = 0;
                // An ASSERT inside a lambda only leaves the lambda: the test goes on with the next
                // call and closes the window as usual.
                ASSERT_TRUE(HeadlessReadPixels(canvas, px.data(), (int)px.size(), &w, &h));
                ASSERT_EQ(w, W);
                ASSERT_EQ(h, H);
                int wrong = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        Color g = GradientAt(x);
                        unsigned char want[4] = {g.r, g.g, g.b, 255};
                        int row = y % BAND;
                        const Color& f = fills[y / BAND];
                        // Repeats on one pixel what the draw calls did, in the same order. The
                        // order cannot be changed, as each blend cuts its result to a whole number
                        // before the next one uses it.
                        auto blend = [&](Color c) {
                            want[0] = BlendRef(want[0], c.r, c.a);
                            want[1] = BlendRef(want[1], c.g, c.a);
                            want[2] = BlendRef(want[2], c.b, c.a);
                            want[3] = BlendRef(want[3], 255, c.a);
                        };
                        if (row < 20 || (row == 20 && x >= 1 && x < W - 2)) blend(f);
                        if (veiled && x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h)
                            blend(veil);
                        if (veiled) blend(veil);
                        const unsigned char* p = &px[((size_t)y * W + x) * 4];
                        if (memcmp(p, want, 4) != 0 && wrong++ < 5)
                            ADD_FAILURE() << mode << (texture ? " texture" : " window") << (veiled ? " veiled" : "")
                                          << " at " << x << "," << y << ": " << Rgba{p[0], p[1], p[2], p[3]}
                                          << " want " << Rgba{want[0], want[1], want[2], want[3]};
                    }
                EXPECT_EQ(wrong, 0) << mode << (texture ? " texture" : " window");
                if (texture) {
                    std::vector<unsigned char> shown(px.size());
                    ASSERT_TRUE(HeadlessReadPixels(RenderTexture2D{}, shown.data(), (int)shown.size(), &w, &h));
                    // The canvas is shown at its own size, so scaling has nothing to change and
                    // the window must match it byte for byte.
                    EXPECT_TRUE(shown == px) << mode << ": the window shows the canvas as it is";
                }
            };
            // Both runs share one window. The second begins with a clear and a new gradient, so it
            // does not build on the pixels of the first.
            expectBands(false);
            expectBands(true);
            if (texture) UnloadRenderTexture(canvas);
            CloseWindow();
        }
    }
    unsetenv("MORVANTH_SCALE");
}
