#include "raylib.h"
#include "common.h"
#include "quest_journal.h"

Quest quests[QUEST_MAX];
int questCount = 0;

void QuestLoad(void) { QuestResetRewardDelta(); }
bool QuestSave(void) { return true; }
