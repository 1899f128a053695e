// Shapes, render textures, scissor and the per-frame draw records.
// Filled shapes go through SDL_RenderGeometry as triangles with alpha blending.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform_internal.h"

constexpr int VERTEX_MAX = 3 * 512;                  // vertices batched per geometry call
constexpr int CIRCLE_SEGMENTS = 36;
constexpr int CORNER_SEGMENTS_MAX = 64;
constexpr int OUTLINE_POINTS_MAX = 4 * (CORNER_SEGMENTS_MAX + 1);
constexpr float PI_F = 3.14159265358979f;
// The headless surface's own format: the software blitter has fast paths only
// for it (a 900 x 600 present costs ~2 ms instead of ~15 ms with RGBA8888).
constexpr Uint32 TARGET_FORMAT = SDL_PIXELFORMAT_ARGB8888;

struct TextureSlot {
    SDL_Texture* tex;
    int width, height;
    int filter;
    bool used;
    bool target;                                     // stored top-down, raylib expects bottom-up
};

static TextureSlot slots[TEXTURE_SLOT_MAX];          // id = index + 1
static unsigned int targetId;                        // 0: the window
static bool scissorOn;
static SDL_Rect scissor;

static DrawRecord recordLists[2][DRAW_RECORD_MAX];
static int recordCounts[2];
static int recordCur;                                // list being filled; the other is the last frame
static DrawRecord scratchRecord;

static SDL_Vertex verts[VERTEX_MAX];
static int vertCount;
static SDL_Color vertColor;

// ---- State --------------------------------------------------------------------

static TextureSlot* FindSlot(unsigned int id)
{
    if (id < 1 || id > (unsigned int)TEXTURE_SLOT_MAX) return nullptr;
    TextureSlot* s = &slots[id - 1];
    return s->used ? s : nullptr;
}

static SDL_Texture* CurrentTarget(void)
{
    TextureSlot* s = FindSlot(targetId);
    return s ? s->tex : nullptr;
}

// SDL resets the clip rectangle when the target changes; ours stays as the
// program set it.
static void ApplyTargetState(void)
{
    SDL_Renderer* r = PlatformRenderer();
    if (!r) return;
    SDL_SetRenderTarget(r, CurrentTarget());
    SDL_RenderSetClipRect(r, scissorOn ? &scissor : nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void DrawStateReset(void)
{
    memset(slots, 0, sizeof slots);
    targetId = 0;
    scissorOn = false;
    recordCounts[0] = recordCounts[1] = 0;
    recordCur = 0;
    vertCount = 0;
}

void DrawStateShutdown(void)
{
    for (TextureSlot& s : slots) {
        if (s.used && s.tex) SDL_DestroyTexture(s.tex);
    }
    DrawStateReset();
}

static bool ReadTargetPixels(SDL_Renderer* r, SDL_Texture* tex, int w, int h, unsigned char* out)
{
    if (SDL_SetRenderTarget(r, tex) != 0) return false;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_Rect all = {0, 0, w, h};
    return SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_RGBA32, out, w * 4) == 0;
}

static SDL_Texture* CreateTarget(SDL_Renderer* r, int w, int h, int filter)
{
    SDL_Texture* tex = SDL_CreateTexture(r, TARGET_FORMAT, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, filter == TEXTURE_FILTER_BILINEAR ? SDL_ScaleModeLinear
                                                                   : SDL_ScaleModeNearest);
    return tex;
}

void DrawMoveTextures(SDL_Renderer* from, SDL_Renderer* to)
{
    for (TextureSlot& s : slots) {
        if (!s.used || !s.tex) continue;
        SDL_Texture* moved = CreateTarget(to, s.width, s.height, s.filter);
        unsigned char* pixels = (unsigned char*)malloc((size_t)s.width * s.height * 4);
        if (moved && pixels && ReadTargetPixels(from, s.tex, s.width, s.height, pixels)) {
            SDL_Texture* copy = SDL_CreateTexture(to, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STATIC, s.width, s.height);
            if (copy && SDL_UpdateTexture(copy, nullptr, pixels, s.width * 4) == 0) {
                SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
                SDL_SetRenderTarget(to, moved);
                SDL_RenderCopy(to, copy, nullptr, nullptr);
            }
            if (copy) SDL_DestroyTexture(copy);
        }
        free(pixels);
        SDL_SetRenderTarget(from, nullptr);
        SDL_DestroyTexture(s.tex);
        s.tex = moved;                               // null if the copy failed: drawn as nothing
        if (!moved) TraceLog(LOG_WARNING, "PLATFORM: render texture lost on resize: %s", SDL_GetError());
    }
    SDL_SetRenderTarget(to, nullptr);
    vertCount = 0;
}

void DrawFrameDone(void)
{
    recordCur ^= 1;
    recordCounts[recordCur] = 0;
}

void DrawBindTarget(void) { ApplyTargetState(); }

DrawRecord* DrawRecordNew(int kind, Color color)
{
    DrawRecord* r = &scratchRecord;
    if (recordCounts[recordCur] < DRAW_RECORD_MAX) r = &recordLists[recordCur][recordCounts[recordCur]++];
    memset(r, 0, sizeof *r);
    r->kind = kind;
    r->color = color;
    r->toCanvas = targetId != 0;
    r->clipped = scissorOn;
    if (scissorOn)
        r->clip = Rectangle{(float)scissor.x, (float)scissor.y, (float)scissor.w, (float)scissor.h};
    return r;
}

int HeadlessDrawCount(void) { return recordCounts[recordCur ^ 1]; }
const DrawRecord* HeadlessDrawRecords(void) { return recordLists[recordCur ^ 1]; }

// ---- Geometry batching --------------------------------------------------------

static void Flush(void)
{
    SDL_Renderer* r = PlatformRenderer();
    if (r && vertCount > 0) {
        // Opaque blending equals a plain write, and SDL's software triangles are
        // several times faster without blending.
        SDL_SetRenderDrawBlendMode(r, vertColor.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, verts, vertCount, nullptr, 0);
    }
    vertCount = 0;
}

static void BeginShape(Color c)
{
    vertCount = 0;
    vertColor = SDL_Color{c.r, c.g, c.b, c.a};
}

static void Vert(float x, float y)
{
    SDL_Vertex& v = verts[vertCount++];
    v.position = SDL_FPoint{x, y};
    v.color = vertColor;
    v.tex_coord = SDL_FPoint{0, 0};
}

static void Tri(float ax, float ay, float bx, float by, float cx, float cy)
{
    if (vertCount + 3 > VERTEX_MAX) Flush();
    Vert(ax, ay);
    Vert(bx, by);
    Vert(cx, cy);
}

static void Quad(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3)
{
    Tri(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y);
    Tri(p0.x, p0.y, p2.x, p2.y, p3.x, p3.y);
}

// Snapped to the pixels whose centres lie inside: the same pixels a GPU fills,
// and SDL's software renderer would otherwise truncate x and width separately.
static float PixelEdge(float v) { return ceilf(v - 0.5f); }

// Size of the current target in pixels.
static void TargetSize(float* w, float* h)
{
    TextureSlot* s = FindSlot(targetId);
    *w = (float)(s ? s->width : PlatformWindowWidth());
    *h = (float)(s ? s->height : PlatformWindowHeight());
}

static float Clamp(float v, float lo, float hi) { return fminf(fmaxf(v, lo), hi); }

static void RectTris(float x, float y, float w, float h)
{
    if (w <= 0 || h <= 0) return;
    // Cut to the target first: SDL's software renderer works in ints and
    // garbles coordinates far outside it.
    float tw, th;
    TargetSize(&tw, &th);
    float x0 = Clamp(PixelEdge(x), 0, tw), x1 = Clamp(PixelEdge(x + w), 0, tw);
    float y0 = Clamp(PixelEdge(y), 0, th), y1 = Clamp(PixelEdge(y + h), 0, th);
    if (x1 <= x0 || y1 <= y0) return;
    Quad({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1});
}

static Rectangle Bounds(const SDL_FPoint* p, int n)
{
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (int i = 1; i < n; i++) {
        x0 = fminf(x0, p[i].x); y0 = fminf(y0, p[i].y);
        x1 = fmaxf(x1, p[i].x); y1 = fmaxf(y1, p[i].y);
    }
    return Rectangle{x0, y0, x1 - x0, y1 - y0};
}

// ---- Scan conversion ------------------------------------------------------------
// Curved and slanted shapes are cut into pixel rows first and sent as
// axis-aligned quads on pixel edges. A pixel is covered when its centre lies
// inside, as a GPU does it; SDL's software triangles place edges only to half
// a pixel, which made headless circles lopsided and doubled seams between
// translucent pieces.

struct SpanRun { bool open; float x0, x1, y0, y1; };
static SpanRun runs[2];                              // left and right part of a ring row

static void CloseRun(SpanRun& r)
{
    if (r.open) Quad({r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1});
    r.open = false;
}

// Rows with the same span merge into one quad.
static void AddSpan(int slot, float x0, float x1, float row)
{
    SpanRun& r = runs[slot];
    if (r.open && r.x0 == x0 && r.x1 == x1 && r.y1 == row) {
        r.y1 = row + 1;
        return;
    }
    CloseRun(r);
    if (x1 > x0) r = SpanRun{true, x0, x1, row, row + 1};
}

static void CloseRuns(void)
{
    CloseRun(runs[0]);
    CloseRun(runs[1]);
}

// Rows worth visiting: inside the target and the scissor.
static void RowRange(float top, float bottom, int* first, int* end)
{
    TextureSlot* s = FindSlot(targetId);
    int height = s ? s->height : PlatformWindowHeight();
    int lo = 0, hi = height;
    if (scissorOn) {
        if (scissor.y > lo) lo = scissor.y;
        if (scissor.y + scissor.h < hi) hi = scissor.y + scissor.h;
    }
    // Clamped before the cast: a float beyond int's range would wrap round.
    float a = fminf(fmaxf(PixelEdge(top), (float)lo), (float)hi);
    float b = fminf(fmaxf(PixelEdge(bottom), (float)lo), (float)hi);
    *first = (int)a;
    *end = (int)b;
}

// Where the row through centre height yc crosses a convex polygon, snapped to
// pixel edges: pixels x0..x1-1. False when the row misses it.
static bool RowSpan(const SDL_FPoint* p, int n, float yc, float* x0, float* x1)
{
    bool any = false;
    float lo = 0, hi = 0;
    for (int i = 0; i < n; i++) {
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        if (!((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))) continue;
        float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        if (!any || x < lo) lo = x;
        if (!any || x > hi) hi = x;
        any = true;
    }
    if (!any) return false;
    float tw, th;
    TargetSize(&tw, &th);
    *x0 = Clamp(PixelEdge(lo), 0, tw);
    *x1 = Clamp(PixelEdge(hi), 0, tw);
    return *x1 > *x0;
}

static void FillConvex(const SDL_FPoint* p, int n)
{
    Rectangle b = Bounds(p, n);
    int first, end;
    RowRange(b.y, b.y + b.height, &first, &end);
    for (int row = first; row < end; row++) {
        float x0, x1;
        if (RowSpan(p, n, (float)row + 0.5f, &x0, &x1)) AddSpan(0, x0, x1, (float)row);
    }
    CloseRuns();
}

// The band between two convex outlines, the inner one inside the outer.
static void FillRing(const SDL_FPoint* outer, int no, const SDL_FPoint* inner, int ni)
{
    Rectangle b = Bounds(outer, no);
    int first, end;
    RowRange(b.y, b.y + b.height, &first, &end);
    for (int row = first; row < end; row++) {
        float yc = (float)row + 0.5f, o0, o1, i0, i1;
        if (!RowSpan(outer, no, yc, &o0, &o1)) continue;
        if (!RowSpan(inner, ni, yc, &i0, &i1)) {
            AddSpan(0, o0, o1, (float)row);
            continue;
        }
        AddSpan(0, o0, fminf(i0, o1), (float)row);
        AddSpan(1, fmaxf(i1, o0), o1, (float)row);
    }
    CloseRuns();
}

// The band of width `thick` centred on a..b, flat ends at the end points.
static bool LineQuad(Vector2 a, Vector2 b, float thick, SDL_FPoint out[4])
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = sqrtf(dx * dx + dy * dy);
    if (len <= 0.0f || thick <= 0.0f) return false;
    float nx = -dy / len * thick * 0.5f, ny = dx / len * thick * 0.5f;
    out[0] = {a.x + nx, a.y + ny};
    out[1] = {b.x + nx, b.y + ny};
    out[2] = {b.x - nx, b.y - ny};
    out[3] = {a.x - nx, a.y - ny};
    return true;
}

static int CornerSegments(int segments, float radius)
{
    if (segments < 1) segments = (int)ceilf(radius / 2.0f);   // smooth enough at this size
    if (segments < 1) segments = 1;
    return segments > CORNER_SEGMENTS_MAX ? CORNER_SEGMENTS_MAX : segments;
}

// Boundary of the rounded rectangle (corner radius r) grown outward by `grow`,
// clockwise on screen from the top-left corner.
static int RoundedOutline(Rectangle rec, float r, int segments, float grow, SDL_FPoint* out)
{
    const float cx[4] = {rec.x + r, rec.x + rec.width - r, rec.x + rec.width - r, rec.x + r};
    const float cy[4] = {rec.y + r, rec.y + r, rec.y + rec.height - r, rec.y + rec.height - r};
    const float start[4] = {PI_F, 1.5f * PI_F, 0.0f, 0.5f * PI_F};
    float radius = r + grow;
    int n = 0;
    for (int corner = 0; corner < 4; corner++) {
        for (int i = 0; i <= segments; i++) {
            float a = start[corner] + 0.5f * PI_F * (float)i / (float)segments;
            out[n++] = {cx[corner] + cosf(a) * radius, cy[corner] + sinf(a) * radius};
        }
    }
    return n;
}

static float CornerRadius(Rectangle rec, float roundness)
{
    if (roundness > 1.0f) roundness = 1.0f;
    float shorter = rec.width < rec.height ? rec.width : rec.height;
    return roundness * shorter / 2.0f;
}

// ---- Clear, target, scissor ----------------------------------------------------

void ClearBackground(Color color)
{
    SDL_Renderer* r = PlatformRenderer();
    DrawRecord* rec = DrawRecordNew(DRAW_CLEAR, color);
    TextureSlot* s = FindSlot(targetId);
    rec->rect = s ? Rectangle{0, 0, (float)s->width, (float)s->height}
                  : Rectangle{0, 0, (float)PlatformWindowWidth(), (float)PlatformWindowHeight()};
    if (!r) return;
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    if (scissorOn) {
        // As with a GL clear, an active scissor limits what is cleared.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &scissor);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(r);
    }
}

void BeginTextureMode(RenderTexture2D target)
{
    unsigned int id = target.id ? target.id : target.texture.id;
    if (!FindSlot(id)) {
        TraceLog(LOG_WARNING, "PLATFORM: texture mode on unknown render texture %u", id);
        return;
    }
    targetId = id;
    ApplyTargetState();
}

void EndTextureMode(void)
{
    targetId = 0;
    ApplyTargetState();
}

void BeginScissorMode(int x, int y, int width, int height)
{
    scissorOn = true;
    scissor = SDL_Rect{x, y, width > 0 ? width : 0, height > 0 ? height : 0};
    SDL_Renderer* r = PlatformRenderer();
    if (r) SDL_RenderSetClipRect(r, &scissor);
}

void EndScissorMode(void)
{
    scissorOn = false;
    SDL_Renderer* r = PlatformRenderer();
    if (r) SDL_RenderSetClipRect(r, nullptr);
}

// ---- Render textures ----------------------------------------------------------

RenderTexture2D LoadRenderTexture(int width, int height)
{
    RenderTexture2D rt;
    memset(&rt, 0, sizeof rt);
    SDL_Renderer* r = PlatformRenderer();
    if (!r || width < 1 || height < 1) {
        TraceLog(LOG_WARNING, "PLATFORM: render texture %d x %d not created", width, height);
        return rt;
    }
    int index = -1;
    for (int i = 0; i < TEXTURE_SLOT_MAX && index < 0; i++)
        if (!slots[i].used) index = i;
    if (index < 0) {
        TraceLog(LOG_WARNING, "PLATFORM: no room for another render texture (%d in use)",
                 TEXTURE_SLOT_MAX);
        return rt;
    }
    SDL_Texture* tex = CreateTarget(r, width, height, TEXTURE_FILTER_POINT);
    if (!tex) {
        TraceLog(LOG_WARNING, "PLATFORM: render texture failed: %s", SDL_GetError());
        return rt;
    }
    // Start transparent rather than with whatever the driver hands out.
    SDL_SetRenderTarget(r, tex);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    slots[index] = TextureSlot{tex, width, height, TEXTURE_FILTER_POINT, true, true};
    ApplyTargetState();

    rt.id = (unsigned int)index + 1;
    rt.texture = Texture{rt.id, width, height, 1, 7};   // 7: raylib's R8G8B8A8
    return rt;
}

void UnloadRenderTexture(RenderTexture2D target)
{
    TextureSlot* s = FindSlot(target.id ? target.id : target.texture.id);
    if (!s) return;
    if (targetId == (unsigned int)(s - slots) + 1) {
        targetId = 0;
        ApplyTargetState();
    }
    if (s->tex) SDL_DestroyTexture(s->tex);
    memset(s, 0, sizeof *s);
}

void SetTextureFilter(Texture2D texture, int filter)
{
    TextureSlot* s = FindSlot(texture.id);
    if (!s) return;
    s->filter = filter == TEXTURE_FILTER_BILINEAR ? TEXTURE_FILTER_BILINEAR : TEXTURE_FILTER_POINT;
    if (s->tex)
        SDL_SetTextureScaleMode(s->tex, s->filter == TEXTURE_FILTER_BILINEAR ? SDL_ScaleModeLinear
                                                                             : SDL_ScaleModeNearest);
}

void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint)
{
    DrawRecord* rec = DrawRecordNew(DRAW_TEXTURE, tint);
    rec->rect = Rectangle{dest.x - origin.x, dest.y - origin.y, dest.width, dest.height};
    rec->a = Vector2{source.x, source.y};
    rec->b = Vector2{source.width, source.height};
    rec->c = origin;
    rec->thick = rotation;

    SDL_Renderer* r = PlatformRenderer();
    TextureSlot* s = FindSlot(texture.id);
    if (!r || !s || !s->tex || dest.width <= 0 || dest.height <= 0) return;
    int flip = SDL_FLIP_NONE;
    float sw = source.width, sh = source.height;
    if (sw < 0) { flip |= SDL_FLIP_HORIZONTAL; sw = -sw; }
    if (sh < 0) { flip |= SDL_FLIP_VERTICAL; sh = -sh; }
    float sy = source.y;
    if (s->target) {
        // raylib's render textures are bottom-up, ours top-down: mirror the
        // source rows and the flip so (0, 0, w, -h) shows the picture upright.
        flip ^= SDL_FLIP_VERTICAL;
        sy = (float)s->height - source.y - sh;
    }
    SDL_Rect src = {(int)lroundf(source.x), (int)lroundf(sy), (int)lroundf(sw), (int)lroundf(sh)};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst = {dest.x - origin.x, dest.y - origin.y, dest.width, dest.height};
    SDL_FPoint centre = {origin.x, origin.y};
    SDL_SetTextureColorMod(s->tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(s->tex, tint.a);
    SDL_RenderCopyExF(r, s->tex, &src, &dst, rotation, &centre, (SDL_RendererFlip)flip);
}

static bool ReadBack(RenderTexture2D target, unsigned char** pixels, int* w, int* h)
{
    *pixels = nullptr;
    SDL_Renderer* r = PlatformRenderer();
    if (!r) return false;
    SDL_Texture* tex = nullptr;
    if (target.id != 0) {
        TextureSlot* s = FindSlot(target.id);
        if (!s || !s->tex) return false;
        tex = s->tex;
    }
    bool ok = SDL_SetRenderTarget(r, tex) == 0 && SDL_GetRendererOutputSize(r, w, h) == 0 &&
              *w > 0 && *h > 0;
    if (ok) {
        *pixels = (unsigned char*)malloc((size_t)*w * *h * 4);
        ok = *pixels && ReadTargetPixels(r, tex, *w, *h, *pixels);
    }
    ApplyTargetState();
    if (!ok) {
        free(*pixels);
        *pixels = nullptr;
    }
    return ok;
}

bool HeadlessReadPixels(RenderTexture2D target, unsigned char* rgba, int capacity, int* width,
                        int* height)
{
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (!ReadBack(target, &pixels, &w, &h)) return false;
    bool fits = rgba && (long long)w * h * 4 <= (long long)capacity;
    if (fits) memcpy(rgba, pixels, (size_t)w * h * 4);
    free(pixels);
    if (width) *width = w;
    if (height) *height = h;
    return fits;
}

bool HeadlessSavePNG(RenderTexture2D target, const char* path)
{
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (!path || !ReadBack(target, &pixels, &w, &h)) return false;
    bool ok = WritePNG(path, pixels, w, h);
    free(pixels);
    return ok;
}

// ---- Shapes -------------------------------------------------------------------

static void FillRect(Rectangle rec, Color color)
{
    BeginShape(color);
    RectTris(rec.x, rec.y, rec.width, rec.height);
    Flush();
}

void DrawRectangleRec(Rectangle rec, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_RECT, color);
    r->rect = rec;
    FillRect(rec, color);
}

void DrawRectangle(int x, int y, int width, int height, Color color)
{
    DrawRectangleRec(Rectangle{(float)x, (float)y, (float)width, (float)height}, color);
}

void DrawRectangleV(Vector2 position, Vector2 size, Color color)
{
    DrawRectangleRec(Rectangle{position.x, position.y, size.x, size.y}, color);
}

void DrawPixel(int x, int y, Color color) { DrawRectangle(x, y, 1, 1, color); }

// Four bands inside rec; a stroke wider than half the rectangle fills it.
static void StrokeInside(Rectangle rec, float t)
{
    if (t * 2.0f >= rec.width || t * 2.0f >= rec.height) {
        RectTris(rec.x, rec.y, rec.width, rec.height);
        return;
    }
    RectTris(rec.x, rec.y, rec.width, t);
    RectTris(rec.x, rec.y + rec.height - t, rec.width, t);
    RectTris(rec.x, rec.y + t, t, rec.height - 2 * t);
    RectTris(rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t);
}

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_RECT_LINES, color);
    r->rect = rec;
    r->thick = lineThick;
    if (lineThick <= 0 || rec.width <= 0 || rec.height <= 0) return;
    BeginShape(color);
    StrokeInside(rec, lineThick);
    Flush();
}

void DrawRectangleLines(int x, int y, int width, int height, Color color)
{
    DrawRectangleLinesEx(Rectangle{(float)x, (float)y, (float)width, (float)height}, 1.0f, color);
}

void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_ROUNDED, color);
    r->rect = rec;
    r->roundness = roundness;
    if (rec.width <= 0 || rec.height <= 0) return;
    float radius = roundness > 0 ? CornerRadius(rec, roundness) : 0.0f;
    BeginShape(color);
    if (radius <= 0.0f) {
        RectTris(rec.x, rec.y, rec.width, rec.height);
    } else {
        static SDL_FPoint outline[OUTLINE_POINTS_MAX];
        int n = RoundedOutline(rec, radius, CornerSegments(segments, radius), 0.0f, outline);
        FillConvex(outline, n);
    }
    Flush();
}

void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick,
                                 Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_ROUNDED_LINES, color);
    r->rect = rec;
    r->roundness = roundness;
    r->thick = lineThick;
    if (lineThick <= 0 || rec.width < 0 || rec.height < 0) return;
    BeginShape(color);
    if (roundness <= 0) {
        // Square corners all round, the band outside rec.
        Rectangle outer = {rec.x - lineThick, rec.y - lineThick, rec.width + 2 * lineThick,
                           rec.height + 2 * lineThick};
        StrokeInside(outer, lineThick);
    } else {
        float radius = CornerRadius(rec, roundness);
        int seg = CornerSegments(segments, radius + lineThick);
        static SDL_FPoint inner[OUTLINE_POINTS_MAX], outer[OUTLINE_POINTS_MAX];
        int n = RoundedOutline(rec, radius, seg, 0.0f, inner);
        RoundedOutline(rec, radius, seg, lineThick, outer);
        FillRing(outer, n, inner, n);
    }
    Flush();
}

void DrawRectangleRoundedLines(Rectangle rec, float roundness, int segments, Color color)
{
    DrawRectangleRoundedLinesEx(rec, roundness, segments, 1.0f, color);
}

static void LineRecord(Vector2 a, Vector2 b, float thick, Color color, Vector2 shift)
{
    DrawRecord* r = DrawRecordNew(DRAW_LINE, color);
    r->a = a;
    r->b = b;
    r->thick = thick;
    SDL_FPoint q[4];
    Vector2 sa = {a.x + shift.x, a.y + shift.y}, sb = {b.x + shift.x, b.y + shift.y};
    if (!LineQuad(sa, sb, thick, q)) {
        r->rect = Rectangle{sa.x, sa.y, 0, 0};
        return;
    }
    r->rect = Bounds(q, 4);
    BeginShape(color);
    FillConvex(q, 4);
    Flush();
}

void DrawLineEx(Vector2 start, Vector2 end, float thick, Color color)
{
    LineRecord(start, end, thick, color, Vector2{0, 0});
}

// A 1-pixel line through pixel centres: (0, y)..(w, y) covers pixels 0..w-1 of row y.
void DrawLineV(Vector2 start, Vector2 end, Color color)
{
    LineRecord(start, end, 1.0f, color, Vector2{0.5f, 0.5f});
}

void DrawLine(int startX, int startY, int endX, int endY, Color color)
{
    DrawLineV(Vector2{(float)startX, (float)startY}, Vector2{(float)endX, (float)endY}, color);
}

static void CircleRecord(Vector2 c, float radius, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_CIRCLE, color);
    r->a = c;
    r->thick = radius;
    r->rect = Rectangle{c.x - radius, c.y - radius, 2 * radius, 2 * radius};
}

static void CirclePoints(Vector2 c, float radius, SDL_FPoint* out)
{
    for (int i = 0; i < CIRCLE_SEGMENTS; i++) {
        float a = 2 * PI_F * (float)i / CIRCLE_SEGMENTS;
        out[i] = {c.x + cosf(a) * radius, c.y + sinf(a) * radius};
    }
}

void DrawCircleV(Vector2 center, float radius, Color color)
{
    CircleRecord(center, radius, color);
    if (radius <= 0) return;
    SDL_FPoint p[CIRCLE_SEGMENTS];
    CirclePoints(center, radius, p);
    BeginShape(color);
    FillConvex(p, CIRCLE_SEGMENTS);
    Flush();
}

void DrawCircle(int centerX, int centerY, float radius, Color color)
{
    DrawCircleV(Vector2{(float)centerX, (float)centerY}, radius, color);
}

// A 1-pixel ring centred on the radius.
void DrawCircleLines(int centerX, int centerY, float radius, Color color)
{
    Vector2 c = {(float)centerX, (float)centerY};
    CircleRecord(c, radius, color);
    if (radius <= 0) return;
    SDL_FPoint outer[CIRCLE_SEGMENTS], inner[CIRCLE_SEGMENTS];
    CirclePoints(c, radius + 0.5f, outer);
    CirclePoints(c, radius - 0.5f > 0 ? radius - 0.5f : 0.0f, inner);
    BeginShape(color);
    FillRing(outer, CIRCLE_SEGMENTS, inner, CIRCLE_SEGMENTS);
    Flush();
}

void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color)
{
    // With y pointing down, a negative cross product is counter-clockwise on screen.
    float cross = (v2.x - v1.x) * (v3.y - v1.y) - (v2.y - v1.y) * (v3.x - v1.x);
    if (cross >= 0) return;                          // raylib culls the other winding
    DrawRecord* r = DrawRecordNew(DRAW_TRIANGLE, color);
    r->a = v1;
    r->b = v2;
    r->c = v3;
    SDL_FPoint p[3] = {{v1.x, v1.y}, {v2.x, v2.y}, {v3.x, v3.y}};
    r->rect = Bounds(p, 3);
    BeginShape(color);
    FillConvex(p, 3);
    Flush();
}

// ---- Collisions ---------------------------------------------------------------

bool CheckCollisionPointRec(Vector2 point, Rectangle rec)
{
    return rec.width > 0 && rec.height > 0 && point.x >= rec.x && point.x < rec.x + rec.width &&
           point.y >= rec.y && point.y < rec.y + rec.height;
}

bool CheckCollisionRecs(Rectangle a, Rectangle b)
{
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
