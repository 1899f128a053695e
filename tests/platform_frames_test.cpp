// Frames the layer leaves on screen as they were, frames it must draw in any
// case, and the canvas shown in the window piece by piece: each test runs with
// the canvas upscaled as a picture (MORVANTH_SCALE=canvas) and replayed at the
// window's scale.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "raylib.h"
#include "headless.h"

namespace {

constexpr Color RED_C = {255, 0, 0, 255};
constexpr Color BLUE_C = {0, 0, 255, 255};
constexpr Color GREEN_C = {0, 200, 0, 255};
constexpr Color CLEAR_C = {10, 20, 30, 255};

std::vector<unsigned char> ReadAll(RenderTexture2D target, int* w = nullptr, int* h = nullptr)
{
    std::vector<unsigned char> px((size_t)2048 * 2048 * 4);
    int pw = 0, ph = 0;
    if (!HeadlessReadPixels(target, px.data(), (int)px.size(), &pw, &ph)) return {};
    px.resize((size_t)pw * ph * 4);
    if (w) *w = pw;
    if (h) *h = ph;
    return px;
}

std::vector<unsigned char> Window(int* w = nullptr, int* h = nullptr)
{
    return ReadAll(RenderTexture2D{}, w, h);
}

long long Rendered()
{
    long long rendered = 0, skipped = 0;
    HeadlessFrameCounts(&rendered, &skipped);
    return rendered;
}

long long Skipped()
{
    long long rendered = 0, skipped = 0;
    HeadlessFrameCounts(&rendered, &skipped);
    return skipped;
}

class FramesTest : public ::testing::TestWithParam<const char*> {
protected:
    static constexpr int CW = 90, CH = 60;           // canvas
    void SetUp() override
    {
        setenv("MORVANTH_SCALE", GetParam(), 1);
        Open(144, 96);
    }
    void TearDown() override
    {
        if (canvas.id) UnloadRenderTexture(canvas);
        CloseWindow();
        unsetenv("MORVANTH_SCALE");
    }
    void Open(int w, int h)
    {
        HeadlessEnable(1.0f / 60.0f);
        InitWindow(w, h, "frames test");
        ASSERT_TRUE(IsWindowReady());
        canvas = LoadRenderTexture(CW, CH);
        ASSERT_NE(canvas.id, 0u);
        SetTextureFilter(canvas.texture, TEXTURE_FILTER_BILINEAR);
    }
    // The program's frame: a cleared canvas with a few shapes, scaled into the
    // middle of the window over a cleared background.
    void CanvasFrame(Rectangle extra, Color extraColor, Rectangle dest)
    {
        BeginDrawing();
        BeginTextureMode(canvas);
        ClearBackground(BLUE_C);
        DrawRectangle(0, 0, CW, 10, RED_C);
        DrawText("Ab", 4, 20, 12, WHITE);
        if (extra.width > 0) DrawRectangleRec(extra, extraColor);
        EndTextureMode();
        ClearBackground(CLEAR_C);
        DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, dest, Vector2{0, 0}, 0,
                       WHITE);
        EndDrawing();
    }
    void CanvasFrame(Rectangle extra = {0, 0, 0, 0}, Color extraColor = GREEN_C)
    {
        CanvasFrame(extra, extraColor, Rectangle{0, 0, 144, 96});
    }
    RenderTexture2D canvas{};
};

TEST_P(FramesTest, AnUnchangedFrameIsLeftOnScreenAndAChangeIsDrawn)
{
    CanvasFrame();
    std::vector<unsigned char> first = Window();
    ASSERT_FALSE(first.empty());
    int records = HeadlessDrawCount();
    long long rendered = Rendered(), skipped = Skipped();

    CanvasFrame();
    EXPECT_EQ(Rendered(), rendered);
    EXPECT_EQ(Skipped(), skipped + 1);
    EXPECT_EQ(HeadlessDrawCount(), records) << "the records still describe the frame";
    EXPECT_EQ(Window(), first);

    // One rectangle more, then the same colour at another place: both drawn.
    CanvasFrame(Rectangle{40, 40, 8, 8});
    EXPECT_EQ(Rendered(), rendered + 1);
    std::vector<unsigned char> moved = Window();
    EXPECT_NE(moved, first);
    CanvasFrame(Rectangle{41, 40, 8, 8});
    EXPECT_EQ(Rendered(), rendered + 2);
    EXPECT_NE(Window(), moved);
}

TEST_P(FramesTest, OutsideChangesDrawTheNextFrame)
{
    struct Case {
        const char* what;
        void (*change)(void);
    } cases[] = {
        {"forced", [] { HeadlessForceRedraw(); }},
        {"resized", [] { SetWindowSize(160, 100); }},
        {"fullscreen", [] { ToggleFullscreen(); }},
    };
    for (const Case& c : cases) {
        CanvasFrame();
        CanvasFrame();
        long long rendered = Rendered();
        c.change();
        CanvasFrame();
        EXPECT_EQ(Rendered(), rendered + 1) << c.what;
        CanvasFrame();
        EXPECT_EQ(Rendered(), rendered + 1) << c.what << ": and then it rests again";
    }
    // After the resize the new window area holds the picture, not stale pixels.
    int w = 0, h = 0;
    std::vector<unsigned char> px = Window(&w, &h);
    ASSERT_EQ(w, 160);
    const unsigned char* corner = &px[((size_t)(h - 1) * w + (w - 1)) * 4];
    EXPECT_EQ(corner[0], CLEAR_C.r);
    EXPECT_EQ(corner[1], CLEAR_C.g);
    EXPECT_EQ(corner[2], CLEAR_C.b);
}

// A frame that differs from the last one in any single detail of its calls is
// drawn; the same calls again are left on screen.
TEST_P(FramesTest, AnyDifferenceInTheCallsIsDrawn)
{
    struct Case {
        const char* what;
        void (*draw)(bool variant);
    } cases[] = {
        {"colour alpha", [](bool v) { DrawRectangle(5, 5, 20, 20, Color{255, 0, 0, (unsigned char)(v ? 254 : 255)}); }},
        {"one character of text", [](bool v) { DrawText(v ? "Name_" : "Name ", 5, 40, 12, WHITE); }},
        {"font size", [](bool v) { DrawText("Name", 5, 40, v ? 13 : 12, WHITE); }},
        {"text colour", [](bool v) { DrawText("Name", 5, 40, 12, v ? Color{255, 255, 254, 255} : WHITE); }},
        {"scissor", [](bool v) {
             BeginScissorMode(0, 0, v ? 31 : 30, 30);
             DrawRectangle(0, 0, 60, 60, RED_C);
             EndScissorMode();
         }},
        {"rounded corners", [](bool v) { DrawRectangleRounded(Rectangle{5, 5, 40, 20}, v ? 0.5f : 0.4f, 4, RED_C); }},
        {"half a pixel", [](bool v) { DrawRectangleRec(Rectangle{v ? 5.5f : 5.0f, 5, 20, 20}, RED_C); }},
    };
    for (const Case& c : cases) {
        BeginDrawing();
        ClearBackground(BLUE_C);                     // unlike any frame of the cases
        EndDrawing();
        long long before = Rendered();
        for (bool v : {false, false, true, true, false, false}) {
            BeginDrawing();
            ClearBackground(CLEAR_C);
            c.draw(v);
            EndDrawing();
        }
        // drawn, left, drawn, left, drawn, left
        EXPECT_EQ(Rendered() - before, 3) << c.what;
    }
}

// A frame with more calls than the layer keeps is drawn in pieces, every
// time, and the picture holds all of them.
TEST_P(FramesTest, AFrameTooLongToKeepIsAlwaysDrawnWhole)
{
    for (int frame = 0; frame < 3; frame++) {
        long long before = Rendered();
        BeginDrawing();
        ClearBackground(CLEAR_C);
        for (int i = 0; i < 20000; i++) DrawRectangle(i % 144, (i / 144) % 96, 1, 1, Color{0, 0, (unsigned char)(i % 200), 255});
        DrawRectangle(140, 90, 4, 6, RED_C);         // the very last call
        EndDrawing();
        EXPECT_EQ(Rendered(), before + 1) << "frame " << frame;
        int w = 0, h = 0;
        std::vector<unsigned char> px = Window(&w, &h);
        ASSERT_EQ(w, 144);
        EXPECT_EQ(px[((size_t)93 * w + 142) * 4 + 0], 255) << "frame " << frame;
        EXPECT_EQ(px[((size_t)93 * w + 142) * 4 + 2], 0) << "frame " << frame;
    }
}

// Drawing over what earlier frames left in a render texture gives a new
// picture each frame even though the calls are the same.
TEST_P(FramesTest, AFrameBuiltOnEarlierPixelsIsAlwaysDrawn)
{
    BeginDrawing();
    BeginTextureMode(canvas);
    ClearBackground(Color{0, 0, 0, 255});
    EndTextureMode();
    EndDrawing();
    std::vector<int> greens;
    for (int i = 0; i < 4; i++) {
        BeginDrawing();
        BeginTextureMode(canvas);
        DrawRectangle(0, 0, 20, 20, Color{0, 255, 0, 64});
        EndTextureMode();
        ClearBackground(CLEAR_C);
        DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH},
                       Rectangle{0, 0, (float)CW, (float)CH}, Vector2{0, 0}, 0, WHITE);
        EndDrawing();
        std::vector<unsigned char> px = ReadAll(canvas);
        ASSERT_FALSE(px.empty());
        greens.push_back(px[1 + 4 * (5 * CW + 5)]);
    }
    for (size_t i = 1; i < greens.size(); i++)
        EXPECT_GT(greens[i], greens[i - 1]) << "frame " << i << " added its layer";
}

// The window after a run of small changes equals a window that drew the last
// canvas in one go: a part worked out again matches the whole.
TEST_P(FramesTest, PartialUpscaleEqualsAWholeOne)
{
    struct Case {
        const char* what;
        Rectangle change;
        Rectangle dest;
    } cases[] = {
        {"inside", {30, 30, 5, 3}, {0, 0, 144, 96}},
        {"on the right and bottom edges", {85, 55, 5, 5}, {0, 0, 144, 96}},
        {"one pixel at the top-left", {0, 0, 1, 1}, {0, 0, 144, 96}},
        {"letterboxed and off the window's edge", {60, 20, 30, 40}, {30, 10, 135, 90}},
    };
    for (const Case& c : cases) {
        CanvasFrame(Rectangle{0, 0, 0, 0}, GREEN_C, c.dest);
        CanvasFrame(Rectangle{50, 12, 10, 10}, GREEN_C, c.dest);
        CanvasFrame(c.change, Color{250, 240, 10, 255}, c.dest);
        std::vector<unsigned char> pieces = Window();
        ASSERT_FALSE(pieces.empty());

        UnloadRenderTexture(canvas);
        canvas = RenderTexture2D{};
        CloseWindow();
        Open(144, 96);
        CanvasFrame(c.change, Color{250, 240, 10, 255}, c.dest);
        std::vector<unsigned char> whole = Window();
        ASSERT_EQ(pieces.size(), whole.size()) << c.what;
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); i++) differ += pieces[i] != whole[i];
        EXPECT_EQ(differ, 0u) << c.what;
    }
}

// The window's clear is left out only where the canvas then covers every
// pixel; a clear followed by anything else, or by nothing, still shows.
TEST_P(FramesTest, TheWindowClearShowsUnlessTheCanvasCoversIt)
{
    auto pixel = [](const std::vector<unsigned char>& px, int w, int x, int y) {
        const unsigned char* p = &px[((size_t)y * w + x) * 4];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    const int clearRgb = (CLEAR_C.r << 16) | (CLEAR_C.g << 8) | CLEAR_C.b;

    // A clear and then a texture that does not exist: the clear is all there is.
    BeginDrawing();
    ClearBackground(CLEAR_C);
    DrawTexturePro(Texture2D{99, 10, 10, 1, 7}, Rectangle{0, 0, 10, -10}, Rectangle{0, 0, 144, 96},
                   Vector2{0, 0}, 0, WHITE);
    EndDrawing();
    int w = 0, h = 0;
    std::vector<unsigned char> px = Window(&w, &h);
    ASSERT_EQ(w, 144);
    EXPECT_EQ(pixel(px, w, 0, 0), clearRgb);
    EXPECT_EQ(pixel(px, w, 143, 95), clearRgb);

    // The canvas over the whole window, then a rectangle on top: both show,
    // and the clear's colour nowhere.
    CanvasFrame(Rectangle{0, 0, 0, 0}, GREEN_C, Rectangle{0, 0, 144, 96});
    std::vector<unsigned char> covered = Window();
    BeginDrawing();
    BeginTextureMode(canvas);
    ClearBackground(BLUE_C);
    DrawRectangle(0, 0, CW, 10, RED_C);
    DrawText("Ab", 4, 20, 12, WHITE);
    EndTextureMode();
    ClearBackground(Color{250, 240, 10, 255});
    DrawTexturePro(canvas.texture, Rectangle{0, 0, (float)CW, -(float)CH}, Rectangle{0, 0, 144, 96},
                   Vector2{0, 0}, 0, WHITE);
    DrawRectangle(100, 60, 10, 10, GREEN_C);
    EndDrawing();
    px = Window();
    EXPECT_EQ(pixel(px, w, 105, 65), (GREEN_C.r << 16) | (GREEN_C.g << 8) | GREEN_C.b);
    size_t differ = 0;
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 144; x++)
            if (!(x >= 100 && x < 110 && y >= 60 && y < 70)) differ += pixel(px, w, x, y) != pixel(covered, w, x, y);
    EXPECT_EQ(differ, 0u) << "another clear colour under the canvas changes nothing";
}

// What the upscale itself shows: flat areas keep their colour exactly, a
// boundary is blended, and the letterbox keeps the window's clear colour.
TEST_P(FramesTest, UpscaleBlendsEdgesAndKeepsFlatColours)
{
    CanvasFrame(Rectangle{0, 0, 0, 0}, GREEN_C, Rectangle{8, 0, 128, 96});
    int w = 0, h = 0;
    std::vector<unsigned char> px = Window(&w, &h);
    ASSERT_EQ(w, 144);
    auto at = [&](int x, int y) { return &px[((size_t)y * w + x) * 4]; };
    EXPECT_EQ(at(2, 50)[0], CLEAR_C.r) << "left of the canvas";
    EXPECT_EQ(at(2, 50)[2], CLEAR_C.b);
    EXPECT_EQ(at(140, 50)[2], CLEAR_C.b) << "right of the canvas";
    EXPECT_EQ(at(70, 3)[0], 255) << "inside the red band";
    EXPECT_EQ(at(70, 3)[2], 0);
    EXPECT_EQ(at(130, 90)[2], 255) << "inside the blue";
    EXPECT_EQ(at(130, 90)[0], 0);
    // Canvas row 10 starts the blue: window rows 14 and 15 straddle it (scale 1.6).
    const unsigned char* mid = at(130, 15);
    EXPECT_GT(mid[0], 0);
    EXPECT_LT(mid[0], 255);
    EXPECT_GT(mid[2], 0);
    EXPECT_LT(mid[2], 255);
}

INSTANTIATE_TEST_SUITE_P(Scale, FramesTest, ::testing::Values("canvas", "window"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
