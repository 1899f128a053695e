// Quest form widgets: thin layers over the kit's fields and text kit.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "quest_widgets.h"
#include "quest_rewards.h"

// Draws and runs the controls of the quest forms frame by frame, with their state held in the
// caller's buffers and StepForm, plus one Backspace timer and one search text shared here.
// DrawStepForm ties the parts together: it settles who has the keys, runs the fields, level row,
// item row and buttons at the offsets of a look, and returns the action asked for. It adds no
// quest itself; StepFormUnnamed, StepFormCP, StepFormXP and StepFormRewards serve the caller that
// acts on a create. StepFormReset has to come before a form's first frame, because it fills the
// fields and clears the first-frame mark.
RepeatTimer q_bs = {0.0f};
char questSearch[QUEST_SEARCH_CAP] = "";

static const Color FIELD_FILL = {7, 5, 14, 255};

// The label sits 16 pixels above r, outside it, so the layout must leave that strip free over each
// field. Coordinates are cut to whole pixels first, which keeps box, text and caret aligned.
void QInputBox(Rectangle r, const char* label, const char* text, bool focused)
{
    int x = (int)r.x, y = (int)r.y, w = (int)r.width, h = (int)r.height;
    Rectangle box = {(float)x, (float)y, (float)w, (float)h};
    DrawText(label, x, y - 16, 12, Q_TDIM);
    DrawRectangleRec(box, FIELD_FILL);
    if (focused) {
        DrawRectangleLinesEx(box, 1.5f, C_GOLD);
        Color glow = C_GOLD;
        glow.a = 70;
        DrawRectangleLinesEx(Rectangle{box.x - 1, box.y - 1, box.width + 2, box.height + 2}, 1.0f, glow);
    } else {
        DrawRectangleLinesEx(box, 1.5f, C_BORDER);
    }
    // The start of a long text stays visible.
    char shown[256];
    FitText(shown, sizeof shown, text, -1, w - 12, 14);
    DrawText(shown, x + 6, y + h / 2 - 7, 14, C_TEXT);
    if (focused && CaretVisible()) {
        // Measured on the fitted text, not the full one, so the caret stays inside the box when
        // the text is too long to show.
        int cx = x + 6 + MeasureText(shown, 14);
        DrawLine(cx, y + 5, cx, y + h - 5, C_GOLD);
    }
}

void TypeInto(char* buf, int cap, bool digitsOnly, float dt)
{
    // With no room even for the terminator nothing may be written.
    if (cap < 1) return;
    TextEdit(buf, (size_t)cap, digitsOnly ? TEXT_DIGITS : TEXT_ASCII, &q_bs, dt);
}

// Stops at 255: 240 + 30 gives 255, where a plain cast would wrap to 14 and turn a bright channel
// dark.
static unsigned char AddCap(unsigned char v, int add) { return (unsigned char)(v + add > 255 ? 255 : v + add); }

void QButton(Rectangle r, const char* label, Color base, Color border, bool hovered)
{
    Color fill = base;
    // The channels rise by different amounts and alpha is kept: Q_OK_BASE {20, 45, 20} becomes
    // {40, 60, 50} under the mouse.
    if (hovered) fill = Color{AddCap(base.r, 20), AddCap(base.g, 15), AddCap(base.b, 30), base.a};
    DrawRectangleRounded(r, 0.35f, 6, fill);
    DrawRectangleRoundedLinesEx(r, 0.35f, 6, 1.0f, border);
    int tw = MeasureText(label, 12);
    DrawText(label, (int)(r.x + r.width / 2) - tw / 2, (int)(r.y + r.height / 2 - 6), 12, border);
}

// The text is cut at 31 characters and measured after that, so the pill fits what is drawn, with 5
// pixels on either side.
void QBadge(int x, int y, const char* label, int value, Color fill, Color border)
{
    char text[32];
    snprintf(text, sizeof text, "%s %d", label, value);
    Rectangle r = {(float)x, (float)y, (float)(MeasureText(text, 11) + 10), 18.0f};
    DrawRectangleRounded(r, 0.5f, 6, fill);
    DrawRectangleRoundedLinesEx(r, 0.5f, 6, 1.0f, border);
    DrawText(text, x + 5, y + 3, 11, border);
}

constexpr int WRAP_LINE_CAP = 512;                   // 511 characters
constexpr int WRAP_WORD_MAX = 63;

// Greedy wrap: each word is tried on the current line, and the line is drawn once the next word no
// longer fits. The result is the number of lines times size + 4, so "a", two line breaks and "b"
// at size 12 make three lines and return 48.
int QTextWrap(const char* text, int x, int y, int size, int maxWidth, Color color)
{
    if (!text || text[0] == '\0') return 0;
    const int lineH = size + 4;
    char line[WRAP_LINE_CAP] = "";
    char trial[WRAP_LINE_CAP];
    size_t lineLen = 0;
    int lines = 0;
    auto flush = [&]() {
        DrawText(line, x, y + lines * lineH, size, color);
        lines++;
        line[0] = '\0';
        lineLen = 0;
    };
    // Words end at a space (consumed), a line break or after 63 characters; two
    // spaces make an empty word, so the gap survives.
    const char* p = text;
    while (*p) {
        char word[WRAP_WORD_MAX + 1];
        size_t wl = 0;
        while (*p && *p != ' ' && *p != '\n' && wl < (size_t)WRAP_WORD_MAX) word[wl++] = *p++;
        word[wl] = '\0';
        // A word wider than the whole line is broken where it stops fitting.
        while (wl > 1 && MeasureText(word, size) > maxWidth) {
            word[--wl] = '\0';
            // Gives the cut character back to the text, so the next pass starts with it. One
            // character is kept even when it is too wide; otherwise the loop would never advance.
            p--;
        }
        if (lineLen > 0) {
            // The line buffer keeps 511 characters; a longer trial is cut there.
            memcpy(trial, line, lineLen);
            size_t n = lineLen;
            if (n + 1 < sizeof trial) trial[n++] = ' ';
            // One byte is held back for the terminator: with 500 characters in the line the space
            // makes n 501 and room 10, and the terminator lands at index 511, the last one.
            size_t room = sizeof trial - 1 - n;
            size_t take = wl < room ? wl : room;
            memcpy(trial + n, word, take);
            trial[n + take] = '\0';
            if (MeasureText(trial, size) > maxWidth) {
                // The line goes out without the word, which then opens the next line.
                flush();
                safe_strncpy(line, word, sizeof line);
            } else {
                safe_strncpy(line, trial, sizeof line);
            }
        } else {
            safe_strncpy(line, word, sizeof line);
        }
        lineLen = strlen(line);
        if (*p == ' ') {
            p++;
        } else if (*p == '\n') {
            flush();  // an empty line too
            p++;
        }
    }
    // Draws the remainder. After a closing line break the buffer is empty, so that break adds no
    // extra line.
    if (lineLen > 0) flush();
    return lines * lineH;
}

Color DifficultyColor(int diff)
{
    switch (diff) {
    case 0: return C_GREEN_L;
    case 1: return C_BLUE_L;
    case 2: return Q_CP;
    case 3: return C_RED_L;
    default: return Q_GPALE;
    }
}

bool EqualsCI(const char* a, const char* b) { return TextEqualsCI(a, b); }

bool StrStrCI(const char* text) { return questSearch[0] == '\0' || TextContainsCI(text, questSearch); }

// Focus is settled first, then typing, then drawing, so a click and the text typed with it show in
// the same frame. Without typing the field can still take focus, but shows no gold frame and reads
// no keys.
void QFocusField(Rectangle r, const char* label, char* buf, int cap, bool digits, int index, int* focus, bool typing,
                 float dt)
{
    bool mine = *focus == index;
    if (FocusFieldClicked(r, &mine) || mine) *focus = index;  // a click, or the keyboard's focus
    bool focused = *focus == index && typing;
    if (focused) TypeInto(buf, cap, digits, dt);
    QInputBox(r, label, buf, focused);
}

bool QLevelRow(int x, int labelY, int buttonY, int lvX, int* level)
{
    LevelRowLook look = LEVEL_ROW_SMALL;
    // The look stores the text position relative to x: x 100 and lvX 170 give 70.
    look.textDx = lvX - x;
    return QLevelRowEx(x, labelY, buttonY, &look, level);
}

// Both buttons change *level in place and clamp it. The return value reports the press, not a
// change, so "+" at the upper bound still returns true.
bool QLevelRowEx(int x, int labelY, int buttonY, const LevelRowLook* look, int* level)
{
    DrawText("LEVEL", x, labelY, 12, Q_TDIM);
    const int step = look->shiftSteps ? StepSize(false) : 1;
    bool pressed = false;
    if (SmallBtn(Rectangle{(float)x, (float)buttonY, look->buttonW, look->buttonH}, "-", C_PANEL3, C_TEXT)) {
        *level = ClampInt(*level - step, 0, STEP_LEVEL_MAX);
        pressed = true;
    }
    if (SmallBtn(Rectangle{(float)x + look->pitch, (float)buttonY, look->buttonW, look->buttonH}, "+", C_PANEL3,
                 C_TEXT)) {
        *level = ClampInt(*level + step, 0, STEP_LEVEL_MAX);
        pressed = true;
    }
    // Drawn after the buttons, so a press shows its new level at once.
    DrawText(TextFormat("Lv %d", *level), x + look->textDx, buttonY + look->textDy, look->textSize, C_GOLD_L);
    return pressed;
}

bool QFormButton(Rectangle r, const char* label, Color base, Color border, bool live)
{
    // live gates both the hover look and the result; the click test itself runs in either case.
    bool hov = live && UiHover(r);
    QButton(r, label, base, border, hov);
    bool clicked = UiClicked(r);
    return live && clicked;
}

// The upper bound matters because a 15-digit field can hold more than an int.
int QFieldValue(const char* digits) { return ParseIntOr(digits, 0, INT_MAX, 0); }

// ---- Step form ----

// Name h; description y, h; "LEVEL" y; CP and XP y, h; item row y; buttons y, h.
const StepFormLook STEP_LOOK_STORY = {
    "Quest Name", "Create Quest", "Please enter a quest name!",
    34, 66, 58, 134, 208, 34, 248, 388, 40,
    {32, 28, 38, 80, 6, 16, true},
    true, true, false,
};
// Field offsets count from the box, not its label: here the name ends at 32, the description label
// starts at 56 - 16 = 40 and its box at 56. The numbers keep the same 16 pixels clear.
const StepFormLook STEP_LOOK_CHAIN = {
    "Step Name", "Create Chain", "Please enter a step name.",
    32, 56, 40, 104, 168, 32, 208, 440, 38,
    LEVEL_ROW_SMALL,
    true, false, false,
};
const StepFormLook STEP_LOOK_CHAIN_ADD = {
    "Quest Name", "Create", "Please enter a quest name.",
    32, 64, 44, 124, 188, 32, 226, 320, 36,
    LEVEL_ROW_SMALL,
    true, false, true,
};
const StepFormLook STEP_LOOK_TREE = {
    "Root quest", "Create", "Name the tree and its first quest.",
    32, 58, 44, 110, 176, 32, 214, 308, 36,
    LEVEL_ROW_SMALL,
    false, false, false,
};
const StepFormLook STEP_LOOK_BRANCH = {
    "Quest Name", "Create", "Please enter a quest name.",
    32, 58, 40, 104, 168, 32, 206, 372, 36,
    LEVEL_ROW_SMALL,
    false, false, true,
};

void StepFormReset(StepForm* f, int level)
{
    f->name[0] = f->desc[0] = '\0';
    memset(f->items, 0, sizeof f->items);
    f->itemAmt = 1;
    f->focus = STEP_FOCUS_NAME;
    // Clamped before the suggestion is worked out, so the level shown and the rewards belong
    // together.
    f->level = ClampInt(level, 0, STEP_LEVEL_MAX);
    StepRewardText(f->level, f->cp, f->xp);
    f->shown = false;
}

// The form's keys outside the fields: Tab walks the four fields and takes the
// keys from the lead box; the keyboard's focus follows (Shift+Tab is the kit's, to
// reach the rest). False while the lead box or another control keeps the keys.
static bool StepFormFocusKeys(StepForm* f, const StepFormLook* look, TextBox* lead, bool* tabbed)
{
    *tabbed = look->tabCycles && UiKeyPressed(KEY_TAB) && !UiShiftDown();
    // Handled before any field is drawn, so the newly focused field already has the keys this
    // frame. The modulo leads from XP (3) back to the name (0).
    if (*tabbed) {
        FocusClaimTab();
        if (lead) lead->active = false;
        f->focus = (f->focus + 1) % STEP_FOCUS_COUNT;
    }
    return !(lead && lead->active) && !FocusOnControl();
}

// Runs one field without letting it undo a Tab. When Tab goes from name to description, focus is
// already 1 as the name field runs; if that field claims 0, the kept value puts 1 back, and the
// description then takes the keyboard's focus.
static void StepField(StepForm* f, bool tabbed, Rectangle r, const char* label, char* buf, int cap, bool digits,
                      int index, bool typing, float dt)
{
    int keep = f->focus;
    QFocusField(r, label, buf, cap, digits, index, &f->focus, typing, dt);
    if (!tabbed) return;
    f->focus = keep;  // the field the keyboard leaves does not take it back
    if (f->focus == index) FocusHere();
}

StepFormAction DrawStepForm(StepForm* f, const StepFormLook* look, int x, int y, int width, TextBox* lead, float dt,
                            int* itemBottom)
{
    const bool picker = itemPickerOpen;
    // Read before shown is set, so with guardOpening the first frame after a reset is not live and
    // its item row and buttons do nothing.
    const bool live = (f->shown || !look->guardOpening) && !picker;
    f->shown = true;
    UiPushLock(picker);  // the picker above takes every key and click
    bool tabbed = false;
    const bool typing = StepFormFocusKeys(f, look, lead, &tabbed);
    // Two columns with a 12 pixel gap: a width of 400 gives halves of 194, the right one starting
    // at 206.
    const float fx = (float)x, w = (float)width, half = (float)((width - 12) / 2), right = fx + half + 12.0f;
    StepField(f, tabbed, Rectangle{fx, (float)y, w, (float)look->nameH}, look->nameLabel, f->name, STEP_NAME_CAP,
              false, STEP_FOCUS_NAME, typing, dt);
    StepField(f, tabbed, Rectangle{fx, (float)(y + look->descY), w, (float)look->descH}, "Description", f->desc,
              STEP_DESC_CAP, false, STEP_FOCUS_DESC, typing, dt);
    // Even at a bound the suggestion replaces typed rewards.
    if (QLevelRowEx(x, y + look->levelY, y + look->levelY + 16, &look->level, &f->level))
        StepRewardText(f->level, f->cp, f->xp);
    const float ny = (float)(y + look->numbersY), nh = (float)look->numbersH;
    StepField(f, tabbed, Rectangle{fx, ny, half, nh}, "CP Reward", f->cp, STEP_NUMBER_CAP, true, STEP_FOCUS_CP,
              typing, dt);
    StepField(f, tabbed, Rectangle{right, ny, half, nh}, "XP Reward", f->xp, STEP_NUMBER_CAP, true, STEP_FOCUS_XP,
              typing, dt);
    int bottom = DrawOneItemReward(x, y + look->itemY, width, f->items, &f->itemAmt, live);
    if (itemBottom) *itemBottom = bottom;
    const float by = (float)(y + look->buttonsY), bh = (float)look->buttonsH;
    bool create = QFormButton(Rectangle{fx, by, half, bh}, look->createLabel, Q_OK_BASE, C_GREEN, live);
    bool cancel = QFormButton(Rectangle{right, by, half, bh}, "Cancel", Q_NO_BASE, C_RED, live);
    // typing is false while the lead box or another control has the keys, so Enter there does not
    // create.
    if (look->enterCreates && typing && UiKeyPressed(KEY_ENTER) && f->focus != STEP_FOCUS_DESC) create = true;
    // Balances the push above on the one path out; both returns come after it.
    UiPopLock();
    // Cancel wins when both are set in one frame, as with Enter and a click on Cancel.
    if (cancel) return STEP_FORM_CANCEL;
    return create ? STEP_FORM_CREATE : STEP_FORM_NONE;
}

bool StepFormUnnamed(const StepForm* f, const StepFormLook* look, const TextBox* lead)
{
    // Both names are needed; without a lead box only the step's own name counts.
    if (f->name[0] != '\0' && !(lead && lead->text[0] == '\0')) return false;
    ShowNotif(look->noName);
    return true;
}

bool StepModalBegin(Modal* m, const ModalStyle* style, Rectangle panel, const char* title, float dt,
                    bool* closeClicked)
{
    // Drawing the form is what opens its modal. Call StepModalEnd only after a true result: on
    // false the picker has already been drawn here.
    if (!m->open) ModalOpen(m);
    if (ModalBegin(m, style, panel, title, dt, closeClicked)) return true;
    DrawItemPickerOverlay(dt);
    return false;
}

void StepModalEnd(float dt)
{
    ModalEnd();
    DrawItemPickerOverlay(dt);
}

int StepFormCP(const StepForm* f) { return QFieldValue(f->cp); }
int StepFormXP(const StepForm* f) { return QFieldValue(f->xp); }
int StepFormItemAmount(const StepForm* f) { return f->itemAmt > 1 ? f->itemAmt : 1; }

void StepFormRewards(const StepForm* f, RewardItems* r)
{
    // Without an item r is left untouched. With one, slot 0 and the count are overwritten, not
    // appended to; CP and XP are not handled here.
    if (f->items[0][0] == '\0') return;
    safe_strncpy(r->rewardName[0], f->items[0], REWARD_NAME_CAP);
    r->rewardAmt[0] = StepFormItemAmount(f);
    r->rewardCount = 1;
}
