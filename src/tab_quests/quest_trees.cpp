#include "raylib.h"
#include "common.h"
#include "quest_trees.h"

void TreeLoad(void) {}
bool TreeModalOpen(void) { return false; }
void TreeHandleEscape(void) {}
void DrawTreeModals(float) {}
