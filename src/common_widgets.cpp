// Input lock, palette-based widgets, close box, confirm step and the toast.
//
// Button timing: a button is hovered while the mouse lies inside its rectangle
// (and inside the scroll area being drawn, with input unlocked); it reports true
// only in the frame in which the left button goes down over it, or in which Enter
// or Space goes down while it has keyboard focus. Holding the button, or pressing
// outside and moving in, reports nothing.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "common_internal.h"

// Indexed by tab number, so the order must match TabIndex.
const char* const tab_names[TAB_COUNT] = {
    "Stats", "Attributes", "Skills", "Classes", "Quests",
    "Guild", "Abilities", "Gear", "Enhancements", "Register"};

// ---- Input lock ----

constexpr int LOCK_DEPTH = 16;
// Pushes beyond this depth are counted but not stored.
constexpr int CLIP_DEPTH = 8;
static bool lockStack[LOCK_DEPTH];
static int lockDepth = 0;                            // may pass LOCK_DEPTH; deeper pushes lock
static int lockCount = 0;                            // locking entries on the stack
static Rectangle clipStack[CLIP_DEPTH];
static int clipDepth = 0;

// Locks add up: pushing false inside a locking entry does not unlock, as input is free only when
// lockCount is 0. Each push needs one pop.
void UiPushLock(bool lock)
{
    if (lockDepth < LOCK_DEPTH) lockStack[lockDepth] = lock;
    else lock = true;  // too deep to remember: stay on the safe side
    lockDepth++;
    if (lock) lockCount++;
}

void UiPopLock(void)
{
    if (lockDepth == 0) return;
    lockDepth--;
    // Entries too deep to be stored were counted as locking, so they must be uncounted the same
    // way or lockCount would drift. A pop on an empty stack does nothing.
    bool lock = lockDepth < LOCK_DEPTH ? lockStack[lockDepth] : true;
    if (lock) lockCount--;
}

bool UiLocked(void) { return lockCount > 0; }

void UiResetLock(void)
{
    lockDepth = 0;
    lockCount = 0;
    clipDepth = 0;
    FieldsFrameStart();
    ScrollResetStack();
}

// Rectangles are not intersected with the one below; the top entry alone decides hovering and
// visibility.
void UiPushClip(Rectangle clip)
{
    if (clipDepth < CLIP_DEPTH) clipStack[clipDepth] = clip;
    clipDepth++;
}

void UiPopClip(void)
{
    if (clipDepth > 0) clipDepth--;
}

static const Rectangle* CurrentClip(void)
{
    if (clipDepth == 0) return nullptr;
    // With more pushes than slots the last stored rectangle stays in force until the depth comes
    // back down: at depth 10 this is still entry 7.
    return &clipStack[(clipDepth < CLIP_DEPTH ? clipDepth : CLIP_DEPTH) - 1];
}

bool UiCurrentClip(Rectangle* out)
{
    const Rectangle* c = CurrentClip();
    if (c) *out = *c;
    return c != nullptr;
}

// Compares vertically only, and strictly: a row that merely touches the clip's edge is not
// visible. Without a clip everything is.
bool UiClipVisible(float top, float height)
{
    const Rectangle* c = CurrentClip();
    return !c || (top + height > c->y && top < c->y + c->height);
}

// The common gate for the widgets: under a lock they are still drawn but neither light up nor
// report clicks. The mouse must be inside both the rectangle and the current clip.
bool UiHover(Rectangle r)
{
    if (UiLocked()) return false;
    Vector2 m = GetMousePosition();
    if (!CheckCollisionPointRec(m, r)) return false;
    const Rectangle* c = CurrentClip();
    return !c || CheckCollisionPointRec(m, *c);
}

// A control's activation: a click on it, or Enter / Space while it has keyboard focus.
bool UiClicked(Rectangle r)
{
    bool focused = FocusStop(r);
    return (UiHover(r) && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) || (focused && FocusPressed());
}
bool UiMousePressed(void) { return !UiLocked() && IsMouseButtonPressed(MOUSE_BUTTON_LEFT); }
bool UiMouseDown(void) { return !UiLocked() && IsMouseButtonDown(MOUSE_BUTTON_LEFT); }
float UiWheel(void) { return UiLocked() ? 0.0f : GetMouseWheelMove(); }
bool UiKeyPressed(int key) { return !UiLocked() && IsKeyPressed(key); }
bool UiKeyDown(int key) { return !UiLocked() && IsKeyDown(key); }
int UiCharPressed(void) { return UiLocked() ? 0 : GetCharPressed(); }
bool UiShiftDown(void) { return UiKeyDown(KEY_LEFT_SHIFT) || UiKeyDown(KEY_RIGHT_SHIFT); }
bool UiCtrlDown(void) { return UiKeyDown(KEY_LEFT_CONTROL) || UiKeyDown(KEY_RIGHT_CONTROL); }

// ---- Widgets ----

static unsigned char ScaleChannel(unsigned char v, float f)
{
    float x = v * f;
    // Clamped before the cast, because converting an out-of-range float is undefined: 200 * 1.28
    // is 256 and becomes 255.
    if (x > 255.0f) x = 255.0f;
    if (x < 0.0f) x = 0.0f;
    return (unsigned char)x;
}

// A factor below 1 darkens. Alpha is kept, so translucent colours stay as translucent as they
// were.
Color Brighten(Color c, float f)
{
    return Color{ScaleChannel(c.r, f), ScaleChannel(c.g, f), ScaleChannel(c.b, f), c.a};
}

void Panel(Rectangle rect, Color fill, Color border)
{
    DrawRectangleRounded(rect, 0.06f, 8, fill);
    DrawRectangleRoundedLinesEx(rect, 0.06f, 8, 1.5f, border);
}

static void Pill(int x, int y, const char* text, int size, int height, Color bg, Color fg)
{
    // The pill grows with its text, with 8 pixels of padding on either side.
    int w = MeasureText(text, size);
    DrawRectangleRounded(Rectangle{(float)x, (float)y, (float)(w + 16), (float)height}, 0.5f, 8, bg);
    DrawText(text, x + 8, y + 4, size, fg);
}

void Badge(int x, int y, const char* text, Color bg, Color fg) { Pill(x, y, text, 12, 20, bg, fg); }
void ClsBadge(int x, int y, const char* text, Color bg, Color fg) { Pill(x, y, text, 13, 22, bg, fg); }

// Shared by Btn and SmallBtn: state, fill by state, caption centred.
static bool ButtonImpl(Rectangle rect, const char* text, Color color, Color textColor,
                       float roundness, int size, bool darkenWhenHeld)
{
    bool hovered = UiHover(rect);
    bool focused = FocusStop(rect);
    Color fill = color;
    if (hovered)
        fill = (darkenWhenHeld && IsMouseButtonDown(MOUSE_BUTTON_LEFT)) ? Brighten(color, 0.78f)
                                                                        : Brighten(color, 1.28f);
    DrawRectangleRounded(rect, roundness, 8, fill);
    int tw = MeasureText(text, size);
    int tx = (int)(rect.x + (rect.width - (float)tw) / 2.0f);
    int ty = (int)(rect.y + (rect.height - (float)size) / 2.0f);
    DrawText(text, tx, ty, size, textColor);
    return (hovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) || (focused && FocusPressed());
}

bool Btn(Rectangle rect, const char* text, Color color, Color textColor)
{
    return ButtonImpl(rect, text, color, textColor, 0.18f, 16, true);
}

bool SmallBtn(Rectangle rect, const char* text, Color color, Color textColor)
{
    return ButtonImpl(rect, text, color, textColor, 0.2f, 13, false);
}

void ProgBar(Rectangle rect, float fraction, Color color)
{
    DrawRectangleRounded(rect, 0.5f, 8, C_PANEL3);
    // An empty or negative fraction leaves just the track; one above 1 is cut to the full width
    // below.
    if (fraction > 0.001f) {
        Rectangle fill = rect;
        fill.width = fminf(fraction, 1.0f) * rect.width;
        DrawRectangleRounded(fill, 0.5f, 8, color);
    }
}

void HDivider(int x, int y, int width)
{
    DrawLineEx(Vector2{(float)x, (float)y}, Vector2{(float)(x + width), (float)y}, 1.0f, C_BORDER);
}

void DrawXMark(Rectangle r, float thickness, Color color)
{
    float m = 0.28f * r.width;  // the width sets the margin on both axes
    DrawLineEx(Vector2{r.x + m, r.y + m}, Vector2{r.x + r.width - m, r.y + r.height - m}, thickness, color);
    DrawLineEx(Vector2{r.x + m, r.y + r.height - m}, Vector2{r.x + r.width - m, r.y + m}, thickness, color);
}

void PageTitle(int x, int y, const char* title)
{
    DrawText(title, x, y, 22, C_GOLD_L);
    HDivider(x, y + 28, 640);
}

Color SignColor(int value)
{
    if (value > 0) return C_GREEN_L;
    if (value < 0) return C_RED_L;
    return C_MUTED;
}

const CloseBoxStyle CLOSE_BOX_PICKER = {0.3f, 4, C_PANEL2, Color{60, 20, 20, 255}, 2.0f, C_RED};
// Differs from the picker style only in its thinner mark.
const CloseBoxStyle CLOSE_BOX_ROW = {0.3f, 4, C_PANEL2, Color{60, 20, 20, 255}, 1.5f, C_RED};

bool CloseBox(Rectangle r, const CloseBoxStyle* st)
{
    bool hovered = UiHover(r);
    bool focused = FocusStop(r);
    DrawRectangleRounded(r, st->roundness, st->segments, hovered ? st->hoverFill : st->fill);
    DrawXMark(r, st->thick, st->mark);
    return (hovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) || (focused && FocusPressed());
}

// ---- Confirm step ----

void ConfirmArm(ConfirmStep* c, int index) { c->armed = index; }
void ConfirmClear(ConfirmStep* c) { c->armed = -1; }
// -1 means nothing is armed, so a negative index has to be refused or it would match the cleared
// state.
bool ConfirmArmed(const ConfirmStep* c, int index) { return index >= 0 && c->armed == index; }

ConfirmAnswer ConfirmButtons(ConfirmStep* c, Rectangle yes, const char* yesText, Color yesColor,
                             Rectangle no, const char* noText, Color noColor, Color textColor, bool small)
{
    // Both buttons run before either answer is looked at, so both are drawn in the frame of a
    // click. No is checked first and wins if the two rectangles overlap.
    bool n = small ? SmallBtn(no, noText, noColor, textColor) : Btn(no, noText, noColor, textColor);
    bool y = small ? SmallBtn(yes, yesText, yesColor, textColor) : Btn(yes, yesText, yesColor, textColor);
    if (n) {
        ConfirmClear(c);
        return CONFIRM_NO;
    }
    if (y) {
        ConfirmClear(c);
        return CONFIRM_YES;
    }
    return CONFIRM_NONE;
}

// ---- Toast ----

struct Toast {
    char msg[NOTIF_CAP];
    bool error;
};
static Toast shown;                                  // on screen while notifTimer > 0
static float notifTimer = 0.0f;                      // its time left
static float notifLife = NOTIF_SECONDS;              // its whole time
static Toast waiting[NOTIF_QUEUE];                   // oldest first
static int waitingCount = 0;
static char lastPosted[NOTIF_CAP];

constexpr float NOTIF_SLIDE = 0.3f;
constexpr float NOTIF_FADE = 0.4f;

static float LifeOf(const Toast* t) { return t->error ? NOTIF_ERROR_SECONDS : NOTIF_SECONDS; }

static void Start(const Toast* t)
{
    if (t != &shown) shown = *t;
    notifLife = LifeOf(&shown);
    notifTimer = notifLife;
}

static void DropWaiting(int k)
{
    for (int i = k; i + 1 < waitingCount; i++) waiting[i] = waiting[i + 1];
    waitingCount--;
}

void ShowNotif(const char* text)
{
    Toast t;
    safe_strncpy(t.msg, text ? text : "", sizeof t.msg);
    t.error = strncmp(t.msg, "ERROR", 5) == 0;
    safe_strncpy(lastPosted, t.msg, sizeof lastPosted);
    AnimateUntil(GetTime());                         // a frame follows, also for a post after this frame's toast
    if (notifTimer <= 0.0f && waitingCount == 0) {
        Start(&t);
        return;
    }
    if (notifTimer > 0.0f && strcmp(shown.msg, t.msg) == 0) {
        Start(&shown);                               // the same news again: seen afresh
        return;
    }
    for (int i = 0; i < waitingCount; i++) {
        if (strcmp(waiting[i].msg, t.msg) == 0) return;   // it is shown in its turn
    }
    if (waitingCount == NOTIF_QUEUE) {
        // Full: the oldest waiting confirmation makes room; an error only ever
        // gives way to a later error.
        int drop = -1;
        for (int i = 0; i < waitingCount && drop < 0; i++) {
            if (!waiting[i].error) drop = i;
        }
        if (drop < 0 && t.error) drop = 0;
        if (drop < 0) return;
        DropWaiting(drop);
    }
    waiting[waitingCount++] = t;
}

const char* NotifMessage(void) { return lastPosted; }
const char* NotifShown(void) { return notifTimer > 0.0f ? shown.msg : ""; }
int NotifWaiting(void) { return waitingCount; }
float NotifTimer(void) { return notifTimer; }

void DrawNotifToast(float dt)
{
    if (notifTimer <= 0.0f) {
        if (waitingCount == 0) return;
        Start(&waiting[0]);
        DropWaiting(0);
    }
    // Timed by frames: every frame while one is up or waits, up to the one after it ends.
    AnimateUntil(GetTime());
    float t = notifTimer - dt;
    // A toast waits: the one on screen fades out once it has been up long
    // enough to be read, unless it is an error and the next one is not.
    if (waitingCount > 0 && (!shown.error || waiting[0].error) && notifLife - t >= NOTIF_MIN_SECONDS &&
        t > NOTIF_FADE)
        t = NOTIF_FADE;
    notifTimer = t;
    float s = 1.0f, a = 1.0f;
    if (t > notifLife - NOTIF_SLIDE) {
        s = fmaxf(0.0f, (notifLife - t) / NOTIF_SLIDE);
    } else if (t <= NOTIF_FADE) {
        a = fmaxf(t, 0.0f) / NOTIF_FADE;
    }
    int w = MeasureText(shown.msg, 14);
    int y = (int)(558.0f - 44.0f * s);
    Rectangle box = {(float)(886 - (w + 26)), (float)y, (float)(w + 26), 34.0f};
    if (shown.error) {
        DrawRectangleRounded(box, 0.35f, 6, ColorAlpha(C_RED, a));
        DrawText(shown.msg, 873 - w, y + 9, 14, ColorAlpha(C_TEXT, a));
    } else {
        DrawRectangleRounded(box, 0.35f, 6, Color{40, 170, 80, (unsigned char)(165.0f * a)});
        DrawText(shown.msg, 873 - w, y + 9, 14, Color{255, 255, 255, (unsigned char)(255.0f * a)});
    }
}

void ResetNotif(void)
{
    shown.msg[0] = '\0';
    shown.error = false;
    lastPosted[0] = '\0';
    notifTimer = 0.0f;
    notifLife = NOTIF_SECONDS;
    waitingCount = 0;
}
