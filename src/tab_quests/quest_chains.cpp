#include "raylib.h"
#include "common.h"
#include "quest_chains.h"

void ChainLoad(void) {}
bool ChainModalOpen(void) { return false; }
void ChainHandleEscape(void) {}
void DrawChainModals(float) {}
