// Held-key repeat, text editing, the text box, repeat buttons, steppers and
// the slider.
#include <math.h>
#include <string.h>
#include "common.h"
#include "common_internal.h"

// Turns keys, typed characters and mouse state into changes of values the caller owns, one call
// per control and frame. Typing runs through TextEditRepeat, and held keys and buttons through
// RepeatTick, whose timer the caller keeps between frames. The fields, buttons, steppers and
// slider also register as keyboard focus stops, so focus and mouse can both drive them.
constexpr float BACKSPACE_DELAY = 0.5f;              // then one character per 0.08 s
constexpr float BACKSPACE_STEP = 0.08f;
constexpr float REPEAT_BTN_DELAY = 0.45f;
constexpr float REPEAT_BTN_STEP = 0.06f;

bool RepeatTick(RepeatTimer* t, bool pressed, bool down, float dt, float delay, float step, RepeatMode mode)
{
    if (pressed) {
        t->held = 0.0f;
        return true;
    }
    if (!down) {
        t->held = 0.0f;
        return false;
    }
    t->held += dt;
    if (t->held < delay) return false;
    t->held = mode == REPEAT_STEADY ? t->held - step : delay - step;
    if (t->held >= delay) t->held = delay - step;  // a long frame fires once, never a burst
    return true;
}

// Gives the byte to store, or 0 to refuse the character. TEXT_ASCII ends at 125, so it refuses '~'
// (126), which TEXT_PRINTABLE takes.
static int Accept(int ch, TextFilter filter)
{
    switch (filter) {
    case TEXT_DIGITS: return ch >= '0' && ch <= '9' ? ch : 0;
    case TEXT_ASCII: return ch >= 32 && ch <= 125 ? ch : 0;
    case TEXT_PRINTABLE: return ch >= 32 && ch <= 126 ? ch : 0;
    case TEXT_BYTES:
        if (ch < 32) return 0;
        // One byte per character. A code above 255 has no byte of its own; its low
        // byte could be a line break or a terminator, so it is kept as '?'.
        return ch > 255 ? '?' : ch;
    }
    return 0;
}

bool TextEdit(char* buf, size_t cap, TextFilter filter, RepeatTimer* backspace, float dt)
{
    return TextEditRepeat(buf, cap, filter, backspace, dt, BACKSPACE_DELAY, BACKSPACE_STEP);
}

// Every field that takes the keyboard types through TextEditRepeat, so this is
// where "a text field has focus" is known.
static bool typedThisFrame = false, typedLastFrame = false;

// Call once per frame, before the fields run. Last frame's mark is kept so that UiTextFieldFocused
// also answers true to code that asks before this frame's field has run; it therefore stays true
// for one frame after typing ends.
void FieldsFrameStart(void)
{
    typedLastFrame = typedThisFrame;
    typedThisFrame = false;
}

bool UiTextFieldFocused(void) { return typedThisFrame || typedLastFrame; }

bool TextEditRepeat(char* buf, size_t cap, TextFilter filter, RepeatTimer* backspace, float dt, float delay,
                    float step)
{
    if (!UiLocked()) typedThisFrame = true;
    if (cap == 0) return false;
    size_t len = strlen(buf);
    bool changed = false;
    // Reads until 0 even when the buffer is full, so refused characters are used up and do not
    // turn up later.
    for (int ch = UiCharPressed(); ch != 0; ch = UiCharPressed()) {
        int c = Accept(ch, filter);
        // One byte stays free for the terminator: a cap of 4 holds 3 characters.
        if (c == 0 || len + 1 >= cap) continue;
        buf[len++] = (char)(unsigned char)c;
        buf[len] = '\0';
        changed = true;
    }
    bool erase = backspace ? RepeatTick(backspace, UiKeyPressed(KEY_BACKSPACE), UiKeyDown(KEY_BACKSPACE), dt,
                                        delay, step, REPEAT_RESTART)
                           : UiKeyPressed(KEY_BACKSPACE);
    // Runs after the typed characters, so Backspace in the same frame removes the newest one.
    if (erase && len > 0) {
        buf[--len] = '\0';
        changed = true;
    }
    return changed;
}

// ---- Text box ----

bool CaretVisible(void)
{
    // Counts half seconds; even ones show the caret. At 3.3 s half is 6, so it is visible and the
    // next change is due at 3.5 s.
    double half = floor(GetTime() * 2.0);
    WakeAt((half + 1.0) / 2.0);                      // the next blink, and no frame before it
    return (long long)half % 2 == 0;
}

// With no control focused (a negative index) active stays as it was, so a field chosen by mouse
// keeps the keyboard.
static bool FieldFocus(bool focused, bool* active)
{
    if (focused) *active = true;
    else if (FocusIndex() >= 0 && !UiLocked()) *active = false;  // the keyboard is on another control
    return focused;
}

static bool FieldStop(Rectangle r, bool search)
{
    FocusMarkField();
    return search ? FocusSearchStop(r) : FocusStop(r);
}

bool FocusField(Rectangle r, bool* active) { return FieldFocus(FieldStop(r, false), active); }
bool FocusSearchField(Rectangle r, bool* active) { return FieldFocus(FieldStop(r, true), active); }

// Only reports the click; active follows keyboard focus alone here, and the caller decides what a
// click does.
bool FocusFieldClicked(Rectangle r, bool* active, bool search)
{
    FieldFocus(FieldStop(r, search), active);
    return UiHover(r) && IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
}

void TBoxTickFiltered(TextBox* box, Rectangle rect, TextFilter filter, size_t cap)
{
    bool focused = FocusField(rect, &box->active);
    // Comes after the focus check so the mouse wins: a press outside the box ends editing even
    // while the box has keyboard focus.
    if (UiMousePressed()) box->active = UiHover(rect);
    if (!box->active) return;
    TextEdit(box->text, cap < TEXTBOX_CAP ? cap : TEXTBOX_CAP, filter, nullptr, 0.0f);
    if (UiKeyPressed(KEY_ESCAPE)) {
        box->active = false;
        // Without this the next frame's FocusField would make the box active again.
        if (focused) FocusReset();
    }
}

void TBoxTick(TextBox* box, Rectangle rect) { TBoxTickFiltered(box, rect, TEXT_BYTES, TEXTBOX_CAP); }

void TBoxDraw(const TextBox* box, Rectangle rect, const char* placeholder)
{
    DrawRectangleRounded(rect, 0.12f, 8, Color{12, 12, 24, 255});
    DrawRectangleRoundedLinesEx(rect, 0.12f, 8, 1.5f, box->active ? Color{62, 112, 192, 255} : C_BORDER);
    int tx = (int)rect.x + 10;
    int ty = (int)(rect.y + (rect.height - 18.0f) / 2.0f);
    if (box->text[0] == '\0') {
        DrawText(placeholder, tx, ty, 18, C_MUTED);
        return;
    }
    // A text wider than the box shows its end, where the caret is.
    const char* shown = box->text;
    // The text starts 10 in, which leaves 14 on the right for the caret. The loop below drops
    // bytes from the front but keeps at least one.
    const int room = (int)rect.width - 24;
    while (shown[1] != '\0' && MeasureText(shown, 18) > room) shown++;
    DrawText(shown, tx, ty, 18, C_TEXT);
    if (box->active && CaretVisible())
        DrawRectangle((int)rect.x + MeasureText(shown, 18) + 11, ty, 2, 18, C_TEXT);
}

// ---- Buttons that step values ----

bool RepeatBtn(RepeatTimer* t, Rectangle r, const char* label)
{
    bool hovered = UiHover(r);
    bool focused = FocusStop(r);
    bool held = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    Color fill = C_PANEL3;
    bool fire = false;
    // Hover goes before focus, so the timer advances at most once per frame. With neither, it
    // stands still and keeps its held time.
    if (hovered) {
        fill = held ? Brighten(C_PANEL3, 0.78f) : Brighten(C_PANEL3, 1.28f);
        fire = RepeatTick(t, IsMouseButtonPressed(MOUSE_BUTTON_LEFT), held, GetFrameTime(), REPEAT_BTN_DELAY,
                          REPEAT_BTN_STEP);
    } else if (focused) {
        // Enter or Space held repeats as the held mouse button does.
        bool pressed = FocusPressed();
        bool down = UiKeyDown(KEY_ENTER) || UiKeyDown(KEY_KP_ENTER) || UiKeyDown(KEY_SPACE);
        fire = RepeatTick(t, pressed, down, GetFrameTime(), REPEAT_BTN_DELAY, REPEAT_BTN_STEP);
    }
    DrawRectangleRounded(r, 0.2f, 8, fill);
    int tw = MeasureText(label, 13);
    DrawText(label, (int)(r.x + (30.0f - (float)tw) / 2.0f), (int)(r.y + 4.5f), 13, C_TEXT);
    return fire;
}

// Ctrl, where allowed, wins over Shift.
int StepSize(bool withCtrl)
{
    if (withCtrl && UiCtrlDown()) return 100;
    return UiShiftDown() ? 10 : 1;
}

// Steps are added up in 64 bits, so a value near the int limits cannot overflow before the clamp.
// The clamp runs without input too: a value of 12 with hi 10 becomes 10 and counts as changed.
bool Stepper(Rectangle minus, Rectangle plus, int* value, int lo, int hi, int step, Color fill, Color text)
{
    int old = *value;
    long long v = *value;
    // The pair is one stop: Left and Right step it by the same step as the buttons.
    Rectangle both = {fminf(minus.x, plus.x), fminf(minus.y, plus.y), 0, 0};
    both.width = fmaxf(minus.x + minus.width, plus.x + plus.width) - both.x;
    both.height = fmaxf(minus.y + minus.height, plus.y + plus.height) - both.y;
    bool focused = FocusStop(both);
    // The two buttons must not become stops of their own beside the pair; the matching call below
    // has to follow.
    FocusSuspend(true);
    if (SmallBtn(minus, "-", fill, text)) v -= step;
    if (SmallBtn(plus, "+", fill, text)) v += step;
    FocusSuspend(false);
    if (focused) {
        if (UiKeyPressed(KEY_LEFT)) v -= step;
        if (UiKeyPressed(KEY_RIGHT)) v += step;
    }
    *value = (int)ClampI64(v, lo, hi);
    return *value != old;
}

// The band is the area that takes the mouse, the track the scale the value is read from. The
// caller keeps dragging between frames.
bool Slider(bool* dragging, Rectangle band, Rectangle track, int lo, int hi, int* value)
{
    if (FocusStop(band)) {
        int step = FocusStepKeys(true);
        // A key step returns before the mouse is looked at, so the drag state stays unchanged in
        // that frame.
        if (step != 0) {
            int old = *value;
            *value = (int)ClampI64((long long)*value + step, lo, hi);
            return *value != old;
        }
    }
    if (UiMousePressed()) *dragging = UiHover(band);
    if (!IsMouseButtonDown(MOUSE_BUTTON_LEFT)) *dragging = false;
    // Leaving the band only pauses a drag: dragging stays set until the button is released, so
    // coming back resumes it. The width test also guards the division below.
    if (!*dragging || !UiHover(band) || track.width <= 0.0f) return false;
    // For lo 0, hi 10 and a track at 100 that is 200 wide, a mouse x of 150 gives 0.25, then 2.5,
    // which lroundf takes to 3. Positions beyond the track's ends give lo or hi.
    float t = ClampF((GetMousePosition().x - track.x) / track.width, 0.0f, 1.0f);
    int old = *value;
    *value = lo + (int)lroundf((float)(hi - lo) * t);
    return *value != old;
}
