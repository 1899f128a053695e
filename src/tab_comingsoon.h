// Placeholder page for a tab without one.
#pragma once
void DrawComingSoon(int x, int y, int tab);
