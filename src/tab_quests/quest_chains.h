// Chain quests.
#pragma once

void ChainLoad(void);
bool ChainModalOpen(void);
void ChainHandleEscape(void);
void DrawChainModals(float dt);
