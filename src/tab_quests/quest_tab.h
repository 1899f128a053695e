// The Quests tab, its builder and view modals.
#pragma once

extern bool quest_create;                            // builder or story form open
extern int quest_tab;                                // sub-tab; 0 = quests
extern int quest_view;                               // -1 = closed

void QuestCreateHandleEscape(void);
void DrawTabQuests(int x, int y, float dt, int playerLevel);
void DrawQuestBuilderModal(float dt);
void DrawQuestCreateModal(int mode, float dt);
void DrawQuestViewModal(void);
