// Tree Quests sub-tab: the tree list, a tree's graph and the two tree forms.
#pragma once

#include "raylib.h"
#include "common.h"
#include "quest_trees.h"

extern bool tree_create;   // "New Tree Quest" form open
extern bool treeAddOpen;   // "Unlock Branch" form open

// View state; nothing of it is saved.
extern float treeListScroll;
extern float treeZoom;                               // 0.35 .. 1.8
extern float treePanX, treePanY;                     // unzoomed pixels
extern bool treeDragging;
extern int treeHover;                                // node under the mouse this frame, -1 none
extern int treeAddParent;
extern TextBox tbTreeName;
extern int& tn_level;                                // both forms' level and rewards
extern char (&tn_cp)[16];
extern char (&tn_xp)[16];

constexpr float TREE_ZOOM_MIN = 0.35f;
constexpr float TREE_ZOOM_MAX = 1.8f;
constexpr float TREE_NODE_W = 140.0f;
constexpr float TREE_NODE_H = 64.0f;

// Body of the sub-tab (list, or the graph when treeView >= 0); x, y is the tab origin.
void DrawTreeQuestsBody(int x, int y, float frameTime);
void DrawTreeGraphView(int x, int top);
bool TreeModalOpen();
void DrawTreeModals(float frameTime);
void TreeHandleEscape();
void TreeOpenAddForm(int parent);                    // "Unlock Branch" under a node of the shown tree
void TreeViewReset(void);                            // list shown, zoom 1, forms closed

// Unzoomed layout of a tree by first parents: node x, y before panning.
void TreeLayout(const Tree* tree, float nodeX[TREE_NODE_MAX], float nodeY[TREE_NODE_MAX]);
