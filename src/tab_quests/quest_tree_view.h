// Tree Quests sub-tab: the tree list, a tree's graph and the two tree forms.
#pragma once

extern bool tree_create;   // "New Tree Quest" form open
extern bool treeAddOpen;   // "Unlock Branch" form open

// Body of the sub-tab (list, or the graph when treeView >= 0); x, y is the tab origin.
void DrawTreeQuestsBody(int x, int y, float frameTime);
bool TreeModalOpen();
void DrawTreeModals(float frameTime);
void TreeHandleEscape();
