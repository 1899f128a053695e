// Scroll area (wheel, clamp, clip, visible rows, thumb) and the name grid on it.
#include <math.h>
#include <string.h>
#include "common.h"
#include "common_internal.h"

// Largest useful offset; 0 when the content fits, which pins the list to the top.
float ScrollMax(Rectangle view, float contentHeight) { return fmaxf(0.0f, contentHeight - view.height); }

// view decides where the wheel works and how far the list scrolls, while clip limits drawing and
// hovering. Must be paired with ScrollEnd.
void ScrollBeginClip(ScrollArea* s, Rectangle view, Rectangle clip, float contentHeight, float wheelStep)
{
    // Tested before this area's own clip is pushed, so an enclosing scroll area can still mask the
    // wheel.
    if (UiHover(view)) {
        float wheel = UiWheel();
        if (wheel != 0.0f) s->offset -= wheel * wheelStep;
    }
    // Clamped in each frame, not only after a wheel move, so a list that has shrunk pulls its
    // offset back into range.
    s->offset = ClampF(s->offset, 0.0f, ScrollMax(view, contentHeight));
    BeginScissorMode((int)clip.x, (int)clip.y, (int)clip.width, (int)clip.height);
    UiPushClip(clip);
}

void ScrollBegin(ScrollArea* s, Rectangle view, float contentHeight, float wheelStep)
{
    ScrollBeginClip(s, view, view, contentHeight, wheelStep);
}

void ScrollEnd(void)
{
    UiPopClip();
    Rectangle outer;
    // Scissor modes do not nest in raylib, so after the pop the enclosing area's rectangle has to
    // be set again.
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

void FitText(char* out, size_t cap, const char* text, int maxChars, int maxWidth, int size)
{
    // Without room for the terminator nothing can be written, and cap - 1 below would wrap. A
    // negative maxChars means no character limit.
    if (cap == 0) return;
    size_t n = strlen(text);
    if (maxChars >= 0 && n > (size_t)maxChars) n = (size_t)maxChars;
    if (n > cap - 1) n = cap - 1;
    memcpy(out, text, n);
    out[n] = '\0';
    while (n > 0 && MeasureText(out, size) > maxWidth) out[--n] = '\0';
}

int NameGrid(ScrollArea* s, Rectangle view, Rectangle clip, int firstRowY, const NameGridStyle* st, int count,
             NameAt nameAt, NameSelected selected, const void* ctx)
{
    int cols = st->cols > 0 ? st->cols : 1;
    // Rounds up so that a part-filled last row counts: 7 names in 3 columns make 3 rows.
    int rows = (count + cols - 1) / cols;
    ScrollBeginClip(s, view, clip, (float)(rows * st->rowPitch), (float)st->rowPitch);
    int clicked = -1;
    for (int k = 0; k < count; k++) {
        float y = (float)(firstRowY + st->rowPitch * (k / cols)) - s->offset;
        // Only the cell's top edge is compared, so the style's limits must allow for rows that are
        // partly in view.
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
        // Hover already respects the lock and the clip, so a cell cut off by the clip cannot be
        // clicked outside it. The result stays -1 without a click.
        if (hov && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) clicked = k;
    }
    ScrollEnd();
    return clicked;
}
