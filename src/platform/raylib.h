// The raylib 5.5 subset this program uses, with raylib's names, types and
// meanings, implemented over SDL2 + SDL2_ttf in platform.cpp.
#pragma once

#include <stdbool.h>

struct Vector2 { float x, y; };
struct Color { unsigned char r, g, b, a; };
struct Rectangle { float x, y, width, height; };  // x, y = top-left
struct Texture { unsigned int id; int width, height, mipmaps, format; };
typedef Texture Texture2D;
struct RenderTexture { unsigned int id; Texture texture; Texture depth; };
typedef RenderTexture RenderTexture2D;
struct Image { void* data; int width, height, mipmaps, format; };   // pixels in CPU memory

// Each macro expands to a braced temporary, which can be passed straight to a call taking a Color.
// BLANK differs from BLACK only in its alpha of 0.
#define WHITE     Color{255, 255, 255, 255}
#define BLACK     Color{0, 0, 0, 255}
#define BLANK     Color{0, 0, 0, 0}

enum ConfigFlags { FLAG_WINDOW_RESIZABLE = 0x4, FLAG_MSAA_4X_HINT = 0x20 };
enum PixelFormat { PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 = 7 };
enum TextureFilter { TEXTURE_FILTER_POINT = 0, TEXTURE_FILTER_BILINEAR = 1 };
enum MouseButton { MOUSE_BUTTON_LEFT = 0, MOUSE_BUTTON_RIGHT = 1, MOUSE_BUTTON_MIDDLE = 2 };
// Severity rises with the value, which makes the order part of the meaning. Counting on from
// LOG_ALL = 0 gives LOG_WARNING 4 and LOG_ERROR 5.
enum TraceLogLevel {
    LOG_ALL = 0, LOG_TRACE, LOG_DEBUG, LOG_INFO, LOG_WARNING, LOG_ERROR, LOG_FATAL, LOG_NONE
};

// Physical keys, US layout names.
enum KeyboardKey {
    KEY_NULL = 0,
    // Keys that print a character carry its ASCII code, with letters in upper case, so KEY_A
    // equals 'A'. Keys without a character start at 256.
    KEY_SPACE = 32, KEY_APOSTROPHE = 39, KEY_COMMA = 44, KEY_MINUS = 45, KEY_PERIOD = 46,
    KEY_SLASH = 47,
    // Names without a value count up from the one before: KEY_ONE is 49 and KEY_NINE 57. A name
    // inserted in such a run would shift those after it.
    KEY_ZERO = 48, KEY_ONE, KEY_TWO, KEY_THREE, KEY_FOUR, KEY_FIVE, KEY_SIX, KEY_SEVEN,
    KEY_EIGHT, KEY_NINE,
    KEY_SEMICOLON = 59, KEY_EQUAL = 61,
    KEY_A = 65, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L,
    KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X,
    KEY_Y, KEY_Z,
    KEY_LEFT_BRACKET = 91, KEY_BACKSLASH = 92, KEY_RIGHT_BRACKET = 93, KEY_GRAVE = 96,
    KEY_ESCAPE = 256, KEY_ENTER = 257, KEY_TAB = 258, KEY_BACKSPACE = 259, KEY_INSERT = 260,
    KEY_DELETE = 261, KEY_RIGHT = 262, KEY_LEFT = 263, KEY_DOWN = 264, KEY_UP = 265,
    KEY_PAGE_UP = 266, KEY_PAGE_DOWN = 267, KEY_HOME = 268, KEY_END = 269,
    KEY_F1 = 290, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_F11, KEY_F12,
    KEY_KP_ENTER = 335,
    KEY_LEFT_SHIFT = 340, KEY_LEFT_CONTROL = 341, KEY_LEFT_ALT = 342,
    KEY_RIGHT_SHIFT = 344, KEY_RIGHT_CONTROL = 345, KEY_RIGHT_ALT = 346
};

// Window
void SetConfigFlags(unsigned int flags);            // before InitWindow; flags OR together
void InitWindow(int width, int height, const char* title);
void CloseWindow(void);
bool IsWindowReady(void);
bool WindowShouldClose(void);                        // close control, exit key, SIGINT/SIGTERM
void SetExitKey(int key);                            // 0: no key closes
void SetWindowMinSize(int width, int height);
void SetWindowSize(int width, int height);
void SetWindowIcon(Image image);                     // R8G8B8A8 only; the pixels are copied
void ToggleFullscreen(void);
bool IsWindowFullscreen(void);
int GetScreenWidth(void);
int GetScreenHeight(void);
int GetCurrentMonitor(void);
int GetMonitorWidth(int monitor);                    // 0 for a bad index
int GetMonitorHeight(int monitor);

// Timing
void SetTargetFPS(int fps);                          // < 1: unlimited
float GetFrameTime(void);                            // previous frame's duration, 0 in the first
double GetTime(void);                                // seconds since InitWindow
void EnableEventWaiting(void);                       // EndDrawing rests until an event or a timed change
void DisableEventWaiting(void);
// Beyond raylib: what a resting loop must not sleep through (times on GetTime's clock).
void AnimateUntil(double time);                      // frames at the target rate until one starts after time
void WakeAt(double time);                            // a frame no later than time

// Drawing frame
void BeginDrawing(void);
void EndDrawing(void);                               // presents, paces, samples input
void ClearBackground(Color color);
void BeginTextureMode(RenderTexture2D target);
void EndTextureMode(void);
void BeginScissorMode(int x, int y, int width, int height);
void EndScissorMode(void);

// Render textures
RenderTexture2D LoadRenderTexture(int width, int height);
// The handle comes by value, so the caller's variable still holds the old id afterwards and must
// not be used for drawing again.
void UnloadRenderTexture(RenderTexture2D target);
void SetTextureFilter(Texture2D texture, int filter);
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint);

// Keyboard
bool IsKeyPressed(int key);
bool IsKeyDown(int key);
bool IsKeyReleased(int key);
bool IsKeyUp(int key);
int GetKeyPressed(void);
int GetCharPressed(void);                            // typed code points, oldest first; 0 = none

// Mouse
bool IsMouseButtonPressed(int button);
bool IsMouseButtonDown(int button);
bool IsMouseButtonReleased(int button);
bool IsMouseButtonUp(int button);
Vector2 GetMousePosition(void);                      // (raw + offset) * scale
int GetMouseX(void);
int GetMouseY(void);
// The offset is in raw units because it is added before scaling: raw 300 with offset -100 and
// scale 0.5 reads as 100.
void SetMouseOffset(int offsetX, int offsetY);
void SetMouseScale(float scaleX, float scaleY);
float GetMouseWheelMove(void);                       // last wheel event of the frame; + = up

// Shapes
void DrawPixel(int x, int y, Color color);
void DrawLine(int startX, int startY, int endX, int endY, Color color);
void DrawLineV(Vector2 start, Vector2 end, Color color);
void DrawLineEx(Vector2 start, Vector2 end, float thick, Color color);
void DrawCircle(int centerX, int centerY, float radius, Color color);
void DrawCircleV(Vector2 center, float radius, Color color);
void DrawCircleLines(int centerX, int centerY, float radius, Color color);
void DrawRectangle(int x, int y, int width, int height, Color color);
void DrawRectangleV(Vector2 position, Vector2 size, Color color);
void DrawRectangleRec(Rectangle rec, Color color);
void DrawRectangleLines(int x, int y, int width, int height, Color color);
void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color);   // stroke inside rec
void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color);
void DrawRectangleRoundedLines(Rectangle rec, float roundness, int segments, Color color);
void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick,
                                 Color color);                            // stroke outside rec
void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color);       // counter-clockwise only
bool CheckCollisionPointRec(Vector2 point, Rectangle rec);
bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2);

// Text (one TrueType font; MeasureText agrees with DrawText)
void DrawText(const char* text, int posX, int posY, int fontSize, Color color);
int MeasureText(const char* text, int fontSize);
const char* TextFormat(const char* text, ...);       // 4 rotating 1024-byte buffers
// The code point at text and its byte count (0 at the end). A stray byte is its
// Latin-1 code point, as DrawText draws it (raylib answers '?' there).
int GetCodepointNext(const char* text, int* codepointSize);

// Colour
Color Fade(Color color, float alpha);
Color ColorAlpha(Color color, float alpha);

// Log
void SetTraceLogLevel(int logLevel);
void TraceLog(int logLevel, const char* text, ...);

// Beyond raylib: a message in a box of its own, for a failure before any window
// exists; waits for the user. Does nothing without a display (headless, dummy).
bool ShowMessageBox(const char* title, const char* text);   // true when it was shown

// Beyond raylib: the window as last presented, at its own size (what the user
// sees; callable in the middle of a frame, which it leaves as it is).
bool ReadWindowPixels(unsigned char* rgba, int capacity, int* width, int* height);   // RGBA rows,
                                                     // top first; false when they do not fit
bool SaveWindowPNG(const char* path);                // false when it cannot be read or written
