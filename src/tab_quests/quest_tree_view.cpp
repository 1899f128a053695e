/*
 * Keeps two form flags, draws nothing, and on Escape drops the branch form's flag first.
 */
#include "quest_tree_view.h"

bool tree_create = false;
bool treeAddOpen = false;

void DrawTreeQuestsBody(int, int, float) {}
bool TreeModalOpen() { return tree_create || treeAddOpen; }
void DrawTreeModals(float) {}
void TreeHandleEscape()
{
    if (treeAddOpen) treeAddOpen = false;
    else tree_create = false;
}
