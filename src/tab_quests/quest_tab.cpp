#include "raylib.h"
#include "common.h"
#include "quest_tab.h"

bool quest_create = false;
int quest_tab = 0;
int quest_view = -1;

void QuestCreateHandleEscape(void) { quest_create = false; }
void DrawTabQuests(int, int, float, int) {}
void DrawQuestBuilderModal(float) {}
void DrawQuestCreateModal(int, float) {}
