// Attributes page.
#pragma once
void DrawTabAttributes(int x, int y, const int* values, int sel, bool editMode);
