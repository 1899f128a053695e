// Attributes page.
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_attributes.h"

// Draws one row per attribute with its name, its number and a bar, from values the caller passes
// in; it keeps no state and changes nothing.
constexpr int ATTRIBUTE_PANEL_W = 460;
constexpr float ATTRIBUTE_BAR_FULL = 100.0f;         // the tab-edit limit fills the bar

void DrawTabAttributes(int x, int y, const int* values, int sel, bool editMode)
{
    PageTitle(x, y, "ATTRIBUTES");
    for (int i = 0; i < ATTRIBUTE_COUNT; i++) {
        int rowY = y + 40 + 48 * i;
        Rectangle panel = {(float)x, (float)rowY, (float)ATTRIBUTE_PANEL_W, 40.0f};
        // sel counts only in edit mode; otherwise no row is highlighted.
        bool selected = editMode && i == sel;
        if (selected) {
            Panel(panel, C_PANEL3, C_GOLD);
            DrawRectangle(x, rowY, 4, 40, C_GOLD);
        } else {
            Panel(panel, C_PANEL2, C_BORDER);
        }
        DrawText(attributes_names[i], x + 16, rowY + 11, 17, selected ? C_GOLD_L : C_TEXT);
        char text[16];
        FormatSheetNumber(text, sizeof text, values[i]);
        DrawText(text, x + ATTRIBUTE_PANEL_W - 18 - MeasureText(text, 20), rowY + 10, 20,
                 SignColor(values[i]));
        // 40 fills 0.4 of the bar. Negative values leave it empty and values above 100 fill it,
        // while the text is made from the unclamped value.
        float fraction = (float)values[i] / ATTRIBUTE_BAR_FULL;
        if (fraction < 0.0f) fraction = 0.0f;
        if (fraction > 1.0f) fraction = 1.0f;
        ProgBar(Rectangle{(float)(x + 480), (float)(rowY + 12), 140.0f, 8.0f}, fraction, C_GOLD);
    }
}
