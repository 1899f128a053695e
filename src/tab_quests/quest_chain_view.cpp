/*
 * Two form flags with drawing functions that do nothing; Escape clears the add-step flag first,
 * otherwise the create flag.
 */
#include "quest_chain_view.h"

bool chain_create = false;
bool addNodeFormOpen = false;

void DrawChainQuestsBody(int, int, float) {}
bool ChainModalOpen() { return chain_create || addNodeFormOpen; }
void DrawChainModals(float) {}
void ChainHandleEscape()
{
    if (addNodeFormOpen) addNodeFormOpen = false;
    else chain_create = false;
}
void ResetChainCreateBuffers() {}
