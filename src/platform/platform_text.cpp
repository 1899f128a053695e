// Text with the embedded TrueType font: one TTF_Font per pixel size, glyph
// textures cached per (size, code point). DrawText and MeasureText walk the
// same advances, so they always agree. Drawn into a window at scale s, text is
// rasterised at size * s and each glyph placed at its canvas pen position * s,
// so the line keeps the width the layout measured.
#include <math.h>
#include <stdlib.h>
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
constexpr long long GLYPH_BYTES_MAX = 48LL << 20;    // glyph pixels kept, ditto
constexpr int RASTER_SIZE_MAX = 512;                 // larger scaled text is this size, stretched
constexpr int LARGE_FONT_SLOTS = 8;                  // fonts above FONT_SIZE_MAX kept open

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
    unsigned char* coverage;                         // the inked box's alpha, w x h, for direct blending
    int inkX, inkY;                                  // the inked box within SDL_ttf's glyph surface
    int w, h;
};

static SizedFont fonts[FONT_SIZE_MAX + 1];
static bool fontFailed;                              // logged once per window
static Glyph glyphs[GLYPH_SLOTS];
static int glyphCount;
static long long glyphBytes;

// Raster sizes above the canvas's largest, most recently used kept open.
struct LargeFont { int size; unsigned int used; SizedFont f; };
static LargeFont largeFonts[LARGE_FONT_SLOTS];
static unsigned int largeClock;
static int rasterCeiling = RASTER_SIZE_MAX;          // lowered when a size fails to open

static int EffectiveSize(int size)
{
    if (size < FONT_SIZE_MIN) return FONT_SIZE_MIN;
    return size > FONT_SIZE_MAX ? FONT_SIZE_MAX : size;
}

static bool OpenSized(SizedFont* f, int size)
{
    f->tried = true;
    SDL_RWops* rw = SDL_RWFromConstMem(morvanth_font_data, (int)morvanth_font_size);
    f->font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f->font) return false;
    // Centre the capital letters in the size band: that is what the eye reads as
    // the line's middle, and callers centre the band in their boxes.
    int minx, maxx, miny, maxy, advance;
    int cap = (size * 7) / 10;
    if (TTF_GlyphMetrics32(f->font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0) cap = maxy;
    f->ascent = TTF_FontAscent(f->font);
    f->baseline = (size + cap + 1) / 2;
    return true;
}

static SizedFont* FontFor(int size)
{
    SizedFont* f = &fonts[size];
    if (f->tried || fontFailed) return f->font ? f : nullptr;
    if (!TTF_WasInit()) return nullptr;              // before InitWindow: measured by estimate
    if (!OpenSized(f, size)) {
        fontFailed = true;
        TraceLog(LOG_ERROR, "PLATFORM: font could not be opened, text will not be drawn: %s",
                 TTF_GetError());
        return nullptr;
    }
    return f;
}

static void CloseLargeFonts(void)
{
    for (LargeFont& l : largeFonts) {
        if (l.f.font) TTF_CloseFont(l.f.font);
    }
    memset(largeFonts, 0, sizeof largeFonts);
    largeClock = 0;
    rasterCeiling = RASTER_SIZE_MAX;
}

// The font text of canvas size `size` is rasterised with at scale s; *actual
// is its pixel size, which is smaller than size * s only where that size is
// beyond what can be rasterised (the largest that works is used instead).
static SizedFont* RasterFont(int size, float s, int* actual)
{
    float want = (float)size * s;
    int r = want < 1.0f ? 1 : want > (float)rasterCeiling ? rasterCeiling : (int)lroundf(want);
    while (r > FONT_SIZE_MAX) {
        LargeFont* pick = &largeFonts[0];
        for (LargeFont& l : largeFonts) {
            if (l.f.font && l.size == r) {
                l.used = ++largeClock;
                *actual = r;
                return &l.f;
            }
            if (l.used < pick->used) pick = &l;
        }
        if (pick->f.font) TTF_CloseFont(pick->f.font);
        memset(pick, 0, sizeof *pick);
        if (TTF_WasInit() && !fontFailed && OpenSized(&pick->f, r)) {
            pick->size = r;
            pick->used = ++largeClock;
            *actual = r;
            return &pick->f;
        }
        memset(pick, 0, sizeof *pick);
        // Not at this size: sizes from here up are not tried again.
        TraceLog(LOG_WARNING, "PLATFORM: text size %d could not be rasterised, drawn smaller: %s", r,
                 TTF_GetError());
        rasterCeiling = r * 3 / 4 > FONT_SIZE_MAX ? r * 3 / 4 : FONT_SIZE_MAX;
        r = rasterCeiling;
    }
    *actual = r;
    return FontFor(r);
}

static void ForgetGlyphs(void)
{
    if (glyphCount == 0) return;                     // none kept: the table is untouched, as at start
    for (Glyph& g : glyphs) {
        if (g.tex) SDL_DestroyTexture(g.tex);
        free(g.coverage);
    }
    memset(glyphs, 0, sizeof glyphs);
    glyphCount = 0;
    glyphBytes = 0;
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
    if (glyphCount >= GLYPH_FILL_MAX || glyphBytes >= GLYPH_BYTES_MAX) {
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

// The alpha of a glyph's 32-bit inked box, kept beside its texture.
static void KeepCoverage(Glyph* g, SDL_Surface* ink)
{
    g->coverage = (unsigned char*)malloc((size_t)ink->w * ink->h);
    if (!g->coverage) return;
    Uint32 amask = ink->format->Amask;
    int shift = ink->format->Ashift;
    for (int y = 0; y < ink->h; y++) {
        const Uint32* row = (const Uint32*)((const Uint8*)ink->pixels + (size_t)y * ink->pitch);
        for (int x = 0; x < ink->w; x++) g->coverage[(size_t)y * ink->w + x] = (unsigned char)((row[x] & amask) >> shift);
    }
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
    glyphBytes += (long long)use->w * use->h * 5;
    if (ink) KeepCoverage(g, ink);
    if (!ink) g->inkX = g->inkY = 0;
    if (ink) SDL_FreeSurface(ink);
    SDL_FreeSurface(surface);
    if (g->tex) SDL_SetTextureBlendMode(g->tex, SDL_BLENDMODE_BLEND);
}

void TextDropTextures(void)
{
    if (glyphCount == 0) return;
    for (Glyph& g : glyphs) {
        if (g.tex) SDL_DestroyTexture(g.tex);
        free(g.coverage);
        g.tex = nullptr;
        g.coverage = nullptr;
        g.rendered = false;
    }
    glyphBytes = 0;
}

void TextShutdown(void)
{
    ForgetGlyphs();
    for (SizedFont& f : fonts) {
        if (f.font) TTF_CloseFont(f.font);
    }
    memset(fonts, 0, sizeof fonts);
    CloseLargeFonts();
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

static void DrawGlyph(SDL_Renderer* r, const Glyph* g, Color color, const SDL_Rect& dst)
{
    SDL_SetTextureColorMod(g->tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(g->tex, color.a);
    SDL_RenderCopy(r, g->tex, nullptr, &dst);
}

// A glyph blended straight into the window's pixels, inside the clip.
static void BlendGlyph(const PixelTarget& t, const Glyph* g, Color color, int dx, int dy)
{
    SDL_Rect box = {dx, dy, g->w, g->h}, cut;
    if (!SDL_IntersectRect(&box, &t.clip, &cut)) return;
    const Uint32 rb = ((Uint32)color.r << 16) | color.b, gg = (Uint32)color.g << 8;
    const Uint32 alpha = color.a;
    for (int y = cut.y; y < cut.y + cut.h; y++) {
        const unsigned char* cov = g->coverage + (size_t)(y - dy) * g->w + (cut.x - dx);
        Uint32* out = t.pixels + (size_t)y * t.pitch + cut.x;
        for (int x = 0; x < cut.w; x++) {
            Uint32 c = cov[x];
            if (c == 0) continue;
            Uint32 a = (c * alpha * 257 + 32768) >> 16;          // coverage times alpha, 0..255
            a += a >> 7;                                         // 0..256
            Uint32 d = out[x];
            Uint32 drb = d & 0xFF00FFu, dg = d & 0xFF00u;
            Uint32 orb = ((rb * a + drb * (256 - a)) >> 8) & 0xFF00FFu;
            Uint32 og = ((gg * a + dg * (256 - a)) >> 8) & 0xFF00u;
            out[x] = 0xFF000000u | orb | og;
        }
    }
}

// Glyphs at the canvas size's pen positions, times s from the origin (1 and 0
// on the canvas); `direct`: blended straight into the window where it can.
static void RenderText(const char* text, int posX, int posY, int fontSize, Color color, float s,
                       float originX, float originY, bool direct)
{
    int size = EffectiveSize(fontSize);
    SDL_Renderer* r = PlatformRenderer();
    SizedFont* f = FontFor(size);
    if (!r || !f) return;
    int actual = 0;
    SizedFont* rf = RasterFont(size, s, &actual);
    if (!rf) return;
    // Above the largest size that rasterises, glyphs are stretched to their place.
    float want = (float)size * s;
    float stretch = want > (float)actual + 0.5f ? want / (float)actual : 1.0f;
    // Blended here: the renderer's general modulated blit costs about twice as much.
    PixelTarget pixels;
    bool blend = direct && stretch == 1.0f && DrawPixelTarget(&pixels);
    int penX = posX, lineTop = posY, cp = 0, used = 0;
    for (const char* p = text; (used = PlatformDecodeUTF8(p, &cp)) > 0; p += used) {
        if (cp == '\n') {
            penX = posX;
            lineTop += size + LINE_GAP;
            continue;
        }
        if (cp < 32) continue;
        Glyph* g = GlyphFor(f, size, cp);
        int advance = g->advance;                    // the canvas's pen, read before the next
        if (rf != f) g = GlyphFor(rf, actual, cp);   // lookup may start the cache over
        if (!g->rendered) RenderGlyph(rf, g, cp);
        if (g->tex) {
            // On the canvas's baseline, scaled: the line sits where the layout put it.
            int x = (int)lroundf(originX + s * (float)penX);
            int base = (int)lroundf(originY + s * (float)(lineTop + f->baseline));
            SDL_Rect dst;
            if (stretch == 1.0f) {
                dst = {x + g->offsetX + g->inkX, base - rf->ascent + g->inkY, g->w, g->h};
            } else {
                dst = {x + (int)lroundf((float)(g->offsetX + g->inkX) * stretch),
                       base + (int)lroundf((float)(g->inkY - rf->ascent) * stretch),
                       (int)lroundf((float)g->w * stretch), (int)lroundf((float)g->h * stretch)};
            }
            if (blend && g->coverage) BlendGlyph(pixels, g, color, dst.x, dst.y);
            else DrawGlyph(r, g, color, dst);
        }
        penX += advance;
    }
}

void TextRender(const char* text, int posX, int posY, int fontSize, Color color)
{
    RenderText(text, posX, posY, fontSize, color, 1.0f, 0.0f, 0.0f, false);
}

void TextRenderScaled(const char* text, int posX, int posY, int fontSize, Color color, float s,
                      float originX, float originY)
{
    RenderText(text, posX, posY, fontSize, color, s, originX, originY, true);
}

Rectangle TextInkBounds(const char* text, int posX, int posY, int fontSize)
{
    int size = EffectiveSize(fontSize);
    int lines = 1;
    for (const char* p = text; *p; p++) lines += *p == '\n';
    // Accents, descenders and overhanging glyphs stay within half a size of the box.
    float margin = (float)size * 0.5f + 1.0f;
    return Rectangle{(float)posX - margin, (float)posY - margin,
                     (float)MeasureText(text, fontSize) + 2 * margin,
                     (float)(lines * size + (lines - 1) * LINE_GAP) + 2 * margin};
}
