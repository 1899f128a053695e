#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_skills.h"

void DrawTabSkills(int, int, const int*, int, bool) {}
