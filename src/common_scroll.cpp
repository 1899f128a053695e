// Scroll area (wheel, clamp, clip, visible rows, thumb) and the name grid on it.
#include <math.h>
#include <string.h>
#include "common.h"
#include "common_internal.h"

constexpr int SCROLL_DEPTH = 8;
struct OpenArea { ScrollArea* area; float max, show; };
static OpenArea scrollStack[SCROLL_DEPTH];           // the areas being drawn, innermost last
static int scrollDepth = 0;

void ScrollResetStack(void) { scrollDepth = 0; }

const ScrollArea* UiCurrentScroll(void)
{
    return scrollDepth > 0 && scrollDepth <= SCROLL_DEPTH ? scrollStack[scrollDepth - 1].area : nullptr;
}

// Applied when the area ends, so that every row of a frame is placed at one offset.
void UiScrollShow(Rectangle r)
{
    Rectangle clip;
    if (scrollDepth == 0 || scrollDepth > SCROLL_DEPTH || !UiCurrentClip(&clip)) return;
    OpenArea* a = &scrollStack[scrollDepth - 1];
    // A row's height of room on either side where the view has it, so the row
    // after it is drawn too and the arrows can reach it.
    float room = clip.height >= 3.0f * r.height ? r.height : 0.0f;
    float top = r.y - room, bottom = r.y + r.height + room;
    if (r.height > clip.height || top < clip.y) a->show = -ceilf(clip.y - top);
    else if (bottom > clip.y + clip.height) a->show = ceilf(bottom - (clip.y + clip.height));
}

// Largest useful offset; 0 when the content fits, which pins the list to the top.
float ScrollMax(Rectangle view, float contentHeight) { return fmaxf(0.0f, contentHeight - view.height); }

void ScrollBeginClip(ScrollArea* s, Rectangle view, Rectangle clip, float contentHeight, float wheelStep)
{
    if (UiHover(view)) {
        float wheel = UiWheel();
        if (wheel != 0.0f) s->offset -= wheel * wheelStep;
    }
    s->offset = ClampF(s->offset, 0.0f, ScrollMax(view, contentHeight));
    BeginScissorMode((int)clip.x, (int)clip.y, (int)clip.width, (int)clip.height);
    UiPushClip(clip);
    if (scrollDepth < SCROLL_DEPTH) scrollStack[scrollDepth] = OpenArea{s, ScrollMax(view, contentHeight), 0.0f};
    scrollDepth++;
}

void ScrollBegin(ScrollArea* s, Rectangle view, float contentHeight, float wheelStep)
{
    ScrollBeginClip(s, view, view, contentHeight, wheelStep);
}

void ScrollEnd(void)
{
    if (scrollDepth > 0 && --scrollDepth < SCROLL_DEPTH) {
        OpenArea* a = &scrollStack[scrollDepth];
        if (a->show != 0.0f) a->area->offset = ClampF(a->area->offset + a->show, 0.0f, a->max);
    }
    UiPopClip();
    Rectangle outer;
    if (UiCurrentClip(&outer)) BeginScissorMode((int)outer.x, (int)outer.y, (int)outer.width, (int)outer.height);
    else EndScissorMode();
}

bool ScrollRowVisible(float top, float height) { return UiClipVisible(top, height); }

// Moves the offset by the least amount that shows the row: with offset 0 and height 100, a row
// from 120 to 150 gives offset 50. The range is clamped by the next ScrollBeginClip.
void ScrollShow(ScrollArea* s, float top, float bottom, float viewHeight)
{
    if (top < s->offset) s->offset = top;
    else if (bottom > s->offset + viewHeight) s->offset = bottom - viewHeight;
}

void ScrollThumb(Rectangle view, float offset, float contentHeight, Color color)
{
    float max = ScrollMax(view, contentHeight);
    if (max <= 0.0f) return;
    // The thumb's share of the track equals the view's share of the content, but is at least 20
    // pixels. View 200 and content 1000 give 40; offset 400 of 800 then puts it 80 down.
    float h = fmaxf(20.0f, view.height * view.height / contentHeight);
    float y = view.y + (view.height - h) * (offset / max);
    DrawRectangleRounded(Rectangle{view.x + view.width - 5.0f, y, 3.0f, h}, 0.5f, 4, color);
}

// ---- Name grid ----

static int gridCursor = 0;                           // the focused grid's cell

// Bytes of the character at p: a lead byte and its continuation bytes, at
// least what the platform takes as one character, so a cut never splits one.
static int CharBytes(const char* p)
{
    unsigned char c = (unsigned char)p[0];
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    for (int i = 1; i < len; i++) {
        if (((unsigned char)p[i] & 0xC0) != 0x80) return i;
    }
    return len;
}

// One pass over the characters: MeasureText is the sum of the advances of a
// line's characters (the widest line for several), so a prefix's width grows
// as it goes and never has to be measured again.
static void Fit(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size, bool dots)
{
    if (cap == 0) return;
    if (!text) text = "";
    size_t limit = strlen(text);
    bool cut = false;
    if (maxChars >= 0 && limit > (size_t)maxChars) {
        limit = (size_t)maxChars;
        cut = true;
    }
    if (limit > cap - 1) {
        limit = cap - 1;
        cut = true;
    }
    const int dotsWidth = dots ? MeasureText("...", size) : 0;
    const bool dotsFit = dots && dotsWidth <= maxWidth && limit >= 3;
    size_t plain = 0, dotted = 0;                    // longest prefixes that fit without and with "..."
    int widest = 0, line = 0;
    for (size_t i = 0; i < limit;) {
        int len = CharBytes(text + i);
        if (i + (size_t)len > limit) {               // a character cut by the limit goes whole
            cut = true;
            break;
        }
        char one[5];
        memcpy(one, text + i, (size_t)len);
        one[len] = '\0';
        if (one[0] == '\n') {
            if (line > widest) widest = line;
            line = 0;
        } else {
            line += MeasureText(one, size);
        }
        int width = line > widest ? line : widest;
        if (width > maxWidth) {
            cut = true;
            break;
        }
        i += (size_t)len;
        plain = i;
        if (dotsFit && (line + dotsWidth > widest ? line + dotsWidth : widest) <= maxWidth && i + 3 <= limit)
            dotted = i;
    }
    if (!cut || !dotsFit) {
        memcpy(out, text, plain);
        out[plain] = '\0';
        return;
    }
    while (dotted > 0 && (text[dotted - 1] == ' ' || text[dotted - 1] == '\t')) dotted--;
    memcpy(out, text, dotted);
    memcpy(out + dotted, "...", 4);
}

void FitText(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size)
{
    Fit(out, cap, text, maxChars, maxWidth, size, false);
}

void FitTextDots(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size)
{
    Fit(out, cap, text, maxChars, maxWidth, size, true);
}

int NameGrid(ScrollArea* s, Rectangle view, Rectangle clip, int firstRowY, const NameGridStyle* st, int count,
             NameAt nameAt, NameSelected selected, const void* ctx)
{
    int cols = st->cols > 0 ? st->cols : 1;
    int rows = (count + cols - 1) / cols;
    // The grid is one focus stop; the arrows move a cursor over its cells.
    bool focused = count > 0 && FocusStop(clip);
    ScrollBeginClip(s, view, clip, (float)(rows * st->rowPitch), (float)st->rowPitch);
    int clicked = -1;
    if (focused) {
        static int cursorOwner = -1;
        if (cursorOwner != FocusIndex() || gridCursor >= count) gridCursor = 0;
        cursorOwner = FocusIndex();
        int move = 0;
        if (UiKeyPressed(KEY_LEFT)) move = -1;
        if (UiKeyPressed(KEY_RIGHT)) move = 1;
        if (UiKeyPressed(KEY_UP)) move = -cols;
        if (UiKeyPressed(KEY_DOWN)) move = cols;
        gridCursor = ClampInt(gridCursor + move, 0, count - 1);
        float top = (float)(firstRowY + st->rowPitch * (gridCursor / cols)) - s->offset;
        Rectangle cell = {(float)(st->x0 + st->colPitch * (gridCursor % cols)), top, st->cellW, st->cellH};
        UiScrollShow(cell);
        FocusOwnArrows(cell);
        if (FocusPressed()) clicked = gridCursor;
    }
    for (int k = 0; k < count; k++) {
        float y = (float)(firstRowY + st->rowPitch * (k / cols)) - s->offset;
        if (y < st->visTop || y > st->visBottom) continue;
        Rectangle cell = {(float)(st->x0 + st->colPitch * (k % cols)), y, st->cellW, st->cellH};
        bool sel = selected && selected(k, ctx);
        bool hov = UiHover(cell);
        Color fill = sel ? st->selFill : (hov ? st->hoverFill : st->fill);
        Color border = sel ? st->selBorder : (hov ? st->hoverBorder : st->border);
        DrawRectangleRounded(cell, st->roundness, st->segments, fill);
        DrawRectangleRoundedLinesEx(cell, st->roundness, st->segments, 1.0f, border);
        char label[128];
        FitText(label, sizeof label, nameAt(k, ctx), st->labelChars, st->labelWidth, st->labelSize);
        DrawText(label, (int)cell.x + st->labelDx, (int)cell.y + st->labelDy, st->labelSize,
                 sel ? st->selText : st->text);
        if (hov && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) clicked = k;
    }
    ScrollEnd();
    return clicked;
}
