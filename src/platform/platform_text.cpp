// Text with the embedded TrueType font: one TTF_Font per pixel size, glyph
// textures cached per (size, code point). DrawText and MeasureText walk the
// same advances, so they always agree.
#include <string.h>
#include <SDL_ttf.h>

#include "platform_internal.h"

extern "C" const unsigned char morvanth_font_data[];
extern "C" const unsigned long long morvanth_font_size;

constexpr int FONT_SIZE_MIN = 10;                    // smaller sizes are drawn at 10
constexpr int FONT_SIZE_MAX = 160;                   // larger ones at 160
constexpr int LINE_GAP = 2;                          // '\n' moves down size + 2
constexpr int GLYPH_SLOTS = 8192;                    // power of two
constexpr int GLYPH_FILL_MAX = GLYPH_SLOTS * 3 / 4;  // then the cache starts over

struct SizedFont {
    TTF_Font* font;
    int ascent;                                      // baseline below the glyph surface's top
    int baseline;                                    // baseline below the line's top
    bool tried;
};

struct Glyph {
    unsigned int key;
    bool used, rendered;
    int advance;
    int offsetX;                                     // surface left edge relative to the pen
    SDL_Texture* tex;
    int inkX, inkY;                                  // the inked box within SDL_ttf's glyph surface
    int w, h;
};

static SizedFont fonts[FONT_SIZE_MAX + 1];
static bool fontFailed;                              // logged once per window
static Glyph glyphs[GLYPH_SLOTS];
static int glyphCount;

static int EffectiveSize(int size)
{
    if (size < FONT_SIZE_MIN) return FONT_SIZE_MIN;
    return size > FONT_SIZE_MAX ? FONT_SIZE_MAX : size;
}

static SizedFont* FontFor(int size)
{
    SizedFont* f = &fonts[size];
    if (f->tried || fontFailed) return f->font ? f : nullptr;
    if (!TTF_WasInit()) return nullptr;              // before InitWindow: measured by estimate
    f->tried = true;
    SDL_RWops* rw = SDL_RWFromConstMem(morvanth_font_data, (int)morvanth_font_size);
    f->font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f->font) {
        fontFailed = true;
        TraceLog(LOG_ERROR, "PLATFORM: font could not be opened, text will not be drawn: %s",
                 TTF_GetError());
        return nullptr;
    }
    // Centre the capital letters in the size band: that is what the eye reads as
    // the line's middle, and callers centre the band in their boxes.
    int minx, maxx, miny, maxy, advance;
    int cap = (size * 7) / 10;
    if (TTF_GlyphMetrics32(f->font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0) cap = maxy;
    f->ascent = TTF_FontAscent(f->font);
    f->baseline = (size + cap + 1) / 2;
    return f;
}

static void ForgetGlyphs(void)
{
    for (Glyph& g : glyphs) {
        if (g.tex) SDL_DestroyTexture(g.tex);
    }
    memset(glyphs, 0, sizeof glyphs);
    glyphCount = 0;
}

static unsigned int SlotOf(unsigned int key) { return (key * 2654435761u) & (GLYPH_SLOTS - 1); }

static Glyph* GlyphFor(SizedFont* f, int size, int cp)
{
    unsigned int key = ((unsigned int)size << 21) | (unsigned int)cp;
    unsigned int slot = SlotOf(key);
    while (glyphs[slot].used) {
        if (glyphs[slot].key == key) return &glyphs[slot];
        slot = (slot + 1) & (GLYPH_SLOTS - 1);
    }
    if (glyphCount >= GLYPH_FILL_MAX) {
        ForgetGlyphs();
        slot = SlotOf(key);
    }
    Glyph* g = &glyphs[slot];
    g->key = key;
    g->used = true;
    glyphCount++;
    int minx = 0, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(f->font, (Uint32)cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g->advance = advance;
        g->offsetX = minx < 0 ? minx : 0;            // SDL_ttf shifts such glyphs right
    }
    return g;
}

static void RenderGlyph(SizedFont* f, Glyph* g, int cp)
{
    g->rendered = true;
    SDL_Renderer* r = PlatformRenderer();
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(f->font, (Uint32)cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return;                            // e.g. a space: nothing to draw
    // Only the inked box is kept: blending a transparent pixel leaves the
    // target as it was, and most of a glyph's line-high surface is transparent.
    SDL_Surface* ink = nullptr;
    if (surface->format->BytesPerPixel == 4 && surface->format->Amask && SDL_LockSurface(surface) == 0) {
        int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
        Uint32 amask = surface->format->Amask;
        for (int y = 0; y < surface->h; y++) {
            const Uint32* row = (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * surface->pitch);
            for (int x = 0; x < surface->w; x++) {
                if (!(row[x] & amask)) continue;
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                y1 = y;
            }
        }
        if (x1 >= x0) {
            g->inkX = x0;
            g->inkY = y0;
            ink = SDL_CreateRGBSurfaceWithFormatFrom(
                (Uint8*)surface->pixels + (size_t)y0 * surface->pitch + (size_t)x0 * 4, x1 - x0 + 1,
                y1 - y0 + 1, 32, surface->pitch, surface->format->format);
        }
        SDL_UnlockSurface(surface);
        if (x1 < x0) {                               // nothing inked
            SDL_FreeSurface(surface);
            return;
        }
    }
    SDL_Surface* use = ink ? ink : surface;
    g->tex = SDL_CreateTextureFromSurface(r, use);
    g->w = use->w;
    g->h = use->h;
    if (!ink) g->inkX = g->inkY = 0;
    if (ink) SDL_FreeSurface(ink);
    SDL_FreeSurface(surface);
    if (g->tex) SDL_SetTextureBlendMode(g->tex, SDL_BLENDMODE_BLEND);
}

void TextDropTextures(void)
{
    for (Glyph& g : glyphs) {
        if (g.tex) SDL_DestroyTexture(g.tex);
        g.tex = nullptr;
        g.rendered = false;
    }
}

void TextShutdown(void)
{
    ForgetGlyphs();
    for (SizedFont& f : fonts) {
        if (f.font) TTF_CloseFont(f.font);
    }
    memset(fonts, 0, sizeof fonts);
    fontFailed = false;
}

int MeasureText(const char* text, int fontSize)
{
    if (!text || !text[0]) return 0;
    int size = EffectiveSize(fontSize);
    SizedFont* f = FontFor(size);
    int widest = 0, width = 0, cp = 0, used = 0;
    for (const char* p = text; (used = PlatformDecodeUTF8(p, &cp)) > 0; p += used) {
        if (cp == '\n') {
            if (width > widest) widest = width;
            width = 0;
        } else if (cp >= 32) {
            width += f ? GlyphFor(f, size, cp)->advance : size / 2;   // estimate without a font
        }
    }
    return width > widest ? width : widest;
}

// Keeps whole UTF-8 sequences when the record's buffer is too short.
static void CopyRecordText(char* dst, const char* src)
{
    size_t n = strlen(src);
    if (n >= (size_t)DRAW_TEXT_MAX) {
        n = DRAW_TEXT_MAX - 1;
        while (n > 0 && ((unsigned char)src[n] & 0xC0) == 0x80) n--;
    }
    memcpy(dst, src, n);
    dst[n] = '\0';
}

void DrawText(const char* text, int posX, int posY, int fontSize, Color color)
{
    if (!text) return;
    int size = EffectiveSize(fontSize);
    int lines = 1;
    for (const char* p = text; *p; p++) lines += *p == '\n';

    DrawRecord* rec = DrawRecordNew(DRAW_TEXT, color);
    rec->rect = Rectangle{(float)posX, (float)posY, (float)MeasureText(text, fontSize),
                          (float)(lines * size + (lines - 1) * LINE_GAP)};
    rec->fontSize = fontSize;
    CopyRecordText(rec->text, text);
    if (!text[0]) return;
    DrawQueueText(text, (int)strlen(text), posX, posY, fontSize, color);
}

void TextRender(const char* text, int posX, int posY, int fontSize, Color color)
{
    int size = EffectiveSize(fontSize);
    SDL_Renderer* r = PlatformRenderer();
    SizedFont* f = FontFor(size);
    if (!r || !f) return;
    int penX = posX, lineTop = posY, cp = 0, used = 0;
    for (const char* p = text; (used = PlatformDecodeUTF8(p, &cp)) > 0; p += used) {
        if (cp == '\n') {
            penX = posX;
            lineTop += size + LINE_GAP;
            continue;
        }
        if (cp < 32) continue;
        Glyph* g = GlyphFor(f, size, cp);
        if (!g->rendered) RenderGlyph(f, g, cp);
        if (g->tex) {
            SDL_SetTextureColorMod(g->tex, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(g->tex, color.a);
            SDL_Rect dst = {penX + g->offsetX + g->inkX, lineTop + f->baseline - f->ascent + g->inkY,
                            g->w, g->h};
            SDL_RenderCopy(r, g->tex, nullptr, &dst);
        }
        penX += g->advance;
    }
}
