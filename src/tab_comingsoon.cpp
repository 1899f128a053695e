// Placeholder page for a tab without one.
#include "raylib.h"
#include "common.h"
#include "tab_comingsoon.h"

// Draws a page title and a panel with one centred line; a tab number outside tab_names gets an
// empty title.
void DrawComingSoon(int x, int y, int tab)
{
    PageTitle(x, y, tab >= 0 && tab < TAB_COUNT ? tab_names[tab] : "");
    Panel(Rectangle{(float)x, (float)(y + 50), 640.0f, 380.0f}, C_PANEL2, C_BORDER);
    const char* text = "Coming soon...";
    DrawText(text, x + (640 - MeasureText(text, 22)) / 2, y + 220, 22, C_MUTED);
}
