// Shapes, render textures, scissor and the per-frame draw records.
//
// Draw calls do not touch the renderer: each one is recorded (the headless
// record the tests read, and a compact command for the renderer), and
// EndDrawing replays the frame's commands in one go. A frame whose commands
// equal those of the last frame drawn leaves the screen as it is: nothing is
// rendered, scaled or presented, which is what keeps an idle window cheap.
//
// Every shape is cut into axis-aligned rectangles on pixel edges and filled
// with SDL_RenderFillRects: the software renderer fills those with plain
// stores (opaque), far faster than its triangles. Translucent ones are blended
// here, on the target's pixels, with SDL's own arithmetic several pixels at a time.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform_internal.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

constexpr int RECT_BATCH_MAX = 1024;                 // rectangles gathered before they are filled
constexpr int RECT_CALL_MAX = 7;                     // rectangles per SDL fill call
constexpr int CIRCLE_SEGMENTS = 36;
constexpr int CORNER_SEGMENTS_MAX = 64;
constexpr int OUTLINE_POINTS_MAX = 4 * (CORNER_SEGMENTS_MAX + 1);
constexpr float PI_F = 3.14159265358979f;
constexpr int CMD_MAX = 16384;                       // commands kept per frame
constexpr int CMD_TEXT_MAX = 256 * 1024;             // bytes of text kept per frame
// The headless surface's own format: the software blitter has fast paths only
// for it (a 900 x 600 present costs ~2 ms instead of ~15 ms with RGBA8888).
constexpr Uint32 TARGET_FORMAT = SDL_PIXELFORMAT_ARGB8888;

struct TextureSlot {
    SDL_Texture* tex;
    int width, height;
    int filter;
    bool used;
    bool target;                                     // stored top-down, raylib expects bottom-up
    bool opaque;                                     // every pixel's alpha is 255
};

enum CmdOp {
    OP_TARGET = 1, OP_SCISSOR, OP_CLEAR, OP_RECT, OP_RECT_LINES, OP_ROUNDED, OP_ROUNDED_LINES,
    OP_LINE, OP_CIRCLE, OP_CIRCLE_LINES, OP_TRIANGLE, OP_TEXT, OP_TEXTURE
};

// One draw call as the renderer needs it. Zeroed before it is filled, so two
// frames compare with memcmp.
struct DrawCmd {
    int op;
    int n[4];                                        // ids, flags, segments, text offset/length
    Color color;
    float f[12];
};

static TextureSlot slots[TEXTURE_SLOT_MAX];          // id = index + 1

// What the program has asked for so far (recording side).
static unsigned int apiTarget;                       // 0: the window
static bool apiScissorOn;
static SDL_Rect apiScissor;

// What the renderer has been given (replay side).
static unsigned int targetId;
static bool scissorOn;
static SDL_Rect scissor;

static DrawRecord recordLists[2][DRAW_RECORD_MAX];
static int recordCounts[2];
static int recordCur;                                // list being filled; the other is the last frame
static DrawRecord scratchRecord;

static DrawCmd cmdLists[2][CMD_MAX];
static char cmdTexts[2][CMD_TEXT_MAX];
static int cmdCounts[2], cmdTextLens[2];
static int cmdCur;                                   // list being filled; the other was drawn last
static int cmdReplayed;                              // commands of this list already rendered
static bool lastListValid;                           // the other list is a whole frame
static bool listComplete;                            // this list holds the whole frame so far
static bool drewEarly;                               // part of this frame was rendered before EndDrawing
static bool frameSelfContained;                      // the frame's result does not depend on earlier frames
static bool mustRender;                              // something outside the commands changed
static bool targetCleared[TEXTURE_SLOT_MAX + 1];     // this frame, by target id
static bool textureSampled[TEXTURE_SLOT_MAX + 1];
static long long framesRendered, framesSkipped;
// A clear of the whole window waits for the next command: when that is the
// canvas upscaled over all of the window, the clear would be overwritten at
// once and is dropped (5.5 MB of stores a frame at 1440 x 960).
static bool windowClearPending;
static Color windowClearColor;

static void UpscaleDrop(bool destroy);

// Drawing a frame into the window at the window's own scale: the commands
// that drew the canvas are replayed straight into the window, scaled, where
// the window shows the canvas. The canvas itself is then left undrawn ("stale")
// until something reads it, and is drawn from the last frame's commands then.
struct ScalePlan {
    unsigned int slot;                               // the canvas
    int textureIdx;                                  // the command that shows it in the window
    float s, ox, oy;                                 // window = o + s * canvas
    SDL_Rect dest;                                   // window pixels it covers
    bool opaqueStart;                                // the canvas starts with an opaque clear
};
static bool canvasUpscale;                           // MORVANTH_SCALE=canvas: scaled as a picture
static unsigned int staleSlot;                       // holds the last drawn list's canvas, undrawn
static ScalePlan lastPlan;
static bool lastPlanValid;                           // the window shows lastPlan's replay
static int lastPlanW, lastPlanH;                     // of a window this size
static SDL_Rect presentArea;                         // window pixels the last drawn frame changed
constexpr float SCALE_MAX = 64.0f;                   // a larger mapping is drawn as a picture
static void RenderStale(void);

// A modal's veil dims the whole canvas over a page that rarely changes while
// the modal is open. The canvas as it stands after the last veil is kept, and
// while the commands up to that veil equal those of the last frame drawn, it
// is copied back instead of drawing the page and blending the veil again.
// Drawn at the window's scale, the window's own pixels where the canvas shows
// are kept instead (pixels, as wide as the window), taken right after the veil.
struct VeilCache {
    SDL_Texture* tex;                                // the target's pixels right after the veil
    SDL_Texture* of;                                 // the target texture they were taken from
    int width, height;
    bool valid;
    int list;                                        // the command list whose prefix it shows
    int veil;                                        // index of the veil command
    int textEnd;                                     // bytes of text the prefix uses
    ScalePlan plan;                                  // at the window's scale: the mapping drawn with
    Uint32* pixels;
};
static VeilCache veilCache, scaledVeil;
static void VeilCacheDrop(void);

static SDL_Rect rectBatch[RECT_BATCH_MAX];
static int rectCount;
static Color rectColor;
constexpr int BLEND_READ_MIN = 4096;                 // pixels of a render texture worth reading back
static Uint32* blendRows;                            // a render texture's pixels, read back to blend
static size_t blendRowsCap;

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

static void FlushRects(void);

// SDL resets the clip rectangle when the target changes; ours stays as the
// program set it.
static void ApplyTargetState(void)
{
    FlushRects();
    SDL_Renderer* r = PlatformRenderer();
    if (!r) return;
    SDL_SetRenderTarget(r, CurrentTarget());
    SDL_RenderSetClipRect(r, scissorOn ? &scissor : nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

static DrawCmd* CmdNew(int op);

static void RecordScissor(void)
{
    DrawCmd* c = CmdNew(OP_SCISSOR);
    c->n[0] = apiScissorOn;
    c->n[1] = apiScissor.x;
    c->n[2] = apiScissor.y;
    c->n[3] = apiScissor.w;
    c->f[0] = (float)apiScissor.h;
}

// A list starts with the state the frame starts in.
static void CmdStartList(void)
{
    cmdCounts[cmdCur] = 0;
    cmdTextLens[cmdCur] = 0;
    cmdReplayed = 0;
    listComplete = true;
    DrawCmd* t = CmdNew(OP_TARGET);
    t->n[0] = (int)apiTarget;
    RecordScissor();
}

static void StartFrame(void)
{
    drewEarly = false;
    frameSelfContained = true;
    memset(targetCleared, 0, sizeof targetCleared);
    memset(textureSampled, 0, sizeof textureSampled);
    CmdStartList();
}

void DrawStateReset(void)
{
    memset(slots, 0, sizeof slots);
    apiTarget = targetId = 0;
    apiScissorOn = scissorOn = false;
    recordCounts[0] = recordCounts[1] = 0;
    recordCur = 0;
    rectCount = 0;
    cmdCur = 0;
    cmdCounts[0] = cmdCounts[1] = 0;
    lastListValid = false;
    mustRender = true;
    framesRendered = framesSkipped = 0;
    windowClearPending = false;
    UpscaleDrop(false);                              // a destroyed renderer took the texture along
    const char* mode = getenv("MORVANTH_SCALE");
    canvasUpscale = mode && strcmp(mode, "canvas") == 0;
    staleSlot = 0;
    lastPlanValid = false;
    presentArea = SDL_Rect{0, 0, 0, 0};
    memset(&veilCache, 0, sizeof veilCache);         // likewise
    free(scaledVeil.pixels);
    memset(&scaledVeil, 0, sizeof scaledVeil);
    StartFrame();
}

void DrawStateShutdown(void)
{
    UpscaleDrop(true);
    VeilCacheDrop();
    free(blendRows);
    blendRows = nullptr;
    blendRowsCap = 0;
    for (TextureSlot& s : slots) {
        if (s.used && s.tex) SDL_DestroyTexture(s.tex);
    }
    DrawStateReset();
}

void HeadlessForceRedraw(void) { mustRender = true; }

Rectangle HeadlessDrawnArea(void)
{
    return Rectangle{(float)presentArea.x, (float)presentArea.y, (float)presentArea.w, (float)presentArea.h};
}

void HeadlessFrameCounts(long long* rendered, long long* skipped)
{
    *rendered = framesRendered;
    *skipped = framesSkipped;
}

// ---- Replay -------------------------------------------------------------------

static void RenderCmd(const DrawCmd& c, const char* text);
static void ResolveWindowClear(bool covered);

static Rectangle CmdRect(const DrawCmd& c);

static void VeilCacheDrop(void)
{
    if (veilCache.tex) SDL_DestroyTexture(veilCache.tex);
    memset(&veilCache, 0, sizeof veilCache);
    free(scaledVeil.pixels);
    memset(&scaledVeil, 0, sizeof scaledVeil);
}

// The cache shows list[0..veil] when the last frame drawn had these very
// commands up to there and the cache was made or used for it.
static bool VeilCacheMatches(const VeilCache& vc, const DrawCmd* list, const char* text, int veil, int textEnd)
{
    int last = cmdCur ^ 1;
    return vc.valid && vc.list == last && vc.veil == veil && vc.textEnd == textEnd && lastListValid &&
           cmdCounts[last] > veil && memcmp(list, cmdLists[last], sizeof(DrawCmd) * (size_t)(veil + 1)) == 0 &&
           memcmp(text, cmdTexts[last], (size_t)textEnd) == 0;
}

// The last veil of a list: a translucent unclipped rectangle over all of a
// render texture, with nothing before it but that texture's drawing from an
// unclipped clear (so its pixels then follow from these commands alone).
// -1 when there is none; *textEnd is the text the commands up to it use.
static int FindVeil(const DrawCmd* list, const char* text, int count, int* textEnd)
{
    int veil = -1, usedText = 0, end = 0;
    unsigned int target = 0, drawn = 0;
    bool clip = false;
    for (int i = 0; i < count; i++) {
        const DrawCmd& c = list[i];
        if (c.op == OP_TARGET) {
            target = FindSlot((unsigned int)c.n[0]) ? (unsigned int)c.n[0] : 0;
            continue;
        }
        if (c.op == OP_SCISSOR) {
            clip = c.n[0] != 0;
            continue;
        }
        if (target == 0 || c.op == OP_TEXTURE) break;
        if (drawn == 0) {
            if (c.op != OP_CLEAR || clip) break;
            drawn = target;
        } else if (target != drawn) {
            break;
        }
        if (c.op == OP_TEXT) end = c.n[0] + (int)strlen(text + c.n[0]) + 1;
        TextureSlot* sl = FindSlot(target);
        Rectangle r = CmdRect(c);
        if (c.op == OP_RECT && !clip && c.color.a > 0 && c.color.a < 255 && sl && sl->tex && r.x <= 0 &&
            r.y <= 0 && r.x + r.width >= (float)sl->width && r.y + r.height >= (float)sl->height) {
            veil = i;
            usedText = end;
        }
    }
    *textEnd = usedText;
    return veil;
}

// Copies the whole of one texture over another, pixels as they are.
static bool CopyTexture(SDL_Renderer* r, SDL_Texture* from, SDL_Texture* to)
{
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(from, &mode);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    bool ok = SDL_SetRenderTarget(r, to) == 0 && SDL_RenderSetClipRect(r, nullptr) == 0 &&
              SDL_RenderCopy(r, from, nullptr, nullptr) == 0;
    SDL_SetTextureBlendMode(from, mode);
    return ok;
}

// Renders list[0..veil] from the cache when it holds them; false when it does not.
static bool VeilCacheReplay(const DrawCmd* list, const char* text, int veil, int textEnd)
{
    VeilCache& vc = veilCache;
    if (!VeilCacheMatches(vc, list, text, veil, textEnd)) return false;
    for (int i = 0; i <= veil; i++)
        if (list[i].op == OP_TARGET || list[i].op == OP_SCISSOR) RenderCmd(list[i], text);
    TextureSlot* s = FindSlot(targetId);
    SDL_Renderer* r = PlatformRenderer();
    if (!s || s->tex != vc.of || s->width != vc.width || s->height != vc.height) return false;
    bool ok = CopyTexture(r, vc.tex, s->tex);
    ApplyTargetState();
    if (!ok) return false;
    vc.list = cmdCur;
    return true;
}

// Keeps the target's pixels right after the veil just rendered.
static void VeilCacheTake(int veil, int textEnd)
{
    FlushRects();
    VeilCache& vc = veilCache;
    vc.valid = false;
    TextureSlot* s = FindSlot(targetId);
    SDL_Renderer* r = PlatformRenderer();
    if (!s || !s->tex || !r) return;
    if (vc.tex && (vc.width != s->width || vc.height != s->height)) VeilCacheDrop();
    if (!vc.tex) vc.tex = SDL_CreateTexture(r, TARGET_FORMAT, SDL_TEXTUREACCESS_TARGET, s->width, s->height);
    if (!vc.tex) return;
    bool ok = CopyTexture(r, s->tex, vc.tex);
    ApplyTargetState();
    if (!ok) return;
    vc.of = s->tex;
    vc.width = s->width;
    vc.height = s->height;
    vc.list = cmdCur;
    vc.veil = veil;
    vc.textEnd = textEnd;
    vc.valid = true;
}

// Renders what was recorded and not yet rendered.
static void ReplayPending(void)
{
    const DrawCmd* list = cmdLists[cmdCur];
    const char* text = cmdTexts[cmdCur];
    int count = cmdCounts[cmdCur];
    int from = cmdReplayed, veil = -1, textEnd = 0;
    bool kept = false;                               // the cache follows this list
    if (!drewEarly && listComplete) {                // nothing but target and scissor replayed yet
        veil = FindVeil(list, text, count, &textEnd);
        if (veil >= 0 && VeilCacheReplay(list, text, veil, textEnd)) {
            drewEarly = true;
            from = veil + 1;
            veil = -1;
            kept = true;
        }
    }
    for (int i = from; i < count; i++) {
        if (list[i].op != OP_TARGET && list[i].op != OP_SCISSOR) {
            drewEarly = true;
            if (!kept && veil < 0) veilCache.valid = false;   // a frame drawn without it
        }
        RenderCmd(list[i], text);
        if (i == veil) {
            VeilCacheTake(veil, textEnd);
            kept = true;
        }
    }
    FlushRects();
    ResolveWindowClear(false);
    cmdReplayed = count;
}

// Room for one more command (and `textBytes` of text): when the frame has
// outgrown the lists, what is there is rendered and the list starts over; such
// a frame is always drawn.
static void MakeRoom(int textBytes)
{
    if (cmdCounts[cmdCur] < CMD_MAX && cmdTextLens[cmdCur] + textBytes <= CMD_TEXT_MAX) return;
    ReplayPending();
    drewEarly = true;
    CmdStartList();
    listComplete = false;
    veilCache.valid = scaledVeil.valid = false;      // their list is being overwritten
}

static void NoteWrite(void)
{
    unsigned int t = apiTarget;
    if (!targetCleared[t]) frameSelfContained = false;   // drawn over an earlier frame's pixels
}

static DrawCmd* CmdNew(int op)
{
    MakeRoom(0);
    DrawCmd* c = &cmdLists[cmdCur][cmdCounts[cmdCur]++];
    memset(c, 0, sizeof *c);
    c->op = op;
    return c;
}

static void SubmitRender(bool force);

// True when the frame was rendered and must be presented.
bool DrawSubmitFrame(bool force)
{
    int other = cmdCur ^ 1;
    bool same = !force && !mustRender && !drewEarly && listComplete && lastListValid &&
                frameSelfContained && cmdCounts[cmdCur] == cmdCounts[other] &&
                cmdTextLens[cmdCur] == cmdTextLens[other] &&
                memcmp(cmdLists[cmdCur], cmdLists[other],
                       sizeof(DrawCmd) * (size_t)cmdCounts[cmdCur]) == 0 &&
                memcmp(cmdTexts[cmdCur], cmdTexts[other], (size_t)cmdTextLens[cmdCur]) == 0;
    if (same) {
        framesSkipped++;
    } else {
        bool early = drewEarly;
        SubmitRender(force);
        framesRendered++;
        lastListValid = listComplete;
        cmdCur = other;
        // A frame drawn in part before EndDrawing (the canvas read in the middle
        // of it) reached the window as the upscaled canvas: the next frame is
        // drawn at the window's scale even if it is the same.
        mustRender = early && !canvasUpscale;
    }
    return !same;
}

// ---- Render textures: moving and reading ----------------------------------------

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
    ReplayPending();
    if (staleSlot) RenderStale();
    mustRender = true;
    UpscaleDrop(true);
    VeilCacheDrop();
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
}

void DrawFrameDone(void)
{
    recordCur ^= 1;
    recordCounts[recordCur] = 0;
    StartFrame();
}

void DrawBindTarget(void) { ApplyTargetState(); }

DrawRecord* DrawRecordNew(int kind, Color color)
{
    DrawRecord* r = &scratchRecord;
    if (recordCounts[recordCur] < DRAW_RECORD_MAX) r = &recordLists[recordCur][recordCounts[recordCur]++];
    memset(r, 0, sizeof *r);
    r->kind = kind;
    r->color = color;
    r->toCanvas = apiTarget != 0;
    r->clipped = apiScissorOn;
    if (apiScissorOn)
        r->clip = Rectangle{(float)apiScissor.x, (float)apiScissor.y, (float)apiScissor.w,
                            (float)apiScissor.h};
    return r;
}

int HeadlessDrawCount(void) { return recordCounts[recordCur ^ 1]; }
const DrawRecord* HeadlessDrawRecords(void) { return recordLists[recordCur ^ 1]; }

// ---- Rectangle batching --------------------------------------------------------

static SDL_Surface* WindowSurface(SDL_Renderer* r);
static SDL_Rect Cut(SDL_Rect a, SDL_Rect b);
static bool SoftwareRenderer(SDL_Renderer* r);

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2 (checked at run time);
// the pixels done. Lanes as in BlendFillSpan.
__attribute__((target("avx2"))) static int BlendSpanAvx2(Uint32* p, int n, __m128i mul4, __m128i add4)
{
    const __m256i zero = _mm256_setzero_si256(), div = _mm256_set1_epi16((short)0x8081);
    const __m256i mul = _mm256_broadcastsi128_si256(mul4), add = _mm256_broadcastsi128_si256(add4);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        // Unpacking and packing both work per 128-bit half: the pixels keep their order.
        __m256i v = _mm256_loadu_si256((const __m256i*)(p + x));
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), mul);
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), mul);
        lo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(lo, div), 7), add);
        hi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(hi, div), 7), add);
        _mm256_storeu_si256((__m256i*)(p + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}
#endif

// SDL's blend of a translucent fill, bit for bit: each channel becomes
// d * (255 - a) / 255 + c * a / 255, alpha too where the pixels keep it (else
// 0). SDL does it a pixel at a time; here four or eight at a time, x / 255 for
// x up to 65535 being (x * 0x8081) >> 23.
static void BlendFillSpan(Uint32* p, int n, Color c, bool alpha)
{
    const Uint32 inva = 255u - c.a, invAlpha = alpha ? inva : 0u;
    const Uint32 pr = c.r * c.a / 255u, pg = c.g * c.a / 255u, pb = c.b * c.a / 255u, pa = alpha ? c.a : 0u;
    int x = 0;
#ifdef __SSE2__
    // 16-bit lanes b, g, r, a of two pixels.
    const __m128i zero = _mm_setzero_si128(), div = _mm_set1_epi16((short)0x8081);
    const __m128i mul = _mm_set_epi16((short)invAlpha, (short)inva, (short)inva, (short)inva, (short)invAlpha,
                                      (short)inva, (short)inva, (short)inva);
    const __m128i add = _mm_set_epi16((short)pa, (short)pr, (short)pg, (short)pb, (short)pa, (short)pr,
                                      (short)pg, (short)pb);
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && n >= 8) x = BlendSpanAvx2(p, n, mul, add);
#endif
    for (; x + 4 <= n; x += 4) {
        __m128i v = _mm_loadu_si128((const __m128i*)(p + x));
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), mul);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), mul);
        lo = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(lo, div), 7), add);
        hi = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(hi, div), 7), add);
        _mm_storeu_si128((__m128i*)(p + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; x++) {
        Uint32 d = p[x];
        Uint32 r = ((d >> 16) & 255u) * inva / 255u + pr, g = ((d >> 8) & 255u) * inva / 255u + pg;
        Uint32 b = (d & 255u) * inva / 255u + pb, a = (d >> 24) * invAlpha / 255u + pa;
        p[x] = a << 24 | r << 16 | g << 8 | b;
    }
}

// The batch's translucent rectangles blended here, on the pixels of the
// renderer's target (which may already differ from targetId): the window's
// where we can write them, a render texture's read back (large rectangles
// only). False when some are left to SDL.
static bool BlendRects(SDL_Renderer* r, Color c)
{
    if (!SoftwareRenderer(r)) return false;
    SDL_Texture* tex = SDL_GetRenderTarget(r);
    SDL_Surface* surface = tex ? nullptr : WindowSurface(r);
    SDL_Rect all = {0, 0, 0, 0};
    Uint32 format = 0;
    if (surface) all = SDL_Rect{0, 0, surface->w, surface->h};
    else if (!tex || SDL_QueryTexture(tex, &format, nullptr, &all.w, &all.h) != 0 || format != TARGET_FORMAT)
        return false;
    SDL_Rect clip = all;
    if (SDL_RenderIsClipEnabled(r)) {
        SDL_RenderGetClipRect(r, &clip);
        clip = Cut(clip, all);
    }
    if (surface) {
        SDL_RenderFlush(r);
        Uint32* pixels = (Uint32*)surface->pixels;
        size_t pitch = (size_t)surface->pitch / 4;
        bool alpha = surface->format->Amask != 0;
        for (int i = 0; i < rectCount; i++) {
            SDL_Rect rc = Cut(rectBatch[i], clip);
            for (int y = rc.y; y < rc.y + rc.h; y++)
                BlendFillSpan(pixels + (size_t)y * pitch + rc.x, rc.w, c, alpha);
        }
        return true;
    }
    int left = 0;                                    // rectangles left to SDL
    for (int i = 0; i < rectCount; i++) {
        SDL_Rect rc = Cut(rectBatch[i], clip);
        if (SDL_RectEmpty(&rc)) continue;
        size_t need = (size_t)rc.w * (size_t)rc.h;
        if (need >= (size_t)BLEND_READ_MIN && need > blendRowsCap) {
            Uint32* grown = (Uint32*)realloc(blendRows, sizeof(Uint32) * need);
            if (grown) {
                blendRows = grown;
                blendRowsCap = need;
            }
        }
        bool read = need >= (size_t)BLEND_READ_MIN && need <= blendRowsCap &&
                    SDL_RenderReadPixels(r, &rc, TARGET_FORMAT, blendRows, rc.w * 4) == 0;
        if (read)
            for (int y = 0; y < rc.h; y++) BlendFillSpan(blendRows + (size_t)y * (size_t)rc.w, rc.w, c, true);
        if (!read || SDL_UpdateTexture(tex, &rc, blendRows, rc.w * 4) != 0) rectBatch[left++] = rc;
    }
    rectCount = left;
    return left == 0;
}

static void FlushRects(void)
{
    SDL_Renderer* r = PlatformRenderer();
    if (r && rectCount > 0 && (rectColor.a == 255 || !BlendRects(r, rectColor))) {
        Color c = rectColor;
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        // Opaque blending equals a plain write, and costs far more.
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // SDL copies the array, on the heap from 128 bytes on: seven
        // rectangles a call keep the copy on its stack.
        for (int i = 0; i < rectCount; i += RECT_CALL_MAX)
            SDL_RenderFillRects(r, rectBatch + i, rectCount - i < RECT_CALL_MAX ? rectCount - i : RECT_CALL_MAX);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    }
    rectCount = 0;
}

// Shapes of one colour in a row share a batch: their pieces are filled in the
// same order either way.
static void BeginShape(Color c)
{
    if (rectCount > 0 && memcmp(&c, &rectColor, sizeof c) != 0) FlushRects();
    rectColor = c;
}

// Pixels x0..x1-1, y0..y1-1; the corners lie on pixel edges.
static void AddRect(float x0, float y0, float x1, float y1)
{
    if (x1 <= x0 || y1 <= y0) return;
    if (rectCount >= RECT_BATCH_MAX) FlushRects();
    rectBatch[rectCount++] = SDL_Rect{(int)x0, (int)y0, (int)x1 - (int)x0, (int)y1 - (int)y0};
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

static void RectPixels(float x, float y, float w, float h)
{
    if (w <= 0 || h <= 0) return;
    // Cut to the target first: rectangles are filled in ints, and coordinates
    // far outside it would wrap round.
    float tw, th;
    TargetSize(&tw, &th);
    float x0 = Clamp(PixelEdge(x), 0, tw), x1 = Clamp(PixelEdge(x + w), 0, tw);
    float y0 = Clamp(PixelEdge(y), 0, th), y1 = Clamp(PixelEdge(y + h), 0, th);
    AddRect(x0, y0, x1, y1);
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
// Curved and slanted shapes are cut into pixel rows and filled as rectangles
// on pixel edges. A pixel is covered when its centre lies inside, as a GPU
// does it: the same picture headless and in a window, and no doubled seams
// between translucent pieces.

struct SpanRun { bool open; float x0, x1, y0, y1; };
static SpanRun runs[2];                              // left and right part of a ring row

static void CloseRun(SpanRun& r)
{
    if (r.open) AddRect(r.x0, r.y0, r.x1, r.y1);
    r.open = false;
}

// Rows with the same span merge into one rectangle.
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

// A convex polygon's edges sorted by their top, so that a row, visited from the
// top down, tests only the few edges that reach it: a tall rounded panel has
// hundreds of edges, and most of its rows cross just two.
struct EdgeScan {
    const SDL_FPoint* p;
    int n;
    short order[OUTLINE_POINTS_MAX];                 // edge i runs from p[i] to p[(i + 1) % n]
    short active[OUTLINE_POINTS_MAX];
    int next, activeCount;
};

static float EdgeTop(const SDL_FPoint* p, int n, int i) { return fminf(p[i].y, p[(i + 1) % n].y); }

static void EdgeScanStart(EdgeScan* e, const SDL_FPoint* p, int n)
{
    e->p = p;
    e->n = n < OUTLINE_POINTS_MAX ? n : OUTLINE_POINTS_MAX;
    for (int i = 0; i < e->n; i++) {
        // Insertion by top: the outline's points come in order round it, so runs are sorted.
        float top = EdgeTop(p, e->n, i);
        int j = i;
        while (j > 0 && EdgeTop(p, e->n, e->order[j - 1]) > top) {
            e->order[j] = e->order[j - 1];
            j--;
        }
        e->order[j] = (short)i;
    }
    e->next = e->activeCount = 0;
}

// Where the row through centre height yc (rising from call to call) crosses
// the polygon, snapped to pixel edges: pixels x0..x1-1. False when the row
// misses it. Each crossing is worked out as it would be over every edge.
static bool EdgeScanRow(EdgeScan* e, float yc, float* x0, float* x1)
{
    const SDL_FPoint* p = e->p;
    int n = e->n;
    while (e->next < n && EdgeTop(p, n, e->order[e->next]) <= yc) e->active[e->activeCount++] = e->order[e->next++];
    bool any = false;
    float lo = 0, hi = 0;
    int kept = 0;
    for (int k = 0; k < e->activeCount; k++) {
        int i = e->active[k];
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        if (fmaxf(a.y, b.y) <= yc) continue;          // ended above this row: dropped
        e->active[kept++] = (short)i;
        if (!((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))) continue;
        float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
        if (!any || x < lo) lo = x;
        if (!any || x > hi) hi = x;
        any = true;
    }
    e->activeCount = kept;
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
    static EdgeScan scan;
    EdgeScanStart(&scan, p, n);
    for (int row = first; row < end; row++) {
        float x0, x1;
        if (EdgeScanRow(&scan, (float)row + 0.5f, &x0, &x1)) AddSpan(0, x0, x1, (float)row);
    }
    CloseRuns();
}

// The band between two convex outlines, the inner one inside the outer.
static void FillRing(const SDL_FPoint* outer, int no, const SDL_FPoint* inner, int ni)
{
    Rectangle b = Bounds(outer, no);
    int first, end;
    RowRange(b.y, b.y + b.height, &first, &end);
    static EdgeScan out, in;
    EdgeScanStart(&out, outer, no);
    EdgeScanStart(&in, inner, ni);
    for (int row = first; row < end; row++) {
        float yc = (float)row + 0.5f, o0, o1, i0 = 0, i1 = 0;
        bool hitOuter = EdgeScanRow(&out, yc, &o0, &o1);
        bool hitInner = EdgeScanRow(&in, yc, &i0, &i1);   // kept in step row by row
        if (!hitOuter) continue;
        if (!hitInner) {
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

// ---- Rendering one command ------------------------------------------------------

static Rectangle CmdRect(const DrawCmd& c) { return Rectangle{c.f[0], c.f[1], c.f[2], c.f[3]}; }

// A line's quad or a triangle's corners; their count.
static int CmdPoints(const DrawCmd& c, SDL_FPoint out[4])
{
    int n = c.op == OP_LINE ? 4 : 3;
    for (int i = 0; i < n; i++) out[i] = SDL_FPoint{c.f[2 * i], c.f[2 * i + 1]};
    return n;
}

// Four bands inside rec; a stroke wider than half the rectangle fills it.
static void StrokeInside(Rectangle rec, float t)
{
    if (t * 2.0f >= rec.width || t * 2.0f >= rec.height) {
        RectPixels(rec.x, rec.y, rec.width, rec.height);
        return;
    }
    RectPixels(rec.x, rec.y, rec.width, t);
    RectPixels(rec.x, rec.y + rec.height - t, rec.width, t);
    RectPixels(rec.x, rec.y + t, t, rec.height - 2 * t);
    RectPixels(rec.x + rec.width - t, rec.y + t, t, rec.height - 2 * t);
}

static void ClearNow(Color color);

static void ResolveWindowClear(bool covered)
{
    if (!windowClearPending) return;
    windowClearPending = false;
    if (covered) return;
    unsigned int target = targetId;
    bool on = scissorOn;
    if (target != 0 || on) {                         // it was meant for the whole window
        targetId = 0;
        scissorOn = false;
        ApplyTargetState();
    }
    ClearNow(windowClearColor);
    if (target != 0 || on) {
        targetId = target;
        scissorOn = on;
        ApplyTargetState();
    }
}

static void RenderClear(Color color)
{
    FlushRects();
    ResolveWindowClear(false);
    if (targetId == 0 && !scissorOn) {
        windowClearPending = true;
        windowClearColor = color;
        return;
    }
    ClearNow(color);
}

static void ClearNow(Color color)
{
    SDL_Renderer* r = PlatformRenderer();
    TextureSlot* s = FindSlot(targetId);
    if (s) {
        bool whole = !scissorOn || (scissor.x <= 0 && scissor.y <= 0 &&
                                    scissor.x + scissor.w >= s->width &&
                                    scissor.y + scissor.h >= s->height);
        if (whole) s->opaque = color.a == 255;
        else if (color.a != 255) s->opaque = false;
    }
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

// ---- Upscaling a render texture into the window ---------------------------------
//
// The software renderer's own bilinear stretch costs more than drawing the
// whole canvas. Here the canvas is read back, compared with the picture
// upscaled last time, and only the window pixels that sample a changed canvas
// pixel are worked out again, into a window-sized texture that keeps the rest;
// that texture is then copied 1:1. Every window pixel is computed from global
// coordinates, so a part redone gives the same pixels as the whole.

constexpr int UPSCALE_SIDE_MAX = 8192;

struct Upscale {
    SDL_Texture* tex;                                // window-sized, streaming
    int texW, texH;
    Uint32* now;                                     // canvas pixels of this frame
    Uint32* last;                                    // canvas pixels of the last upscale
    int srcW, srcH;
    SDL_Rect dst;                                    // where the canvas went last time
    bool valid;                                      // `last` and `tex` agree
    int x0[UPSCALE_SIDE_MAX], x1[UPSCALE_SIDE_MAX], wx[UPSCALE_SIDE_MAX];
    int y0[UPSCALE_SIDE_MAX], y1[UPSCALE_SIDE_MAX], wy[UPSCALE_SIDE_MAX];
    alignas(16) Uint16 wxPair[UPSCALE_SIDE_MAX][8];  // 256 - wx four times, then wx four times
    Uint32 row[UPSCALE_SIDE_MAX + 2];                // two source rows blended; one spare pixel
};

static Upscale up;

static void UpscaleDrop(bool destroy)
{
    if (destroy && up.tex) SDL_DestroyTexture(up.tex);
    up.tex = nullptr;
    free(up.now);
    free(up.last);
    up.now = up.last = nullptr;
    up.srcW = up.srcH = up.texW = up.texH = 0;
    up.valid = false;
}

// Sample positions of pixel centres, 8-bit weights: dst pixel i reads source
// pixels lo[i] and hi[i], hi weighted w[i] / 256.
static void UpscaleAxis(int src, int dst, int* lo, int* hi, int* w)
{
    for (int i = 0; i < dst; i++) {
        long long f = ((2LL * i + 1) * src * 256) / (2LL * dst) - 128;   // 1/256 pixel
        if (f < 0) f = 0;
        int p = (int)(f >> 8);
        if (p >= src - 1) {
            lo[i] = hi[i] = src - 1;
            w[i] = 0;
        } else {
            lo[i] = p;
            hi[i] = p + 1;
            w[i] = (int)(f & 255);
        }
    }
}

static inline Uint32 Lerp(Uint32 a, Uint32 b, Uint32 w)
{
    Uint32 v = 256 - w;
    Uint32 rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    Uint32 ag = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// up.row[x] for x in x0..x1: a and b blended, b weighted w / 256.
static void BlendRows(const Uint32* a, const Uint32* b, Uint32 w, int x0, int x1)
{
    int x = x0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16((short)(256 - w)), wb = _mm_set1_epi16((short)w);
    for (; x + 3 <= x1; x += 4) {
        __m128i pa = _mm_loadu_si128((const __m128i*)(a + x));
        __m128i pb = _mm_loadu_si128((const __m128i*)(b + x));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
        __m128i v = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        _mm_storeu_si128((__m128i*)(up.row + x), v);
    }
#endif
    for (; x <= x1; x++) up.row[x] = Lerp(a[x], b[x], w);
}

// Window pixels x0..x1 of one row from up.row.
static void ScaleRow(Uint32* out, int x0, int x1)
{
    int x = x0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 1 <= x1; x += 2) {
        // Each sample reads a pixel and its right neighbour: one 8-byte load.
        __m128i p0 = _mm_loadl_epi64((const __m128i*)(up.row + up.x0[x]));
        __m128i p1 = _mm_loadl_epi64((const __m128i*)(up.row + up.x0[x + 1]));
        __m128i q0 = _mm_mullo_epi16(_mm_unpacklo_epi8(p0, zero),
                                     _mm_load_si128((const __m128i*)up.wxPair[x]));
        __m128i q1 = _mm_mullo_epi16(_mm_unpacklo_epi8(p1, zero),
                                     _mm_load_si128((const __m128i*)up.wxPair[x + 1]));
        q0 = _mm_add_epi16(q0, _mm_srli_si128(q0, 8));
        q1 = _mm_add_epi16(q1, _mm_srli_si128(q1, 8));
        __m128i v = _mm_srli_epi16(_mm_unpacklo_epi64(q0, q1), 8);
        _mm_storel_epi64((__m128i*)(out + (x - x0)), _mm_packus_epi16(v, v));
    }
#endif
    for (; x <= x1; x++) out[x - x0] = Lerp(up.row[up.x0[x]], up.row[up.x1[x]], (Uint32)up.wx[x]);
}

static bool SoftwareRenderer(SDL_Renderer* r)
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The canvas into the window, upright, opaque, bilinear. False when this path
// cannot take it (the caller draws it the general way).
static bool UpscaleToWindow(SDL_Renderer* r, TextureSlot* s, const SDL_Rect& dst)
{
    int winW = PlatformWindowWidth(), winH = PlatformWindowHeight();
    if (targetId != 0 || scissorOn || !SoftwareRenderer(r) || s->width > UPSCALE_SIDE_MAX ||
        s->height > UPSCALE_SIDE_MAX || dst.w > UPSCALE_SIDE_MAX || dst.h > UPSCALE_SIDE_MAX ||
        dst.w < 1 || dst.h < 1 || winW > UPSCALE_SIDE_MAX || winH > UPSCALE_SIDE_MAX)
        return false;
    if (!up.tex || up.texW != winW || up.texH != winH) {
        if (up.tex) SDL_DestroyTexture(up.tex);
        up.tex = SDL_CreateTexture(r, TARGET_FORMAT, SDL_TEXTUREACCESS_STREAMING, winW, winH);
        if (!up.tex) return false;
        SDL_SetTextureBlendMode(up.tex, SDL_BLENDMODE_NONE);
        up.texW = winW;
        up.texH = winH;
        up.valid = false;
    }
    if (!up.now || up.srcW != s->width || up.srcH != s->height) {
        free(up.now);
        free(up.last);
        size_t bytes = (size_t)s->width * s->height * 4;
        up.now = (Uint32*)malloc(bytes);
        up.last = (Uint32*)malloc(bytes);
        up.srcW = s->width;
        up.srcH = s->height;
        up.valid = false;
        if (!up.now || !up.last) {
            UpscaleDrop(true);
            return false;
        }
    }
    int sw = up.srcW, sh = up.srcH;
    bool ok = SDL_SetRenderTarget(r, s->tex) == 0 &&
              SDL_RenderReadPixels(r, nullptr, TARGET_FORMAT, up.now, sw * 4) == 0;
    ApplyTargetState();
    if (!ok) return false;
    if (up.valid && memcmp(&dst, &up.dst, sizeof dst) != 0) up.valid = false;
    if (!up.valid) {
        UpscaleAxis(sw, dst.w, up.x0, up.x1, up.wx);
        UpscaleAxis(sh, dst.h, up.y0, up.y1, up.wy);
        for (int i = 0; i < dst.w; i++) {
            for (int k = 0; k < 4; k++) {
                up.wxPair[i][k] = (Uint16)(256 - up.wx[i]);
                up.wxPair[i][k + 4] = (Uint16)up.wx[i];
            }
        }
        up.dst = dst;
    }

    // Changed canvas pixels: rows cy0..cy1, columns cx0..cx1.
    int cy0 = 0, cy1 = sh - 1, cx0 = 0, cx1 = sw - 1;
    if (up.valid) {
        cy0 = sh;
        cy1 = -1;
        cx0 = sw;
        cx1 = -1;
        for (int y = 0; y < sh; y++) {
            const Uint32* a = up.now + (size_t)y * sw;
            const Uint32* b = up.last + (size_t)y * sw;
            if (memcmp(a, b, (size_t)sw * 4) == 0) continue;
            if (cy0 > y) cy0 = y;
            cy1 = y;
            int lo = 0, hi = sw - 1;
            while (a[lo] == b[lo]) lo++;
            while (a[hi] == b[hi]) hi--;
            if (lo < cx0) cx0 = lo;
            if (hi > cx1) cx1 = hi;
        }
    }
    // Window pixels that read them, cut to the window.
    int dx0 = dst.w, dx1 = -1, dy0 = dst.h, dy1 = -1;
    for (int i = 0; i < dst.w; i++) {
        if (up.x1[i] < cx0 || up.x0[i] > cx1) continue;
        if (dx0 > i) dx0 = i;
        dx1 = i;
    }
    for (int i = 0; i < dst.h; i++) {
        if (up.y1[i] < cy0 || up.y0[i] > cy1) continue;
        if (dy0 > i) dy0 = i;
        dy1 = i;
    }
    if (dx0 < -dst.x) dx0 = -dst.x;
    if (dy0 < -dst.y) dy0 = -dst.y;
    if (dx1 > winW - 1 - dst.x) dx1 = winW - 1 - dst.x;
    if (dy1 > winH - 1 - dst.y) dy1 = winH - 1 - dst.y;
    if (dx0 <= dx1 && dy0 <= dy1) {
        SDL_Rect area = {dst.x + dx0, dst.y + dy0, dx1 - dx0 + 1, dy1 - dy0 + 1};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(up.tex, &area, &pixels, &pitch) != 0) {
            up.valid = false;
            return false;
        }
        int sx0 = up.x0[dx0], sx1 = up.x1[dx1];
        for (int y = dy0; y <= dy1; y++) {
            const Uint32* a = up.now + (size_t)up.y0[y] * sw;
            const Uint32* b = up.now + (size_t)up.y1[y] * sw;
            Uint32* out = (Uint32*)((unsigned char*)pixels + (size_t)(y - dy0) * pitch);
            BlendRows(a, b, (Uint32)up.wy[y], sx0, sx1);
            ScaleRow(out, dx0, dx1);
        }
        SDL_UnlockTexture(up.tex);
    }
    Uint32* t = up.last;
    up.last = up.now;
    up.now = t;
    up.valid = true;

    SDL_Rect shown = {dst.x, dst.y, dst.w, dst.h};
    SDL_Rect all = {0, 0, winW, winH};
    SDL_Rect cut;
    bool any = SDL_IntersectRect(&shown, &all, &cut);
    ResolveWindowClear(any && SDL_RectEquals(&cut, &all));   // an opaque copy over all of it
    if (any) SDL_RenderCopy(r, up.tex, &cut, &cut);
    return true;
}

static void RenderTexture(const DrawCmd& c)
{
    FlushRects();
    SDL_Renderer* r = PlatformRenderer();
    TextureSlot* s = FindSlot((unsigned int)c.n[0]);
    Rectangle source = CmdRect(c);
    Rectangle dest = {c.f[4], c.f[5], c.f[6], c.f[7]};
    Vector2 origin = {c.f[8], c.f[9]};
    float rotation = c.f[10];
    Color tint = c.color;
    if (!s || !s->tex || dest.width <= 0 || dest.height <= 0) return;
    if ((unsigned int)c.n[0] == staleSlot) RenderStale();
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
    // Blending an opaque picture equals copying it; the software renderer
    // scales a plain copy straight into the target, with no scratch surface.
    bool copy = s->opaque && tint.a == 255;
    bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    if (copy && white && s->target && s->filter == TEXTURE_FILTER_BILINEAR && rotation == 0.0f &&
        flip == SDL_FLIP_NONE && src.x == 0 && src.y == 0 && src.w == s->width &&
        src.h == s->height && (dst.w != (float)src.w || dst.h != (float)src.h)) {
        SDL_Rect whole = {(int)dst.x, (int)dst.y, (int)dst.w, (int)dst.h};
        if (UpscaleToWindow(r, s, whole)) return;
    }
    ResolveWindowClear(false);
    if (copy) SDL_SetTextureBlendMode(s->tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopyExF(r, s->tex, &src, &dst, rotation, &centre, (SDL_RendererFlip)flip);
    if (copy) SDL_SetTextureBlendMode(s->tex, SDL_BLENDMODE_BLEND);
}

static void RenderCmd(const DrawCmd& c, const char* text)
{
    SDL_Renderer* r = PlatformRenderer();
    if (!r) return;
    if (c.op != OP_TEXTURE) ResolveWindowClear(false);   // a texture settles it itself
    switch (c.op) {
    case OP_TARGET:
        targetId = FindSlot((unsigned int)c.n[0]) ? (unsigned int)c.n[0] : 0;
        if (targetId != 0 && targetId == staleSlot) RenderStale();   // drawn on, or over
        ApplyTargetState();
        return;
    case OP_SCISSOR:
        FlushRects();
        scissorOn = c.n[0] != 0;
        scissor = SDL_Rect{c.n[1], c.n[2], c.n[3], (int)c.f[0]};
        SDL_RenderSetClipRect(r, scissorOn ? &scissor : nullptr);
        return;
    case OP_CLEAR:
        RenderClear(c.color);
        return;
    case OP_TEXT:
        FlushRects();
        TextRender(text + c.n[0], c.n[1], c.n[2], c.n[3], c.color);
        return;
    case OP_TEXTURE:
        RenderTexture(c);
        return;
    default:
        break;
    }
    Rectangle rec = CmdRect(c);
    BeginShape(c.color);
    switch (c.op) {
    case OP_RECT:
        RectPixels(rec.x, rec.y, rec.width, rec.height);
        break;
    case OP_RECT_LINES:
        StrokeInside(rec, c.f[4]);
        break;
    case OP_ROUNDED: {
        float radius = c.f[4] > 0 ? CornerRadius(rec, c.f[4]) : 0.0f;
        if (radius <= 0.0f) {
            RectPixels(rec.x, rec.y, rec.width, rec.height);
        } else {
            static SDL_FPoint outline[OUTLINE_POINTS_MAX];
            int n = RoundedOutline(rec, radius, CornerSegments(c.n[0], radius), 0.0f, outline);
            FillConvex(outline, n);
        }
        break;
    }
    case OP_ROUNDED_LINES: {
        float roundness = c.f[4], lineThick = c.f[5];
        if (roundness <= 0) {
            // Square corners all round, the band outside rec.
            Rectangle outer = {rec.x - lineThick, rec.y - lineThick, rec.width + 2 * lineThick,
                               rec.height + 2 * lineThick};
            StrokeInside(outer, lineThick);
        } else {
            float radius = CornerRadius(rec, roundness);
            int seg = CornerSegments(c.n[0], radius + lineThick);
            static SDL_FPoint inner[OUTLINE_POINTS_MAX], outer[OUTLINE_POINTS_MAX];
            int n = RoundedOutline(rec, radius, seg, 0.0f, inner);
            RoundedOutline(rec, radius, seg, lineThick, outer);
            FillRing(outer, n, inner, n);
        }
        break;
    }
    case OP_LINE:
    case OP_TRIANGLE: {
        SDL_FPoint p[4];
        FillConvex(p, CmdPoints(c, p));
        break;
    }
    case OP_CIRCLE:
    case OP_CIRCLE_LINES: {
        Vector2 centre = {c.f[0], c.f[1]};
        float radius = c.f[2];
        SDL_FPoint outer[CIRCLE_SEGMENTS], inner[CIRCLE_SEGMENTS];
        auto points = [&](float rad, SDL_FPoint* out) {
            for (int i = 0; i < CIRCLE_SEGMENTS; i++) {
                float a = 2 * PI_F * (float)i / CIRCLE_SEGMENTS;
                out[i] = {centre.x + cosf(a) * rad, centre.y + sinf(a) * rad};
            }
        };
        if (c.op == OP_CIRCLE) {
            points(radius, outer);
            FillConvex(outer, CIRCLE_SEGMENTS);
        } else {
            // A 1-pixel ring centred on the radius (scaled with the circle).
            float half = c.f[3] > 0 ? c.f[3] : 0.5f;
            points(radius + half, outer);
            points(radius - half > 0 ? radius - half : 0.0f, inner);
            FillRing(outer, CIRCLE_SEGMENTS, inner, CIRCLE_SEGMENTS);
        }
        break;
    }
    default:
        break;
    }
}

// ---- Replay at the window's scale ------------------------------------------------

// Which target and scissor a command finds, walking a list from its start.
struct ListState {
    unsigned int target;
    bool clipOn;
    SDL_Rect clip;
};

static void StepState(ListState* st, const DrawCmd& c)
{
    if (c.op == OP_TARGET) st->target = FindSlot((unsigned int)c.n[0]) ? (unsigned int)c.n[0] : 0;
    if (c.op == OP_SCISSOR) {
        st->clipOn = c.n[0] != 0;
        st->clip = SDL_Rect{c.n[1], c.n[2], c.n[3], (int)c.f[0]};
    }
}

static bool StateEqual(const ListState& a, const ListState& b)
{
    return a.target == b.target && a.clipOn == b.clipOn &&
           (!a.clipOn || memcmp(&a.clip, &b.clip, sizeof a.clip) == 0);
}

static SDL_Rect Cut(SDL_Rect a, SDL_Rect b)
{
    SDL_Rect out;
    return SDL_IntersectRect(&a, &b, &out) ? out : SDL_Rect{0, 0, 0, 0};
}

static SDL_Rect Join(SDL_Rect a, SDL_Rect b)
{
    if (SDL_RectEmpty(&a)) return b;
    if (SDL_RectEmpty(&b)) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

static SDL_Rect WindowRect(void) { return SDL_Rect{0, 0, PlatformWindowWidth(), PlatformWindowHeight()}; }

// Whole pixels covering x0..x1, y0..y1; far-off coordinates clamped before the cast.
static SDL_Rect Outward(float x0, float y0, float x1, float y1)
{
    const float lim = 1 << 24;
    int a = (int)floorf(Clamp(x0, -lim, lim)), b = (int)ceilf(Clamp(x1, -lim, lim));
    int c = (int)floorf(Clamp(y0, -lim, lim)), d = (int)ceilf(Clamp(y1, -lim, lim));
    return SDL_Rect{a, c, b - a, d - c};
}

static SDL_Rect CanvasToWindow(const ScalePlan& p, Rectangle r)
{
    return Outward(p.ox + p.s * r.x, p.oy + p.s * r.y, p.ox + p.s * (r.x + r.width),
                   p.oy + p.s * (r.y + r.height));
}

// The frame can be drawn at the window's scale when the window shows one
// render texture, upright, untinted and evenly scaled, that this frame drew
// from a clear, and no other render texture takes part.
static bool FindScalePlan(const DrawCmd* list, int count, ScalePlan* plan)
{
    memset(plan, 0, sizeof *plan);
    plan->textureIdx = -1;
    ListState st = {};
    unsigned int canvas = 0;                         // the one render texture drawn into
    bool cleanStart = false;
    for (int i = 0; i < count; i++) {
        const DrawCmd& c = list[i];
        StepState(&st, c);
        if (c.op == OP_TARGET || c.op == OP_SCISSOR) continue;
        if (c.op == OP_TEXTURE) {
            TextureSlot* s = FindSlot((unsigned int)c.n[0]);
            if (st.target != 0) return false;
            if (!s || !s->tex) continue;             // drawn as nothing either way
            unsigned int id = (unsigned int)c.n[0];
            if (plan->slot != 0 || id != canvas || !cleanStart || !s->target) return false;
            const Color white = {255, 255, 255, 255};
            if (memcmp(&c.color, &white, sizeof white) != 0 || c.f[10] != 0.0f || c.f[0] != 0.0f ||
                c.f[1] != 0.0f || c.f[2] != (float)s->width || c.f[3] != -(float)s->height)
                return false;
            float sx = c.f[6] / (float)s->width, sy = c.f[7] / (float)s->height;
            if (!(sx > 0.0f && sx <= SCALE_MAX) || fabsf(sx - sy) > 1e-4f * sx) return false;
            plan->slot = id;
            plan->textureIdx = i;
            plan->s = sx;
            plan->ox = c.f[4] - c.f[8];
            plan->oy = c.f[5] - c.f[9];
            SDL_Rect dest = {(int)PixelEdge(plan->ox), (int)PixelEdge(plan->oy), 0, 0};
            dest.w = (int)PixelEdge(plan->ox + c.f[6]) - dest.x;
            dest.h = (int)PixelEdge(plan->oy + c.f[7]) - dest.y;
            plan->dest = Cut(dest, WindowRect());
            continue;
        }
        if (st.target == 0) continue;
        if (canvas == 0) {
            canvas = st.target;
            cleanStart = c.op == OP_CLEAR && !st.clipOn;
            plan->opaqueStart = cleanStart && c.color.a == 255;
        } else if (st.target != canvas) {
            return false;
        }
    }
    return plan->slot != 0;
}

static bool SamePlan(const ScalePlan& a, const ScalePlan& b)
{
    return a.slot == b.slot && a.s == b.s && a.ox == b.ox && a.oy == b.oy &&
           memcmp(&a.dest, &b.dest, sizeof a.dest) == 0;
}

// The window pixels a command may touch, drawn in state `st` of a frame of plan p.
static SDL_Rect CmdArea(const ScalePlan& p, const ListState& st, const DrawCmd& c, const char* text)
{
    const float far = 1e9f;
    Rectangle b;
    switch (c.op) {
    case OP_TARGET:
    case OP_SCISSOR: return SDL_Rect{0, 0, 0, 0};
    case OP_CLEAR: b = Rectangle{-far, -far, 2 * far, 2 * far}; break;
    case OP_ROUNDED_LINES:
        b = Rectangle{c.f[0] - c.f[5], c.f[1] - c.f[5], c.f[2] + 2 * c.f[5], c.f[3] + 2 * c.f[5]};
        break;
    case OP_LINE:
    case OP_TRIANGLE: {
        SDL_FPoint q[4];
        b = Bounds(q, CmdPoints(c, q));
        break;
    }
    case OP_CIRCLE:
    case OP_CIRCLE_LINES:
        b = Rectangle{c.f[0] - c.f[2] - 1, c.f[1] - c.f[2] - 1, 2 * c.f[2] + 2, 2 * c.f[2] + 2};
        break;
    case OP_TEXT: b = TextInkBounds(text + c.n[0], c.n[1], c.n[2], c.n[3]); break;
    case OP_TEXTURE:
        b = c.f[10] != 0.0f ? Rectangle{-far, -far, 2 * far, 2 * far}
                            : Rectangle{c.f[4] - c.f[8], c.f[5] - c.f[9], c.f[6], c.f[7]};
        break;
    default: b = CmdRect(c); break;                 // rectangles, outlines inside them
    }
    b = Rectangle{b.x - 1, b.y - 1, b.width + 2, b.height + 2};
    SDL_Rect area;
    if (st.target == p.slot) {
        area = Cut(CanvasToWindow(p, b), p.dest);
        if (st.clipOn) {
            SDL_Rect clip = st.clip;
            area = Cut(area, CanvasToWindow(p, Rectangle{(float)clip.x, (float)clip.y, (float)clip.w,
                                                         (float)clip.h}));
        }
    } else {
        area = Cut(Outward(b.x, b.y, b.x + b.width, b.y + b.height), WindowRect());
        if (st.clipOn) area = Cut(area, st.clip);
    }
    return area;
}

static bool CmdEqual(const DrawCmd& a, const char* ta, const DrawCmd& b, const char* tb)
{
    if (a.op != OP_TEXT || b.op != OP_TEXT) return memcmp(&a, &b, sizeof a) == 0;
    // Texts are compared by content: their offsets move when an earlier text changes.
    return memcmp(&a.n[1], &b.n[1], sizeof a.n - sizeof a.n[0]) == 0 &&
           memcmp(&a.color, &b.color, sizeof a.color) == 0 && memcmp(a.f, b.f, sizeof a.f) == 0 &&
           strcmp(ta + a.n[0], tb + b.n[0]) == 0;
}

// The window pixels where this frame (list `a`) can differ from the last one
// drawn (list `b`), both of plan p: the commands between their common start
// and their common end, and the common end's commands until both lists are
// in the same target and scissor again.
static SDL_Rect ChangedArea(const ScalePlan& p, const DrawCmd* a, const char* ta, int na,
                            const DrawCmd* b, const char* tb, int nb)
{
    int head = 0;
    while (head < na && head < nb && CmdEqual(a[head], ta, b[head], tb)) head++;
    int tail = 0;
    while (tail < na - head && tail < nb - head &&
           CmdEqual(a[na - 1 - tail], ta, b[nb - 1 - tail], tb))
        tail++;
    ListState sa = {};
    for (int i = 0; i < head; i++) StepState(&sa, a[i]);
    ListState sb = sa;
    SDL_Rect area = {0, 0, 0, 0};
    for (int i = head; i < na - tail; i++) {
        area = Join(area, CmdArea(p, sa, a[i], ta));
        StepState(&sa, a[i]);
    }
    for (int i = head; i < nb - tail; i++) {
        area = Join(area, CmdArea(p, sb, b[i], tb));
        StepState(&sb, b[i]);
    }
    for (int i = na - tail, j = nb - tail; i < na && !StateEqual(sa, sb); i++, j++) {
        area = Join(area, Join(CmdArea(p, sa, a[i], ta), CmdArea(p, sb, b[j], tb)));
        StepState(&sa, a[i]);
        StepState(&sb, b[j]);
    }
    return area;
}

// From here on the window is drawn inside `area` only (the renderer's scissor).
static void ClipTo(SDL_Rect area)
{
    if (targetId == 0 && scissorOn && memcmp(&area, &scissor, sizeof area) == 0) return;
    FlushRects();
    targetId = 0;
    scissorOn = true;
    scissor = area;
    ApplyTargetState();
}

// A clear of the window inside `area`, except the window pixels in `hole`.
static void ClearAround(SDL_Rect area, SDL_Rect hole, Color color)
{
    ClipTo(area);
    hole = Cut(hole, area);
    if (SDL_RectEmpty(&hole)) {
        ClearNow(color);
        return;
    }
    SDL_Renderer* r = PlatformRenderer();
    SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_Rect bands[4] = {
        {area.x, area.y, area.w, hole.y - area.y},
        {area.x, hole.y + hole.h, area.w, area.y + area.h - hole.y - hole.h},
        {area.x, hole.y, hole.x - area.x, hole.h},
        {hole.x + hole.w, hole.y, area.x + area.w - hole.x - hole.w, hole.h},
    };
    for (const SDL_Rect& band : bands)
        if (band.w > 0 && band.h > 0) SDL_RenderFillRect(r, &band);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

// The window's pixels where we can write them: the software renderer's own
// surface, 32-bit 0xAARRGGBB or 0x00RRGGBB.
static SDL_Surface* WindowSurface(SDL_Renderer* r)
{
    SDL_Surface* s = PlatformWindowSurface();
    if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000u ||
        s->format->Gmask != 0xFF00u || s->format->Bmask != 0xFFu ||
        (s->format->Amask != 0 && s->format->Amask != 0xFF000000u) || !SoftwareRenderer(r))
        return nullptr;
    return s;
}

bool DrawPixelTarget(PixelTarget* t)
{
    SDL_Renderer* r = PlatformRenderer();
    SDL_Surface* s = r && targetId == 0 ? WindowSurface(r) : nullptr;
    if (!s) return false;
    FlushRects();
    SDL_RenderFlush(r);
    t->pixels = (Uint32*)s->pixels;
    t->pitch = s->pitch / 4;
    SDL_Rect all = {0, 0, s->w, s->h};
    t->clip = scissorOn ? Cut(scissor, all) : all;
    return true;
}

// One canvas command in window pixels.
static void RenderScaledCmd(const ScalePlan& p, const DrawCmd& c, const char* text)
{
    float s = p.s;
    DrawCmd t = c;
    auto point = [&](int i) {
        t.f[i] = p.ox + s * c.f[i];
        t.f[i + 1] = p.oy + s * c.f[i + 1];
    };
    switch (c.op) {
    case OP_TEXT:
        FlushRects();
        TextRenderScaled(text + c.n[0], c.n[1], c.n[2], c.n[3], c.color, s, p.ox, p.oy);
        return;
    case OP_RECT:
    case OP_RECT_LINES:
    case OP_ROUNDED:
    case OP_ROUNDED_LINES:
        point(0);
        t.f[2] = s * c.f[2];
        t.f[3] = s * c.f[3];
        if (c.op == OP_RECT_LINES) t.f[4] = s * c.f[4];
        if (c.op == OP_ROUNDED_LINES) t.f[5] = s * c.f[5];
        break;
    case OP_LINE:
    case OP_TRIANGLE:
        for (int i = 0; i < (c.op == OP_LINE ? 8 : 6); i += 2) point(i);
        break;
    case OP_CIRCLE:
    case OP_CIRCLE_LINES:
        point(0);
        t.f[2] = s * c.f[2];
        t.f[3] = 0.5f * s;
        break;
    default:
        break;
    }
    RenderCmd(t, text);
}

// The canvas's commands list[from..to) into the window at the window's
// scale, each clipped to its scissor and to `within`.
static void RenderCanvasRange(const ScalePlan& p, const DrawCmd* list, const char* text, int from, int to,
                              SDL_Rect within)
{
    ListState st = {};
    for (int i = 0; i < to; i++) {
        const DrawCmd& c = list[i];
        StepState(&st, c);
        if (i < from || c.op == OP_TARGET || c.op == OP_SCISSOR || st.target != p.slot) continue;
        SDL_Rect clip = within;
        if (st.clipOn)
            clip = Cut(clip, CanvasToWindow(p, Rectangle{(float)st.clip.x, (float)st.clip.y,
                                                         (float)st.clip.w, (float)st.clip.h}));
        if (SDL_RectEmpty(&clip)) continue;
        ClipTo(clip);
        RenderScaledCmd(p, c, text);
    }
    FlushRects();
}

// Copies the rows of `r` between the window's pixels and the kept ones.
static bool VeilPixelsCopy(SDL_Rect r, bool keep)
{
    PixelTarget t;
    ClipTo(r);
    if (!DrawPixelTarget(&t)) return false;
    VeilCache& vc = scaledVeil;
    for (int y = r.y; y < r.y + r.h; y++) {
        Uint32* window = t.pixels + (size_t)y * (size_t)t.pitch + r.x;
        Uint32* kept = vc.pixels + (size_t)y * (size_t)vc.width + r.x;
        memcpy(keep ? kept : window, keep ? window : kept, sizeof(Uint32) * (size_t)r.w);
    }
    return true;
}

// Keeps the window's pixels where the canvas shows, as drawn up to the veil.
static void VeilPixelsTake(const ScalePlan& p, int veil, int textEnd)
{
    VeilCache& vc = scaledVeil;
    vc.valid = false;
    int w = PlatformWindowWidth(), h = PlatformWindowHeight();
    if (!vc.pixels || vc.width != w || vc.height != h) {
        free(vc.pixels);
        vc.pixels = (Uint32*)malloc(sizeof(Uint32) * (size_t)w * (size_t)h);
        vc.width = vc.pixels ? w : 0;
        vc.height = vc.pixels ? h : 0;
    }
    if (!vc.pixels || !VeilPixelsCopy(p.dest, true)) return;
    vc.plan = p;
    vc.list = cmdCur;
    vc.veil = veil;
    vc.textEnd = textEnd;
    vc.valid = true;
}

// The canvas's commands up to the one that shows it, into the window inside
// `area`. Up to the last veil they come from the kept pixels while those hold
// them; a frame drawn over the whole canvas keeps them afresh.
static void ReplayCanvasScaled(const ScalePlan& p, const DrawCmd* list, const char* text, SDL_Rect area)
{
    SDL_Rect base = Cut(p.dest, area);
    if (SDL_RectEmpty(&base)) return;
    VeilCache& vc = scaledVeil;
    int textEnd = 0;
    int veil = FindVeil(list, text, p.textureIdx, &textEnd);
    if (veil >= 0 && VeilCacheMatches(vc, list, text, veil, textEnd) && SamePlan(vc.plan, p) &&
        vc.width == PlatformWindowWidth() && vc.height == PlatformWindowHeight() && VeilPixelsCopy(base, false)) {
        vc.list = cmdCur;
        RenderCanvasRange(p, list, text, veil + 1, p.textureIdx, base);
        return;
    }
    vc.valid = false;
    bool whole = memcmp(&base, &p.dest, sizeof base) == 0;
    if (veil < 0 || !whole) {
        RenderCanvasRange(p, list, text, 0, p.textureIdx, base);
        return;
    }
    RenderCanvasRange(p, list, text, 0, veil + 1, base);
    VeilPixelsTake(p, veil, textEnd);
    RenderCanvasRange(p, list, text, veil + 1, p.textureIdx, base);
}

// This frame into the window at the window's scale, inside `area`: the
// window's own commands as they are, the canvas's scaled where it shows.
static void RenderScaledFrame(const ScalePlan& p, SDL_Rect area)
{
    const DrawCmd* list = cmdLists[cmdCur];
    const char* text = cmdTexts[cmdCur];
    int count = cmdCounts[cmdCur];
    FlushRects();
    ListState st = {};
    // A clear of the whole window waits: where an opaque canvas comes next, it is left out.
    bool clearWaits = false;
    Color clearColor = {0, 0, 0, 0};
    SDL_Rect none = {0, 0, 0, 0};
    for (int i = 0; i < count; i++) {
        const DrawCmd& c = list[i];
        StepState(&st, c);
        if (c.op == OP_TARGET || c.op == OP_SCISSOR || st.target == p.slot) continue;
        if (c.op == OP_CLEAR && !st.clipOn) {
            clearWaits = true;
            clearColor = c.color;
            continue;
        }
        if (clearWaits) ClearAround(area, i == p.textureIdx && p.opaqueStart ? p.dest : none, clearColor);
        clearWaits = false;
        if (i == p.textureIdx) {
            ReplayCanvasScaled(p, list, text, area);
            continue;
        }
        ClipTo(st.clipOn ? Cut(st.clip, area) : area);
        RenderCmd(c, text);
    }
    if (clearWaits) ClearAround(area, none, clearColor);
    FlushRects();
    // The renderer is left in the program's window state; the canvas is stale.
    targetId = 0;
    scissorOn = st.clipOn;
    scissor = st.clip;
    ApplyTargetState();
    cmdReplayed = count;
}

// The render texture the last drawn frame left undrawn, from that frame's
// commands (which start with its clear).
static void RenderStale(void)
{
    unsigned int id = staleSlot;
    staleSlot = 0;
    if (!FindSlot(id)) return;
    FlushRects();
    unsigned int keepTarget = targetId;
    bool keepOn = scissorOn;
    SDL_Rect keepScissor = scissor;
    bool keepClear = windowClearPending;
    windowClearPending = false;
    int last = cmdCur ^ 1;
    ListState st = {};
    for (int i = 0; i < cmdCounts[last]; i++) {
        const DrawCmd& c = cmdLists[last][i];
        StepState(&st, c);
        if (c.op == OP_TARGET || st.target != id) continue;
        if (targetId != id) {
            targetId = id;
            ApplyTargetState();
        }
        RenderCmd(c, cmdTexts[last]);
    }
    FlushRects();
    targetId = keepTarget;
    scissorOn = keepOn;
    scissor = keepScissor;
    ApplyTargetState();
    windowClearPending = keepClear;
}

static void SubmitRender(bool force)
{
    SDL_Renderer* r = PlatformRenderer();
    ScalePlan plan;
    bool scaled = r && !canvasUpscale && !drewEarly && listComplete &&
                  FindScalePlan(cmdLists[cmdCur], cmdCounts[cmdCur], &plan);
    if (staleSlot && !(scaled && plan.slot == staleSlot)) RenderStale();
    SDL_Rect all = WindowRect();
    if (!scaled) {
        ReplayPending();
        lastPlanValid = false;
        presentArea = all;
        return;
    }
    // Only the changed band is drawn again where the window keeps its pixels
    // from one frame to the next (the software renderer's do).
    SDL_Rect area = all;
    int last = cmdCur ^ 1;
    if (!force && !mustRender && lastPlanValid && lastListValid && SamePlan(plan, lastPlan) &&
        lastPlanW == all.w && lastPlanH == all.h && SoftwareRenderer(r))
        area = Cut(ChangedArea(plan, cmdLists[cmdCur], cmdTexts[cmdCur], cmdCounts[cmdCur],
                               cmdLists[last], cmdTexts[last], cmdCounts[last]),
                   all);
    if (!SDL_RectEmpty(&area)) RenderScaledFrame(plan, area);
    cmdReplayed = cmdCounts[cmdCur];
    staleSlot = plan.slot;
    lastPlan = plan;
    lastPlanValid = true;
    lastPlanW = all.w;
    lastPlanH = all.h;
    presentArea = area;
}

// ---- Clear, target, scissor ----------------------------------------------------

void ClearBackground(Color color)
{
    DrawRecord* rec = DrawRecordNew(DRAW_CLEAR, color);
    TextureSlot* s = FindSlot(apiTarget);
    rec->rect = s ? Rectangle{0, 0, (float)s->width, (float)s->height}
                  : Rectangle{0, 0, (float)PlatformWindowWidth(), (float)PlatformWindowHeight()};
    DrawCmd* c = CmdNew(OP_CLEAR);
    c->color = color;
    unsigned int t = apiTarget;
    if (!apiScissorOn) {
        // From here on the target no longer shows an earlier frame's pixels,
        // unless this frame already showed them somewhere else.
        if (textureSampled[t] && !targetCleared[t]) frameSelfContained = false;
        targetCleared[t] = true;
    } else {
        NoteWrite();
    }
}

void BeginTextureMode(RenderTexture2D target)
{
    unsigned int id = target.id ? target.id : target.texture.id;
    if (!FindSlot(id)) {
        TraceLog(LOG_WARNING, "PLATFORM: texture mode on unknown render texture %u", id);
        return;
    }
    apiTarget = id;
    CmdNew(OP_TARGET)->n[0] = (int)id;
}

void EndTextureMode(void)
{
    apiTarget = 0;
    CmdNew(OP_TARGET)->n[0] = 0;
}

void BeginScissorMode(int x, int y, int width, int height)
{
    apiScissorOn = true;
    apiScissor = SDL_Rect{x, y, width > 0 ? width : 0, height > 0 ? height : 0};
    RecordScissor();
}

void EndScissorMode(void)
{
    apiScissorOn = false;
    apiScissor = SDL_Rect{0, 0, 0, 0};
    RecordScissor();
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
    ReplayPending();
    mustRender = true;
    SDL_Texture* tex = CreateTarget(r, width, height, TEXTURE_FILTER_POINT);
    if (!tex) {
        TraceLog(LOG_WARNING, "PLATFORM: render texture failed: %s", SDL_GetError());
        return rt;
    }
    // Start transparent rather than with whatever the driver hands out.
    SDL_SetRenderTarget(r, tex);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    slots[index] = TextureSlot{tex, width, height, TEXTURE_FILTER_POINT, true, true, false};
    ApplyTargetState();

    rt.id = (unsigned int)index + 1;
    rt.texture = Texture{rt.id, width, height, 1, 7};   // 7: raylib's R8G8B8A8
    return rt;
}

void UnloadRenderTexture(RenderTexture2D target)
{
    TextureSlot* s = FindSlot(target.id ? target.id : target.texture.id);
    if (!s) return;
    ReplayPending();
    mustRender = true;
    unsigned int id = (unsigned int)(s - slots) + 1;
    if (apiTarget == id) EndTextureMode();
    if (targetId == id) {
        targetId = 0;
        ApplyTargetState();
    }
    if (s->tex) SDL_DestroyTexture(s->tex);
    memset(s, 0, sizeof *s);
    if (staleSlot == id) staleSlot = 0;
    if (lastPlanValid && lastPlan.slot == id) lastPlanValid = false;
}

void SetTextureFilter(Texture2D texture, int filter)
{
    TextureSlot* s = FindSlot(texture.id);
    if (!s) return;
    ReplayPending();
    mustRender = true;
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

    DrawCmd* c = CmdNew(OP_TEXTURE);
    c->n[0] = (int)texture.id;
    c->color = tint;
    const float f[11] = {source.x, source.y, source.width, source.height, dest.x, dest.y,
                         dest.width, dest.height, origin.x, origin.y, rotation};
    memcpy(c->f, f, sizeof f);
    unsigned int id = FindSlot(texture.id) ? texture.id : 0;
    if (id != 0) {
        if (id == apiTarget) frameSelfContained = false;   // reads what it draws
        textureSampled[id] = true;
    }
    NoteWrite();
}

// A render texture's pixels (or, with id 0, the window's). `pending`: the
// frame being recorded is drawn first; without it the window reads as last
// presented, and the frame is left to EndDrawing whole.
static bool ReadBack(RenderTexture2D target, bool pending, unsigned char** pixels, int* w, int* h)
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
    if (pending) ReplayPending();
    FlushRects();
    if (target.id != 0 && target.id == staleSlot) RenderStale();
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

static bool CopyPixels(RenderTexture2D target, bool pending, unsigned char* rgba, int capacity,
                       int* width, int* height)
{
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (!ReadBack(target, pending, &pixels, &w, &h)) return false;
    bool fits = rgba && (long long)w * h * 4 <= (long long)capacity;
    if (fits) memcpy(rgba, pixels, (size_t)w * h * 4);
    free(pixels);
    if (width) *width = w;
    if (height) *height = h;
    return fits;
}

static bool SavePixels(RenderTexture2D target, bool pending, const char* path)
{
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    if (!path || !ReadBack(target, pending, &pixels, &w, &h)) return false;
    bool ok = WritePNG(path, pixels, w, h);
    free(pixels);
    return ok;
}

bool HeadlessReadPixels(RenderTexture2D target, unsigned char* rgba, int capacity, int* width,
                        int* height)
{
    return CopyPixels(target, true, rgba, capacity, width, height);
}

bool HeadlessSavePNG(RenderTexture2D target, const char* path) { return SavePixels(target, true, path); }

bool ReadWindowPixels(unsigned char* rgba, int capacity, int* width, int* height)
{
    return CopyPixels(RenderTexture2D{}, false, rgba, capacity, width, height);
}

bool SaveWindowPNG(const char* path) { return SavePixels(RenderTexture2D{}, false, path); }

// ---- Text ---------------------------------------------------------------------

void DrawQueueText(const char* text, int length, int x, int y, int fontSize, Color color)
{
    NoteWrite();
    if (length + 1 > CMD_TEXT_MAX) {
        // Too long to keep: drawn now, and the frame is drawn in full.
        ReplayPending();
        drewEarly = true;
        TextRender(text, x, y, fontSize, color);
        return;
    }
    MakeRoom(length + 1);
    DrawCmd* c = CmdNew(OP_TEXT);
    char* dst = cmdTexts[cmdCur] + cmdTextLens[cmdCur];
    memcpy(dst, text, (size_t)length);
    dst[length] = '\0';
    c->n[0] = cmdTextLens[cmdCur];
    c->n[1] = x;
    c->n[2] = y;
    c->n[3] = fontSize;
    c->color = color;
    cmdTextLens[cmdCur] += length + 1;
}

// ---- Shapes -------------------------------------------------------------------

static DrawCmd* ShapeCmd(int op, Color color)
{
    NoteWrite();
    DrawCmd* c = CmdNew(op);
    c->color = color;
    return c;
}

static void SetRect(DrawCmd* c, Rectangle rec)
{
    c->f[0] = rec.x;
    c->f[1] = rec.y;
    c->f[2] = rec.width;
    c->f[3] = rec.height;
}

void DrawRectangleRec(Rectangle rec, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_RECT, color);
    r->rect = rec;
    if (rec.width <= 0 || rec.height <= 0) return;
    SetRect(ShapeCmd(OP_RECT, color), rec);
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

void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_RECT_LINES, color);
    r->rect = rec;
    r->thick = lineThick;
    if (lineThick <= 0 || rec.width <= 0 || rec.height <= 0) return;
    DrawCmd* c = ShapeCmd(OP_RECT_LINES, color);
    SetRect(c, rec);
    c->f[4] = lineThick;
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
    DrawCmd* c = ShapeCmd(OP_ROUNDED, color);
    SetRect(c, rec);
    c->f[4] = roundness;
    c->n[0] = segments;
}

void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick,
                                 Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_ROUNDED_LINES, color);
    r->rect = rec;
    r->roundness = roundness;
    r->thick = lineThick;
    if (lineThick <= 0 || rec.width < 0 || rec.height < 0) return;
    DrawCmd* c = ShapeCmd(OP_ROUNDED_LINES, color);
    SetRect(c, rec);
    c->f[4] = roundness;
    c->f[5] = lineThick;
    c->n[0] = segments;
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
    DrawCmd* c = ShapeCmd(OP_LINE, color);
    for (int i = 0; i < 4; i++) {
        c->f[2 * i] = q[i].x;
        c->f[2 * i + 1] = q[i].y;
    }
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

static void CircleRecord(int op, Vector2 c, float radius, Color color)
{
    DrawRecord* r = DrawRecordNew(DRAW_CIRCLE, color);
    r->a = c;
    r->thick = radius;
    r->rect = Rectangle{c.x - radius, c.y - radius, 2 * radius, 2 * radius};
    if (radius <= 0) return;
    DrawCmd* cmd = ShapeCmd(op, color);
    cmd->f[0] = c.x;
    cmd->f[1] = c.y;
    cmd->f[2] = radius;
}

void DrawCircleV(Vector2 center, float radius, Color color)
{
    CircleRecord(OP_CIRCLE, center, radius, color);
}

void DrawCircle(int centerX, int centerY, float radius, Color color)
{
    DrawCircleV(Vector2{(float)centerX, (float)centerY}, radius, color);
}

void DrawCircleLines(int centerX, int centerY, float radius, Color color)
{
    CircleRecord(OP_CIRCLE_LINES, Vector2{(float)centerX, (float)centerY}, radius, color);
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
    DrawCmd* c = ShapeCmd(OP_TRIANGLE, color);
    for (int i = 0; i < 3; i++) {
        c->f[2 * i] = p[i].x;
        c->f[2 * i + 1] = p[i].y;
    }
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
