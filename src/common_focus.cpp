// Keyboard focus: every kit control drawn with input unlocked is a stop, counted
// in drawing order. Keys that move the focus are read at the end of the frame and
// act from the next one, so a control never changes its index within a frame.
#include <math.h>
#include "common.h"
#include "common_internal.h"

constexpr float FOCUS_REPEAT_DELAY = 0.5f;           // held Tab: as held Backspace
constexpr float FOCUS_REPEAT_STEP = 0.08f;
constexpr float RING_GAP = 1.0f;
constexpr float RING_THICK = 2.0f;

static int focusIndex = -1;                          // the focused stop, -1 none
static int stopCount = 0;                            // stops drawn this frame
static int lastCount = 0;                            // ... and in the frame before
static int suspended = 0;                            // parts of a control that is one stop
static bool tabClaimed = false;
static bool ringSet = false;
static Rectangle ringRect;
static bool ringClipped = false;
static Rectangle ringClip;
enum ArrowUse { ARROWS_NONE, ARROWS_LIST, ARROWS_OWN };
static ArrowUse arrows = ARROWS_NONE, lastArrows = ARROWS_NONE;   // what Up and Down do on the focused stop
static int searchStop = -1;
static bool keysLive = true;
static bool nextIsField = false;                     // the next stop is a text field
static bool focusOnField = false, lastFocusOnField = false;
static int hereIndex = -1;                           // FocusHere: the stop that takes the focus
static RepeatTimer tabTimer, upTimer, downTimer;

// A stop inside a scroll area is known by its place in the area's content, so
// it keeps the focus while the area scrolls and rows above it stop being drawn.
struct StopKey { bool inArea; float areaX, areaY, x, y; };
static StopKey focusKey = {false, 0, 0, 0, 0};       // not in an area: the stop is known by its index
static int foundIndex = -1;                          // where the focused stop was drawn this frame
constexpr int FOCUS_KEY_CAP = 1024;                  // stops past it are known by their index alone
static StopKey frameKeys[FOCUS_KEY_CAP];             // this frame's stops, for the next move
static bool frameFields[FOCUS_KEY_CAP];              // ... and which of them are text fields

static StopKey KeyOf(Rectangle r)
{
    StopKey k = {false, 0, 0, r.x, r.y};
    const ScrollArea* area = UiCurrentScroll();
    Rectangle clip;
    if (area && UiCurrentClip(&clip)) k = StopKey{true, clip.x, clip.y, r.x, r.y + area->offset};
    return k;
}

static bool SameStop(const StopKey& a, const StopKey& b)
{
    // Screens place rows at whole pixels of the offset: allow for the cut fraction.
    return a.inArea == b.inArea && a.areaX == b.areaX && a.areaY == b.areaY && a.x == b.x && fabsf(a.y - b.y) < 1.0f;
}

// To a stop of this frame: one in a scroll area is then found by its place even
// when the area scrolls before the next frame and rows above it stop being drawn.
static void FocusMoveTo(int index)
{
    focusIndex = index;
    focusKey.inArea = false;
    lastFocusOnField = false;
    if (index >= 0 && index < stopCount && index < FOCUS_KEY_CAP) {
        focusKey = frameKeys[index];
        lastFocusOnField = frameFields[index];
    }
}

void FocusReset(void)
{
    FocusMoveTo(-1);
    lastArrows = ARROWS_NONE;
}

void FocusBeginFrame(void)
{
    stopCount = 0;
    tabClaimed = false;
    ringSet = false;
    arrows = ARROWS_NONE;
    searchStop = -1;
    foundIndex = -1;
    focusOnField = false;
    hereIndex = -1;
}

int FocusIndex(void) { return focusIndex; }
int FocusStopCount(void) { return lastCount; }
bool FocusTakesArrows(void) { return focusIndex >= 0 && lastArrows != ARROWS_NONE; }
void FocusClaimTab(void) { tabClaimed = true; }
void FocusSuspend(bool on) { suspended += on ? 1 : -1; }

void FocusMarkField(void) { nextIsField = true; }
bool FocusOnControl(void) { return focusIndex >= 0 && !lastFocusOnField; }

void FocusHere(void)
{
    if (stopCount > 0) hereIndex = stopCount - 1;
}

bool FocusStop(Rectangle r)
{
    bool field = nextIsField;
    nextIsField = false;
    if (UiLocked() || suspended > 0) return false;
    int i = stopCount++;
    StopKey key = KeyOf(r);
    if (i < FOCUS_KEY_CAP) {
        frameKeys[i] = key;
        frameFields[i] = field;
    }
    bool focused = focusKey.inArea ? SameStop(key, focusKey) : i == focusIndex;
    if (!focused || foundIndex >= 0) return false;
    foundIndex = i;
    focusKey = key;
    focusOnField = field;
    ringSet = true;
    ringRect = r;
    ringClipped = UiCurrentClip(&ringClip);
    arrows = ringClipped ? ARROWS_LIST : ARROWS_NONE;
    UiScrollShow(r);
    return true;
}

void FocusOwnArrows(Rectangle ring)
{
    arrows = ARROWS_OWN;
    ringRect = ring;
    ringClipped = UiCurrentClip(&ringClip);
}

bool FocusSearchStop(Rectangle r)
{
    if (!UiLocked() && suspended == 0 && searchStop < 0) searchStop = stopCount;
    return FocusStop(r);
}

bool FocusPressed(void)
{
    return UiKeyPressed(KEY_ENTER) || UiKeyPressed(KEY_KP_ENTER) || UiKeyPressed(KEY_SPACE);
}

int FocusStepKeys(bool withCtrl)
{
    if (UiKeyPressed(KEY_LEFT)) return -StepSize(withCtrl);
    if (UiKeyPressed(KEY_RIGHT)) return StepSize(withCtrl);
    return 0;
}

void FocusDrawRing(Rectangle r)
{
    float pad = RING_GAP + RING_THICK;
    DrawRectangleLinesEx(Rectangle{r.x - pad, r.y - pad, r.width + 2.0f * pad, r.height + 2.0f * pad},
                         RING_THICK, C_BLUE_L);
}

void FocusSetKeysLive(bool live)
{
    keysLive = live;
    if (!live) FocusMoveTo(-1);
}

static int Step(int from, int delta, int count)
{
    if (from < 0) return delta > 0 ? 0 : count - 1;
    return ((from + delta) % count + count) % count;
}

void FocusEndFrame(float dt)
{
    lastCount = stopCount;
    bool shown = ringSet;
    if (shown) {
        if (ringClipped) BeginScissorMode((int)ringClip.x, (int)ringClip.y, (int)ringClip.width,
                                          (int)ringClip.height);
        FocusDrawRing(ringRect);
        if (ringClipped) EndScissorMode();
    }
    lastArrows = arrows;
    lastFocusOnField = focusOnField;

    bool shift = IsKeyDown(KEY_LEFT_SHIFT) || IsKeyDown(KEY_RIGHT_SHIFT);
    bool ctrl = IsKeyDown(KEY_LEFT_CONTROL) || IsKeyDown(KEY_RIGHT_CONTROL);
    bool tab = RepeatTick(&tabTimer, IsKeyPressed(KEY_TAB), IsKeyDown(KEY_TAB), dt, FOCUS_REPEAT_DELAY,
                          FOCUS_REPEAT_STEP, REPEAT_RESTART);
    bool up = RepeatTick(&upTimer, IsKeyPressed(KEY_UP), IsKeyDown(KEY_UP), dt, FOCUS_REPEAT_DELAY,
                         FOCUS_REPEAT_STEP, REPEAT_RESTART);
    bool down = RepeatTick(&downTimer, IsKeyPressed(KEY_DOWN), IsKeyDown(KEY_DOWN), dt, FOCUS_REPEAT_DELAY,
                           FOCUS_REPEAT_STEP, REPEAT_RESTART);
    if (!keysLive) return;

    // Where the focus was drawn; a stop that went away leaves its index to the next.
    if (foundIndex >= 0) focusIndex = foundIndex;
    else focusKey.inArea = false;
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        FocusMoveTo(-1);  // the mouse took over: the ring waits for the next Tab
    } else if (stopCount == 0) {
        FocusMoveTo(-1);
    } else if (tab && !tabClaimed) {
        FocusMoveTo(Step(focusIndex, shift ? -1 : 1, stopCount));
    } else if (shown && arrows == ARROWS_LIST && (up || down)) {
        FocusMoveTo(Step(focusIndex, up ? -1 : 1, stopCount));
    } else if (focusIndex >= stopCount) {
        FocusMoveTo(-1);  // its control went away
    }
    if (hereIndex >= 0) FocusMoveTo(hereIndex);
    if (ctrl && IsKeyPressed(KEY_F) && searchStop >= 0) FocusMoveTo(searchStop);
}
