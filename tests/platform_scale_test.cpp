// Frames drawn into the window at the window's own scale: the program's
// pages at a factor of 2 against their canvas, text at its scaled size inside
// its place, the canvas read back as it always was, and windows of every size
// drawn whole after a resize.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "test_support.h"
#include "common.h"
#include "main.h"
#include "quest_chains_view.h"
#include "quest_tab.h"

namespace {

struct Pixels {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    const unsigned char* at(int x, int y) const { return &px[((size_t)y * w + x) * 4]; }
    bool rgbEqual(int x, int y, const unsigned char* o) const
    {
        const unsigned char* p = at(x, y);
        return p[0] == o[0] && p[1] == o[1] && p[2] == o[2];
    }
};

Pixels Read(RenderTexture2D target)
{
    Pixels p;
    p.px.resize((size_t)3840 * 2160 * 4);
    if (!HeadlessReadPixels(target, p.px.data(), (int)p.px.size(), &p.w, &p.h)) return Pixels{};
    p.px.resize((size_t)p.w * p.h * 4);
    return p;
}

// ---- The program's pages at a factor of 2 ----

class ScaledShellTest : public ShellTest {
protected:
    // Canvas pixels whose window pixels may rightly differ from a plain
    // doubling: text and its surroundings (glyphs are drawn anew at the
    // larger size), rounded corners, slanted and curved shapes, and the edges
    // of shapes placed between pixels.
    std::vector<bool> Loose(void) const
    {
        std::vector<bool> loose((size_t)CANVAS_W * CANVAS_H, false);
        auto mark = [&](float x0, float y0, float x1, float y1) {
            int a = (int)floorf(x0), b = (int)ceilf(x1), c = (int)floorf(y0), d = (int)ceilf(y1);
            for (int y = c < 0 ? 0 : c; y < d && y < CANVAS_H; y++)
                for (int x = a < 0 ? 0 : a; x < b && x < CANVAS_W; x++) loose[(size_t)y * CANVAS_W + x] = true;
        };
        auto whole = [](float v) { return v == floorf(v); };
        const DrawRecord* r = HeadlessDrawRecords();
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& d = r[i];
            if (!d.toCanvas) continue;
            Rectangle b = d.rect;
            switch (d.kind) {
            case DRAW_TEXT: {
                float m = (float)(d.fontSize < 10 ? 10 : d.fontSize) * 0.5f + 1;
                mark(b.x - m, b.y - m, b.x + b.width + m, b.y + b.height + m);
                break;
            }
            case DRAW_ROUNDED:
            case DRAW_ROUNDED_LINES: {
                float t = d.kind == DRAW_ROUNDED_LINES ? d.thick : 0;
                float shorter = b.width < b.height ? b.width : b.height;
                float c = (d.roundness > 1 ? 1 : d.roundness) * shorter / 2 + t + 2;
                float x0 = b.x - t, y0 = b.y - t, x1 = b.x + b.width + t, y1 = b.y + b.height + t;
                mark(x0 - 1, y0 - 1, x0 + c, y0 + c);
                mark(x1 - c, y0 - 1, x1 + 1, y0 + c);
                mark(x0 - 1, y1 - c, x0 + c, y1 + 1);
                mark(x1 - c, y1 - c, x1 + 1, y1 + 1);
                if (!whole(b.x) || !whole(b.y) || !whole(b.width) || !whole(b.height) || !whole(t)) {
                    mark(x0 - 1, y0 - 1, x1 + 1, y0 + t + 1);
                    mark(x0 - 1, y1 - t - 1, x1 + 1, y1 + 1);
                    mark(x0 - 1, y0 - 1, x0 + t + 1, y1 + 1);
                    mark(x1 - t - 1, y0 - 1, x1 + 1, y1 + 1);
                }
                break;
            }
            case DRAW_RECT:
            case DRAW_RECT_LINES:
                if (!whole(b.x) || !whole(b.y) || !whole(b.width) || !whole(b.height) ||
                    (d.kind == DRAW_RECT_LINES && !whole(d.thick))) {
                    float t = d.kind == DRAW_RECT_LINES ? d.thick : 0;
                    mark(b.x - 1, b.y - 1, b.x + b.width + 1, b.y + t + 1);
                    mark(b.x - 1, b.y + b.height - t - 1, b.x + b.width + 1, b.y + b.height + 1);
                    mark(b.x - 1, b.y - 1, b.x + t + 1, b.y + b.height + 1);
                    mark(b.x + b.width - t - 1, b.y - 1, b.x + b.width + 1, b.y + b.height + 1);
                }
                break;
            case DRAW_LINE:
            case DRAW_CIRCLE:
            case DRAW_TRIANGLE:
                mark(b.x - 2, b.y - 2, b.x + b.width + 2, b.y + b.height + 2);
                break;
            default:
                break;
            }
        }
        return loose;
    }

    // The window at 1800 x 1200 (factor 2, no letterbox) against the canvas:
    // every other pixel is its canvas pixel doubled.
    void ExpectDoubled(const char* page)
    {
        Pixels canvas = Read(ShellCanvas());
        Pixels window = Read(RenderTexture2D{});
        ASSERT_EQ(canvas.w, CANVAS_W) << page;
        ASSERT_EQ(window.w, 1800) << page;
        ASSERT_EQ(window.h, 1200) << page;
        std::vector<bool> loose = Loose();
        int checked = 0, differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < CANVAS_H; y++) {
            for (int x = 0; x < CANVAS_W; x++) {
                if (loose[(size_t)y * CANVAS_W + x]) continue;
                checked++;
                const unsigned char* c = canvas.at(x, y);
                bool same = window.rgbEqual(2 * x, 2 * y, c) && window.rgbEqual(2 * x + 1, 2 * y, c) &&
                            window.rgbEqual(2 * x, 2 * y + 1, c) && window.rgbEqual(2 * x + 1, 2 * y + 1, c);
                if (!same && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_GT(checked, CANVAS_W * CANVAS_H / 3) << page << ": most of the page is compared";
        EXPECT_EQ(differ, 0) << page << ": first at canvas " << firstX << ", " << firstY;
    }
};

TEST_F(ScaledShellTest, AtFactorTwoEveryShapeCoversItsDoubledPixels)
{
    Start();
    SetWindowSize(1800, 1200);
    struct Page {
        const char* name;
        int tab;
    } pages[] = {
        {"Stats", TAB_STATS}, {"Skills", TAB_SKILLS}, {"Gear", TAB_GEAR}, {"Register", TAB_REGISTER},
        {"Quests", TAB_QUESTS},
    };
    for (const Page& p : pages) {
        SelectTab(p.tab);
        Frame(3);
        ExpectDoubled(p.name);
    }
    // A chain's graph: connectors and nodes on a clipped, scrolled area.
    quest_tab = 2;
    MouseTo(5, 590);
    Frame();
    ASSERT_TRUE(ClickText(chains[0].name));
    Frame(2);
    ASSERT_EQ(chainView, 0);
    ExpectDoubled("chain graph");
}

// The canvas the tests and screenshots read is the canvas drawn as a
// picture: pixel for pixel the same whichever way the window is drawn.
TEST_F(ScaledShellTest, TheCanvasIsTheSameWhicheverWayTheWindowIsDrawn)
{
    const int tabs[] = {TAB_STATS, TAB_ATTRIBUTES, TAB_GEAR, TAB_REGISTER, TAB_CLASSES};
    std::vector<Pixels> shots[2];
    for (int mode = 0; mode < 2; mode++) {
        if (mode == 1) setenv("MORVANTH_SCALE", "canvas", 1);
        Start();
        for (int tab : tabs) {
            SelectTab(tab);
            Frame(2);
            shots[mode].push_back(Read(ShellCanvas()));
            MouseTo(450, 300);                       // a hover, read after an unchanged frame
            Frame();
            Frame();
            shots[mode].push_back(Read(ShellCanvas()));
        }
        Stop();
        unsetenv("MORVANTH_SCALE");
    }
    ASSERT_EQ(shots[0].size(), shots[1].size());
    for (size_t i = 0; i < shots[0].size(); i++) {
        ASSERT_FALSE(shots[0][i].px.empty()) << i;
        EXPECT_TRUE(shots[0][i].px == shots[1][i].px) << "shot " << i;
    }
}

// Any window size, a resize with a modal open or in the middle of a drag, and
// fullscreen: the next frame shows the whole picture, equal to the same frame
// drawn from nothing, with no band left from the size before.
TEST_F(ScaledShellTest, EverySizeIsDrawnWholeTheFrameAfterAResize)
{
    Start();
    SelectTab(TAB_CLASSES);
    Frame(2);
    ASSERT_TRUE(ClickText("+ Add New Class"));
    Frame(20);                                       // the modal has grown in
    ASSERT_TRUE(FindText("Add New Class"));
    struct Size {
        int w, h;
    } sizes[] = {{720, 480}, {300, 200}, {3840, 2160}, {1000, 1000}, {1801, 1199}, {1440, 960}};
    for (int step = 0; step < (int)(sizeof sizes / sizeof sizes[0]); step++) {
        const Size& s = sizes[step];
        if (step == 1) HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);   // a drag goes on
        if (step == 3) HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        if (step == 4) ToggleFullscreen();
        SetWindowSize(s.w, s.h);
        Frame();
        Pixels after = Read(RenderTexture2D{});
        ASSERT_EQ(after.w, s.w);
        HeadlessForceRedraw();
        Frame();
        Pixels whole = Read(RenderTexture2D{});
        EXPECT_TRUE(after.px == whole.px) << s.w << " x " << s.h;
        // Letterbox bands keep the window's background; the page fills the rest.
        CanvasMapping m = ComputeCanvasMapping(s.w, s.h);
        int inside = 0;
        for (int x = 0; x < s.w; x += 7) {
            const unsigned char* p = whole.at(x, s.h / 2);
            bool band = x < (int)m.offX - 1 || x > (int)(m.offX + CANVAS_W * m.scale) + 1;
            if (band) EXPECT_EQ(p[2], 10) << s.w << " x " << s.h << " at " << x;
            else inside++;
        }
        EXPECT_GT(inside, 0);
    }
}

// ---- Text at the window's scale ----

class ScaledTextTest : public ::testing::Test {
protected:
    static constexpr int CW = 200, CH = 60;
    void Open(int w, int h)
    {
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(w, h, "scale test");
        ASSERT_TRUE(IsWindowReady());
        canvas = LoadRenderTexture(CW, CH);
        ASSERT_NE(canvas.id, 0u);
        SetTextureFilter(canvas.texture, TEXTURE_FILTER_BILINEAR);
    }
    void TearDown() override
    {
        if (canvas.id) UnloadRenderTexture(canvas);
        CloseWindow();
    }
    void Frame(const char* text, int size, Rectangle dest)
    {
        BeginDrawing();
        BeginTextureMode(canvas);
        ClearBackground(BLACK);
        DrawText(text, 10, 10, size, WHITE);
        EndTextureMode();
        ClearBackground(BLACK);
        DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, dest, Vector2{0, 0}, 0,
                       WHITE);
        EndDrawing();
    }
    // Box of the pixels brighter than the background: x0, y0, x1, y1 (exclusive); x1 = 0 when none.
    static void Ink(const Pixels& p, int box[4])
    {
        box[0] = p.w;
        box[1] = p.h;
        box[2] = box[3] = 0;
        for (int y = 0; y < p.h; y++)
            for (int x = 0; x < p.w; x++) {
                if (p.at(x, y)[0] < 16) continue;
                if (x < box[0]) box[0] = x;
                if (y < box[1]) box[1] = y;
                if (x + 1 > box[2]) box[2] = x + 1;
                if (y + 1 > box[3]) box[3] = y + 1;
            }
    }
    RenderTexture2D canvas{};
};

// At a factor of 2 a text is drawn at twice its size, where the canvas has it:
// its ink lies inside its canvas ink doubled (one window pixel of give), as
// wide, and a glyph's edge is sharp.
TEST_F(ScaledTextTest, AtFactorTwoTextFillsItsDoubledBox)
{
    Open(2 * CW, 2 * CH);
    struct Case {
        const char* text;
        int size;
    } cases[] = {
        {"ORRIKA", 20}, {"Wj_gyp", 13}, {"\xc3\x84\xc3\x89q", 16}, {"Level 12 / 100", 10}, {"lI|", 30},
        {"a\nb", 12},
    };
    for (const Case& c : cases) {
        Frame(c.text, c.size, Rectangle{0, 0, 2.0f * CW, 2.0f * CH});
        Pixels cv = Read(canvas), win = Read(RenderTexture2D{});
        int ci[4], wi[4];
        Ink(cv, ci);
        Ink(win, wi);
        ASSERT_GT(ci[2], 0) << c.text;
        ASSERT_GT(wi[2], 0) << c.text;
        EXPECT_GE(wi[0], 2 * ci[0] - 1) << c.text;
        EXPECT_GE(wi[1], 2 * ci[1] - 1) << c.text;
        EXPECT_LE(wi[2], 2 * ci[2] + 1) << c.text;
        EXPECT_LE(wi[3], 2 * ci[3] + 1) << c.text;
        EXPECT_GE(wi[2] - wi[0], 2 * (ci[2] - ci[0]) - 3) << c.text << ": as wide as the canvas's, doubled";
        EXPECT_GE(wi[3] - wi[1], 2 * (ci[3] - ci[1]) - 3) << c.text;
    }
    // The stem of an l: from background to full ink within one window pixel.
    Frame("l", 30, Rectangle{0, 0, 2.0f * CW, 2.0f * CH});
    Pixels win = Read(RenderTexture2D{});
    int wi[4];
    Ink(win, wi);
    int row = (wi[1] + wi[3]) / 2, partial = 0, full = 0;
    for (int x = wi[0]; x < wi[2]; x++) {
        int v = win.at(x, row)[0];
        full += v == 255;
        partial += v > 16 && v < 255;
    }
    EXPECT_GE(full, 2);
    EXPECT_LE(partial, 2) << "one soft pixel on each side at most";
}

// A size times the scale beyond what can be rasterised is drawn at the
// largest size that works, stretched into its place: never nothing.
TEST_F(ScaledTextTest, TextTooLargeToRasteriseIsStillDrawnInItsPlace)
{
    Open(900, 600);
    const float s = 20;                              // 40 * 20 = 800 pixels high
    Frame("W", 40, Rectangle{-10 * s, -10 * s, CW * s, CH * s});
    Pixels cv = Read(canvas), win = Read(RenderTexture2D{});
    int ci[4], wi[4];
    Ink(cv, ci);
    Ink(win, wi);
    ASSERT_GT(wi[2], 0) << "the letter shows";
    // Its top-left where the canvas's is, times the scale (within a few pixels of rounding).
    EXPECT_NEAR(wi[0], (ci[0] - 10) * s, 2 * s);
    EXPECT_NEAR(wi[1], (ci[1] - 10) * s, 2 * s);
    EXPECT_GT(wi[2] - wi[0], 300) << "clipped by the window, but large";
}

// More large sizes in one frame than the layer keeps fonts open for: each is
// opened in its turn, and every text shows, frame after frame.
TEST_F(ScaledTextTest, ManyLargeSizesInOneFrameAllShow)
{
    Open(1600, 480);                                 // factor 8: sizes 21..32 rasterise at 168..256
    for (int frame = 0; frame < 2; frame++) {
        BeginDrawing();
        BeginTextureMode(canvas);
        ClearBackground(BLACK);
        for (int i = 0; i < 12; i++) DrawText("I", 4 + 16 * i, 10, 21 + i, WHITE);
        EndTextureMode();
        ClearBackground(BLACK);
        DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, Rectangle{0, 0, 1600, 480},
                       Vector2{0, 0}, 0, WHITE);
        EndDrawing();
        Pixels win = Read(RenderTexture2D{});
        ASSERT_EQ(win.w, 1600);
        for (int i = 0; i < 12; i++) {
            int lit = 0;
            for (int y = 80; y < 400; y++)
                for (int x = (4 + 16 * i) * 8; x < (4 + 16 * i + 12) * 8 && x < win.w; x++) lit += win.at(x, y)[0] > 128;
            EXPECT_GT(lit, 500) << "size " << 21 + i << ", frame " << frame;
        }
    }
}

// A screenshot taken in the middle of a frame is the window as the user sees
// it, at the window's size; the frame being recorded is drawn whole after.
TEST_F(ScaledTextTest, TheWindowIsSavedAsShownInTheMiddleOfAFrame)
{
    Open(360, 108);                                  // factor 1.8
    Frame("Shown", 20, Rectangle{0, 0, 360, 108});
    Pixels shown = Read(RenderTexture2D{});
    ASSERT_EQ(shown.w, 360);

    long long rendered = 0, skipped = 0;
    HeadlessFrameCounts(&rendered, &skipped);
    BeginDrawing();
    BeginTextureMode(canvas);
    ClearBackground(Color{200, 0, 0, 255});
    DrawText("Next", 10, 10, 20, WHITE);
    std::vector<unsigned char> mid((size_t)360 * 108 * 4);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadWindowPixels(mid.data(), (int)mid.size(), &w, &h));
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 108);
    EXPECT_TRUE(mid == shown.px) << "the frame on screen, not the one being drawn";
    EXPECT_FALSE(ReadWindowPixels(mid.data(), 100, &w, &h)) << "too small a buffer";
    std::string path = testing::TempDir() + "/morvanth_window_shot.png";
    ASSERT_TRUE(SaveWindowPNG(path.c_str()));
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    EXPECT_EQ(fread(head, 1, sizeof head, f), sizeof head);
    fclose(f);
    remove(path.c_str());
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 360) << "PNG width";
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 108) << "PNG height";
    EXPECT_FALSE(SaveWindowPNG("/nonexistent-folder/shot.png"));
    EndTextureMode();
    ClearBackground(BLACK);
    DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, Rectangle{0, 0, 360, 108},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    long long after = 0;
    HeadlessFrameCounts(&after, &skipped);
    EXPECT_EQ(after, rendered + 1);
    Pixels next = Read(RenderTexture2D{});
    EXPECT_EQ(next.at(300, 100)[0], 200) << "the new frame is on screen";
    EXPECT_EQ(HeadlessDrawnArea().width, 360) << "drawn whole";
}

// The canvas read in the middle of a frame draws that frame the old way (the
// canvas upscaled); the next frame puts the sharp picture back, though its
// calls are the same.
TEST_F(ScaledTextTest, AFrameUpscaledOnceIsDrawnSharpAgainNext)
{
    Open(360, 108);
    Frame("Sharp", 20, Rectangle{0, 0, 360, 108});
    Pixels sharp = Read(RenderTexture2D{});
    BeginDrawing();
    BeginTextureMode(canvas);
    ClearBackground(BLACK);
    DrawText("Sharp", 10, 10, 20, WHITE);
    Pixels mid = Read(canvas);                        // draws what is recorded so far
    EXPECT_FALSE(mid.px.empty());
    EndTextureMode();
    ClearBackground(BLACK);
    DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, Rectangle{0, 0, 360, 108},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    EXPECT_FALSE(Read(RenderTexture2D{}).px == sharp.px) << "this frame went the old way";
    long long rendered = 0, skipped = 0;
    HeadlessFrameCounts(&rendered, &skipped);
    Frame("Sharp", 20, Rectangle{0, 0, 360, 108});
    long long after = 0;
    HeadlessFrameCounts(&after, &skipped);
    EXPECT_EQ(after, rendered + 1);
    EXPECT_TRUE(Read(RenderTexture2D{}).px == sharp.px);
    Frame("Sharp", 20, Rectangle{0, 0, 360, 108});
    long long rest = 0;
    HeadlessFrameCounts(&rest, &skipped);
    EXPECT_EQ(rest, after) << "and then it rests";
}

// ---- Only the changed band is drawn again ----

class ScaledBandTest : public ScaledTextTest {
protected:
    // A page of a few rows, a clipped list and a changing detail.
    void Page(int variant)
    {
        BeginDrawing();
        BeginTextureMode(canvas);
        ClearBackground(Color{10, 10, 20, 255});
        DrawRectangle(0, 0, CW, 8, Color{200, 150, 40, 255});
        DrawText(variant == 1 ? "Name: Orrika the Bold" : "Name: Orrika", 6, 12, 12, WHITE);
        BeginScissorMode(0, 28, variant == 2 ? 120 : 100, 20);
        for (int i = 0; i < 6; i++)
            DrawRectangleRounded(Rectangle{(float)(4 + i * 30), 30, 26, 14}, 0.4f, 4,
                                 Color{40, (unsigned char)(60 + 20 * i), 90, 255});
        if (variant == 3) DrawText("hover", 40, 32, 10, Color{255, 255, 0, 255});
        EndScissorMode();
        if (variant == 4) DrawRectangle(150, 50, 40, 10, Fade(WHITE, 0.5f));
        if (variant != 5) DrawCircle(180, 20, 6, Color{250, 60, 60, 255});
        EndTextureMode();
        ClearBackground(Color{4, 4, 10, 255});
        DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, dest, Vector2{0, 0}, 0,
                       WHITE);
        EndDrawing();
    }
    Rectangle dest{};
};

// After any change the window equals a window that drew the new frame from
// nothing: what was drawn again in part matches the whole.
TEST_F(ScaledBandTest, ThePartDrawnAgainMatchesTheWhole)
{
    struct Case {
        const char* what;
        int w, h;
        Rectangle dest;
    } cases[] = {
        {"factor 2", 400, 120, {0, 0, 400, 120}},
        {"factor 1.6, letterboxed", 400, 140, {40, 22, 320, 96}},
        {"factor 0.8", 160, 48, {0, 0, 160, 48}},
    };
    for (const Case& c : cases) {
        dest = c.dest;
        float s = c.dest.width / CW;
        for (int variant = 1; variant <= 5; variant++) {
            Open(c.w, c.h);
            Page(variant);
            Page(0);
            Page(variant);
            Rectangle band = HeadlessDrawnArea();
            EXPECT_LT(band.width * band.height, 0.5f * c.w * c.h) << c.what << ", variant " << variant
                                                                  << ": drawn again in part";
            if (variant == 3) {
                // Inside the list's clip (0, 28, 100, 20) on the canvas.
                EXPECT_GE(band.x, c.dest.x - 1) << c.what;
                EXPECT_GE(band.y, c.dest.y + 28 * s - 1) << c.what;
                EXPECT_LE(band.x + band.width, c.dest.x + 100 * s + 1) << c.what;
                EXPECT_LE(band.y + band.height, c.dest.y + 48 * s + 1) << c.what;
            }
            Pixels pieces = Read(RenderTexture2D{});
            UnloadRenderTexture(canvas);
            CloseWindow();
            Open(c.w, c.h);
            Page(variant);
            Pixels whole = Read(RenderTexture2D{});
            UnloadRenderTexture(canvas);
            canvas = RenderTexture2D{};
            CloseWindow();
            ASSERT_FALSE(whole.px.empty());
            EXPECT_TRUE(pieces.px == whole.px) << c.what << ", variant " << variant;
        }
    }
}

}  // namespace
