// Skills page.
#pragma once
void DrawTabSkills(int x, int y, const int* values, int sel, bool editMode);
