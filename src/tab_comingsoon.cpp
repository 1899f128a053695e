#include "raylib.h"
#include "common.h"
#include "tab_comingsoon.h"

void DrawComingSoon(int, int, int) {}
