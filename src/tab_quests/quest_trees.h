// Tree quests.
#pragma once

void TreeLoad(void);
bool TreeModalOpen(void);
void TreeHandleEscape(void);
void DrawTreeModals(float dt);
