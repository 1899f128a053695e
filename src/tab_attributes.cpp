#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_attributes.h"

void DrawTabAttributes(int, int, const int*, int, bool) {}
