#include "raylib.h"
#include "common.h"
#include "world.h"
#include "quest_gen.h"

void QuestGenInit(void) { WorldInit(); }
