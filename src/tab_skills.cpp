// Skills page.
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"
#include "tab_attributes.h"
#include "tab_skills.h"

// Lays the skills out in two columns filled top to bottom and draws each name with its value, both
// read at the same index. The caller supplies the values and the selection; nothing is kept
// between frames.
constexpr int SKILL_ROWS = 11;                       // two columns of eleven
constexpr int SKILL_COLUMN_GAP = 330;
constexpr int SKILL_CELL_W = 310;

void DrawTabSkills(int x, int y, const int* values, int sel, bool editMode)
{
    PageTitle(x, y, "SKILLS");
    for (int i = 0; i < SKILL_COUNT; i++) {
        // Skill 13 gets row 13 % 11 = 2 and column 13 / 11 = 1, so its cell starts at x + 330, y +
        // 94.
        int k = i % SKILL_ROWS;
        int cx = x + (i / SKILL_ROWS) * SKILL_COLUMN_GAP;
        int rowY = y + 38 + 28 * k;
        DrawRectangle(cx, rowY, SKILL_CELL_W, 24, k % 2 == 0 ? C_PANEL2 : C_PANEL);
        bool selected = editMode && i == sel;
        if (selected) {
            Rectangle cell = {(float)cx, (float)rowY, (float)SKILL_CELL_W, 24.0f};
            DrawRectangleRoundedLinesEx(cell, 0.1f, 8, 1.5f, C_GOLD);
            DrawRectangle(cx, rowY, 3, 24, C_GOLD);
        }
        DrawText(skill_names[i], cx + 8, rowY + 4, 14, selected ? C_GOLD_L : C_TEXT);
        char text[16];
        FormatSheetNumber(text, sizeof text, values[i]);
        DrawText(text, cx + 302 - MeasureText(text, 14), rowY + 4, 14, SignColor(values[i]));
    }
}
