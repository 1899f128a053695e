// Classes page: class list, detail area (rename, cap, XP, bonuses, requirement
// grid, delete) and the add-class modal.
#include <limits.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "undo.h"

// Draws the class list and the selected class's detail area, and turns clicks and typed text into
// changes that are written to disk at once. One static ClassScreen holds the selection, the text
// boxes, the scroll offsets and the modal, and the functions here share it. The left column runs
// first in a frame, so a newly chosen class already fills the detail area. Edits stay in their
// text box until a commit function copies them into the ClassRecord and saves. Deleting keeps a
// copy of the record for undo, and the modal appends new classes.
static ClassScreen screen;
// A reference to the modal's own open flag, not a second flag: setting either one changes both,
// and ClassScreenReset's memset clears it too.
bool& showModal = screen.modal.open;

constexpr int LIST_TOP = 193;                        // offsets from the page origin
// 193 + 247 = 440, so the list ends 10 pixels above the bottom of the 450 pixel column.
constexpr int LIST_H = 247;
constexpr int ROW_STEP = 62;
constexpr float LIST_WHEEL_STEP = 60.0f;
constexpr float DETAIL_WHEEL_STEP = 52.0f;
constexpr int REQ_DIGITS_MAX = 10;
constexpr Color DARK_TEXT = {10, 10, 20, 255};
constexpr Color REACHED_FILL = {26, 48, 24, 255};
constexpr Rectangle MODAL_RECT = {208, 82, 484, 436};

// Hands out the live state, not a copy, so writes through the pointer take effect on this page.
ClassScreen* ClassScreenState(void) { return &screen; }

// Must run before the page is first drawn: the plain zeroed state would mean that class 0 is
// selected and that level cell 0 is being edited, because 0 is a valid index for both.
void ClassScreenReset(void)
{
    memset(&screen, 0, sizeof screen);
    screen.selectedCls = -1;
    // Zero would lie outside the modal slider's range of 5 to 20.
    screen.newCap = 10;
    screen.editingReq = -1;
    showModal = false;
}

void CancelClassModal(void)
{
    screen.tbNewName.text[0] = '\0';
    ModalClose(&screen.modal);
}

static void DeactivateDetailBoxes(void)
{
    screen.tbClsName.active = false;
    screen.tbDistXP.active = false;
    screen.tbReqXP.active = false;
}

// Closes the cell edit without storing it. CommitReqEdit calls this after it has copied the text;
// calling it alone drops what was typed.
static void EndReqEdit(void)
{
    screen.editingReq = -1;
    screen.tbReqXP.text[0] = '\0';
    screen.tbReqXP.active = false;
}

// Compares addresses, not names, so cls must be a pointer that came from ClassAt; a copy of a
// record gives -1.
static int IndexOf(const ClassRecord* cls)
{
    for (int i = 0; i < ClassCount(); i++)
        if (ClassAt(i) == cls) return i;
    return -1;
}

// ---- Operations on the selected class ----

// Memory keeps the change either way; the next change writes it again.
static const char* const SAVE_FAILED = "ERROR: Could not save classes!";

// Passes ok through, so callers can stop before their success message and leave the error notice
// standing.
static bool Saved(bool ok)
{
    if (!ok) ShowNotif(SAVE_FAILED);
    return ok;
}

// Takes the new name from the rename box, not from a parameter. Each refusal or failed move puts
// the current name back into the box and leaves the record under its old name. The caller closes
// the box, since this function leaves screen.renaming alone.
void CommitClassName(ClassRecord* cls)
{
    TextBox* box = &screen.tbClsName;
    TrimBuf(box->text);
    if (box->text[0] == '\0' || strchr(box->text, '|')) {
        safe_strncpy(box->text, cls->name, sizeof box->text);
        ShowNotif("Name cannot be empty or contain '|'.");
        return;
    }
    char name[CLASS_NAME_CAP];
    safe_strncpy(name, box->text, sizeof name);
    // Trimmed a second time because the cut to CLASS_NAME_CAP can end the name right after a
    // space.
    TrimBuf(name);
    if (NameCmpCI(name, cls->name) == 0) {
        safe_strncpy(cls->name, name, sizeof cls->name);  // a change of letter case only
        // The two results are joined only after both saves have run; a plain && between the calls
        // would skip the second file when the first one fails.
        bool ok = SaveClassState();
        Saved(SaveClassFile(cls) && ok);
        return;
    }
    // The class's own index goes along to tell it apart from the others; TryAddClass passes -1
    // because its class is not in the list yet.
    const char* taken = ClassNameTaken(name, IndexOf(cls));
    if (taken) {
        safe_strncpy(box->text, cls->name, sizeof box->text);
        ShowNotif(taken);
        return;
    }
    // The file moves first and the registry follows; when the registry cannot
    // follow, the file goes back, so that name and file always match on disk.
    char oldName[CLASS_NAME_CAP];
    safe_strncpy(oldName, cls->name, sizeof oldName);
    if (!ClassSetName(cls, name)) {
        safe_strncpy(box->text, cls->name, sizeof box->text);
        ShowNotif(SAVE_FAILED);
        return;
    }
    if (!SaveClassState()) {
        // The rollback comes before the box is refilled, because the next line reads cls->name and
        // must find the old name there.
        ClassSetName(cls, oldName);
        safe_strncpy(box->text, cls->name, sizeof box->text);
        ShowNotif(SAVE_FAILED);
        return;
    }
    if (!Saved(SaveClassFile(cls))) return;  // the moved file still holds the ladder
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Renamed to '%s'.", cls->name);
    ShowNotif(msg);
}

// Does nothing when no cell is open, so callers may call it without checking. The edit is closed
// in every other case, even when the index is out of range and nothing is stored.
void CommitReqEdit(ClassRecord* cls)
{
    if (screen.editingReq < 0) return;
    // Keeps the write inside the requirements array and inside the levels that the class has.
    if (screen.editingReq < cls->cap && screen.editingReq < CLASS_LEVEL_MAX) {
        cls->requirements[screen.editingReq] = ClassReqValue(screen.tbReqXP.text);
        Saved(SaveClassFile(cls));
    }
    EndReqEdit();
}

// A level file shared with another class, or one that could not be read, is
// never written in this run: say so instead of showing edits that are dropped.
static bool RefuseLockedLadder(const ClassRecord* cls)
{
    if (!cls->fileLocked) return false;
    char path[CLASS_PATH_CAP];
    ClassFname(cls, path);
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "%.60s is read-only: edits would not be saved.", path);
    ShowNotif(msg);
    return true;
}

// Brings the new cap into 1..CLASS_LEVEL_MAX and writes nothing when that leaves it unchanged, as
// with -1 on a cap of 1.
void ChangeLevelCap(ClassRecord* cls, int delta)
{
    int cap = cls->cap + delta;
    if (cap < 1) cap = 1;
    if (cap > CLASS_LEVEL_MAX) cap = CLASS_LEVEL_MAX;
    if (cap == cls->cap) return;
    // An open cell edit is settled before the cap moves. Going from 10 to 9 while cell 9 (level
    // 10) is open discards its text, since that level disappears; with cell 8 open, the text is
    // stored first.
    if (screen.editingReq >= 0) {
        if (screen.editingReq < cap) CommitReqEdit(cls);
        else EndReqEdit();
    }
    cls->cap = cap;
    bool ok = SaveClassFile(cls);
    // The cap change is written to both the level file and the registry. SaveClassState stands
    // before && so that it runs even if the level file failed.
    Saved(SaveClassState() && ok);
}

static void AddXP(ClassRecord* cls, long long amount)
{
    // The message reports the amount that ClassAllocateXP returns, not the amount asked for.
    long long added = ClassAllocateXP(cls, amount);
    if (!Saved(SaveClassState())) return;
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Added %lld XP to %s.", added, cls->name);
    ShowNotif(msg);
}

static void SubXP(ClassRecord* cls, long long amount)
{
    // Stops at zero: with 50 allocated, taking 80 leaves 0 and not -30.
    cls->allocatedXP = cls->allocatedXP > amount ? cls->allocatedXP - amount : 0;
    if (!Saved(SaveClassState())) return;
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "Removed %lld XP from %s.", amount, cls->name);
    ShowNotif(msg);
}

// The text boxes are shared by all classes, so their contents still belong to the previous one.
// The list is handled before DrawDetail ticks those boxes, so without the commits here a click on
// another row would lose the typed text. Both commits must come before selectedCls changes.
static void SelectClass(int index)
{
    ClassRecord* prev = ClassAt(screen.selectedCls);
    // Null when nothing was selected; then there is nothing to commit.
    if (prev) {
        CommitReqEdit(prev);
        if (screen.renaming) CommitClassName(prev);
    }
    screen.renaming = false;
    screen.tbDistXP.text[0] = '\0';
    screen.deleteArmed = false;
    screen.editingReq = -1;
    DeactivateDetailBoxes();
    screen.selectedCls = index;
    screen.detail.offset = 0.0f;
}

// Unlike SelectClass, this closes an open rename or cell edit without storing it. A pending delete
// confirmation is withdrawn as well.
static void OpenModal(void)
{
    screen.renaming = false;
    EndReqEdit();
    screen.deleteArmed = false;
    DeactivateDetailBoxes();
    ModalOpen(&screen.modal);
    screen.capDrag = false;
}

// ---- Left column ----

void ClassLevelText(const ClassRecord* cls, bool compact, char* out, size_t cap)
{
    snprintf(out, cap, compact ? "Lv %d/%d" : "Lv %d / %d", ClassLevel(cls), cls->cap);
}

void ClassXPText(const ClassRecord* cls, char* out, size_t cap) { snprintf(out, cap, "%lld", cls->allocatedXP); }

int ClassListCount(void) { return ClassCount(); }

// Fills out with copies, so the caller holds no pointer into the class list. When the index names
// no class, out is left untouched.
bool ClassTextsAt(int index, ClassTexts* out)
{
    const ClassRecord* cls = ClassAt(index);
    if (!cls) return false;
    safe_strncpy(out->name, cls->name, sizeof out->name);
    ClassLevelText(cls, false, out->level, sizeof out->level);
    ClassXPText(cls, out->xp, sizeof out->xp);
    return true;
}

static void DrawLevelBadge(int x, int y, const ClassRecord* cls, bool compact)
{
    int level = ClassLevel(cls);
    char text[32];
    ClassLevelText(cls, compact, text, sizeof text);
    // The cap test keeps a class with cap 0 and level 0 from being shown as finished.
    bool atCap = cls->cap > 0 && level == cls->cap;
    ClsBadge(x, y, text, atCap ? C_GREEN : C_PANEL3, atCap ? C_GREEN_L : C_MUTED);
}

static void DrawClassList(int x, int y)
{
    Rectangle region = {(float)x, (float)(y + LIST_TOP), 200.0f, (float)LIST_H};
    int count = ClassCount();
    ScrollBegin(&screen.side, region, (float)(ROW_STEP * count), LIST_WHEEL_STEP);
    // A click is only noted during the loop and acted on after ScrollEnd. SelectClass may rename
    // and save the previous class, and every row of this frame should be drawn from the same
    // selection.
    int clicked = -1;
    for (int i = 0; i < count; i++) {
        const ClassRecord* cls = ClassAt(i);
        float rowY = (float)(y + LIST_TOP + ROW_STEP * i) - screen.side.offset;
        // Rows wholly outside the region are skipped. With an offset of 124, row 0 ends 68 pixels
        // above the region, while row 2 starts exactly at its top.
        if (rowY + 56.0f < region.y || rowY > region.y + region.height) continue;
        Rectangle row = {(float)(x + 2), rowY, 170.0f, 56.0f};
        bool hovered = UiHover(row);
        bool selected = i == screen.selectedCls;
        if (selected) {
            DrawRectangleRounded(row, 0.08f, 8, C_PANEL3);
            DrawRectangleRoundedLinesEx(row, 0.08f, 8, 1.5f, C_GOLD);
        } else {
            DrawRectangleRounded(row, 0.08f, 8, hovered ? C_PANEL2 : C_PANEL);
            DrawRectangleRoundedLinesEx(row, 0.08f, 8, 1.0f, C_BORDER);
        }
        char name[CLASS_NAME_CAP];
        FitText(name, sizeof name, cls->name, CLASS_NAME_CAP - 1, 170 - 10 - 8, 16);  // inside its row
        DrawText(name, x + 12, (int)rowY + 7, 16, selected ? C_GOLD_L : C_TEXT);
        DrawLevelBadge(x + 12, (int)rowY + 30, cls, true);
        // Clicking the row that is already selected does nothing, so it neither resets the scroll
        // position nor closes an open edit.
        if (UiClicked(row) && !selected) clicked = i;
    }
    ScrollEnd();
    if (clicked >= 0) SelectClass(clicked);
}

static void DrawLeftColumn(int x, int y)
{
    DrawRectangle(x, y, 200, 450, C_PANEL);
    DrawLine(x + 199, y, x + 199, y + 450, C_BORDER);

    char num[32];
    Panel(Rectangle{(float)x, (float)y, 172.0f, 118.0f}, C_PANEL2, C_BORDER);
    DrawText("TOTAL XP", x + 12, y + 10, 11, C_MUTED);
    snprintf(num, sizeof num, "%lld", GetTotalXP());
    DrawText(num, x + 12, y + 26, 26, C_GOLD_L);
    DrawLine(x + 12, y + 62, x + 160, y + 62, C_BORDER);
    DrawText("AVAILABLE", x + 12, y + 70, 11, C_MUTED);
    long long avail = ClassAvailableXP();
    snprintf(num, sizeof num, "%lld", avail);
    // Red covers zero as well as a negative balance.
    DrawText(num, x + 12, y + 86, 22, avail >= 1 ? C_GREEN : C_RED);

    if (Btn(Rectangle{(float)x, (float)(y + 132), 172.0f, 40.0f}, "+ Add New Class", C_GOLD, DARK_TEXT))
        OpenModal();

    char title[32];
    snprintf(title, sizeof title, "CLASSES  (%d)", ClassCount());
    DrawText(title, x, y + 180, 11, C_MUTED);
    DrawClassList(x, y);
}

// ---- Detail area ----

// Frame-local view of the detail area: where it is and whether its controls show.
// Input goes through the kit's lock and the area's clip.
struct Detail {
    int cx, v;                                       // content column x, V
    bool live;                                       // modal closed: controls are drawn
};

// True when a ticked box was left by Enter or by a click elsewhere (not by Escape).
static bool BoxSubmitted(bool wasActive, const TextBox* box)
{
    if (!wasActive || IsKeyPressed(KEY_ESCAPE)) return false;
    return IsKeyPressed(KEY_ENTER) || (!box->active && IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
}

// Shows either the rename box or the title. When the box closes in this frame, by Escape or by a
// commit, the code falls through and draws the title at once, so no frame is left without a name.
static void DrawNameLine(const Detail& d, ClassRecord* cls)
{
    if (screen.renaming) {
        TextBox* box = &screen.tbClsName;
        Rectangle r = {(float)d.cx, (float)d.v, 368.0f, 36.0f};
        if (d.live) {
            bool was = box->active;
            TBoxTickFiltered(box, r, TEXT_BYTES, CLASS_NAME_CAP);
            if (UiKeyPressed(KEY_ESCAPE)) {
                // Escape is tested before BoxSubmitted and restores the stored name, so the typed
                // text does not reach CommitClassName.
                safe_strncpy(box->text, cls->name, sizeof box->text);
                box->active = false;
                screen.renaming = false;
            } else if (BoxSubmitted(was, box)) {
                CommitClassName(cls);
                box->active = false;
                screen.renaming = false;
            }
        }
        if (screen.renaming) {
            TBoxDraw(box, r, "Class name");
            return;
        }
    }
    char title[CLASS_NAME_CAP];
    FitText(title, sizeof title, cls->name, CLASS_NAME_CAP - 1, 376 - 10, 28);  // clear of "Rename"
    DrawText(title, d.cx, d.v, 28, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(d.cx + 376), (float)(d.v + 4), 80.0f, 28.0f}, "Rename", C_PANEL3, C_MUTED)) {
        // Only one box should take the keyboard, so an open cell edit is stored and the XP box
        // loses focus. The rename box is first ticked in the next frame, so this click cannot
        // count as leaving it.
        CommitReqEdit(cls);
        screen.tbDistXP.active = false;
        safe_strncpy(screen.tbClsName.text, cls->name, sizeof screen.tbClsName.text);
        screen.tbClsName.active = true;
        screen.renaming = true;
    }
}

static void DrawLevelLine(const Detail& d, ClassRecord* cls)
{
    int y = d.v + 42;
    char text[32];
    ClassLevelText(cls, false, text, sizeof text);
    DrawLevelBadge(d.cx, y, cls, false);
    // The second badge is placed by measuring the same long text that the first one shows; both
    // must use the non-compact form or they would overlap or drift apart.
    if (cls->cap > 0 && ClassLevel(cls) == cls->cap)
        ClsBadge(d.cx + MeasureText(text, 13) + 28, y, "MAX LEVEL", C_GREEN, C_GREEN_L);

    char capText[8];
    snprintf(capText, sizeof capText, "%d", cls->cap);
    DrawText(capText, d.cx + 362 - MeasureText(capText, 14) / 2, y + 4, 14, C_TEXT);
    // Behind the open modal the cap number stays visible, but its label and buttons are left out.
    if (!d.live) return;
    DrawText("Cap", d.cx + 290, y + 4, 13, C_MUTED);
    bool canLower = cls->cap >= 2;
    // The button call stands first in the condition because it also draws: with the limit test in
    // front, the button would vanish at cap 1 instead of turning muted.
    if (SmallBtn(Rectangle{(float)(d.cx + 320), (float)y, 26.0f, 22.0f}, "-", canLower ? C_PANEL3 : C_PANEL2,
                 canLower ? C_TEXT : C_MUTED) &&
        cls->cap > 1)
        ChangeLevelCap(cls, -1);
    bool canRaise = cls->cap < CLASS_LEVEL_MAX;
    if (SmallBtn(Rectangle{(float)(d.cx + 384), (float)y, 26.0f, 22.0f}, "+", canRaise ? C_PANEL3 : C_PANEL2,
                 canRaise ? C_TEXT : C_MUTED) &&
        canRaise)
        ChangeLevelCap(cls, +1);
}

static void DrawXPSection(const Detail& d, ClassRecord* cls)
{
    char xp[32], text[64];
    ClassXPText(cls, xp, sizeof xp);
    snprintf(text, sizeof text, "Allocated XP:  %s", xp);
    DrawText(text, d.cx, d.v + 76, 16, C_TEXT);
    // Level 3 with cap 12 fills 0.25 of the bar; the test avoids dividing by a cap of zero.
    float fraction = cls->cap >= 1 ? (float)ClassLevel(cls) / (float)cls->cap : 0.0f;
    ProgBar(Rectangle{(float)d.cx, (float)(d.v + 102), 456.0f, 8.0f}, fraction, C_GOLD);

    Panel(Rectangle{(float)d.cx, (float)(d.v + 124), 456.0f, 100.0f}, C_PANEL2, C_BORDER);
    DrawText("Distribute XP", d.cx + 14, d.v + 135, 14, C_MUTED);
    Rectangle box = {(float)(d.cx + 14), (float)(d.v + 158), 172.0f, 38.0f};
    TBoxTick(&screen.tbDistXP, box);
    TBoxDraw(&screen.tbDistXP, box, "Amount...");
    // Starts at 0, and both buttons need an amount above 0, so an empty box or a negative number
    // changes nothing. The buttons are still drawn, because their calls come before that test.
    long long amount = 0;
    ParseIntClamped(screen.tbDistXP.text, LLONG_MIN, LLONG_MAX, &amount);
    if (Btn(Rectangle{(float)(d.cx + 272), (float)(d.v + 158), 88.0f, 38.0f}, "+ Add", C_GOLD, DARK_TEXT) &&
        amount > 0)
        AddXP(cls, amount);
    if (Btn(Rectangle{(float)(d.cx + 366), (float)(d.v + 158), 80.0f, 38.0f}, "- Sub", C_PANEL3, C_TEXT) &&
        amount > 0)
        SubXP(cls, amount);
}

static void DrawBonuses(const Detail& d, ClassRecord* cls)
{
    DrawText("STAT BONUS PER LEVEL", d.cx, d.v + 240, 15, C_TEXT);
    DrawText("Added to Enhanced  x  class level", d.cx + 188, d.v + 242, 11, C_MUTED);
    for (int s = 0; s < STAT_COUNT; s++) {
        // Two columns, filled row by row: s = 3 goes to the right column (cx + 228) of the second
        // row (v + 284).
        int col = d.cx + (s % 2 ? 228 : 0);
        int row = d.v + 262 + 22 * (s / 2);
        DrawText(stats_names[s], col, row + 4, 11, C_MUTED);
        char text[16];
        snprintf(text, sizeof text, "%d", cls->bonus[s]);
        DrawText(text, col + 180 - MeasureText(text, 12) / 2, row + 3, 12, SignColor(cls->bonus[s]));
        if (!d.live) continue;
        if (SmallBtn(Rectangle{(float)(col + 156), (float)row, 20.0f, 18.0f}, "-", C_PANEL3, C_TEXT)) {
            if (RefuseLockedLadder(cls)) continue;
            // The bonus stays within CLASS_BONUS_MIN..CLASS_BONUS_MAX; a click at the limit leaves
            // the number as it is.
            if (cls->bonus[s] > CLASS_BONUS_MIN) cls->bonus[s]--;
            Saved(SaveClassFile(cls));
        }
        if (SmallBtn(Rectangle{(float)(col + 204), (float)row, 20.0f, 18.0f}, "+", C_PANEL3, C_TEXT)) {
            if (RefuseLockedLadder(cls)) continue;
            if (cls->bonus[s] < CLASS_BONUS_MAX) cls->bonus[s]++;
            Saved(SaveClassFile(cls));
        }
    }
}

// Opens a cell and first stores whatever else was being edited. All cells share one text box, so
// the old cell must be committed before editingReq and the text change; otherwise its number would
// be lost or land in the new cell.
static void StartReqEdit(ClassRecord* cls, int cell)
{
    if (screen.renaming) CommitClassName(cls);
    screen.renaming = false;
    if (screen.editingReq >= 0) CommitReqEdit(cls);
    DeactivateDetailBoxes();
    screen.editingReq = cell;
    int req = cls->requirements[cell];
    // A negative requirement means that none is set, and it appears in the box as 0.
    snprintf(screen.tbReqXP.text, sizeof screen.tbReqXP.text, "%d", req < 0 ? 0 : req);
    screen.tbReqXP.active = true;
}

// Escape goes first, so it closes the edit without storing; Enter or a click elsewhere stores it.
// Either way editingReq is -1 afterwards, which DrawRequirements checks to see whether the box is
// still open.
static void TickReqBox(ClassRecord* cls, Rectangle r)
{
    TextBox* box = &screen.tbReqXP;
    bool was = box->active;
    TBoxTickFiltered(box, r, TEXT_DIGITS, REQ_DIGITS_MAX + 1);
    if (UiKeyPressed(KEY_ESCAPE)) EndReqEdit();
    else if (BoxSubmitted(was, box)) CommitReqEdit(cls);
}

static void DrawRequirements(const Detail& d, ClassRecord* cls)
{
    DrawText("Level Requirements", d.cx, d.v + 476, 15, C_TEXT);
    DrawText(cls->fileLocked ? "Read-only level file" : "Click a cell to edit", d.cx + 178, d.v + 478, 12,
             cls->fileLocked ? C_RED_L : C_MUTED);
    if (SmallBtn(Rectangle{(float)(d.cx + 314), (float)(d.v + 474), 136.0f, 26.0f}, "Reload from file", C_PANEL3,
                 C_MUTED)) {
        // The edit is closed without a commit before reloading; text left in the box could
        // otherwise be stored later over the value just read.
        EndReqEdit();
        ClassReload(cls);
        char msg[NOTIF_CAP];
        snprintf(msg, sizeof msg, "Reloaded requirements for %s.", cls->name);
        ShowNotif(msg);
    }

    // Worked out after the reload button has been handled, and limited to CLASS_LEVEL_MAX so that
    // k stays inside requirements.
    int cap = cls->cap < CLASS_LEVEL_MAX ? cls->cap : CLASS_LEVEL_MAX;
    for (int k = 0; k < cap; k++) {
        // Four cells to a row: k = 5 (level 6) lies in the second column and second row, at cx +
        // 114 and v + 574.
        Rectangle cell = {(float)(d.cx + 114 * (k % 4)), (float)(d.v + 510 + 64 * (k / 4)), 108.0f, 58.0f};
        bool hovered = UiHover(cell);
        bool started = false;
        // RefuseLockedLadder is asked last because it shows a notice; any earlier and merely
        // pointing at a cell would trigger it.
        if (hovered && IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && k != screen.editingReq &&
            !RefuseLockedLadder(cls)) {
            StartReqEdit(cls, k);
            started = true;
        }
        int req = cls->requirements[k];
        bool editing = k == screen.editingReq;
        // With 450 XP allocated, a requirement of 300 is reached and one of 500 is not. An unset,
        // negative requirement does not count as reached, though it is below any allocated amount.
        bool reached = req >= 0 && req <= cls->allocatedXP;
        Color fill = editing ? C_PANEL3 : (reached ? REACHED_FILL : C_PANEL2);
        Color line = (editing || hovered) ? C_GOLD : (reached ? C_GREEN : C_BORDER);
        DrawRectangleRounded(cell, 0.1f, 8, fill);
        DrawRectangleRoundedLinesEx(cell, 0.1f, 8, 1.5f, line);
        char text[32];
        snprintf(text, sizeof text, "Lv %d", k + 1);
        DrawText(text, (int)cell.x + 8, (int)cell.y + 6, 12, C_MUTED);
        if (editing) {
            Rectangle r = {cell.x + 4, cell.y + 22, 100.0f, 28.0f};
            // The click that opened the edit must not count as leaving the box.
            if (d.live && !started) TickReqBox(cls, r);
            // Tested again because TickReqBox may just have closed the edit; the cell then shows
            // its plain text in the same frame.
            if (k == screen.editingReq) {
                TBoxDraw(&screen.tbReqXP, r, "0");
                continue;
            }
            req = cls->requirements[k];  // just committed
        }
        if (req >= 0) {
            snprintf(text, sizeof text, "%d XP", req);
            DrawText(text, (int)cell.x + 8, (int)cell.y + 26, 14, C_TEXT);
        } else {
            DrawText("— XP", (int)cell.x + 8, (int)cell.y + 26, 14, C_MUTED);
        }
    }
}

// Rounds up to whole rows: cap 10 gives 13 / 4 = 3 rows, cap 8 gives 2. The scroll height and the
// delete row both use it, so they move together when the cap changes.
static int GridRows(const ClassRecord* cls)
{
    int cap = cls->cap < 0 ? 0 : cls->cap;
    return (cap + 3) / 4;
}

// ---- Undo of a deletion (the level file stayed on disk) ----

struct ClassKept { int index; ClassRecord cls; };

// A fingerprint of the list taken from the class names, so changes to XP, cap or bonuses do not
// enter into it. The stride of sizeof(ClassRecord) relies on the records lying side by side,
// starting at ClassAt(0).
static unsigned long long ClassShape(const void*)
{
    return UndoHashNames(ClassAt(0), sizeof(ClassRecord), ClassCount(), offsetof(ClassRecord, name));
}

static bool PutClassBack(const void* record)
{
    const ClassKept* k = (const ClassKept*)record;
    if (!ClassInsert(k->index, &k->cls)) return false;
    // Classes from the insertion point on move up by one: putting a class back at 1 turns
    // selection 3 into 4. A selection of -1 is below any index and stays as it is.
    if (screen.selectedCls >= k->index) screen.selectedCls++;  // the same class stays selected
    return true;
}

static bool SaveClasses(void) { return Saved(SaveClassState()); }

static const UndoOps CLASS_UNDO = {ClassShape, PutClassBack, SaveClasses};

static bool RemoveUndoable(int index)
{
    const ClassRecord* cls = ClassAt(index);
    if (!cls) return false;
    // Without undo storage, k is null and the class is removed all the same; the false result then
    // tells the caller that the deletion cannot be undone.
    ClassKept* k = (ClassKept*)UndoBegin(sizeof(ClassKept));
    if (k) {
        k->index = index;
        // Copied before ClassRemove, after which cls no longer points at this class.
        memcpy(&k->cls, cls, sizeof(ClassRecord));
    }
    ClassRemove(index);
    return k && UndoCommit(&CLASS_UNDO, k->cls.name);
}

// Last in the frame: after a delete, cls no longer names a class.
static void DrawDeleteRow(const Detail& d, ClassRecord* cls)
{
    if (!d.live) return;
    int y = d.v + 510 + 64 * GridRows(cls) + 24;
    Rectangle right = {(float)(d.cx + 296), (float)y, 152.0f, 38.0f};
    if (!screen.deleteArmed) {
        if (Btn(right, "Delete Class", C_RED, C_TEXT)) screen.deleteArmed = true;
        // "Confirm Delete" takes the same rectangle as "Delete Class". Returning here keeps the
        // click that armed the delete from confirming it in the same frame.
        return;
    }
    bool cancel = Btn(Rectangle{(float)(d.cx + 178), (float)y, 110.0f, 38.0f}, "Cancel", C_PANEL3, C_TEXT);
    bool confirm = Btn(right, "Confirm Delete", C_RED, C_TEXT);
    if (cancel) screen.deleteArmed = false;
    if (!confirm) return;
    bool undoable = RemoveUndoable(screen.selectedCls);
    // Nothing is selected afterwards; keeping the old index would silently select the class that
    // moved into the gap. Open edits are dropped, since their class is gone.
    screen.selectedCls = -1;
    screen.detail.offset = 0.0f;
    screen.renaming = false;
    EndReqEdit();
    screen.deleteArmed = false;
    DeactivateDetailBoxes();
    if (Saved(SaveClassState())) UndoNotif("Class deleted.", undoable);
}

static void DrawDetail(int x, int y)
{
    // Looked up anew in each frame, because adding, deleting or undoing can change what the index
    // refers to. The return below comes before ScrollBegin, so begin and end stay paired.
    ClassRecord* cls = ClassAt(screen.selectedCls);
    if (!cls) {
        const char* hint = "<-- Select a class or add a new one.";
        DrawText(hint, x + 200 + (500 - MeasureText(hint, 14)) / 2, y + 225 - 8, 14, C_MUTED);
        return;
    }
    Rectangle area = {(float)(x + 200), (float)y, 500.0f, 450.0f};
    Detail d;
    d.live = !showModal;
    // The content may scroll by its whole height past the grid.
    ScrollBegin(&screen.detail, area, area.height + (float)(162 + 64 * GridRows(cls)), DETAIL_WHEEL_STEP);
    d.cx = x + 222;
    // Read after ScrollBegin, so an offset changed there counts in this frame. The sections place
    // themselves relative to v and thus scroll together.
    d.v = y + 18 - (int)screen.detail.offset;

    DrawNameLine(d, cls);
    DrawLevelLine(d, cls);
    DrawXPSection(d, cls);
    DrawBonuses(d, cls);
    DrawRequirements(d, cls);
    DrawDeleteRow(d, cls);
    ScrollEnd();
}

void DrawTabClasses(int x, int y)
{
    // This order matters: a click on a class or on "+ Add New Class" is handled before DrawDetail
    // reads the selection and showModal.
    DrawLeftColumn(x, y);
    DrawDetail(x, y);
}

// ---- Add-class modal ----

static void TryAddClass(void)
{
    TextBox* box = &screen.tbNewName;
    TrimBuf(box->text);
    // Cut first: the check must see the name that will be stored.
    char name[CLASS_NAME_CAP];
    safe_strncpy(name, box->text, sizeof name);
    TrimBuf(name);
    if (name[0] == '\0' || ClassCount() >= CLASS_MAX) {
        ShowNotif("Please enter a class name first.");
        return;
    }
    // Looks at the whole typed text, so a '|' is refused even where the cut would have removed it.
    if (strchr(box->text, '|')) {
        ShowNotif("Class name cannot contain '|'.");
        return;
    }
    const char* taken = ClassNameTaken(name, -1);
    if (taken) {
        ShowNotif(taken);
        return;
    }
    int index = ClassAppend(name, screen.newCap);
    ClassRecord* cls = ClassAt(index);
    if (!cls) return;
    bool ok = SaveClassFile(cls);
    // Both files are attempted even if the first fails. The class stays in the list either way,
    // and the notice then shows the error instead of the success text.
    ok = SaveClassState() && ok;
    screen.selectedCls = index;
    screen.detail.offset = 0.0f;
    screen.renaming = false;
    screen.deleteArmed = false;
    EndReqEdit();
    DeactivateDetailBoxes();
    char msg[NOTIF_CAP];
    snprintf(msg, sizeof msg, "'%s' added. Click a level cell to set XP.", cls->name);
    ShowNotif(ok ? msg : SAVE_FAILED);
    showModal = false;
    box->text[0] = '\0';
    screen.newCap = 10;
}

// The values are matched to the fields of ModalStyle by position, so a change of order there
// changes their meaning here.
static const ModalStyle CLASS_MODAL = {
    Color{0, 0, 0, 155}, 0.06f, 8, C_PANEL, C_GOLD, 1.5f, 0.0f, C_PANEL, 22, 16, 22, C_GOLD_L, 52, 22,
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0};

void DrawClassModal(void)
{
    if (!ModalBegin(&screen.modal, &CLASS_MODAL, MODAL_RECT, "Add New Class", GetFrameTime())) return;
    DrawText("Class Name", 232, 146, 13, C_MUTED);
    Rectangle nameBox = {232, 164, 436, 40};
    TBoxTick(&screen.tbNewName, nameBox);
    TBoxDraw(&screen.tbNewName, nameBox, "e.g.  Warrior,  Mage,  Ranger ...");

    // The slider's active area reaches past the 436 pixel track on both sides, so the knob can
    // also be grabbed by its outer half at 5 and 20. It runs before the label, which therefore
    // shows the new cap at once.
    Slider(&screen.capDrag, Rectangle{220, 234, 461, 41}, Rectangle{232, 234, 436, 41}, 5, 20, &screen.newCap);
    char label[40];
    snprintf(label, sizeof label, "Level Cap  —  %d", screen.newCap);
    DrawText(label, 232, 220, 13, C_MUTED);
    // Maps 5..20 to 0..1: a cap of 11 gives 6 / 15 = 0.4 and puts the knob at x = 406.4.
    float f = (float)(screen.newCap - 5) / 15.0f;
    DrawRectangleRounded(Rectangle{232, 248, 436, 6}, 0.5f, 8, C_BORDER);
    if (f > 0.0f) DrawRectangleRounded(Rectangle{232, 248, f * 436.0f, 6}, 0.5f, 8, C_GOLD);
    DrawCircleV(Vector2{232.0f + f * 436.0f, 251.0f}, 11.0f, C_PANEL3);
    DrawCircleV(Vector2{232.0f + f * 436.0f, 251.0f}, 9.0f, C_GOLD_L);
    DrawText("5", 232, 264, 12, C_MUTED);
    DrawText("20", 656, 264, 12, C_MUTED);

    DrawText("XP requirements can be edited in the class panel.", 232, 296, 13, C_MUTED);
    DrawText("A .txt file is kept in sync automatically.", 232, 314, 13, C_MUTED);

    bool cancel = Btn(Rectangle{232, 360, 200, 42}, "Cancel", C_PANEL3, C_TEXT);
    // Cancel wins: once it is pressed, the add button is not even asked, so one frame cannot do
    // both. The chosen action waits until ModalEnd has closed the drawing.
    bool add = !cancel && Btn(Rectangle{468, 360, 200, 42}, "Add Class + Create File", C_GOLD, DARK_TEXT);
    ModalEnd();
    if (cancel) CancelClassModal();
    else if (add) TryAddClass();
}
