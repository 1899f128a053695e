// Chain Quests sub-tab: the chain list, a chain's graph and the two chain forms.
#pragma once

extern bool chain_create;      // "New Chain Quest" form open
extern bool addNodeFormOpen;   // add-step form open

// Body of the sub-tab (list, or the graph when chainView >= 0); x, y is the tab origin.
void DrawChainQuestsBody(int x, int y, float frameTime);
bool ChainModalOpen();
void DrawChainModals(float frameTime);
void ChainHandleEscape();
void ResetChainCreateBuffers();
