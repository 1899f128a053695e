// Headless mode for tests and benchmarks: no display, a fixed frame time,
// scripted input and a record of every draw call of a frame.
#pragma once

#include "raylib.h"

// Call before InitWindow. Frame time is fixed; GetTime advances by it each frame.
void HeadlessEnable(float frameTime);
bool HeadlessActive(void);

// Scripted input, in window coordinates; it is seen from the next frame on.
// The setters write the current state directly: a key set down and up again
// before one frame is simply up in that frame.
void HeadlessSetKey(int key, bool down);
void HeadlessTypeChar(int codepoint);
void HeadlessSetMouse(float x, float y);
void HeadlessSetMouseButton(int button, bool down);
void HeadlessSetWheel(float move);                   // applies to the next frame only
void HeadlessSetMonitorSize(int width, int height);
void HeadlessRequestClose(void);                     // as the window's close control
void HeadlessReleaseAll(void);                       // all keys and buttons up

// Input as the window delivers it: transitions queued in order and taken at the
// end of the next EndDrawing. A key or button changes once a frame, so a press
// and release queued together give a press frame, then a release frame.
void HeadlessQueueKey(int key, bool down);
void HeadlessQueueMouseButton(int button, bool down);
void HeadlessQueueChar(int codepoint);               // waits for a frame with room (16 a frame)
// How long, with event waiting on, the loop may rest after the frame just
// ended: -1 when the next frame follows at the target rate, else the GetTime
// of the next timed change, INFINITY when only an event would wake it.
double HeadlessRestUntil(void);

enum DrawKind {
    DRAW_CLEAR, DRAW_RECT, DRAW_RECT_LINES, DRAW_ROUNDED, DRAW_ROUNDED_LINES,
    DRAW_LINE, DRAW_CIRCLE, DRAW_TRIANGLE, DRAW_TEXT, DRAW_TEXTURE
};

constexpr int DRAW_TEXT_MAX = 256;

struct DrawRecord {
    int kind;              // DrawKind
    Rectangle rect;        // bounds: rectangle, text box (x, y, width, size), line/circle bounds
    Vector2 a, b, c;       // line ends, circle centre (a) or triangle corners
    float thick;           // line or outline thickness, circle radius
    float roundness;
    int fontSize;          // DRAW_TEXT: as requested (before the 10-pixel floor)
    Color color;
    bool toCanvas;         // drawn inside BeginTextureMode
    bool clipped;          // a scissor rectangle was active
    Rectangle clip;
    char text[DRAW_TEXT_MAX];
};

// The next EndDrawing renders and presents even if the frame equals the last
// one drawn (which is otherwise left on screen as it is).
void HeadlessForceRedraw(void);
// Frames EndDrawing rendered and presented, and frames it left as they were.
void HeadlessFrameCounts(long long* rendered, long long* skipped);

// The icon last given to SetWindowIcon in this window: its size and the CRC-32
// of its RGBA bytes. False when none was set.
bool HeadlessWindowIcon(int* width, int* height, unsigned long* crc);

// Window pixels the last drawn frame drew again (all of it, or the band where
// its calls differ from the frame before).
Rectangle HeadlessDrawnArea(void);

// Records of the last frame completed by EndDrawing.
int HeadlessDrawCount(void);
const DrawRecord* HeadlessDrawRecords(void);

// A PNG file from RGBA rows, top row first, written at path in place (callers
// above the layer go through the file kit's WriteFileThrough).
bool WritePNG(const char* path, const unsigned char* rgba, int width, int height);
// Read a render texture (or, with id 0, the window) back into a PNG file.
bool HeadlessSavePNG(RenderTexture2D target, const char* path);
// The same pixels as RGBA rows, top row first; false when they do not fit in
// `capacity` bytes (width and height are still set) or cannot be read.
bool HeadlessReadPixels(RenderTexture2D target, unsigned char* rgba, int capacity, int* width,
                        int* height);

// Log lines printed by TraceLog since the last HeadlessClearLog, as printed
// (prefix included, no newline); the oldest are kept when the record is full.
constexpr int HEADLESS_LOG_MAX = 256;
int HeadlessLogCount(void);
const char* HeadlessLogLine(int index);
void HeadlessClearLog(void);
