// The quest list and the quest view modal. Every change is saved at once.
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_widgets.h"
#include "quest_tab.h"
#include "quest_list.h"
#include "undo.h"

// Draws the sorted and filtered quest list and the window for one quest, and turns clicks in
// either into changes of the journal. Each frame QuestListRows rebuilds a list of journal indexes,
// rows are drawn from it, and the click found is carried out after drawing ends. The window works
// the same way: its bodies only record the chosen control, then ApplyObjective or the buttons act
// on the quest, and QuestSave follows. quest_view says which quest is open, while viewModal and
// viewShown record what the window was last opened for, so the three have to be kept in step.
int questSort = 0;
const char* const sortLbl[QUEST_SORT_COUNT] = {"Name", "Level", "Difficulty", "Region"};
int quest_scroll = 0;
// Row of the open quest whose progress is being typed, -1 for none. It belongs to the quest in
// view, so opening or closing a view clears it; otherwise the digits could be stored in another
// quest.
int objEditIdx = -1;
char objEditBuf[OBJ_EDIT_CAP] = "";

static const Color FIELD_FILL = {7, 5, 14, 255};

// ---- Rows ----

static bool Matches(const Quest* q)
{
    if (questSearch[0] == '\0') return true;
    return StrStrCI(q->name) || StrStrCI(q->desc) || StrStrCI(q->region) || StrStrCI(q->loc);
}

static int CompareRows(const Quest* a, const Quest* b)
{
    int c = 0;
    switch (questSort) {
    // The two comparisons give -1, 0 or 1: levels 5 and 12 yield 0 - 1 = -1, so 5 comes first.
    case 1: c = (a->lvl > b->lvl) - (a->lvl < b->lvl); break;
    case 2: c = (a->diff > b->diff) - (a->diff < b->diff); break;
    case 3: c = strcmp(a->region, b->region); break;
    default: break;
    }
    // Ties fall back to the name, as does any sort value other than 1 to 3. strcmp compares by
    // character code, so "Zeal" sorts before "apple".
    return c != 0 ? c : strcmp(a->name, b->name);
}

// out needs room for QUEST_MAX entries. It receives indexes into quests, which hold only until a
// quest is added, removed or moved.
int QuestListRows(int type, int* out)
{
    int n = 0;
    for (int i = 0; i < questCount && i < QUEST_MAX; i++)
        if (quests[i].type == type && Matches(&quests[i])) out[n++] = i;
    if (type == 1) return n;  // story quests keep journal order
    // Insertion sort: levels 7, 3, 5 become 3, 7, 5 and then 3, 5, 7. At most 200 rows need 19,900
    // comparisons, which is the bound for one frame's sorting.
    for (int i = 1; i < n; i++) {  // stable: equal rows keep journal order
        int v = out[i], j = i;
        while (j > 0 && CompareRows(&quests[out[j - 1]], &quests[v]) > 0) {
            out[j] = out[j - 1];
            j--;
        }
        out[j] = v;
    }
    return n;
}

// Forced completion: every objective counts as met.
static void MeetEveryObjective(Quest* q)
{
    // Runs before QuestSetDone, so that the objectives agree with the done flag and a later
    // QuestSyncDoneFromObjectives does not reopen the quest.
    for (int i = 0; i < q->objs && i < QUEST_OBJECTIVES; i++) q->objectives[i].progress = q->objectives[i].amount;
}

// ---- List ----

bool QuestLevelText(const Quest* q, char* out, size_t cap)
{
    out[0] = '\0';
    // Level 0 counts as unset on a quest made by hand and gives no text; a generated quest shows
    // "Lv 0".
    if (!q->gen && q->lvl <= 0) return false;
    snprintf(out, cap, "Lv %d", q->lvl);
    return true;
}

void ObjectiveProgressText(const QuestObjective* o, char* out, size_t cap)
{
    snprintf(out, cap, "%d/%d", o->progress, o->amount);
}

// "Lv %d" and, for generated quests, the difficulty; used by the list and the view.
static void LevelBadges(const Quest* q, int levelX, int y, int diffX)
{
    char lv[16];
    if (!QuestLevelText(q, lv, sizeof lv)) return;
    Badge(levelX, y, lv, C_PANEL3, C_GOLD_L);
    if (!q->gen) return;
    Color c = DifficultyColor(q->diff);
    Color fill = c;
    fill.a = 40;
    // diffX leaves out the width of the level text, which is added here. Both callers pass levelX
    // + 22, so a level text 32 wide puts the second badge at levelX + 54.
    Badge(diffX + MeasureText(lv, 12), y, DifficultyName(q->diff), fill, c);
}

// How far LevelBadges reaches to the right of levelX.
static int LevelBadgesWidth(const Quest* q)
{
    char text[16];
    if (!QuestLevelText(q, text, sizeof text)) return 0;
    int lv = MeasureText(text, 12);
    if (!q->gen) return lv + 16;
    // Follows the layout of LevelBadges and has to change with it. For texts 32 and 40 wide it
    // gives 22 + 32 + 40 + 16 = 110.
    return 22 + lv + MeasureText(DifficultyName(q->diff), 12) + 16;
}

enum RowAction { ROW_NONE, ROW_CHECK, ROW_VIEW, ROW_DELETE };

static void ToggleFromList(Quest* q)
{
    if (q->done) {
        QuestSetDone(q, false);
        ShowNotif("Quest reopened.");
        QuestSave();
        return;
    }
    const char* msg = "Quest completed!";
    if (!QuestObjectivesMet(q)) {
        if (!UiShiftDown()) {
            ShowNotif("Objectives incomplete. SHIFT-click to force.");
            // Nothing has changed yet, so this path leaves without saving.
            return;
        }
        MeetEveryObjective(q);
        msg = "Forced complete (override).";
    }
    if (QuestSetDone(q, true)) ShowNotif(msg);  // else the gear save error stays shown
    // Saves even if the items could not be stored, since the quest is marked done either way.
    QuestSave();
}

// Only draws. DrawQuestList tests clicks on the check box, View and Delete with its own copies of
// these rectangles, so moving one here means moving it there as well.
static void DrawRow(const Quest* q, int x, int ry, bool hovered)
{
    const bool done = q->done;
    Rectangle row = {(float)x, (float)ry, (float)QUEST_LIST_W, 54.0f};
    Color fill = done ? Color{10, 35, 18, 255} : (hovered ? Color{35, 27, 65, 255} : C_PANEL);
    Color outline = done ? Color{20, 80, 40, 255} : (hovered ? Q_BORDER2 : C_BORDER);
    DrawRectangleRounded(row, 0.05f, 4, fill);
    DrawRectangleRoundedLinesEx(row, 0.05f, 4, 1.0f, outline);
    DrawRectangle(x, ry, 4, 54, done ? C_GREEN : C_RED);

    Rectangle box = {(float)(x + 12), (float)(ry + 17), 20.0f, 20.0f};
    DrawRectangleRec(box, FIELD_FILL);
    DrawRectangleLinesEx(box, 1.5f, done ? C_GREEN : Q_BORDER2);
    if (done) DrawXMark(box, 2.0f, C_GREEN);

    // A long name gives way so that it and its badges end before the CP badge.
    char name[QUEST_NAME_CAP];
    // Of the 476 before the CP badge, 40 + 10 + 6 go to the left margin and gaps, which leaves
    // 420. Badges 110 wide leave 310 for the name.
    FitTextDots(name, sizeof name, q->name, (int)sizeof name - 1, 476 - 40 - 10 - 6 - LevelBadgesWidth(q), 15);
    DrawText(name, x + 40, ry + 8, 15, done ? Q_TDIM : Q_GPALE);
    int levelX = x + 40 + MeasureText(name, 15) + 10;
    LevelBadges(q, levelX, ry + 6, levelX + 22);

    char desc[52];
    // 44 characters, three dots and the terminator take 48 of the 52 bytes; descriptions of up to
    // 44 characters are shown whole.
    if (strlen(q->desc) > 44) snprintf(desc, sizeof desc, "%.44s...", q->desc);
    else safe_strncpy(desc, q->desc, sizeof desc);
    DrawText(desc, x + 40, ry + 28, 12, Q_TDIM);

    QBadge(x + 476, ry + 8, "CP", q->cp, Q_CP_DIM, Q_CP);
    QBadge(x + 566, ry + 8, "XP", q->xp, Q_XP_DIM, Q_XP);
    Rectangle view = {(float)(x + 476), (float)(ry + 30), 88.0f, 22.0f};
    Rectangle del = {(float)(x + 570), (float)(ry + 30), 86.0f, 22.0f};
    QButton(view, "View", C_PANEL2, Q_BORDER2, hovered && UiHover(view));
    QButton(del, "Delete", Q_NO_BASE, C_RED, hovered && UiHover(del));
}

static void ForgetClosedView(void);

void DrawQuestList(int x, int y, int height, int type)
{
    static int rows[QUEST_MAX];
    ForgetClosedView();
    // While the create form or a quest's window is open, the list is still drawn but must not take
    // the input meant for them. UiPopLock below has to balance this on every path.
    UiPushLock(quest_create || quest_view >= 0);
    int n = QuestListRows(type, rows);
    const float content = (float)(n * QUEST_ROW_PITCH);
    Rectangle view = {(float)x, (float)y, (float)QUEST_LIST_W, (float)height};
    ScrollArea area = {(float)quest_scroll};
    ScrollBegin(&area, view, content, 22.0f);
    quest_scroll = (int)area.offset;

    RowAction action = ROW_NONE;
    int target = -1;
    if (n == 0) DrawText("No quests yet — create one below.", x + 16, y + 20, 14, Q_TDARK);
    for (int k = 0; k < n; k++) {
        int ry = y + QUEST_ROW_PITCH * k - quest_scroll;
        // Rows wholly outside the visible part are neither drawn nor tested for clicks.
        if (ry + QUEST_ROW_PITCH < y || ry > y + height) continue;
        bool hovered = UiHover(Rectangle{(float)x, (float)ry, (float)QUEST_LIST_W, 54.0f});
        DrawRow(&quests[rows[k]], x, ry, hovered);
        RowAction a = ROW_NONE;
        if (UiClicked(Rectangle{(float)(x + 12), (float)(ry + 17), 20, 20})) a = ROW_CHECK;
        if (UiClicked(Rectangle{(float)(x + 476), (float)(ry + 30), 88, 22})) a = ROW_VIEW;
        if (UiClicked(Rectangle{(float)(x + 570), (float)(ry + 30), 86, 22})) a = ROW_DELETE;
        // The click is only remembered here. Deleting inside the loop would shift the journal
        // while rows still holds the old indexes.
        if (a != ROW_NONE && action == ROW_NONE) action = a, target = rows[k];
    }
    if (ScrollMax(view, content) >= 1.0f) {
        // The thumb takes the same share of the track as the visible part does of the content:
        // height 400 and content 1000 give 160. Content 10000 would give 16, which is raised to 24
        // to stay visible.
        float thumbH = (float)height * (float)height / content;
        if (thumbH < 24.0f) thumbH = 24.0f;
        DrawRectangleRounded(Rectangle{(float)(x + 654), (float)y + (float)quest_scroll / content * (float)height,
                                       5.0f, thumbH},
                             0.5f, 4, Q_BORDER2);
    }
    ScrollEnd();
    quest_scroll = (int)area.offset;  // a row the keyboard reached is scrolled into view
    UiPopLock();

    switch (action) {
    case ROW_CHECK: ToggleFromList(&quests[target]); break;
    case ROW_VIEW: QuestViewOpen(target); break;
    case ROW_DELETE:
        // The removal runs first, as an argument, and its result tells the notice whether the
        // deletion was kept for undo.
        UndoNotif("Quest deleted.", QuestRemoveUndoable(target));
        QuestSave();
        // The list is one row shorter, so the view moves up by one row, unless that would bring
        // the offset to 0 or below.
        if (quest_scroll > QUEST_ROW_PITCH) quest_scroll -= QUEST_ROW_PITCH;
        break;
    default: break;
    }
}

// ---- View ----

static Modal viewModal;                              // its first frame takes no click
static int viewShown = -1;                           // the quest viewModal was opened on

static const ModalStyle VIEW_STYLE = {
    Q_OVERLAY, 0.07f, 8, Color{14, 11, 30, 255}, Q_GDIM, 1.5f,
    48.0f, Color{22, 17, 48, 255},
    0, 0, 0, C_TEXT,          // the title's colour follows the quest: drawn below
    0, 0,
    Rectangle{0, 0, 0, 0}, nullptr,
    0.0f,
    0.07f, 6,
};

void QuestViewOpen(int index)
{
    quest_view = index;
    // Must match quest_view. If it did not, DrawQuestViewModal would open the window anew each
    // frame, and it would stay in the first frame that takes no click.
    viewShown = index;
    objEditIdx = -1;
    ModalOpen(&viewModal);
}

// Escape and tab changes clear quest_view directly: the next opening, however
// it is set, must again take no click in its first frame.
static void ForgetClosedView(void)
{
    if (quest_view < 0 && viewModal.open) {
        // Digits typed but not yet committed are dropped here.
        objEditIdx = -1;
        viewShown = -1;
        ModalClose(&viewModal);
    }
}

static void CloseView(void)
{
    quest_view = -1;
    objEditIdx = -1;
    viewShown = -1;
    ModalClose(&viewModal);
}

enum ObjAction { OBJ_NONE, OBJ_MINUS, OBJ_PLUS, OBJ_COMPLETE, OBJ_RESET, OBJ_EDIT };

static void ObjectiveChanged(Quest* q)
{
    // Ends the typing first, then brings the done flag in line with the objectives, and saves last
    // so that one write holds both.
    objEditIdx = -1;
    QuestSyncDoneFromObjectives(q);
    QuestSave();
}

static void CommitTyping(Quest* q)
{
    QuestObjective* o = &q->objectives[objEditIdx];
    long long v = 0;
    // An amount of 0 or less makes the upper limit 0, so the range never turns upside down.
    ParseIntClamped(objEditBuf, 0, o->amount > 0 ? o->amount : 0, &v);  // 0 when empty
    o->progress = (int)v;
    ObjectiveChanged(q);
}

// Draws the objective rows from y; records the clicked control.
static int DrawObjectives(Quest* q, int left, int y, ObjAction* action, int* actionRow, Rectangle* editField)
{
    // Controls are placed back from the right edge of the 524 wide row. Clicks are only reported
    // through action and actionRow; q stays unchanged until the caller has finished drawing.
    const int R = left + 524;
    int objs = ClampInt(q->objs, 0, QUEST_OBJECTIVES);
    for (int i = 0; i < objs; i++) {
        QuestObjective* o = &q->objectives[i];
        int ry = y + 38 * i;
        bool met = o->progress >= o->amount;
        Color text = met ? C_GREEN_L : C_TEXT;
        DrawRectangleRounded(Rectangle{(float)left, (float)ry, 524, 34}, 0.12f, 6,
                             met ? Color{16, 38, 20, 255} : C_PANEL2);
        char line[OBJECTIVE_TEXT_CAP];
        ObjectiveText(o, line);
        DrawText(line, left + 10, ry + 10, 13, text);

        const float cy = (float)(ry + 5);
        bool typing = objEditIdx == i;
        if (SmallBtn(Rectangle{(float)(R - 196), cy, 22, 24}, "-", C_PANEL3, C_TEXT)) *action = OBJ_MINUS, *actionRow = i;
        Rectangle field = {(float)(R - 170), cy, 54, 24};
        DrawRectangleRounded(field, 0.15f, 4, Color{12, 12, 24, 255});
        DrawRectangleRoundedLinesEx(field, 0.15f, 4, 1.0f, typing ? C_GOLD : C_BORDER);
        char num[32];
        // An empty buffer shows 0, the value that CommitTyping would store for it.
        if (typing) DrawText(objEditBuf[0] ? objEditBuf : "0", R - 164, (int)cy + 5, 13, C_TEXT);
        else {
            ObjectiveProgressText(o, num, sizeof num);
            DrawText(num, R - 164, (int)cy + 5, 13, text);
        }
        if (typing) {
            FocusStop(field);  // keeps its place in the focus order while it takes the digits
            *editField = field;
        } else if (UiClicked(field)) {
            *action = OBJ_EDIT, *actionRow = i;
        }
        if (SmallBtn(Rectangle{(float)(R - 112), cy, 22, 24}, "+", C_PANEL3, C_TEXT)) *action = OBJ_PLUS, *actionRow = i;
        Rectangle right = {(float)(R - 84), cy, 76, 24};
        if (!met) {
            QButton(right, "Complete", Q_OK_BASE, C_GREEN_L, UiHover(right));
            if (UiClicked(right)) *action = OBJ_COMPLETE, *actionRow = i;
        } else {
            DrawText("Done", R - 62, (int)cy + 5, 13, C_GREEN_L);
            // The "Done" text is clickable too: it sets the progress back to 0, which also reopens
            // a completed quest when the amount is above 0.
            if (UiClicked(right)) *action = OBJ_RESET, *actionRow = i;
        }
    }
    // Each row takes 38, 34 for the box and 4 for the gap, so three objectives end at y + 114.
    return y + 38 * objs;
}

static void RewardBadges(const RewardItems* r, int left, int y, bool withAmounts)
{
    int bx = left;
    for (int j = 0; j < r->rewardCount && j < REWARD_SLOTS; j++) {
        char text[64];
        // An amount is written from 2 upwards, as in "Rope  x3"; a single item shows its name
        // alone.
        if (withAmounts && r->rewardAmt[j] >= 2) snprintf(text, sizeof text, "%s  x%d", r->rewardName[j], r->rewardAmt[j]);
        else safe_strncpy(text, r->rewardName[j], sizeof text);
        Badge(bx, y, text, Q_XP_DIM, Q_XP);
        bx += MeasureText(text, 12) + 24;
    }
}

static int Wrapped(const char* text, int left, int y, Color color)
{
    return QTextWrap(text, left, y, 13, 524, color);
}

// The caption and, 18 below it, the wrapped description or "No description."; the text's height.
static int Description(const char* desc, const char* caption, int left, int y, int size, int width)
{
    DrawText(caption, left, y, 12, Q_TDIM);
    if (desc[0] != '\0') return QTextWrap(desc, left, y + 18, size, width, C_TEXT);
    DrawText("No description.", left, y + 18, size, Q_TDARK);
    return size + 4;
}

static int GeneratedBody(Quest* q, int left, ObjAction* action, int* actionRow, Rectangle* editField)
{
    // y runs down the window as parts are added. 154 is the caption's 136 plus 18, so without a
    // description it becomes 154 + 17 = 171. These are canvas positions that fit the window top of
    // 40 set in DrawQuestViewModal and have to move with it.
    int y = 154 + Description(q->desc, "DESCRIPTION", left, 136, 13, 524);
    char line[160];
    if (q->giver[0]) {
        snprintf(line, sizeof line, "From:   %s", q->giver);
        DrawText(line, left, y + 8, 13, C_GOLD_L);
        y += 26;
    } else {
        y += 8;
    }
    if (q->loc[0]) {
        snprintf(line, sizeof line, "Where:  %.55s", q->loc);  // 63 characters with the caption
        y += Wrapped(line, left, y, C_BLUE_L);
    }
    snprintf(line, sizeof line, "Faction:  %s", q->faction[0] ? q->faction : "None");
    y += Wrapped(line, left, y, q->faction[0] ? Q_GPALE : C_MUTED);
    if (q->event[0]) {
        snprintf(line, sizeof line, "World Event:  %s", q->event);
        DrawText(line, left, y, 13, C_RED_L);
        y += 18;
    }
    DrawText("OBJECTIVES", left, y + 6, 12, Q_TDIM);
    y = DrawObjectives(q, left, y + 24, action, actionRow, editField);
    if (q->rewards.rewardCount > 0) {
        DrawText("ITEM REWARDS", left, y + 6, 12, Q_TDIM);
        RewardBadges(&q->rewards, left, y + 22, false);
    }
    return y;
}

static void StoryBody(const Quest* q, int left)
{
    // 224 is the caption's 206 plus the 18 that Description leaves out of its result. Objectives
    // are not shown in this body, so it reports no objective action.
    int g = 224 + Description(q->desc, "Description:", left, 206, 14, 456);
    if (q->rewards.rewardCount > 0) {
        DrawText("ITEM REWARD", left, g + 10, 12, Q_TDIM);
        RewardBadges(&q->rewards, left, g + 26, true);
    }
}

static void ApplyObjective(Quest* q, ObjAction action, int i)
{
    QuestObjective* o = &q->objectives[i];
    switch (action) {
    case OBJ_MINUS: if (o->progress > 0) o->progress--; break;
    // The steps stop at 0 and at amount, so the buttons cannot push progress out of that range.
    case OBJ_PLUS: if (o->progress < o->amount) o->progress++; break;
    case OBJ_COMPLETE: o->progress = o->amount; break;
    case OBJ_RESET: o->progress = 0; break;
    case OBJ_EDIT:
        objEditIdx = i;
        snprintf(objEditBuf, sizeof objEditBuf, "%d", o->progress);
        // Starting to type changes nothing in the quest, so this returns before the sync and the
        // save. The buffer begins with the current progress.
        return;
    default: return;
    }
    ObjectiveChanged(q);
}

void DrawQuestViewModal(void)
{
    // The index is checked each frame because quest_view can be set or left over from elsewhere
    // while the journal shrinks.
    if (quest_view < 0 || quest_view >= questCount) return;
    // Covers a quest_view set without QuestViewOpen, and a switch to another quest while the
    // window is open.
    if (!viewModal.open || viewShown != quest_view) QuestViewOpen(quest_view);
    Quest* q = &quests[quest_view];
    const bool gen = q->gen;
    const Rectangle p = gen ? Rectangle{170, 40, 560, 520} : Rectangle{200, 110, 500, 380};
    if (!ModalBegin(&viewModal, &VIEW_STYLE, p, nullptr, GetFrameTime())) return;
    Color glow = C_GOLD;
    glow.a = 35;
    DrawRectangleRoundedLinesEx(Rectangle{p.x - 2, p.y - 2, p.width + 4, p.height + 4}, 0.07f, 8, 1.0f, glow);

    const int px = (int)p.x, py = (int)p.y, pw = (int)p.width, ph = (int)p.height;
    const int left = px + 18;
    const char* status = q->done ? "Completed" : "Active";
    const int statusX = px + pw - 16 - MeasureText(status, 13);
    char title[QUEST_NAME_CAP];
    FitTextDots(title, sizeof title, q->name, (int)sizeof title - 1, statusX - 12 - left, 17);   // clear of the status
    DrawText(title, left, py + 14, 17, q->done ? Q_TDIM : Q_GPALE);
    DrawText(status, statusX, py + 17, 13, q->done ? C_GREEN : C_RED);
    QBadge(left, py + 56, "CP", q->cp, Q_CP_DIM, Q_CP);
    QBadge(left + 102, py + 56, "XP", q->xp, Q_XP_DIM, Q_XP);
    LevelBadges(q, px + 222, py + 56, px + 244);
    DrawLine(left, py + 86, px + pw - 18, py + 86, C_BORDER);

    // The typing row has to be one that is drawn; otherwise the digits would go to a slot beyond
    // the quest's objectives.
    if (objEditIdx >= ClampInt(q->objs, 0, QUEST_OBJECTIVES)) objEditIdx = -1;
    if (objEditIdx >= 0) TypeInto(objEditBuf, OBJ_EDIT_CAP, true, GetFrameTime());  // shown this frame
    ObjAction action = OBJ_NONE;
    int actionRow = -1;
    Rectangle editField = {0, 0, 0, 0};
    if (gen) GeneratedBody(q, left, &action, &actionRow, &editField);
    else StoryBody(q, left);

    const int by = py + ph - 52, bw = gen ? 256 : 226;
    Rectangle mark = {(float)left, (float)by, (float)bw, 40};
    // The fixed 450 suits both windows: the left button ends at 188 + 256 = 444 or at 218 + 226 =
    // 444, a gap of 6 each time.
    Rectangle close = {450, (float)by, (float)bw, 40};
    if (q->done) QButton(mark, "Mark unfinished", Color{35, 12, 12, 255}, C_RED, UiHover(mark));
    else QButton(mark, "Mark finished", Color{12, 35, 18, 255}, C_GREEN, UiHover(mark));
    QButton(close, "Close", Color{30, 22, 55, 255}, Q_BORDER2, UiHover(close));
    bool markClicked = UiClicked(mark), closeClicked = UiClicked(close);

    // Progress typing: Enter, or a press anywhere outside the field, commits.
    if (objEditIdx >= 0) {
        bool pressOutside = UiMousePressed() && !UiHover(editField);
        // Runs before ApplyObjective because it clears objEditIdx. In the other order, a click on
        // another row's field would start typing there and lose it at once. It also lets a button
        // work on the typed value: typing 3 and then pressing + gives 4 when the amount allows it.
        if (UiKeyPressed(KEY_ENTER) || pressOutside) CommitTyping(q);
    }
    ModalEnd();

    if (action != OBJ_NONE) ApplyObjective(q, action, actionRow);
    if (markClicked) {
        if (!q->done) {
            // Unlike the check box in the list, this button needs no Shift to complete a quest
            // with unmet objectives.
            if (!QuestObjectivesMet(q))
                MeetEveryObjective(q);
            if (QuestSetDone(q, true)) ShowNotif("Quest completed");
        } else {
            QuestSetDone(q, false);
            ShowNotif("Quest reopened");
        }
        QuestSave();
    }
    // Closing comes last, after the other actions have used q and saved.
    if (closeClicked) CloseView();
}
