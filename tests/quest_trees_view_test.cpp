// The Tree Quests sub-tab through the real frame: the list, the layout by first
// parents, zoom and pan by wheel and drag, binding by click, the info bar and
// both tree forms with their refusals.
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "main.h"
#include "quest_gen.h"
#include "quest_rewards.h"
#include "quest_tab.h"
#include "quest_trees_view.h"

namespace {

// Nodes written as StepWords.
std::string TreeBlock(const char* name, const std::string& nodes, const std::string& desc = "")
{
    // Builds the text of one tree as the save file holds it. In a node word, "*" sets done=1 and
    // the numbers after ":" are parent positions counted from 0, first parent first. So "P Q
    // S:1,0" gives S the first parent Q and the second parent P. Each node pays 10 CP and 20 XP at
    // level 6, numbers that many checks below rely on.
    std::string out = std::string("TREE\nname=") + name + "\n";
    for (const StepWord& w : StepWords(nodes))
        out += "NODE\nname=" + w.name + "\ndesc=" + (desc.empty() ? "About " + w.name : desc) +
               "\ncp=10\nxp=20\nlvl=6\ndone=" + (w.done ? "1" : "0") + "\nparents=" + w.parents + "\nritems=0\n---\n";
    return out + "ENDTREE\n";
}

// Runs the whole shell headless and checks what the last frame drew. The mouse helpers run their
// own frames, while a value written straight into a global such as treeZoom shows up only after a
// further Frame(). The canvas spans (200, 246) to (860, 520), so its middle, the zoom pivot, is
// (530, 383).
class TreeViewTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The view and the picker keep their state in globals that outlive a test, so both are put
        // back before the shell itself is torn down.
        TreeViewReset();
        ItemPickerClose();
        ShellTest::TearDown();
    }
    // The shell with these trees (none: the default tree), on the sub-tab.
    void Open(const std::string& treeBlocks = "")
    {
        // Written before Start(), so that the shell finds these trees when it comes up.
        if (!treeBlocks.empty()) WriteFile("saves/tree_quests.txt", "# Morvanth Tree Quests\n" + treeBlocks);
        std::string levels;
        // One XP threshold per line, rising by 400: 500, 900, 1300 and so on.
        for (int i = 0; i < LEVEL_TABLE_SIZE; i++) levels += std::to_string(500 + 400 * i) + "\n";
        WriteFile("levels/levels.txt", levels);
        Start();
        LoadQuestLevelXP();
        // Also needed here and not just in TearDown, because NoTwoNodesOverlap calls Open several
        // times within one test.
        TreeViewReset();
        activeTab = TAB_QUESTS;
        quest_tab = 3;
        // Parks the pointer left of the canvas and below it, so that no node is hovered when the
        // frame is drawn.
        MouseTo(5, 590);
        Frame();
    }
    void OpenGraph(const std::string& treeBlocks = "")
    {
        Open(treeBlocks);
        // An ASSERT in a helper leaves only the helper; the calling test runs on after a failure
        // here.
        ASSERT_TRUE(ClickText(trees[0].name));
        ASSERT_EQ(treeView, 0);
        // The click left the pointer where the list title was, which may now be over a node.
        // Moving it away and drawing again gives records with no hover.
        MouseTo(5, 590);
        Frame();
    }
    // A node's rectangle in the last frame, from its title at (nx + 8, ny + 6).
    Vector2 NodeAt(const char* title)
    {
        // Needs the title drawn in full. For example a title at (468, 272) means a node at (460,
        // 266). The offsets 8 and 6 hold at any zoom, as they do not scale with the node. A
        // missing title fails the test and returns a place far off screen, so later clicks hit
        // nothing instead of reading through null.
        const DrawRecord* r = FindText(title);
        EXPECT_NE(r, nullptr) << title;
        if (!r) return Vector2{-1000, -1000};
        return Vector2{r->rect.x - 8, r->rect.y - 6};
    }
    void Wheel(float x, float y, float move, int modifier = 0)
    {
        // A modifier of 0 means a plain wheel. A modifier key is held for this one frame only, so
        // it cannot turn the next wheel step into a zoom or a sideways pan.
        MouseTo(x, y);
        if (modifier) HeadlessSetKey(modifier, true);
        HeadlessSetWheel(move);
        Frame();
        if (modifier) HeadlessSetKey(modifier, false);
    }
    void RightClick(float x, float y)
    {
        // Press and release get a frame each, so the view sees both changes of the button.
        MouseTo(x, y);
        HeadlessSetMouseButton(MOUSE_BUTTON_RIGHT, true);
        Frame();
        HeadlessSetMouseButton(MOUSE_BUTTON_RIGHT, false);
        Frame();
    }
    void Drag(float x0, float y0, float x1, float y1)
    {
        // Press, halfway, end and release each take their own frame. The pan is the sum of the
        // moves between frames, so the halfway stop must not change the total, and the release at
        // the end point adds nothing.
        MouseTo(x0, y0);
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
        Frame();
        MouseTo((x0 + x1) / 2, (y0 + y1) / 2);
        Frame();
        MouseTo(x1, y1);
        Frame();
        HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
        Frame();
    }
    std::string TreeFile() const { return ReadFile("saves/tree_quests.txt"); }
};

// ---- List ----

TEST_F(TreeViewTest, ListOpensATreeWithItsPanAndKeepsTheZoom)
{
    Open();
    Picture("tree_list");
    const DrawRecord* title = FindText("The Nine-Bell Oath");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.x, 218);
    EXPECT_EQ(title->rect.y, 204);
    EXPECT_EQ(title->color.r, C_GOLD_L.r);
    EXPECT_TRUE(FindText("0 / 38 branches bound"));
    EXPECT_TRUE(FindText("+ New Tree"));
    // A zoom and a pan left over from earlier use: opening a tree must replace the pan but leave
    // the zoom alone.
    treeZoom = 0.5f;
    treePanX = treePanY = 300;
    ASSERT_TRUE(ClickText("The Nine-Bell Oath"));
    EXPECT_EQ(treeView, 0);
    float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
    TreeLayout(&trees[0], nx, ny);
    // 330 is half the canvas width and 70 half the node width. The pan is in unzoomed units and
    // the zoom pivot is the canvas middle, so the same sum centres the root at 0.5 as at 1.
    EXPECT_EQ(treePanX, 330 - 70 - nx[0]) << "the root in the middle of the canvas";
    EXPECT_EQ(treePanY, 8);
    EXPECT_EQ(treeZoom, 0.5f);
    ASSERT_TRUE(ClickText("< Back"));
    EXPECT_EQ(treeView, -1);

    // Empties the register in memory only, to reach the list's message for no trees.
    treeCount = 0;
    Frame();
    EXPECT_TRUE(FindText("No tree quests yet."));
}

TEST_F(TreeViewTest, AllBoundTreeLooksComplete)
{
    // The two trees differ only in whether B is done, so the title colour can come from nothing
    // but completeness.
    Open(TreeBlock("Bound", "A* B*:0") + TreeBlock("Open", "A* B:0"));
    const DrawRecord* bound = FindText("Bound");
    const DrawRecord* open = FindText("Open");
    ASSERT_TRUE(bound && open);
    EXPECT_EQ(bound->color.r, Q_TDIM.r);
    EXPECT_EQ(open->color.r, C_GOLD_L.r);
    EXPECT_TRUE(FindText("2 / 2 branches bound"));
    EXPECT_TRUE(FindText("1 / 2 branches bound"));
}

// ---- Layout ----

TEST_F(TreeViewTest, RootWithThreeLeaves)
{
    OpenGraph(TreeBlock("Three", "Root A:0 B:0 C:0"));
    float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
    TreeLayout(&trees[0], nx, ny);
    // A slot is 158 wide with the 140 wide node centred in it, hence the 9 at the left; a row is
    // 100 high. The leaves stand at 9, 167 and 325, and the root over the middle of first and
    // last: (9 + 325) / 2 = 167.
    struct { int node; float x, y; } cases[] = {{0, 167, 0}, {1, 9, 100}, {2, 167, 100}, {3, 325, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(nx[c.node], c.x) << c.node;
        EXPECT_EQ(ny[c.node], c.y) << c.node;
    }
    // On screen at zoom 1: x 200 + pan + node x, the pan centring the root (330 - 70 - 167 = 93);
    // canvas top 246 + 12 + pan 8 + node y.
    EXPECT_EQ(treePanX, 93);
    // For A: x = 200 + 93 + 9 = 302 and y = 246 + 12 + 8 + 100 = 366.
    struct { const char* name; float x, y; } screen[] = {
        {"Root", 460, 266}, {"A", 302, 366}, {"B", 460, 366}, {"C", 618, 366}};
    for (const auto& c : screen) {
        Vector2 at = NodeAt(c.name);
        EXPECT_EQ(at.x, c.x) << c.name;
        EXPECT_EQ(at.y, c.y) << c.name;
    }
    EXPECT_TRUE(FindText("0 / 4   wheel scroll   ctrl+wheel zoom   100%"));
    EXPECT_TRUE(FindText("Wheel: scroll.  Ctrl+wheel: zoom.  Shift+wheel: pan.  Click to complete."));
    // Only the root can be bound yet, so it alone shows its CP; the three leaves show "Locked" in
    // that place. The "+" box is on all four, since a locked node can still be given branches.
    EXPECT_EQ(CountText("Locked"), 3);
    EXPECT_EQ(CountText("10 CP"), 1);
    EXPECT_EQ(CountText("+"), 4);
    // Nodes off the canvas are left out, but one across its edge is drawn.
    treePanX += 160;  // C from 778 to 918, the canvas ends at 860
    Frame();
    EXPECT_TRUE(FindText("C"));
    EXPECT_EQ(CountText("Locked"), 3);
}

TEST_F(TreeViewTest, ASecondParentDrawsAConnectorButDoesNotPlace)
{
    // S names Q first and P second, so it is placed under Q. Were it placed by P as well, P would
    // move to the middle of two columns instead of staying at 9 over R.
    OpenGraph(TreeBlock("Two", "P Q R:0 S:1,0 T:2"));
    float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
    TreeLayout(&trees[0], nx, ny);
    EXPECT_EQ(nx[0], 9) << "P over its only layout child R";
    EXPECT_EQ(nx[2], 9);
    EXPECT_EQ(nx[1], 167) << "Q, the second root, over S";
    EXPECT_EQ(nx[3], 167);
    EXPECT_EQ(ny[4], 200);
    // Elbows P-R, P-S, Q-S, R-T: three lines each.
    int lines = 0;
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        // The connectors are told from other lines by their thickness at zoom 1, compared with a
        // small tolerance because it is a float.
        const DrawRecord& r = HeadlessDrawRecords()[i];
        if (r.kind == DRAW_LINE && fabsf(r.thick - 2.2f) < 0.01f) lines++;
    }
    EXPECT_EQ(lines, 12);
}

TEST_F(TreeViewTest, ChildrenPastTenRunToTheRightOfTheRoots)
{
    // Positions: Hub is 0, K1 to K12 are 1 to 12, Deep is 13 and Many is 14.
    std::string nodes = "Hub";
    for (int i = 1; i <= 12; i++) nodes += " K" + std::to_string(i) + ":0";
    nodes += " Deep:12";  // under the twelfth child, itself left out of the hub's ten
    nodes += " Many:1,2,3,4";
    OpenGraph(TreeBlock("Wide", nodes));
    float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
    TreeLayout(&trees[0], nx, ny);
    EXPECT_EQ(nx[1], 9);
    // K10 fills the tenth slot at 9 + 1422 = 1431, so the hub stands at (9 + 1431) / 2 = 720.
    EXPECT_EQ(nx[10], 9 + 158 * 9);
    EXPECT_EQ(nx[0], (9 + 9 + 158 * 9) / 2.0f);
    // What the hub leaves out starts 20 past its 1580 wide block, one 158 column each: K11 at
    // 1600, K12 at 1758, Deep at 1916. Deep gets a column of its own rather than one under K12,
    // but its row still follows its depth.
    EXPECT_EQ(nx[11], 1580 + 20) << "the hub is ten slots wide";
    EXPECT_EQ(nx[12], 1580 + 20 + 158);
    EXPECT_EQ(nx[13], 1580 + 20 + 316);
    EXPECT_EQ(ny[11], 100);
    EXPECT_EQ(ny[13], 200);
    EXPECT_EQ(nx[14], 9) << "under its first parent K1";
    for (float zoom : {TREE_ZOOM_MIN, TREE_ZOOM_MAX}) {
        treeZoom = zoom;
        Frame();
        EXPECT_TRUE(FindText("Hub")) << zoom;
    }
}

// No two nodes share a place, whatever the shape: two roots, a hub past ten
// children, parents that come later, a cycle.
TEST_F(TreeViewTest, NoTwoNodesOverlap)
{
    // K11 to K13 fall outside the hub's ten slots, and each has a child that must find a free
    // place too.
    std::string hub = "Hub";
    for (int i = 1; i <= 13; i++) hub += " K" + std::to_string(i) + ":0";
    hub += " U1:11 U2:12 U3:13";
    // In the case of later first parents, L at 0 hangs under N at 3, and X at 5 under Y at 6, so a
    // parent's place cannot be assumed known when its child is reached. In the cycle, H and E are
    // each other's first parent and no root leads to them, yet they and Z still need places.
    struct Case { const char* what; std::string nodes; } cases[] = {
        {"two roots with subtrees", "P Q A:0 B:0 C:1 D:1 E:1 F:2 G:4"},
        {"a wide first child", "R A:0 B:0 A1:1 A2:1 A3:1 B1:2"},
        {"two roots, the first one deep", "R Q A:0 B:0 A1:2 A2:2 A3:2"},
        {"three roots, the middle one bare", "P A:0 B:0 Q R C:4 D:4 E:5"},
        {"a hub of thirteen", hub},
        {"later first parents", "L:3 R M:1 N:1 O:2 X:6 Y:0"},
        {"a cycle beside a tree", "R A:0 H:3 E:2 B:0 Z:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGraph(TreeBlock("Shape", c.nodes));
        float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
        const Tree* t = &trees[0];
        TreeLayout(t, nx, ny);
        for (int i = 0; i < t->nodeCount; i++) {
            // Checked first because any comparison with NaN is false: a node without a real
            // position would pass the overlap check below.
            EXPECT_TRUE(std::isfinite(nx[i]) && std::isfinite(ny[i])) << i;
            // Two nodes overlap only when they are closer than a node's size on both axes.
            // Neighbours in a row are 158 apart, more than the width, and rows are 100 apart, more
            // than the height of 64.
            for (int j = i + 1; j < t->nodeCount; j++)
                EXPECT_FALSE(fabsf(nx[i] - nx[j]) < TREE_NODE_W && fabsf(ny[i] - ny[j]) < 64.0f)
                    << t->nodes[i].name << " and " << t->nodes[j].name;
        }
        // No expectations here: these frames put each shape through the drawing code at both
        // limits and at 100 %.
        for (float zoom : {TREE_ZOOM_MIN, 1.0f, TREE_ZOOM_MAX}) {
            treeZoom = zoom;
            Frame();
        }
        treeZoom = 1.0f;
        // Ends this shell so that the next case can write its own tree file and start on it.
        Stop();
    }
}

TEST_F(TreeViewTest, ALaterFirstParentPlacesTheNodeUnderIt)
{
    // The chain is R, M, L although L comes first in the file: L is node 0, but its depth is 2, so
    // its row is 200.
    OpenGraph(TreeBlock("Late", "L:2 R M:1"));
    float nx[TREE_NODE_MAX], ny[TREE_NODE_MAX];
    TreeLayout(&trees[0], nx, ny);
    EXPECT_EQ(ny[0], 200) << "under M, two rows down";
    EXPECT_EQ(nx[0], nx[2]);
    EXPECT_EQ(nx[2], nx[1]);
    EXPECT_TRUE(FindText("L"));
}

// ---- Opening in view ----

TEST_F(TreeViewTest, ATreeOpensWithItsFirstRootInTheMiddle)
{
    // The default tree, whose root is far right of the old pan; two roots (the
    // first one counts); a lone node.
    // Root names short enough to be shown whole at the smallest zoom.
    Open(TreeBlock("Wide", "Top K1:0 K2:0 K3:0 K4:0 K5:0 K6:0 K7:0") + TreeBlock("Pair", "Lf Rt L1:0 R1:1 R2:1") +
         TreeBlock("Lone", "One"));
    struct { const char* tree; const char* root; } cases[] = {{"Wide", "Top"}, {"Pair", "Lf"}, {"Lone", "One"}};
    for (const auto& c : cases) {
        for (float zoom : {1.0f, TREE_ZOOM_MIN, TREE_ZOOM_MAX}) {
            // Set before the click, because the pan is chosen at the moment of opening and its y
            // depends on the zoom.
            treeZoom = zoom;
            treePanX = -5000;  // wherever the last tree was left
            ASSERT_TRUE(ClickText(c.tree)) << c.tree;
            MouseTo(5, 590);
            Frame();
            const DrawRecord* r = FindText(c.root);
            ASSERT_NE(r, nullptr) << c.tree << " " << zoom;
            // The node's middle is 70 unzoomed pixels from its left edge, and it must fall on the
            // canvas middle at x = 530.
            EXPECT_NEAR(r->rect.x - 8 + 70 * zoom, 200 + 330, 1.0f) << c.tree << " " << zoom;
            // Whole on the canvas (200, 246)-(860, 520); at 100 % and below the pan's y is as ever.
            EXPECT_GE(r->rect.y - 6, 246) << c.tree << " " << zoom;
            EXPECT_LE(r->rect.y - 6 + 64 * zoom, 520) << c.tree << " " << zoom;
            // Above 100 % the usual pan y of 8 would not do: at 1.8 the root's top would be at 383
            // + (266 - 383) * 1.8 = 172, above the canvas top of 246. So no fixed pan y is
            // expected there, only that the node is whole on the canvas.
            if (zoom <= 1.0f) {
                EXPECT_EQ(treePanY, 8);
            }
            if (zoom == 1.0f) {
                EXPECT_EQ(r->rect.y - 6, 266);
            }
            ASSERT_TRUE(ClickText("< Back"));
            Frame();
        }
    }
}

// ---- What a node shows at each zoom ----

TEST_F(TreeViewTest, ANodeShowsOnlyTheLinesThatFitAndItsBoxZoomsWithIt)
{
    OpenGraph(TreeBlock("Lone", "Root"));
    // The zooms sit close to where a line is gained. At 0.45 the node is 28.8 high and holds the
    // title alone, at 0.50 it is 32 high and holds two lines, at 0.79 still two, and at 0.89, 57
    // high, all three.
    struct { float zoom; int lines; } cases[] = {
        {0.35f, 1}, {0.40f, 1}, {0.45f, 1}, {0.50f, 2}, {0.60f, 2}, {0.69f, 2}, {0.70f, 2},
        {0.79f, 2}, {0.89f, 3}, {1.0f, 3}, {1.4f, 3}, {1.8f, 3},
    };
    for (const auto& c : cases) {
        treeZoom = c.zoom;
        Frame();
        const DrawRecord* title = FindText("Root");
        ASSERT_NE(title, nullptr) << c.zoom;
        // Width and height scale with the zoom, while the title's offsets of 8 and 6 do not. That
        // is why lines run out of room as the node shrinks.
        const float nx = title->rect.x - 8, ny = title->rect.y - 6, w = 140 * c.zoom, h = 64 * c.zoom;
        // The node's lines are the texts at nx + 8; in order, inside the node, apart.
        std::vector<DrawRecord> lines;
        const DrawRecord* box = nullptr;
        for (int i = 0; i < HeadlessDrawCount(); i++) {
            const DrawRecord& r = HeadlessDrawRecords()[i];
            bool line = !strcmp(r.text, "Root") || !strcmp(r.text, "Lv 6") || !strcmp(r.text, "10 CP");
            if (r.kind == DRAW_TEXT && line) lines.push_back(r);
            // The "+" box is recognised by its width of 22 times the zoom, 7.7 at 0.35.
            if (r.kind == DRAW_ROUNDED && fabsf(r.rect.width - 22 * c.zoom) < 0.01f) box = &r;
        }
        ASSERT_EQ((int)lines.size(), c.lines) << c.zoom;
        const char* want[] = {"Root", "Lv 6", "10 CP"};
        for (size_t k = 0; k < lines.size(); k++) {
            EXPECT_STREQ(lines[k].text, want[k]) << c.zoom;
            EXPECT_EQ(lines[k].rect.x, nx + 8);
            EXPECT_LE(lines[k].rect.x + lines[k].rect.width, nx + w) << c.zoom << " " << want[k];
            EXPECT_GE(lines[k].rect.y, ny) << c.zoom << " " << want[k];
            EXPECT_LE(lines[k].rect.y + lines[k].rect.height, ny + h) << c.zoom << " " << want[k];
            if (k == 0) continue;
            EXPECT_GE(lines[k].rect.y, lines[k - 1].rect.y + lines[k - 1].rect.height) << c.zoom;
        }
        ASSERT_NE(box, nullptr) << c.zoom;
        // 26 from the right edge with a width of 22 leaves a gap of 4, all scaled. At zoom 1 the
        // box covers 114 to 136 of the node's 140.
        EXPECT_NEAR(box->rect.x, nx + w - 26 * c.zoom, 1.0f) << c.zoom;
        // A box that kept its size while the node shrank would fail here, as it would take up most
        // of a small node and catch clicks meant for binding.
        EXPECT_LE(box->rect.width * box->rect.height, w * h / 4) << c.zoom;
        EXPECT_LE(title->rect.x + title->rect.width, box->rect.x) << "the title ends before the box";
    }
    treeZoom = 0.35f;
    Frame();
    Picture("tree_lone_35");
}

TEST_F(TreeViewTest, AtTheSmallestZoomAClickOnANodeBindsIt)
{
    OpenGraph(TreeBlock("Lone", "Root"));
    treeZoom = TREE_ZOOM_MIN;
    Frame();
    Vector2 at = NodeAt("Root");
    const float w = 140 * TREE_ZOOM_MIN, h = 64 * TREE_ZOOM_MIN;
    // Everywhere on the node but its "+" box, in a grid of clicks.
    int bound = 0, clicks = 0;
    // The columns stop at 0.7 because the box begins at 114 / 140, about 0.81 of the width.
    for (float fx : {0.1f, 0.3f, 0.5f, 0.7f}) {
        for (float fy : {0.2f, 0.5f, 0.8f}) {
            Click(at.x + fx * w, at.y + fy * h);
            clicks++;
            // Stops at once, as an open form would take the remaining clicks and hide which one
            // opened it.
            ASSERT_FALSE(treeAddOpen) << fx << " " << fy;
            bound += trees[0].nodes[0].done ? 1 : 0;
            // Unbinds again so that each click meets an open node. Without this every second click
            // would reopen the branch and only 6 of the 12 would count.
            if (trees[0].nodes[0].done) TreeToggleNode(0, 0);
        }
    }
    EXPECT_EQ(bound, clicks);
    // The box's middle lies 26 - 11 = 15 from the right edge and 15 from the top, before scaling.
    Click(at.x + w - 15 * TREE_ZOOM_MIN, at.y + 15 * TREE_ZOOM_MIN);  // the box's middle
    EXPECT_TRUE(treeAddOpen);
}

// ---- Zoom and pan ----

TEST_F(TreeViewTest, CtrlWheelZoomsAboutThePivotWithinItsLimits)
{
    OpenGraph(TreeBlock("Three", "Root A:0 B:0 C:0"));
    // Each step multiplies the zoom by 1.12, and 1.12 to the fifth is 1.7623.
    for (int i = 0; i < 5; i++) Wheel(500, 480, 1, KEY_LEFT_CONTROL);
    EXPECT_NEAR(treeZoom, 1.7623f, 0.0005f);
    Frame();
    EXPECT_TRUE(FindText("0 / 4   wheel scroll   ctrl+wheel zoom   176%"));
    // Root's centre (530, 266 + 32) moves away from the pivot (530, 383): up, and
    // not sideways, as the root was opened in the middle.
    Vector2 root = NodeAt("Root");
    EXPECT_NEAR(root.x + 70 * treeZoom, 530, 1.0f);
    // The root's middle is 85 above the pivot at zoom 1 and about 150 above it now, so it lands
    // near y = 233.
    EXPECT_NEAR(root.y + 32 * treeZoom, 383 + (298 - 383) * treeZoom, 1.0f);
    // A sixth step would give 1.97, so the zoom must stop exactly at its upper limit of 1.8. The
    // right Ctrl key has to work like the left one.
    Wheel(500, 480, 1, KEY_RIGHT_CONTROL);
    EXPECT_EQ(treeZoom, TREE_ZOOM_MAX);
    for (int i = 0; i < 20; i++) Wheel(500, 480, -1, KEY_LEFT_CONTROL);
    EXPECT_EQ(treeZoom, TREE_ZOOM_MIN);
    Wheel(500, 540, 1, KEY_LEFT_CONTROL);  // below the canvas
    EXPECT_EQ(treeZoom, TREE_ZOOM_MIN);
    EXPECT_EQ(treePanX, 93);
    EXPECT_EQ(treePanY, 8) << "Ctrl+wheel does not pan";
}

TEST_F(TreeViewTest, TextSizesFollowTheZoom)
{
    OpenGraph(TreeBlock("Three", "Root A:0 B:0 C:0"));
    // The font sizes change in one step between 0.6 and 0.7 and do not scale smoothly. A small
    // size of 0 marks a zoom at which the level line must be absent.
    struct { float zoom; int title, small; } cases[] = {{1.0f, 13, 12}, {0.7f, 13, 12}, {0.6f, 10, 9}, {0.35f, 10, 0}};
    for (const auto& c : cases) {
        treeZoom = c.zoom;
        Frame();
        const DrawRecord* title = FindText("Root");
        const DrawRecord* lv = FindText("Lv 6");
        ASSERT_TRUE(title) << c.zoom;
        EXPECT_EQ(title->fontSize, c.title) << c.zoom;
        if (c.small == 0) {
            EXPECT_EQ(lv, nullptr) << "too small a node for its level line";
            continue;
        }
        ASSERT_TRUE(lv) << c.zoom;
        EXPECT_EQ(lv->fontSize, c.small) << c.zoom;
    }
}

TEST_F(TreeViewTest, WheelPansAndShiftWheelPansSideways)
{
    OpenGraph(TreeBlock("Three", "Root A:0 B:0 C:0"));
    const float panX = treePanX;
    treeZoom = 0.5f;
    // One wheel step moves the picture 48 screen pixels whatever the zoom, so the unzoomed pan
    // changes by 48 / 0.5 = 96.
    Wheel(800, 480, -1);
    EXPECT_EQ(treePanY, 8 - 96) << "48 unzoomed pixels at zoom 0.5";
    EXPECT_EQ(treePanX, panX);
    // Two steps with Shift give 2 * 96 = 192, and all of it goes to x.
    Wheel(800, 480, 2, KEY_LEFT_SHIFT);
    EXPECT_EQ(treePanX, panX + 192);
    EXPECT_EQ(treePanY, 8 - 96);
}

TEST_F(TreeViewTest, DragOnTheCanvasPansButNotFromANode)
{
    // The root is already done, so A is unlocked and a press on it has something to bind.
    OpenGraph(TreeBlock("Three", "Root* A:0 B:0 C:0"));
    const float panX0 = treePanX;
    // (800, 480) is bare canvas: the leaves end at x = 758 and y = 430.
    Drag(800, 480, 760, 460);
    EXPECT_EQ(treePanX, panX0 - 40);
    EXPECT_EQ(treePanY, 8 - 20);
    EXPECT_FALSE(treeDragging);
    Frame();

    Vector2 a = NodeAt("A");
    float panX = treePanX, panY = treePanY;
    // The press point is clear of A's "+" box, so the press binds. It happens on the press itself,
    // and the move that follows must not start a pan.
    Drag(a.x + 50, a.y + 40, a.x + 150, a.y + 90);
    EXPECT_EQ(treePanX, panX) << "a press on a node binds it instead of dragging";
    EXPECT_EQ(treePanY, panY);
    EXPECT_TRUE(trees[0].nodes[1].done);
    EXPECT_STREQ(NotifMessage(), "Branch bound.");

    // A drag lasts until release, also outside the canvas; no "+" boxes meanwhile.
    MouseTo(800, 480);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame();
    // Outside the canvas, yet the pan still follows: 850 - 800 = 50. The "+" boxes go away while
    // dragging and come back after the release.
    MouseTo(850, 590);
    Frame();
    EXPECT_TRUE(treeDragging);
    EXPECT_EQ(CountText("+"), 0);
    EXPECT_EQ(treePanX, panX + 50);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame();
    EXPECT_FALSE(treeDragging);
    EXPECT_EQ(CountText("+"), 4);
}

// ---- Binding and the info bar ----

TEST_F(TreeViewTest, BindingABranchPaysTheHeaderAndSaves)
{
    OpenGraph(TreeBlock("Bind", "Root A:0"));
    int cp = playerCP, xp = playerXP;
    Vector2 a = NodeAt("A");
    // 50 across and 40 down is on the node but off its "+" box, which would open the form instead.
    Click(a.x + 50, a.y + 40);
    EXPECT_FALSE(trees[0].nodes[1].done) << "a locked branch is not bound";
    Vector2 root = NodeAt("Root");
    Click(root.x + 50, root.y + 40);
    EXPECT_TRUE(trees[0].nodes[0].done);
    EXPECT_STREQ(NotifMessage(), "Branch bound.");
    EXPECT_EQ(playerCP, cp + 10);
    EXPECT_TRUE(FindText(TextFormat("CP  %d", cp + 10))) << "the header of the next frame";
    EXPECT_TRUE(FindText(TextFormat("XP  %d / %lld", xp + 20, levelTable[playerLevel])));
    // Read back from disk right after the click: binding saves by itself, with no separate save
    // step.
    EXPECT_NE(TreeFile().find("name=Root\ndesc=About Root\ncp=10\nxp=20\nlvl=6\ndone=1\n"), std::string::npos);
    EXPECT_NE(ReadFile("saves/player_stats.txt").find(std::to_string(cp + 10)), std::string::npos);
    EXPECT_TRUE(FindText("1 / 2   wheel scroll   ctrl+wheel zoom   100%"));
    // A second click on a bound node undoes it and takes the 10 CP back.
    Click(root.x + 50, root.y + 40);
    EXPECT_FALSE(trees[0].nodes[0].done);
    EXPECT_STREQ(NotifMessage(), "Branch reopened.");
    EXPECT_EQ(playerCP, cp);
}

TEST_F(TreeViewTest, InfoBarCutsALongDescription)
{
    OpenGraph(TreeBlock("Info", "Root Short:0", std::string(100, 'i')));
    // Changed in memory, since the block gives both nodes the same long text. A one letter
    // description shows that short texts are left uncut.
    trees[0].nodes[1].desc[0] = 'S';
    trees[0].nodes[1].desc[1] = '\0';
    Vector2 root = NodeAt("Root");
    MouseTo(root.x + 50, root.y + 40);
    Frame();
    EXPECT_EQ(treeHover, 0);
    // The second match: the first "Root" is the node's own title, the next is the name in the info
    // bar, which lies below the canvas bottom of 520.
    const DrawRecord* name = FindText("Root", 1);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->rect.x, 210);
    EXPECT_EQ(name->rect.y, 532);
    // 88 of the 100 letters are kept, followed by three dots.
    const DrawRecord* desc = FindText((std::string(88, 'i') + "...").c_str());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->rect.y, 548);
    Vector2 s = NodeAt("Short");
    MouseTo(s.x + 50, s.y + 40);
    Frame();
    EXPECT_TRUE(FindText("S"));
    MouseTo(800, 480);
    Frame();
    EXPECT_EQ(treeHover, -1);
    EXPECT_TRUE(FindText("Wheel: scroll.  Ctrl+wheel: zoom.  Shift+wheel: pan.  Click to complete."));
}

// ---- Unlock Branch ----

TEST_F(TreeViewTest, PlusAndRightClickOpenUnlockBranch)
{
    OpenGraph(TreeBlock("Grow", "Root A:0"));
    Vector2 a = NodeAt("A");
    // 125 = 140 - 15, the middle of the box at zoom 1. A is still locked here, and a locked branch
    // can be given a child all the same.
    Click(a.x + 125, a.y + 15);  // A's "+" box
    ASSERT_TRUE(treeAddOpen);
    EXPECT_EQ(treeAddParent, 1);
    EXPECT_EQ(tn_level, 10) << "the parent's level 6 plus 4";
    // The field holds text, so it is parsed before the comparison: the form must open with a
    // reward already suggested.
    EXPECT_GT(ParseIntOr(tn_xp, 0, INT_MAX, 0), 0);
    EXPECT_FALSE(trees[0].nodes[1].done) << "the click on the box does not bind";
    Frame();
    EXPECT_TRUE(FindText("Unlock Branch"));
    EXPECT_TRUE(FindText("From: A"));
    Picture("tree_unlock_form");
    Press(KEY_ESCAPE);
    EXPECT_FALSE(treeAddOpen);

    Vector2 root = NodeAt("Root");
    RightClick(root.x + 50, root.y + 40);
    EXPECT_TRUE(treeAddOpen);
    EXPECT_EQ(treeAddParent, 0);
    EXPECT_FALSE(trees[0].nodes[0].done);
}

TEST_F(TreeViewTest, UnlockBranchCreatesUnderItsParentAndRefuses)
{
    OpenGraph(TreeBlock("Grow", "Root A:0"));
    Vector2 root = NodeAt("Root");
    RightClick(root.x + 50, root.y + 40);
    ASSERT_TRUE(treeAddOpen);
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Please enter a quest name.");
    EXPECT_TRUE(treeAddOpen);

    // No click on the field first: the name has the focus when the form opens.
    Type("Fresh Leaf");
    Frame();
    Click(300, 316);  // CP Reward
    // Clears the suggested reward, or the new digits would be added to it.
    for (int i = 0; i < 8; i++) Press(KEY_BACKSPACE);
    Type("77");
    Frame();
    // The graph below the form takes no clicks.
    Click(root.x + 50, root.y + 40);
    EXPECT_FALSE(trees[0].nodes[0].done);
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Branch unlocked.");
    EXPECT_FALSE(treeAddOpen);
    ASSERT_EQ(trees[0].nodeCount, 3);
    const TreeNode& leaf = trees[0].nodes[2];
    EXPECT_STREQ(leaf.name, "Fresh Leaf");
    EXPECT_EQ(leaf.parentCount, 1);
    EXPECT_EQ(leaf.parents[0], 0);
    EXPECT_EQ(leaf.cp, 77);
    EXPECT_EQ(leaf.lvl, 10);
    // Root now has A and the new leaf: the child lists are rebuilt when a branch is created.
    EXPECT_EQ(trees[0].nodes[0].childCount, 2);
    EXPECT_NE(TreeFile().find("name=Fresh Leaf\ndesc=\ncp=77\n"), std::string::npos);
    Frame();
    EXPECT_TRUE(FindText("Fresh Leaf"));

    // Full tree.
    while (trees[0].nodeCount < TREE_NODE_MAX) TreeAdd(&trees[0], "Filler", "", 1, 0, -1, nullptr);
    TreeRebuildChildren(&trees[0]);
    TreeOpenAddForm(2);
    ASSERT_TRUE(treeAddOpen);
    Frame();
    Type("One Too Many");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "This tree is full.");
    // A refusal keeps the form open, so what was typed is not lost.
    EXPECT_TRUE(treeAddOpen);
    EXPECT_EQ(trees[0].nodeCount, TREE_NODE_MAX);
}

TEST_F(TreeViewTest, UnlockBranchChecksItsParentAndClampsRewards)
{
    OpenGraph(TreeBlock("Grow", "Root A:0"));
    TreeOpenAddForm(1);
    ASSERT_TRUE(treeAddOpen);
    Frame();
    Type("Rich");
    Frame();
    Click(300, 316);  // CP Reward
    for (int i = 0; i < 8; i++) Press(KEY_BACKSPACE);
    // Far beyond what an int holds, so the stored reward must be 2147483647 and not a wrapped
    // value.
    Type("987654321987654321");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    ASSERT_EQ(trees[0].nodeCount, 3);
    EXPECT_EQ(trees[0].nodes[2].cp, INT_MAX) << "clamped when parsed";

    // The parent changes under an open form: nothing is added to another node.
    TreeOpenAddForm(1);
    Frame();
    Type("Stale");
    // The form was opened for a node called "A". With another name at that position, Create adds
    // nothing and closes the form.
    safe_strncpy(trees[0].nodes[1].name, "Renamed", STEP_NAME_CAP);
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_EQ(trees[0].nodeCount, 3);
    EXPECT_FALSE(treeAddOpen);

    // A form whose tree is no longer shown closes instead of locking the tab.
    TreeOpenAddForm(0);
    ASSERT_TRUE(treeAddOpen);
    // Leaves the tree behind the form's back. The next frame has to close it, or the modal would
    // go on blocking the tab with no form in sight.
    treeView = -1;
    Frame();
    EXPECT_FALSE(TreeModalOpen());
}

// ---- New Tree Quest ----

TEST_F(TreeViewTest, NewTreeQuestRefusesThenRoots)
{
    Open();
    ASSERT_TRUE(ClickText("+ New Tree"));
    ASSERT_TRUE(tree_create);
    EXPECT_EQ(tn_level, 4);
    Frame();
    EXPECT_TRUE(FindText("New Tree Quest"));
    EXPECT_TRUE(FindText("Tree name  -  e.g.  The Nine-Bell Oath"));
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Name the tree and its first quest.");
    Click(400, 180);  // the tree name
    Type("Oak");
    Frame();
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Name the tree and its first quest.") << "no root quest yet";
    Click(400, 244);  // "Root quest"
    Type("Seed");
    Frame();
    // Raises the level from the suggested 4 to 5.
    ASSERT_TRUE(ClickText("+"));  // level 5
    Frame();
    EXPECT_TRUE(FindText("Lv 5"));
    Picture("tree_create_form");

    int before = treeCount;
    // Only the count is raised, to make the register look full. It is put back before the next
    // Create, which then succeeds with the text still in the form.
    treeCount = TREE_MAX;
    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Tree register is full.");
    EXPECT_TRUE(tree_create);
    treeCount = before;

    ASSERT_TRUE(ClickText("Create"));
    EXPECT_STREQ(NotifMessage(), "Tree 'Oak' rooted.");
    EXPECT_FALSE(tree_create);
    ASSERT_EQ(treeCount, before + 1);
    EXPECT_STREQ(trees[before].nodes[0].name, "Seed");
    EXPECT_EQ(trees[before].nodes[0].lvl, 5);
    EXPECT_NE(TreeFile().find("TREE\nname=Oak\nNODE\nname=Seed\n"), std::string::npos);
    Frame();
    EXPECT_TRUE(FindText("Oak"));
}

// Both tree forms with every field filled and an item picked.
TEST_F(TreeViewTest, BothFormsCarryEveryFieldAndTheItem)
{
    OpenGraph(TreeBlock("Grow", "Root A:0"));
    TreeOpenAddForm(1);
    Frame();
    Type("Leaf");
    Frame();
    Click(300, 210);  // Description
    Type("Under the oak");
    Frame();
    // Goes through the item picker; the item must then arrive in the new node's rewards together
    // with the typed texts.
    ASSERT_TRUE(PickItem("Herb"));
    MouseTo(330, 522);  // over "Create"
    Frame();
    Picture("tree_unlock_filled");
    ASSERT_TRUE(ClickText("Create"));
    ASSERT_EQ(trees[0].nodeCount, 3);
    const TreeNode& leaf = trees[0].nodes[2];
    EXPECT_STREQ(leaf.name, "Leaf");
    EXPECT_STREQ(leaf.desc, "Under the oak");
    EXPECT_EQ(leaf.rewards.rewardCount, 1);
    EXPECT_STREQ(leaf.rewards.rewardName[0], "Herb");

    ASSERT_TRUE(ClickText("< Back"));
    ASSERT_TRUE(ClickText("+ New Tree"));
    Frame();
    // The Herb picked in the other form must not carry over into this one.
    EXPECT_TRUE(FindText("(none)")) << "the new form starts empty";
    Click(400, 180);  // the tree name
    Type("Ash");
    Frame();
    Click(400, 244);  // "Root quest"
    Type("Sapling");
    Frame();
    Click(400, 308);  // Description
    Type("Water it");
    Frame();
    ASSERT_TRUE(PickItem("Herb"));
    Click(456 + 20, 420);  // XP Reward
    Type("3");
    Frame();
    // The button's place is taken from the last frame's records, so the hover in the picture does
    // not depend on a fixed position.
    const DrawRecord* r = FindText("Create");
    ASSERT_NE(r, nullptr);
    MouseTo(r->rect.x + 4, r->rect.y + 4);  // over "Create"
    Frame();
    Picture("tree_create_filled");
    int before = treeCount;
    ASSERT_TRUE(ClickText("Create"));
    ASSERT_EQ(treeCount, before + 1);
    const TreeNode& root = trees[before].nodes[0];
    EXPECT_STREQ(root.name, "Sapling");
    EXPECT_STREQ(root.desc, "Water it");
    EXPECT_EQ(root.rewards.rewardCount, 1);
    EXPECT_STREQ(root.rewards.rewardName[0], "Herb");
}

TEST_F(TreeViewTest, EscapeClosesPickerThenForm)
{
    Open();
    ASSERT_TRUE(ClickText("+ New Tree"));
    Frame();
    ASSERT_TRUE(ClickText("Pick..."));
    Frame();
    ASSERT_TRUE(itemPickerOpen);
    // Each Escape closes only the topmost window. The form must survive the first press, which
    // belongs to the picker above it.
    Press(KEY_ESCAPE);
    EXPECT_FALSE(itemPickerOpen);
    EXPECT_TRUE(tree_create);
    Press(KEY_ESCAPE);
    EXPECT_FALSE(tree_create);
    EXPECT_FALSE(TreeModalOpen());
}

TEST_F(TreeViewTest, DefaultTreePictures)
{
    OpenGraph();
    Picture("tree_default_100");
    EXPECT_TRUE(FindText("The Silent Peal"));
    EXPECT_TRUE(FindText("0 / 38   wheel scroll   ctrl+wheel zoom   100%"));
    treeZoom = 0.5f;
    Frame();
    Picture("tree_default_50");
    EXPECT_TRUE(FindText("0 / 38   wheel scroll   ctrl+wheel zoom   50%"));
    treeZoom = TREE_ZOOM_MIN;
    Frame();
    Picture("tree_default_35");
    // Goes back and opens the tree again, because the pan that keeps the root whole at the largest
    // zoom is chosen on opening. Raising the zoom in the open tree would push the root over the
    // canvas top.
    ASSERT_TRUE(ClickText("< Back"));
    treeZoom = TREE_ZOOM_MAX;
    ASSERT_TRUE(ClickText("The Nine-Bell Oath"));
    MouseTo(5, 590);
    Frame();
    Picture("tree_default_180");
    EXPECT_TRUE(FindText("0 / 38   wheel scroll   ctrl+wheel zoom   180%"));
}

}  // namespace
