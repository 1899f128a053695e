// Tree Quests sub-tab: the list, the zoomable and pannable graph laid out by
// first parents, and the "New Tree Quest" and "Unlock Branch" forms.
#include <limits.h>
#include <stdio.h>
#include <math.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "quest_gen.h"
#include "quest_rewards.h"
#include "quest_widgets.h"
#include "quest_chains_view.h"
#include "quest_trees_view.h"

bool tree_create = false;
bool treeAddOpen = false;

float treeListScroll = 0.0f;
float treeZoom = 1.0f;
// Pan is kept in unzoomed units: PlaceNodes adds it before scaling and GraphInput divides mouse
// travel by treeZoom. At zoom 2 a drag of 10 pixels adds 5 here and still moves the nodes by 10.
float treePanX = 24.0f, treePanY = 8.0f;
bool treeDragging = false;
static Vector2 treeDragLast = {0.0f, 0.0f};
// Node index found by the last graph frame, -1 for none; DrawInfoBar picks its text by it.
int treeHover = -1;

// ---- Form state shared by both tree forms ----
int treeAddParent = -1;
TextBox tbTreeName;
static StepForm tn;
int& tn_level = tn.level;
char (&tn_cp)[STEP_NUMBER_CAP] = tn.cp;
char (&tn_xp)[STEP_NUMBER_CAP] = tn.xp;
static Modal createModal, addModal;
// What "Unlock Branch" was opened on.
static int treeAddTree = -1;
static char treeAddParentName[STEP_NAME_CAP];

static const Color CANVAS_FILL = {12, 10, 22, 255};
static const Color LINK_DIM = {90, 74, 32, 255};
static const Color DONE_FILL = {22, 48, 26, 255};
static const Color OPEN_FILL = {36, 28, 14, 255};
static const Color LOCKED_FILL = {16, 16, 24, 255};
static const Color LOCKED_LINE = {50, 50, 62, 255};

constexpr float SLOT_W = 158.0f;                     // a leaf's share of the row
constexpr float ROW_H = 100.0f;

// ---- Layout: fixed arrays rebuilt every frame, no allocation ----

static int layKids[TREE_NODE_MAX][TREE_CHILDREN];
static int layKidCount[TREE_NODE_MAX];
static float layWidth[TREE_NODE_MAX];
// Left edge of the span a node shares with its descendants, not of its box; SlotX centres the box
// in that span.
static float layLeft[TREE_NODE_MAX];
static int layDepth[TREE_NODE_MAX];
static bool layVisited[TREE_NODE_MAX];
static Rectangle layRect[TREE_NODE_MAX];

// The layout parent: the first parent when it names a node of the tree. A
// damaged file can make it a later node, or a cycle: every pass below is
// repeated a bounded number of times instead of following the links.
static int FirstParent(const TreeNode* node, int n)
{
    if (node->parentCount < 1) return -1;
    int p = node->parents[0];
    return p >= 0 && p < n ? p : -1;
}

static float SlotX(int i) { return layLeft[i] + (layWidth[i] - TREE_NODE_W) / 2.0f; }

void TreeLayout(const Tree* tree, float nodeX[TREE_NODE_MAX], float nodeY[TREE_NODE_MAX])
{
    const int n = ClampInt(tree->nodeCount, 0, TREE_NODE_MAX);
    int firstParent[TREE_NODE_MAX];
    for (int i = 0; i < n; i++) {
        layKidCount[i] = 0;
        layWidth[i] = SLOT_W;
        layLeft[i] = 0.0f;
        layDepth[i] = 0;
        layVisited[i] = false;
        firstParent[i] = FirstParent(&tree->nodes[i], n);
    }
    for (int i = 0; i < n; i++) {
        int p = firstParent[i];
        if (p >= 0 && layKidCount[p] < TREE_CHILDREN) layKids[p][layKidCount[p]++] = i;
    }
    // Repeated n times, which settles any order; on a cycle a width stays below
    // n slots, so nothing overflows.
    for (int pass = 0; pass < n; pass++) {
        for (int i = 0; i < n; i++) {
            if (layKidCount[i] == 0) continue;
            float sum = 0.0f;
            for (int k = 0; k < layKidCount[i]; k++) sum += layWidth[layKids[i][k]];
            layWidth[i] = fminf(fmaxf(sum, SLOT_W), SLOT_W * (float)n);
        }
    }
    // Depth-first from the roots; every node enters the stack at most once.
    int stack[TREE_NODE_MAX];
    int top = 0;
    float rootsWidth = 0.0f;
    for (int i = 0; i < n; i++) {
        if (tree->nodes[i].parentCount > 0) continue;
        layLeft[i] = rootsWidth;
        rootsWidth += layWidth[i];
        layVisited[i] = true;
        stack[top++] = i;
        while (top > 0) {
            int v = stack[--top];
            for (int k = 0; k < layKidCount[v]; k++) {
                int c = layKids[v][k];
                if (layVisited[c] || top >= TREE_NODE_MAX) continue;
                layVisited[c] = true;
                stack[top++] = c;
            }
        }
    }
    for (int pass = 0; pass < n; pass++) {
        for (int i = 0; i < n; i++) {
            int p = firstParent[i];
            if (p >= 0 && layDepth[p] + 1 > layDepth[i]) layDepth[i] = ClampInt(layDepth[p] + 1, 0, n);
        }
    }
    for (int pass = 0; pass < n; pass++) {
        for (int i = 0; i < n; i++) {
            float l = layLeft[i];
            for (int k = 0; k < layKidCount[i]; k++) {
                layLeft[layKids[i][k]] = l;
                l += layWidth[layKids[i][k]];
            }
        }
    }
    int extra = 0;
    for (int i = 0; i < n; i++) {
        nodeY[i] = ROW_H * (float)layDepth[i];
        if (!layVisited[i]) {
            // Unreachable through first parents: one run to the right of the roots.
            nodeX[i] = rootsWidth + 20.0f + SLOT_W * (float)extra++;
        } else if (layKidCount[i] == 0) {
            nodeX[i] = SlotX(i);
        } else {
            nodeX[i] = (SlotX(layKids[i][0]) + SlotX(layKids[i][layKidCount[i] - 1])) / 2.0f;
        }
    }
}

// ---- Tree list ----

// The frame's layout in unzoomed units, made once per frame.
static float nodeX[TREE_NODE_MAX], nodeY[TREE_NODE_MAX];

// The graph's canvas below the heading at top.
static Rectangle GraphCanvas(int x, int top)
{
    return Rectangle{(float)x, (float)(top + 50), 660.0f, (float)(520 - (top + 50))};
}

// The first pan: the tree's first root (node 0 when every node has a parent)
// in the middle of the canvas, where the zoom keeps it; zoomed in, its top no
// higher than at 100 %, so that it is in view at every zoom.
static void PanToRoot(const Tree* t, Rectangle canvas)
{
    TreeLayout(t, nodeX, nodeY);
    const int n = ClampInt(t->nodeCount, 0, TREE_NODE_MAX);
    int root = 0;
    while (root < n && t->nodes[root].parentCount > 0) root++;
    if (root >= n) root = 0;
    treePanX = n > 0 ? 330.0f - TREE_NODE_W / 2.0f - nodeX[root] : 24.0f;
    treePanY = 8.0f;
    if (treeZoom > 1.0f && n > 0) {
        // Top on screen: py + (y + 12 + pan + node y + h/2 - py) * zoom - h/2 * zoom, kept at y + 20.
        const float z = treeZoom, py = canvas.y + canvas.height / 2.0f, half = TREE_NODE_H / 2.0f;
        treePanY = (canvas.y + 20.0f + half * z - py) / z + py - canvas.y - 12.0f - half - nodeY[root];
    }
}

static RecordRow TreeRowAt(int k)
{
    const Tree* t = &trees[k];
    int done = TreeDoneCount(t);
    // A tree without nodes counts 0 of 0, and the extra test keeps it from showing as complete.
    return RecordRow{t->name, done, t->nodeCount, t->nodeCount > 0 && done == t->nodeCount};
}

static void OpenCreateForm(void)
{
    memset(&tbTreeName, 0, sizeof tbTreeName);
    StepFormReset(&tn, 4);
    tree_create = true;
    ModalOpen(&createModal);
}

static void DrawTreeList(int x, int y)
{
    static const RecordListStyle style = {"No tree quests yet.", TreeProgressText, C_GOLD, C_GOLD,
                                          C_GOLD_L, false};
    treeHover = -1;
    int k = DrawRecordList(x, y, &treeListScroll, treeCount, TreeRowAt, &style);
    if (k >= 0) {
        treeView = k;
        PanToRoot(&trees[k], GraphCanvas(x, y + 74));
        treeHover = -1;
        treeDragging = false;
    }
    if (DrawNewRecordButton(x, "+ New Tree", TreeModalOpen())) OpenCreateForm();
}

// ---- Tree graph ----

void TreeOpenAddForm(int parent)
{
    if (treeView < 0 || treeView >= treeCount) return;
    const Tree* t = &trees[treeView];
    if (parent < 0 || parent >= t->nodeCount) return;
    treeAddParent = parent;
    treeAddTree = treeView;
    safe_strncpy(treeAddParentName, t->nodes[parent].name, sizeof treeAddParentName);
    StepFormReset(&tn, t->nodes[parent].lvl + 4);
    treeAddOpen = true;
    ModalOpen(&addModal);
}

// Node rectangles on the canvas: panned, then scaled about the pivot.
static void PlaceNodes(int n, int x, int canvasY, float canvasH)
{
    // The pivot is the middle of the 660 wide canvas, so zooming keeps the centre of the view in
    // place. A node centre 100 right of it lies 150 right at zoom 1.5.
    const float px = (float)x + 330.0f, py = (float)canvasY + canvasH / 2.0f;
    const float w = TREE_NODE_W * treeZoom, h = TREE_NODE_H * treeZoom;
    for (int i = 0; i < n; i++) {
        float cx = (float)x + treePanX + nodeX[i] + TREE_NODE_W / 2.0f;
        float cy = (float)canvasY + 12.0f + treePanY + nodeY[i] + TREE_NODE_H / 2.0f;
        cx = px + (cx - px) * treeZoom;
        cy = py + (cy - py) * treeZoom;
        layRect[i] = Rectangle{cx - w / 2.0f, cy - h / 2.0f, w, h};
    }
}

// The "+" box zooms with its node: 22 x 22 of 140 x 64 at 100 %, a twentieth of it.
static Rectangle PlusBox(Rectangle node)
{
    const float z = node.width / TREE_NODE_W;
    return Rectangle{node.x + node.width - 26.0f * z, node.y + 4.0f * z, 22.0f * z, 22.0f * z};
}

// The topmost node under the mouse (its "+" box counts while not dragging).
static int NodeUnderMouse(int n, bool* onBox)
{
    *onBox = false;
    // Runs backwards because DrawNode paints in ascending order, so of two overlapping nodes the
    // later one is on top. The box is tested before its node, as it lies inside it.
    for (int i = n - 1; i >= 0; i--) {
        if (!treeDragging && UiHover(PlusBox(layRect[i]))) {
            *onBox = true;
            return i;
        }
        if (UiHover(layRect[i])) return i;
    }
    return -1;
}

// Turns wheel and drag into zoom and pan. overNode keeps a press on a node from starting a drag,
// since that press is a click on the node.
static void GraphInput(Rectangle canvasRect, bool overNode)
{
    if (UiHover(canvasRect)) {
        float wheel = UiWheel();
        if (wheel != 0.0f) {
            if (UiCtrlDown()) {
                // One notch in and one out nearly cancel: 1.12 * 0.89 is about 0.997.
                treeZoom = ClampF(treeZoom * (wheel > 0.0f ? 1.12f : 0.89f), TREE_ZOOM_MIN, TREE_ZOOM_MAX);
            } else if (UiShiftDown()) {
                // Divided by the zoom so that a notch moves the picture 48 pixels at any scale.
                treePanX += wheel * 48.0f / treeZoom;
            } else {
                treePanY += wheel * 48.0f / treeZoom;
            }
        }
        if (UiMousePressed() && !overNode) {
            treeDragging = true;
            treeDragLast = GetMousePosition();
        }
    }
    if (!treeDragging) return;
    // Outside the hover test on purpose of the drag's course: it goes on when the mouse leaves the
    // canvas and ends at the release of the button.
    if (UiMouseDown()) {
        Vector2 m = GetMousePosition();
        treePanX += (m.x - treeDragLast.x) / treeZoom;
        treePanY += (m.y - treeDragLast.y) / treeZoom;
        treeDragLast = m;
    } else {
        treeDragging = false;
    }
}

// Whether r, grown by what its strokes reach outside it, touches the canvas:
// what lies wholly outside is clipped away, so it need not be drawn at all.
static bool OnCanvas(Rectangle r, Rectangle canvas, float reach)
{
    return CheckCollisionRecs(Rectangle{r.x - reach, r.y - reach, r.width + 2.0f * reach, r.height + 2.0f * reach},
                              canvas);
}

static void DrawConnectors(const Tree* t, int n, Rectangle canvas)
{
    for (int i = 0; i < n; i++) {
        const TreeNode* p = &t->nodes[i];
        Color color = p->done ? C_GOLD : LINK_DIM;
        Rectangle pr = layRect[i];
        for (int k = 0; k < p->childCount && k < TREE_CHILDREN; k++) {
            int c = p->children[k];
            if (c < 0 || c >= n) continue;
            Rectangle cr = layRect[c];
            float fromX = pr.x + pr.width / 2.0f, bottom = pr.y + pr.height;
            float toX = cr.x + cr.width / 2.0f, childTop = cr.y;
            float mid = bottom + 0.45f * (childTop - bottom);
            Rectangle span = {fminf(fromX, toX), fminf(bottom, childTop), fabsf(toX - fromX), fabsf(childTop - bottom)};
            if (!OnCanvas(span, canvas, 2.0f)) continue;
            DrawLineEx(Vector2{fromX, bottom}, Vector2{fromX, mid}, 2.2f, color);
            DrawLineEx(Vector2{fromX, mid}, Vector2{toX, mid}, 2.2f, color);
            DrawLineEx(Vector2{toX, mid}, Vector2{toX, childTop}, 2.2f, color);
        }
    }
}

// At most 27 characters and narrower than maxWidth, "..." when cut.
static void NodeTitle(char* out, size_t cap, const char* name, float maxWidth, int size)
{
    FitTextDots(out, cap, name, 27, (int)ceilf(maxWidth) - 1, size);
}

static void DrawPlus(Rectangle box, bool hovered)
{
    DrawRectangleRounded(box, 0.3f, 4, hovered ? C_GOLD_D : C_PANEL2);
    const Color color = hovered ? C_GOLD_L : C_MUTED;
    const float z = box.width / 22.0f;
    const int size = (int)(16.0f * z);
    if (size >= 10) {
        DrawText("+", (int)(box.x + 4.0f * z), (int)(box.y - z), size, color);
        return;
    }
    // Text is never drawn smaller than 10: a cross that fits the box.
    const float cx = box.x + box.width / 2.0f, cy = box.y + box.height / 2.0f, arm = box.width * 0.3f;
    DrawLineEx(Vector2{cx - arm, cy}, Vector2{cx + arm, cy}, 1.0f, color);
    DrawLineEx(Vector2{cx, cy - arm}, Vector2{cx, cy + arm}, 1.0f, color);
}

static void DrawNode(const Tree* t, int i, bool hovered, bool boxHovered)
{
    const TreeNode* node = &t->nodes[i];
    Rectangle r = layRect[i];
    bool done = node->done;
    bool unlocked = TreeNodeUnlocked(t, i);
    Color fill, line;
    if (done) {
        fill = DONE_FILL;
        line = C_GREEN;
    } else if (unlocked) {
        fill = OPEN_FILL;
        line = hovered ? C_GOLD_L : C_GOLD;
    } else {
        fill = LOCKED_FILL;
        line = LOCKED_LINE;
    }
    DrawRectangleRounded(r, 0.12f, 8, fill);
    DrawRectangleRoundedLinesEx(r, 0.12f, 8, hovered ? 2.4f : 1.6f, line);
    DrawRectangle((int)r.x, (int)r.y, 4, (int)r.height, line);

    // Lines that do not fit a small node are left out, the title last; the
    // title ends before the "+" box.
    const bool small = treeZoom < 0.7f;
    const int titleSize = small ? 10 : 13, smallSize = small ? 9 : 12;
    const int nx = (int)r.x, ny = (int)r.y, h = (int)r.height;
    const int levelTop = titleSize + 10, stateTop = h - smallSize - 6;
    const bool showLevel = levelTop + smallSize <= h - 2;
    const bool showState = stateTop >= (showLevel ? levelTop + smallSize : 6 + titleSize) + 2;
    const Rectangle box = PlusBox(r);
    char title[STEP_NAME_CAP];
    NodeTitle(title, sizeof title, node->name, box.x - 4.0f - (float)(nx + 8), titleSize);
    DrawText(title, nx + 8, ny + 6, titleSize, !done && !unlocked ? C_MUTED : C_TEXT);
    if (showLevel) DrawText(TextFormat("Lv %d", node->lvl), nx + 8, ny + levelTop, smallSize, C_GOLD_L);
    if (showState) {
        if (done) DrawText(TextFormat("%d CP", node->cp), nx + 8, ny + stateTop, smallSize, C_GREEN_L);
        else if (unlocked) DrawText(TextFormat("%d CP", node->cp), nx + 8, ny + stateTop, smallSize, C_MUTED);
        else DrawText("Locked", nx + 8, ny + stateTop, smallSize, C_MUTED);
    }
    if (!treeDragging) DrawPlus(box, boxHovered);
}

static void DrawInfoBar(const Tree* t, int x)
{
    Panel(Rectangle{(float)x, 526.0f, 660.0f, 40.0f}, C_PANEL2, C_BORDER);
    if (treeHover < 0 || treeHover >= t->nodeCount) {
        DrawText("Wheel: scroll.  Ctrl+wheel: zoom.  Shift+wheel: pan.  Click to complete.", x + 10, 540, 12,
                 C_MUTED);
        return;
    }
    // Both lines end inside the bar.
    const TreeNode* node = &t->nodes[treeHover];
    const int width = 660 - 20;
    char line[STEP_NAME_CAP];
    FitTextDots(line, sizeof line, node->name, -1, width, 14);
    DrawText(line, x + 10, 532, 14, C_GOLD_L);
    char desc[160], shown[160];
    safe_strncpy(desc, node->desc, sizeof desc);
    if (strlen(desc) > 90) memcpy(desc + 88, "...", 4);
    FitTextDots(shown, sizeof shown, desc, -1, width, 12);
    DrawText(shown, x + 10, 548, 12, C_MUTED);
}

void DrawTreeGraphView(int x, int top)
{
    if (!RecordShown(&treeView, treeCount)) return;
    Tree* t = &trees[treeView];
    const int n = ClampInt(t->nodeCount, 0, TREE_NODE_MAX);
    const char* subtitle = TextFormat("%d / %d   wheel scroll   ctrl+wheel zoom   %.0f%%", TreeDoneCount(t),
                                      t->nodeCount, treeZoom * 100.0f);
    if (DrawRecordHeading(x, top, t->name, subtitle, 12)) {
        treeView = -1;
        treeHover = -1;
        treeDragging = false;
        return;
    }

    const Rectangle canvasRect = GraphCanvas(x, top);
    const int canvasY = (int)canvasRect.y;
    const float canvasH = canvasRect.height;
    DrawRectangleRec(canvasRect, CANVAS_FILL);
    DrawRectangleLinesEx(canvasRect, 1.0f, C_BORDER);

    TreeLayout(t, nodeX, nodeY);
    PlaceNodes(n, x, canvasY, canvasH);
    // Clip first, so that hover and clicks answer only inside the canvas.
    ScrollArea clip = {0.0f};
    ScrollBeginClip(&clip, canvasRect, canvasRect, 0.0f, 0.0f);
    bool onBox = false;
    int hit = NodeUnderMouse(n, &onBox);
    GraphInput(canvasRect, hit >= 0);
    if (hit >= 0 && !treeDragging) {
        // The click goes to what was drawn under the mouse, before any pan.
        if (UiMousePressed()) {
            if (onBox) TreeOpenAddForm(hit);
            else TreeToggleNode(treeView, hit);
        } else if (!UiLocked() && IsMouseButtonPressed(MOUSE_BUTTON_RIGHT)) {
            TreeOpenAddForm(hit);
        }
    }
    PlaceNodes(n, x, canvasY, canvasH);  // this frame's pan and zoom
    DrawConnectors(t, n, canvasRect);
    int keyBind = -1, keyAdd = -1;
    for (int i = 0; i < n; i++) {
        if (!OnCanvas(layRect[i], canvasRect, 3.0f)) continue;
        DrawNode(t, i, i == hit, i == hit && onBox && !treeDragging);
        // A node and its "+" box are stops: Enter binds or opens "Unlock Branch" as a click does.
        if (FocusStop(layRect[i]) && FocusPressed()) keyBind = i;
        if (FocusStop(PlusBox(layRect[i])) && FocusPressed()) keyAdd = i;
    }
    treeHover = hit;
    ScrollEnd();
    if (keyBind >= 0) TreeToggleNode(treeView, keyBind);
    else if (keyAdd >= 0) TreeOpenAddForm(keyAdd);
    DrawInfoBar(t, x);
}

void DrawTreeQuestsBody(int x, int y, float)
{
    // Drops an index past the end of the register before either view uses it.
    if (treeView >= treeCount) treeView = -1;
    if (treeView >= 0) DrawTreeGraphView(x, y + 74);
    else DrawTreeList(x, y);
}

// ---- Forms ----

static const ModalStyle TREE_FORM_STYLE = {
    Q_OVERLAY, 0.07f, 8, Color{14, 11, 30, 255}, C_GOLD, 1.5f,      // veil, panel, border
    0.0f, Color{0, 0, 0, 0}, 18, 16, 18, C_GOLD_L, 0, 0,            // no strip, title, no divider
    Rectangle{0, 0, 0, 0}, nullptr, 0.0f, 0.0f, 0,                  // no close box, no growing
};

// Works on a copy, so the title offset changes for "Unlock Branch" and the shared style stays as
// it is.
static ModalStyle AddStyle(void)
{
    ModalStyle s = TREE_FORM_STYLE;
    s.titleDy = 14;
    return s;
}

static void CloseCreateForm(void)
{
    tree_create = false;
    ModalClose(&createModal);
}

static void CloseAddForm(void)
{
    treeAddOpen = false;
    ModalClose(&addModal);
}

static void CreateTree(void)
{
    if (StepFormUnnamed(&tn, &STEP_LOOK_TREE, &tbTreeName)) return;
    if (treeCount >= TREE_MAX) {
        ShowNotif("Tree register is full.");
        return;
    }
    char name[STEP_NAME_CAP];
    safe_strncpy(name, tbTreeName.text, sizeof name);
    int t = TreeCreate(name, tn.name, tn.desc, tn.level, StepFormCP(&tn), StepFormXP(&tn), tn.items[0],
                       StepFormItemAmount(&tn));
    if (t < 0) {
        ShowNotif("Tree register is full.");
        return;
    }
    CloseCreateForm();
    ShowNotif(TextFormat("Tree '%s' rooted.", trees[t].name));
    TreeSave();  // a save error replaces the toast
}

// The New Tree Quest panel is taller than 420 so that the item row and the
// buttons below it do not overlap.
constexpr float CREATE_PANEL_H = 494.0f;

static void DrawCreateTreeForm(float dt)
{
    if (!StepModalBegin(&createModal, &TREE_FORM_STYLE, Rectangle{200, 90, 500, CREATE_PANEL_H}, "New Tree Quest", dt))
        return;
    UiPushLock(itemPickerOpen);
    Rectangle nameBox = {218, 164, 464, 34};
    TBoxTick(&tbTreeName, nameBox);
    TBoxDraw(&tbTreeName, nameBox, "Tree name  -  e.g.  The Nine-Bell Oath");
    StepFormAction act = DrawStepForm(&tn, &STEP_LOOK_TREE, 218, 228, 464, &tbTreeName, dt);
    UiPopLock();
    if (act == STEP_FORM_CANCEL) CloseCreateForm();
    else if (act == STEP_FORM_CREATE) CreateTree();
    StepModalEnd(dt);
}

// The parent is still the one the form was opened on when the same tree is shown, the index is in
// range and the name is unchanged.
static bool AddFormParentValid(void)
{
    if (treeAddTree != treeView || treeView < 0 || treeView >= treeCount) return false;
    const Tree* t = &trees[treeView];
    return treeAddParent >= 0 && treeAddParent < t->nodeCount &&
           strcmp(t->nodes[treeAddParent].name, treeAddParentName) == 0;
}

static void CreateBranch(void)
{
    if (AddFormRefused(&tn, &STEP_LOOK_BRANCH, AddFormParentValid(), "The tree has changed; open the form again.",
                       CloseAddForm))
        return;
    Tree* t = &trees[treeView];
    int i = TreeAdd(t, tn.name, tn.desc, tn.level, treeAddParent, -1, nullptr);
    if (i < 0) {
        ShowNotif("This tree is full.");
        return;
    }
    t->nodes[i].cp = StepFormCP(&tn);
    t->nodes[i].xp = StepFormXP(&tn);
    if (tn.items[0][0] != '\0') StepSetItem(&t->nodes[i], tn.items[0], StepFormItemAmount(&tn));
    TreeRebuildChildren(t);
    ShowNotif("Branch unlocked.");
    TreeSave();  // a save error replaces the toast
    CloseAddForm();
}

static void DrawUnlockBranchForm(float dt)
{
    if (treeAddTree != treeView) {
        CloseAddForm();  // its tree is no longer shown
        return;
    }
    if (treeView < 0 || treeView >= treeCount) return;
    const ModalStyle style = AddStyle();
    if (!StepModalBegin(&addModal, &style, Rectangle{200, 50, 500, 500}, "Unlock Branch", dt)) return;
    const Tree* t = &trees[treeView];
    if (treeAddParent >= 0 && treeAddParent < t->nodeCount)
        DrawText(TextFormat("From: %s", t->nodes[treeAddParent].name), 218, 90, 13, C_MUTED);
    StepFormAction act = DrawStepForm(&tn, &STEP_LOOK_BRANCH, 216, 132, 468, nullptr, dt);
    if (act == STEP_FORM_CANCEL) CloseAddForm();
    else if (act == STEP_FORM_CREATE) CreateBranch();
    StepModalEnd(dt);
}

// ---- Modal protocol ----

static const RecordForms treeForms = {&tree_create, &treeAddOpen, DrawCreateTreeForm, DrawUnlockBranchForm,
                                      CloseCreateForm, CloseAddForm};

bool TreeModalOpen() { return tree_create || treeAddOpen; }
void DrawTreeModals(float frameTime) { DrawRecordForms(&treeForms, frameTime); }
void TreeHandleEscape() { RecordFormsEscape(&treeForms); }

void TreeViewReset(void)
{
    treeView = -1;
    treeListScroll = 0.0f;
    treeZoom = 1.0f;
    treePanX = 24.0f;
    treePanY = 8.0f;
    treeDragging = false;
    treeHover = -1;
    CloseCreateForm();
    CloseAddForm();
    treeAddParent = -1;
    treeAddTree = -1;
    memset(&tbTreeName, 0, sizeof tbTreeName);  // the step fields are reset when a form opens
}
