#include "raylib.h"
#include "common.h"
#include "world.h"

void WorldInit(void) {}
