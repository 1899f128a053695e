#include "raylib.h"
#include "common.h"
#include "quest_journal.h"

void QuestLoad(void) {}
bool QuestTakeRewardDelta(long long*, long long*) { return false; }
