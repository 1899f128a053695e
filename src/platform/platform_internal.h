// Shared between the platform layer's files only; nothing above src/platform
// includes this (it pulls in SDL).
#pragma once

#include <SDL.h>
#include "raylib.h"
#include "headless.h"

constexpr int DRAW_RECORD_MAX = 16384;               // records kept per frame
constexpr int TEXTURE_SLOT_MAX = 64;                 // live render textures

// Window side (platform.cpp)
SDL_Renderer* PlatformRenderer(void);                // null before InitWindow / on failure
int PlatformWindowWidth(void);
int PlatformWindowHeight(void);
SDL_Surface* PlatformWindowSurface(void);            // what the software renderer draws the window into

int PlatformDecodeUTF8(const char* s, int* codepoint);   // bytes used, 0 at the end;
                                                     // a stray byte is its Latin-1 code point

// Drawing side (platform_draw.cpp)
void DrawStateReset(void);                           // records, targets, scissor, textures
void DrawStateShutdown(void);                        // destroys every render texture
void DrawMoveTextures(SDL_Renderer* from, SDL_Renderer* to);   // headless window resize
void DrawBindTarget(void);                           // current target and clip on the renderer
void DrawFrameDone(void);                            // this frame's records become the last frame
bool DrawSubmitFrame(bool force);                    // renders the frame unless it equals the last
                                                     // one drawn; true when it must be presented
void DrawQueueText(const char* text, int length, int x, int y, int fontSize, Color color);
DrawRecord* DrawRecordNew(int kind, Color color);    // never null; extras go to a scratch record
// The window's own pixels (0x00RRGGBB-style 32-bit) and the clip in force, for
// blending glyphs straight in; false where the renderer must draw them (a
// render texture, another renderer or pixel format). Queued drawing is done first.
struct PixelTarget {
    Uint32* pixels;
    int pitch;                                       // in pixels
    SDL_Rect clip;
};
bool DrawPixelTarget(PixelTarget* target);

// Text side (platform_text.cpp)
void TextShutdown(void);                             // fonts and glyph textures
void TextDropTextures(void);                         // glyph textures only (renderer replaced)
void TextRender(const char* text, int x, int y, int fontSize, Color color);   // now, on the renderer
// The same text drawn at scale s from origin (ox, oy): rasterised at fontSize * s,
// each glyph at its canvas pen position * s.
void TextRenderScaled(const char* text, int x, int y, int fontSize, Color color, float s, float ox,
                      float oy);
Rectangle TextInkBounds(const char* text, int x, int y, int fontSize);   // every pixel it may ink

// PNG file from 8-bit RGBA rows, top to bottom (png_write.cpp, zlib only).
bool WritePNG(const char* path, const unsigned char* rgba, int width, int height);
