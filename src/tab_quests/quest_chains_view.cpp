// Chain Quests sub-tab: the list, the graph by depth, merge mode, the delete
// choice and the two chain forms.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_rewards.h"
#include "quest_widgets.h"
#include "quest_chains_view.h"
#include "undo.h"

// Both forms float above the list or graph, and ChainModalOpen is the OR of these two flags. They
// change only together with ModalOpen and ModalClose of the matching Modal, so go through
// CloseCreateForm and CloseAddForm rather than clearing a flag alone.
bool chain_create = false;
bool addNodeFormOpen = false;

float chainListScroll = 0.0f;
float chainGraphScroll = 0.0f;
bool mergeMode = false;
// Indexed by step number of the chain on screen, so the marks mean nothing for another chain or
// after steps are renumbered. Code that switches chain or puts steps back clears the whole array.
bool mergeSelected[CHAIN_NODE_MAX];
// The step whose box asks "Node" or "Branch", or -1 for none. It is a step index too and goes
// stale with a renumbering.
int deleteConfirmNode = -1;

// ---- Create-chain form state ----
static float chain_mscale = 0.0f;
TextBox tbChainName;
static StepForm ccs;                                 // the step being staged
// A reference into the form, not a second value: writing ccs_level changes ccs.level at once. The
// an_ names below work the same way, and the array references keep their size for sizeof.
int& ccs_level = ccs.level;
// Only rows 0 to stagedCount - 1 are live. A slot beyond that can still hold a removed row, which
// is why StageStep zeroes a slot before filling it.
StagedStep staged[CHAIN_NODE_MAX];
int stagedCount = 0;
static float stagedScroll = 0.0f;
static Modal createModal;

// ---- Add-step form state ----
int addNodeParents[STEP_PARENTS];
int addNodeParentCount = 0;
static StepForm an;
int& an_level = an.level;
char (&an_cp)[STEP_NUMBER_CAP] = an.cp;
char (&an_xp)[STEP_NUMBER_CAP] = an.xp;
static Modal addModal;
// What the form was opened on, so that a chain changed meanwhile is noticed.
static int addNodeChain = -1;
// Names of the chosen parents at the moment the form opened, slot for slot with addNodeParents.
// AddFormParentsValid compares them with the chain to notice that an index now names a different
// step.
static char addNodeParentNames[STEP_PARENTS][STEP_NAME_CAP];

// ---- Shared list ----

static const Color ROW_DONE_FILL = {10, 35, 18, 255};
static const Color ROW_DONE_BORDER = {20, 80, 40, 255};
static const Color ROW_HOVER_FILL = {35, 27, 65, 255};
static const Color NEW_BTN_FILL = {25, 18, 50, 255};

// Draws rows of 50 pixels at a pitch of 54 between y + 74 and 524, and returns the row clicked in
// this frame or -1. rowAt is asked only for rows that touch the view, so the counting behind a row
// is not done for the others.
int DrawRecordList(int x, int y, float* scroll, int count, RecordRow (*rowAt)(int), const RecordListStyle* st)
{
    const int top = y + 74;
    const float h = (float)(524 - top);
    ScrollArea area = {*scroll};
    Rectangle view = {(float)x, (float)top, 660.0f, h};
    ScrollBegin(&area, view, 54.0f * (float)count, 22.0f);
    // Boxes are placed at the fractional rowY but texts at (int)rowY. A whole offset keeps the two
    // from shifting against each other by a pixel while scrolling.
    if (st->wholePixels) area.offset = truncf(area.offset);
    *scroll = area.offset;
    if (count == 0) DrawText(st->empty, x + 16, top + 20, 14, Q_TDARK);
    int clicked = -1;
    for (int k = 0; k < count; k++) {
        float rowY = (float)top + 54.0f * (float)k - area.offset;
        // With top 174 and offset 60, row 0 starts at 114 and ends its pitch at 168, so it is
        // skipped; row 1 starts at 168 and is drawn, cut by the view.
        if (rowY + 54.0f < (float)top || rowY > 524.0f) continue;
        RecordRow row = rowAt(k);
        Rectangle r = {(float)x, rowY, 660.0f, 50.0f};
        bool hov = UiHover(r);
        Color fill, border, bar, title;
        if (row.complete) {
            fill = ROW_DONE_FILL;
            border = ROW_DONE_BORDER;
            bar = C_GREEN;
            title = Q_TDIM;
        } else {
            fill = hov ? ROW_HOVER_FILL : C_PANEL;
            border = hov ? st->hoverBorder : C_BORDER;
            bar = st->bar;
            title = st->title;
        }
        DrawRectangleRounded(r, 0.06f, 4, fill);
        DrawRectangleRoundedLinesEx(r, 0.06f, 4, 1.0f, border);
        DrawRectangle(x, (int)rowY, 4, 50, bar);
        char name[STEP_NAME_CAP];
        FitText(name, sizeof name, row.name, STEP_NAME_CAP - 1, 632 - 18 - 10, 16);  // clear of the ">"
        DrawText(name, x + 18, (int)rowY + 8, 16, title);
        char progress[48];
        st->progress(row.done, row.total, progress, sizeof progress);
        DrawText(progress, x + 18, (int)rowY + 28, 12, Q_TDIM);
        DrawText(">", x + 632, (int)rowY + 14, 20, hov ? C_GOLD_L : C_MUTED);
        // The click is only noted here and returned after ScrollEnd, so the caller changes its
        // state when the scroll area is closed again.
        if (UiClicked(r)) clicked = k;
    }
    ScrollEnd();
    *scroll = area.offset;  // a row the keyboard reached is scrolled into view
    return clicked;
}

// Tells whether *view names an existing record, and turns an index that no longer fits into -1,
// the value for the list.
bool RecordShown(int* view, int count)
{
    if (*view >= 0 && *view < count) return true;
    *view = -1;
    return false;
}

// True means that the caller must not add anything. A missing name is tested first and leaves the
// form open for correction; a changed record shows the toast and closes the form, because its
// parents can't be relied on any more.
bool AddFormRefused(const StepForm* form, const StepFormLook* look, bool stillValid, const char* changed,
                    void (*close)(void))
{
    if (StepFormUnnamed(form, look)) return true;
    if (stillValid) return false;
    ShowNotif(changed);
    close();
    return true;
}

// Returns true on "< Back" before the subtitle and divider are drawn. The caller then resets its
// view and draws nothing more of the record in this frame.
bool DrawRecordHeading(int x, int top, const char* name, const char* subtitle, int subtitleSize)
{
    char heading[STEP_NAME_CAP];
    FitText(heading, sizeof heading, name, STEP_NAME_CAP - 1, 572 - 10, 20);  // clear of "< Back"
    DrawText(heading, x, top, 20, C_GOLD_L);
    if (SmallBtn(Rectangle{(float)(x + 572), (float)(top - 2), 88, 26}, "< Back", C_PANEL3, C_MUTED)) return true;
    DrawText(subtitle, x, top + 24, subtitleSize, C_MUTED);
    HDivider(x, top + 42, 660);
    return false;
}

void DrawRecordForms(const RecordForms* f, float dt)
{
    if (*f->createOpen) f->drawCreate(dt);
    else if (*f->addOpen) f->drawAdd(dt);
}

// Peels off one layer per key press, topmost first: the item picker, then the add form, then the
// create form. The last branch does not test createOpen, so closeCreate also runs when neither
// form is open.
void RecordFormsEscape(const RecordForms* f)
{
    if (itemPickerOpen) ItemPickerClose();
    else if (*f->addOpen) f->closeAdd();
    else f->closeCreate();
}

bool DrawNewRecordButton(int x, const char* label, bool formOpen)
{
    Rectangle r = {(float)x, 528.0f, 660.0f, 38.0f};
    bool live = !formOpen && UiHover(r);
    DrawRectangleRounded(r, 0.2f, 6, NEW_BTN_FILL);
    DrawRectangleRoundedLinesEx(r, 0.2f, 6, 1.0f, live ? C_GOLD : Q_BORDER2);
    int tw = MeasureText(label, 15);
    DrawText(label, x + 330 - tw / 2, 539, 15, live ? C_GOLD_L : Q_TDIM);
    // The label stays visible under an open form, but hover and click have no effect then, so a
    // form can't be reopened and emptied from below.
    return UiClicked(r) && !formOpen;
}

// ---- Chain list ----

static RecordRow ChainRowAt(int k)
{
    // The row borrows the name from the register instead of copying it. It is good only until
    // chains[] shifts, which is enough for DrawRecordList, as it uses each row before asking for
    // the next.
    const Chain* c = &chains[k];
    return RecordRow{c->name, ChainDoneCount(c), c->nodeCount, ChainComplete(c)};
}

// Clears what belongs to the graph of one chain. chainView is left alone; callers set it
// themselves, whether they go to another chain or back to the list.
static void LeaveGraphState(void)
{
    chainGraphScroll = 0.0f;
    mergeMode = false;
    memset(mergeSelected, 0, sizeof mergeSelected);
    deleteConfirmNode = -1;
}

static void DrawChainList(int x, int y)
{
    static const RecordListStyle style = {"No chain quests yet \xe2\x80\x94 create one below.", ChainProgressText,
                                          Q_BORDER2, Q_GPALE, Q_GPALE, true};
    int k = DrawRecordList(x, y, &chainListScroll, chainCount, ChainRowAt, &style);
    // The graph appears from the next frame on, since DrawChainQuestsBody has already chosen the
    // list for this one.
    if (k >= 0) {
        chainView = k;
        LeaveGraphState();
    }
    if (DrawNewRecordButton(x, "+ New Chain", ChainModalOpen())) {
        chain_create = true;
        chain_mscale = 0.0f;
        ModalOpen(&createModal);
        // Closing the form keeps its texts and staged steps, so a cancelled chain would show up
        // again if the buffers were not emptied on opening.
        ResetChainCreateBuffers();
    }
}

// ---- Chain graph ----

static const Color FIELD_FILL = {7, 5, 14, 255};
static const Color STEP_DONE_FILL = {20, 45, 24, 255};
static const Color DELETE_HOVER = {60, 20, 20, 255};

// Opens the add form for the shown chain and does nothing when none is shown. The parents are
// copied, so the caller may pass the address of a local, as DrawStep does with &i.
void ChainOpenAddForm(const int* parents, int parentCount)
{
    if (chainView < 0 || chainView >= chainCount) return;
    const Chain* c = &chains[chainView];
    addNodeParentCount = 0;
    for (int j = 0; j < parentCount && addNodeParentCount < STEP_PARENTS; j++) {
        // A bad index is skipped before anything is stored, so addNodeParents and
        // addNodeParentNames stay packed and aligned. Parents after the fourth valid one are
        // dropped.
        if (parents[j] < 0 || parents[j] >= c->nodeCount) continue;
        safe_strncpy(addNodeParentNames[addNodeParentCount], c->nodes[parents[j]].name, STEP_NAME_CAP);
        addNodeParents[addNodeParentCount++] = parents[j];
    }
    // Must be set whenever the form opens: DrawAddStepForm closes the form as soon as this differs
    // from chainView.
    addNodeChain = chainView;
    // The suggestion is made after the filtering, so it rests only on the parents that the new
    // step will really get.
    StepFormReset(&an, ChainSuggestLevel(c, addNodeParents, addNodeParentCount));
    addNodeFormOpen = true;
    ModalOpen(&addModal);
}

// Depth by relaxation, nodeCount passes: enough for any order of parents, and
// a cycle (only a damaged file makes one) ends with depths at most nodeCount.
static int StepDepths(const Chain* c, int depth[CHAIN_NODE_MAX])
{
    // Depth is the longest way down from a step without parents: if 1 needs 0, and 2 needs both 0
    // and 1, step 2 gets 2, not 1. Files may list parents later: if 0 needs 1 and 1 needs 2, the
    // first pass gives 0 and 1 depth 1, and the second raises 0 to 2.
    int n = ClampInt(c->nodeCount, 0, CHAIN_NODE_MAX);
    for (int i = 0; i < n; i++) depth[i] = 0;
    for (int pass = 0; pass < n; pass++) {
        for (int i = 0; i < n; i++) {
            const ChainNode* s = &c->nodes[i];
            for (int j = 0; j < s->parentCount && j < STEP_PARENTS; j++) {
                int p = s->parents[j];
                if (p < 0 || p >= n || p == i) continue;
                // The clamp stops a cycle from climbing. Two steps that name each other get 1 and
                // 2 in the first pass and both end at 2; rows 0 and 1 are then empty, which
                // LayoutSteps skips.
                if (depth[p] + 1 > depth[i]) depth[i] = ClampInt(depth[p] + 1, 0, n);
            }
        }
    }
    int deepest = 0;
    for (int i = 0; i < n; i++) deepest = depth[i] > deepest ? depth[i] : deepest;
    return deepest;
}

// Rounds down where / rounds towards zero: -3 gives -2 here, while -3 / 2 gives -1.
static int FloorDiv2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Rectangles row by row: row d holds the depth-d steps in index order.
static void LayoutSteps(const Chain* c, int x, int g, float scroll, const int depth[], int deepest,
                        Rectangle rects[CHAIN_NODE_MAX])
{
    // Every step below n gets a rectangle, because each depth lies between 0 and deepest. Callers
    // must pass the depths that StepDepths computed for this same chain.
    int n = ClampInt(c->nodeCount, 0, CHAIN_NODE_MAX);
    for (int d = 0; d <= deepest; d++) {
        int m = 0;
        for (int i = 0; i < n; i++) m += depth[i] == d ? 1 : 0;
        if (m == 0) continue;
        // A step takes 170 pixels, 150 of box and 20 of gap, and 680 is the 660 wide view plus the
        // gap after the last box. One step starts at x + 255, two at x + 170, four at x; from five
        // on the result would be negative, so the row is held at x.
        int start = x + FloorDiv2(680 - 170 * m);
        if (start < x) start = x;
        int j = 0;
        for (int i = 0; i < n; i++) {
            if (depth[i] != d) continue;
            rects[i] = Rectangle{(float)(start + 170 * j), (float)g + 110.0f * (float)d - scroll, 150.0f, 64.0f};
            j++;
        }
    }
}

static int SelectedCount(int n)
{
    int count = 0;
    for (int i = 0; i < n; i++) count += mergeSelected[i] ? 1 : 0;
    return count;
}

// The title starts 10 pixels into the box and may be 120 wide, so it ends where the delete box
// begins at 130.
static void DrawStepTitle(const char* name, int x, int y, Color color)
{
    char title[STEP_NAME_CAP];
    FitTextDots(title, sizeof title, name, 31, 120, 13);
    DrawText(title, x, y, 13, color);
}

// ---- Undo of a step or branch deletion: the whole chain as it was ----

struct ChainKept { int index; bool removed; Chain chain; };
static_assert(sizeof(ChainKept) <= UNDO_RECORD_CAP, "a kept chain must fit the undo ring");

// The chain list, and every byte of the chain the deletion left: the chain
// comes back whole, so nothing done in it since may be lost.
static unsigned long long ChainShape(const void* record)
{
    const ChainKept* k = (const ChainKept*)record;
    unsigned long long h = UndoHashInt(UNDO_HASH_SEED, chainCount);
    for (int i = 0; i < chainCount; i++) h = UndoHashText(h, chains[i].name);
    // A removed chain has no place in the register, and its old index now names a different chain
    // or none, so only the list of names counts. Otherwise all bytes of the chain go in, unused
    // step slots included.
    if (!k->removed && k->index >= 0 && k->index < chainCount)
        h = UndoHashBytes(h, &chains[k->index], sizeof(Chain));
    return h;
}

// Restores the kept chain either by inserting it at its old index or by overwriting the one still
// there. False means that nothing was changed: the insert was refused or the index no longer
// exists.
static bool PutChainBack(const void* record)
{
    const ChainKept* k = (const ChainKept*)record;
    if (k->removed) {
        if (!UndoInsertAt(chains, sizeof(Chain), &chainCount, CHAIN_MAX, k->index, &k->chain)) return false;
        // The insert moves later chains up by one, and the view follows its chain: with index 2
        // restored, a shown chain 2 becomes 3. A view of -1 stays on the list.
        if (chainView >= k->index) chainView++;
    } else if (k->index >= 0 && k->index < chainCount) {
        // The copy includes the children lists, so they need no rebuilding.
        memcpy(&chains[k->index], &k->chain, sizeof(Chain));
    } else {
        return false;
    }
    // Step indices of the shown graph moved.
    mergeMode = false;
    memset(mergeSelected, 0, sizeof mergeSelected);
    deleteConfirmNode = -1;
    return true;
}

static bool SaveChains(void) { return ChainSave(); }

static const UndoOps CHAIN_UNDO = {ChainShape, PutChainBack, SaveChains};

// Deletes one step, or its branch, of the shown chain. The order matters: the copy is taken before
// anything is deleted, the toast comes before the save, and removed is set before the commit
// because ChainShape reads it. When UndoBegin gives no record, the deletion still happens, only
// without undo.
static void DeleteUndoable(Chain* c, int i, bool branch)
{
    int index = chainView;
    ChainKept* k = (ChainKept*)UndoBegin(sizeof(ChainKept));
    if (k) {
        k->index = index;
        memcpy(&k->chain, c, sizeof(Chain));
    }
    if (branch) ChainDeleteBranch(c, i);
    else ChainDeleteNode(c, i);
    UndoNotif(branch ? "Quest and its branch deleted." : "Quest deleted.", k != nullptr);
    // ChainAfterDelete drops a chain that has lost its last step. Comparing the count before and
    // after is how this is found out, and it decides whether undo inserts or overwrites.
    int before = chainCount;
    ChainAfterDelete(index);  // a save error replaces the toast
    if (!k) return;
    k->removed = chainCount < before;
    // The name comes from the copy, because slot i of the live chain may hold a later step by now,
    // or the chain may be gone.
    UndoCommit(&CHAIN_UNDO, k->chain.nodes[i].name);
}

// One step; true when it was deleted (the graph stops drawing for this frame).
static bool DrawStep(Chain* c, int i, Rectangle r)
{
    // Draws the box and handles its clicks. In merge mode a click anywhere on the box selects it,
    // and the check box, "+" and delete box do not react.
    ChainNode* s = &c->nodes[i];
    bool done = s->done;
    bool unlocked = ChainStepUnlocked(c, i);
    Color fill, border, bar, title;
    if (done) {
        fill = STEP_DONE_FILL;
        border = bar = C_GREEN;
        title = Q_TDIM;
    } else if (unlocked) {
        fill = C_PANEL3;
        border = bar = C_GOLD;
        title = C_TEXT;
    } else {
        fill = C_PANEL2;
        border = C_BORDER;
        bar = C_MUTED;
        title = C_MUTED;
    }
    bool selected = mergeMode && mergeSelected[i];
    DrawRectangleRounded(r, 0.1f, 8, fill);
    DrawRectangleRoundedLinesEx(r, 0.1f, 8, selected ? 2.5f : 1.5f, selected ? C_BLUE_L : border);
    DrawRectangle((int)r.x, (int)r.y, 4, 64, bar);
    int sx = (int)r.x, sy = (int)r.y;
    DrawStepTitle(s->name, sx + 10, sy + 8, title);

    if (i == deleteConfirmNode) {
        DrawText("Delete:", sx + 10, sy + 26, 11, C_RED_L);
        bool node = SmallBtn(Rectangle{(float)(sx + 8), (float)(sy + 40), 60, 20}, "Node", C_RED, C_TEXT);
        bool branch = SmallBtn(Rectangle{(float)(sx + 72), (float)(sy + 40), 70, 20}, "Branch", C_RED, C_TEXT);
        if (node || branch) {
            DeleteUndoable(c, i, branch);
            // Steps have moved down, so index i may name another step, and c may no longer be the
            // chain that was drawn. Nothing of either is touched after this; true tells the caller
            // to stop as well.
            deleteConfirmNode = -1;
            return true;
        }
    } else {
        DrawText(TextFormat("Lv %d   %d CP  %d XP", s->lvl, s->cp, s->xp), sx + 10, sy + 26, 11, Q_TDIM);
        // A done step keeps its check box even when a parent was reopened after it, so it can
        // still be reopened itself. Only an open step with an unfinished parent shows "Locked".
        if (done || unlocked) {
            Rectangle box = {(float)(sx + 122), (float)(sy + 40), 20, 20};
            DrawRectangleRec(box, FIELD_FILL);
            DrawRectangleLinesEx(box, 1.5f, done ? C_GREEN : Q_BORDER2);
            if (done) DrawXMark(box, 2.0f, C_GREEN);
            if (!mergeMode && UiClicked(box)) ChainToggleStep(chainView, i);
        } else {
            DrawText("Locked", sx + 30, sy + 44, 11, C_MUTED);
        }
        if (!mergeMode) {
            Rectangle plus = {(float)(sx + 4), (float)(sy + 40), 20, 20};
            bool hov = UiHover(plus);
            DrawRectangleRounded(plus, 0.3f, 4, hov ? C_GOLD_D : C_PANEL2);
            DrawText("+", sx + 10, sy + 41, 16, hov ? C_GOLD_L : C_MUTED);
            if (UiClicked(plus)) ChainOpenAddForm(&i, 1);
        }
    }
    // Done and locked steps can be selected too; they are just as valid as parents.
    if (mergeMode && UiClicked(r)) mergeSelected[i] = !mergeSelected[i];
    if (!mergeMode) {
        Rectangle del = {(float)(sx + 130), (float)(sy + 4), 16, 16};
        bool hov = UiHover(del);
        DrawRectangleRounded(del, 0.3f, 4, hov ? DELETE_HOVER : C_PANEL2);
        DrawXMark(del, 1.5f, C_RED);
        // A second click on the same step takes the question back, and a click on another step
        // moves it there.
        if (UiClicked(del)) deleteConfirmNode = deleteConfirmNode == i ? -1 : i;
    }
    return false;
}

void DrawChainGraphView(int x, int top)
{
    if (!RecordShown(&chainView, chainCount)) return;
    Chain* c = &chains[chainView];
    // The arrays below have CHAIN_NODE_MAX entries, so every loop over steps uses this clamped
    // count.
    const int n = ClampInt(c->nodeCount, 0, CHAIN_NODE_MAX);
    char progress[48];
    ChainProgressText(ChainDoneCount(c), c->nodeCount, progress, sizeof progress);
    if (DrawRecordHeading(x, top, c->name, progress, 13)) {
        chainView = -1;
        LeaveGraphState();
        return;
    }

    Rectangle toggle = {(float)x, (float)(top + 50), 150, 26};
    bool flip = mergeMode ? SmallBtn(toggle, "Cancel Merge", C_GOLD_D, C_GOLD_L)
                          : SmallBtn(toggle, "Combine Quests", C_PANEL3, C_MUTED);
    if (flip) {
        // Both directions start with nothing selected, and an open delete question is withdrawn
        // because its buttons would otherwise stay active in merge mode.
        mergeMode = !mergeMode;
        memset(mergeSelected, 0, sizeof mergeSelected);
        deleteConfirmNode = -1;
    }
    if (mergeMode) {
        if (SelectedCount(n) < 2) {
            DrawText("Select at least 2 quests to combine.", x + 160, top + 56, 12, C_MUTED);
        } else {
            DrawText("Pick quests, then create the new one.", x + 160, top + 56, 12, C_MUTED);
            if (SmallBtn(Rectangle{(float)(x + 470), (float)(top + 50), 190, 26}, "Create From Selection", C_GOLD_D,
                         C_GOLD_L)) {
                int parents[STEP_PARENTS];
                int count = 0;
                // Takes the lowest indices first: with 1, 3, 4, 6 and 8 selected, 8 is left out.
                // The selection stays while the form is open and survives a cancel; CreateStep
                // clears it on success.
                for (int i = 0; i < n && count < STEP_PARENTS; i++)
                    if (mergeSelected[i]) parents[count++] = i;
                ChainOpenAddForm(parents, count);
            }
        }
    }

    const int g = top + 86;
    int depth[CHAIN_NODE_MAX];
    int deepest = StepDepths(c, depth);
    float height = 110.0f * (float)(deepest + 1);
    ScrollArea area = {chainGraphScroll};
    ScrollBeginClip(&area, Rectangle{(float)x, (float)g, 660.0f, (float)(566 - g)},
                    Rectangle{(float)(x - 4), (float)g, 668.0f, (float)(570 - g)}, height, 40.0f);
    chainGraphScroll = area.offset;
    Rectangle rects[CHAIN_NODE_MAX];
    LayoutSteps(c, x, g, chainGraphScroll, depth, deepest, rects);

    // All lines are drawn before any box, so boxes cover the lines that pass behind them. The
    // colour follows the dependent step at the lower end: green when done, gold when it can be
    // done now.
    for (int i = 0; i < n; i++) {
        const ChainNode* s = &c->nodes[i];
        Color color = s->done ? C_GREEN : (ChainStepUnlocked(c, i) ? C_GOLD : C_BORDER);
        for (int j = 0; j < s->parentCount && j < STEP_PARENTS; j++) {
            int p = s->parents[j];
            if (p < 0 || p >= n) continue;
            Vector2 from = {rects[p].x + 75.0f, rects[p].y + 64.0f};
            Vector2 to = {rects[i].x + 75.0f, rects[i].y};
            DrawLineEx(from, to, 2.0f, color);
        }
    }
    for (int i = 0; i < n; i++) {
        Rectangle r = rects[i];
        if (r.y + r.height < (float)(top + 46) || r.y > 606.0f) continue;
        // After a deletion, n, depth and rects describe the old chain, so the rest is left undrawn
        // for this frame. It is a break, not a return, so that ScrollEnd still runs.
        if (DrawStep(c, i, r)) break;
    }
    ScrollEnd();
}

void DrawChainQuestsBody(int x, int y, float)
{
    // The shown chain may have gone since the last frame; the list is shown then.
    if (chainView >= chainCount) chainView = -1;
    if (chainView >= 0) DrawChainGraphView(x, y + 74);
    else DrawChainList(x, y);
}

// ---- Create-chain form ----


static void CloseCreateForm(void)
{
    chain_create = false;
    ModalClose(&createModal);
}

void ResetChainCreateBuffers()
{
    memset(&tbChainName, 0, sizeof tbChainName);
    StepFormReset(&ccs, 5);
    stagedCount = 0;
    stagedScroll = 0.0f;
}

static const ModalStyle CREATE_STYLE = {
    Q_OVERLAY, 0.06f, 8, Color{15, 11, 32, 255}, Q_BORDER2, 1.5f,   // veil, panel, border
    46.0f, Color{25, 18, 50, 255}, 18, 13, 18, Q_GPALE, 0, 0,       // strip, title, no divider
    Rectangle{540, 8, 30, 30}, &CLOSE_BOX_PICKER, 6.0f, 0.06f, 6,   // close box, grows in, strip corners
};

// The panel grows to the canvas height so that the step editor, the staged
// list (three rows, scrolled) and the buttons stack without overlapping.
constexpr int CREATE_TOP = 2;
constexpr int CREATE_H = 596;
constexpr int STAGED_TOP = 464;
// Three rows of 28 pixels. The same 28 is written out in StageStep and DrawStagedList and has to
// change with it.
constexpr int STAGED_VIEW = 84;

// Moves the step from the editor to the end of the staged list. Both refusals come before
// stagedCount grows and leave the typed text in place.
static void StageStep(void)
{
    if (StepFormUnnamed(&ccs, &STEP_LOOK_CHAIN)) return;
    if (stagedCount >= CHAIN_NODE_MAX) {
        ShowNotif("Chain is full.");
        return;
    }
    StagedStep* s = &staged[stagedCount++];
    memset(s, 0, sizeof *s);
    safe_strncpy(s->name, ccs.name, sizeof s->name);
    safe_strncpy(s->desc, ccs.desc, sizeof s->desc);
    s->cp = StepFormCP(&ccs);
    s->xp = StepFormXP(&ccs);
    s->lvl = ccs.level;
    StepFormRewards(&ccs, &s->rewards);
    // Must follow the copying above, as it empties the form that was copied from. The next step is
    // offered four levels higher, so an untouched form goes 5, 9, 13.
    StepFormReset(&ccs, ccs.level + 4);
    // The newest row comes into view.
    float bottom = 28.0f * (float)stagedCount;
    // With a fourth row, bottom is 112 and the view ends at 84, so the list scrolls to 28 and the
    // first row leaves the view. A row already in sight moves nothing.
    if (bottom > stagedScroll + STAGED_VIEW) stagedScroll = bottom - STAGED_VIEW;
}

// Builds the chain from the staged rows alone; a step still in the editor is not included. Each
// refusal keeps the form open with its contents, while a failed save does not: the chain is in the
// register by then and the form closes.
static void CreateChain(void)
{
    if (tbChainName.text[0] == '\0') {
        ShowNotif("Please enter a chain name.");
        return;
    }
    if (chainCount >= CHAIN_MAX) {
        ShowNotif("Chain register is full.");
        return;
    }
    if (stagedCount == 0) {
        ShowNotif("Add at least one step.");
        return;
    }
    char name[STEP_NAME_CAP];
    safe_strncpy(name, tbChainName.text, sizeof name);
    int c = ChainCreateLinear(name, staged, stagedCount);
    if (c < 0) {
        ShowNotif("Chain register is full.");
        return;
    }
    ShowNotif(TextFormat("Chain '%s' created!", chains[c].name));
    ChainSave();  // a save error replaces the toast
    CloseCreateForm();
    ResetChainCreateBuffers();
}

static void DrawStagedList(bool live)
{
    ScrollArea area = {stagedScroll};
    Rectangle view = {178, (float)STAGED_TOP, 544, (float)STAGED_VIEW};
    ScrollBegin(&area, view, 28.0f * (float)stagedCount, 28.0f);
    stagedScroll = area.offset;
    int removed = -1;
    for (int k = 0; k < stagedCount; k++) {
        float rowY = (float)STAGED_TOP + 28.0f * (float)k - stagedScroll;
        if (!ScrollRowVisible(rowY, 26.0f)) continue;
        Rectangle row = {178, rowY, 544, 26};
        DrawRectangleRounded(row, 0.12f, 6, k % 2 == 0 ? C_PANEL2 : C_PANEL);
        // The extra 8 bytes hold the number: at most 24 rows make a prefix of up to 4 characters,
        // and with a name of 63 that is 67 plus the terminator.
        char line[STEP_NAME_CAP + 8];
        FitText(line, sizeof line, TextFormat("%d. %s", k + 1, staged[k].name), (int)sizeof line - 1, 662 - 186 - 8,
                13);  // clear of "Remove"
        DrawText(line, 186, (int)rowY + 5, 13, C_TEXT);
        if (QFormButton(Rectangle{662, rowY + 2, 54, 22}, "Remove", Q_NO_BASE, C_RED, live)) removed = k;
    }
    ScrollEnd();
    ScrollThumb(view, stagedScroll, 28.0f * (float)stagedCount, C_BORDER);
    // Removal waits until the loop is over, so no row is skipped or drawn twice. For the last row
    // the memmove length is 0.
    if (removed >= 0) {
        memmove(&staged[removed], &staged[removed + 1], sizeof staged[0] * (size_t)(stagedCount - removed - 1));
        stagedCount--;
        // The list is shorter now. Going from four rows to three leaves 84 pixels, which fit the
        // view, so an offset of 28 would show an empty strip at the bottom.
        stagedScroll = ClampF(stagedScroll, 0.0f, ScrollMax(view, 28.0f * (float)stagedCount));
    }
}

static void DrawCreateChainForm(float dt)
{
    bool closeClicked = false;
    bool shown = StepModalBegin(&createModal, &CREATE_STYLE, Rectangle{160, CREATE_TOP, 580, CREATE_H},
                                "New Chain Quest", dt, &closeClicked);
    chain_mscale = createModal.grow;
    if (!shown) return;
    if (closeClicked) {
        // This way out skips StepModalEnd at the bottom, so the modal is ended here before the
        // form is closed.
        ModalEnd();
        CloseCreateForm();
        return;
    }
    // Read once, so a picker opened by the form during this frame does not change the buttons
    // halfway. UiPushLock and UiPopLock must stay paired: don't return between them.
    const bool picker = itemPickerOpen;
    UiPushLock(picker);  // the picker above takes the keys and clicks
    Rectangle nameBox = {178, 56, 544, 34};
    TBoxTick(&tbChainName, nameBox);
    TBoxDraw(&tbChainName, nameBox, "Chain Name  -  e.g.  The Lost Heir");
    const char* hint = "Add steps below to build the chain, in order.";
    DrawText(hint, 722 - MeasureText(hint, 12), 98, 12, C_MUTED);

    int y = 0;
    StepFormAction act = DrawStepForm(&ccs, &STEP_LOOK_CHAIN, 178, 114, 544, &tbChainName, dt, &y);
    if (QFormButton(Rectangle{178, (float)(y + 4), 544, 32}, "+ Add Step to Chain", Q_OK_BASE, C_GREEN_L, !picker))
        StageStep();
    DrawText(TextFormat("Steps: %d", stagedCount), 178, y + 40, 12, stagedCount == 0 ? C_MUTED : C_GREEN_L);
    DrawStagedList(!picker);
    UiPopLock();
    // The action is carried out only after the list is drawn and the lock released, because
    // CreateChain empties the staged steps.
    if (act == STEP_FORM_CANCEL) CloseCreateForm();
    else if (act == STEP_FORM_CREATE) CreateChain();
    StepModalEnd(dt);
}

// ---- Add-step form ----

static const ModalStyle ADD_STYLE = {
    Q_OVERLAY, 0.07f, 8, Color{14, 11, 30, 255}, Q_GDIM, 1.5f,      // veil, panel, border
    44.0f, Color{22, 17, 48, 255}, 16, 12, 16, Q_GPALE, 0, 0,       // strip, title, no divider
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.07f, 6,                 // no close box, no growing, strip corners
};

static void CloseAddForm(void)
{
    addNodeFormOpen = false;
    ModalClose(&addModal);
}

// The parents still name the steps the form was opened on.
static bool AddFormParentsValid(void)
{
    // The names are needed besides the indices: when step 2 is deleted, the old step 3 moves to
    // index 2 and passes the range test, but its name differs. A form without parents only needs
    // its chain to be the one shown.
    if (addNodeChain != chainView || chainView < 0 || chainView >= chainCount) return false;
    const Chain* c = &chains[chainView];
    for (int j = 0; j < addNodeParentCount; j++) {
        int p = addNodeParents[j];
        if (p < 0 || p >= c->nodeCount || strcmp(c->nodes[p].name, addNodeParentNames[j]) != 0) return false;
    }
    return true;
}

static void CreateStep(void)
{
    if (AddFormRefused(&an, &STEP_LOOK_CHAIN_ADD, AddFormParentsValid(), "The chain has changed; open the form again.",
                       CloseAddForm))
        return;
    // Indexing is fine here because AddFormParentsValid has just checked chainView against
    // chainCount.
    Chain* c = &chains[chainView];
    // Checked before the call, so the "full" result of ChainAddStep need not be handled; the form
    // stays open with its text.
    if (c->nodeCount >= CHAIN_NODE_MAX) {
        ShowNotif("This chain is full.");
        return;
    }
    ChainAddStep(c, an.name, an.desc, StepFormCP(&an), StepFormXP(&an), an.level, an.items[0], StepFormItemAmount(&an),
                 addNodeParents, addNodeParentCount);
    ShowNotif("New quest unlocked in the chain!");
    ChainSave();  // a save error replaces the toast
    CloseAddForm();
    memset(mergeSelected, 0, sizeof mergeSelected);
    mergeMode = false;
}

// Panel height for this many parents; it moves up when four would pass the canvas.
static int AddFormHeight(int parents) { return 464 + 17 * parents; }
static int AddFormTop(int parents)
{
    // Keeps the lower edge at 590 or above. Two parents give a height of 498 and the usual top of
    // 85; three give 515 and 75; four give 532 and 58.
    int top = 590 - AddFormHeight(parents);
    return top < 85 ? top : 85;
}

static void DrawAddStepForm(float dt)
{
    if (addNodeChain != chainView) {
        CloseAddForm();  // its chain is gone or another one is shown: nothing left to add to
        return;
    }
    if (chainView < 0 || chainView >= chainCount) return;
    const Chain* c = &chains[chainView];
    const int count = ClampInt(addNodeParentCount, 0, STEP_PARENTS);
    const int t = AddFormTop(count);
    const char* title = count < 2 ? "Unlock New Quest" : "New Quest (from selection)";
    if (!StepModalBegin(&addModal, &ADD_STYLE, Rectangle{200, (float)t, 500, (float)AddFormHeight(count)}, title, dt))
        return;
    DrawText("Requires:", 216, t + 56, 12, Q_TDIM);
    for (int i = 0; i < count; i++) {
        int p = addNodeParents[i];
        // Shows the current name while the index exists and falls back on the remembered one when
        // the chain has become shorter. Whether the parents still match is decided only in
        // CreateStep.
        const char* name = p >= 0 && p < c->nodeCount ? c->nodes[p].name : addNodeParentNames[i];
        DrawText(TextFormat("- %s", name), 220, t + 72 + 17 * i, 13, C_TEXT);
    }
    StepFormAction act = DrawStepForm(&an, &STEP_LOOK_CHAIN_ADD, 216, t + 96 + 17 * count, 468, nullptr, dt);
    if (act == STEP_FORM_CANCEL) CloseAddForm();
    else if (act == STEP_FORM_CREATE) CreateStep();
    StepModalEnd(dt);
}

// ---- Modal protocol ----

static const RecordForms chainForms = {&chain_create, &addNodeFormOpen, DrawCreateChainForm, DrawAddStepForm,
                                       CloseCreateForm, CloseAddForm};

bool ChainModalOpen() { return chain_create || addNodeFormOpen; }
void DrawChainModals(float frameTime) { DrawRecordForms(&chainForms, frameTime); }
void ChainHandleEscape() { RecordFormsEscape(&chainForms); }

void ChainViewReset(void)
{
    chainView = -1;
    chainListScroll = 0.0f;
    LeaveGraphState();
    CloseCreateForm();
    CloseAddForm();
    // Now equal to chainView, so no chain is tied to the add form. Its old parents and names stay
    // in their arrays until ChainOpenAddForm fills them again.
    addNodeChain = -1;
    ResetChainCreateBuffers();
}
