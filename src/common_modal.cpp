// Modal gate and frame: one look described by data, the opening frame's lock.
#include "common.h"

void ModalOpen(Modal* m)
{
    m->open = true;
    // Holds until the next ModalBegin, which passes it to the lock once and clears it.
    m->fresh = true;
    m->grow = 0.0f;
    AnimateUntil(GetTime());                         // the frame after the opening one starts the grow-in
    FocusReset();
}

// Touches no lock, so a modal closed between ModalBegin and ModalEnd still needs its ModalEnd.
void ModalClose(Modal* m)
{
    m->open = false;
    m->fresh = false;
    FocusReset();
}

// Smoothstep: 0, 0.5 and 1 map to themselves, with zero slope at both ends; 0.25 gives 0.156.
float ModalEase(float p) { return (3.0f - 2.0f * p) * p * p; }

// True means the lock was pushed and the caller must draw the body and call ModalEnd; after false,
// ModalEnd would pop a lock this modal never pushed.
bool ModalBegin(Modal* m, const ModalStyle* st, Rectangle panel, const char* title, float dt, bool* closeClicked)
{
    if (closeClicked) *closeClicked = false;
    if (!m->open) return false;
    bool fresh = m->fresh;
    m->fresh = false;
    if (st->veil.a > 0) DrawRectangle(0, 0, 900, 600, st->veil);

    Rectangle p = panel;
    bool grown = true;
    if (st->growRate > 0.0f) {
        // Progress is linear and only the size is eased: a rate of 5 with dt 0.02 adds 0.1 a
        // frame, ten frames in all.
        m->grow = ClampF(m->grow + st->growRate * dt, 0.0f, 1.0f);
        if (m->grow < 1.0f) AnimateUntil(GetTime());
        float s = ModalEase(m->grow);
        p.width = panel.width * s;
        p.height = panel.height * s;
        p.x = panel.x + (panel.width - p.width) / 2.0f;
        p.y = panel.y + (panel.height - p.height) / 2.0f;
        if (p.width < 10.0f || p.height < 10.0f) return false;
        // Contents appear at 80% of full size, when grow is about 0.71, and move with p until it
        // reaches panel.
        grown = s >= 0.8f;
    }
    DrawRectangleRounded(p, st->roundness, st->segments, st->fill);
    DrawRectangleRoundedLinesEx(p, st->roundness, st->segments, st->borderThick, st->border);
    if (!grown) return false;

    UiPushLock(fresh);  // the click that opened the modal is not the modal's
    if (st->stripHeight > 0.0f) {
        Rectangle strip = {p.x, p.y, p.width, st->stripHeight};
        if (st->stripRoundness > 0.0f) DrawRectangleRounded(strip, st->stripRoundness, st->stripSegments, st->strip);
        else DrawRectangleRec(strip, st->strip);
    }
    if (title) DrawText(title, (int)p.x + st->titleDx, (int)p.y + st->titleDy, st->titleSize, st->titleColor);
    if (st->dividerDy > 0) {
        int y = (int)p.y + st->dividerDy;
        DrawLine((int)p.x + st->dividerInset, y, (int)(p.x + p.width) - st->dividerInset, y, C_BORDER);
    }
    if (st->closeBox.width > 0.0f && st->closeStyle) {
        Rectangle r = {p.x + st->closeBox.x, p.y + st->closeBox.y, st->closeBox.width, st->closeBox.height};
        bool hit = CloseBox(r, st->closeStyle);
        if (closeClicked) *closeClicked = hit;
    }
    return true;
}

void ModalEnd(void) { UiPopLock(); }
