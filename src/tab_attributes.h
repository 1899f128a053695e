// Attributes page.
#pragma once

#include "raylib.h"

// Draws the attribute rows from caller-supplied values, which stay unchanged.
void DrawTabAttributes(int x, int y, const int* values, int sel, bool editMode);
