// Stats page and the name tables that give every sheet index its meaning.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"

// Holds the name tables and turns the base, enhanced and gear layers into the Stats page.
// DrawTabStats walks the rows, StatRowAt gathers a row's three values by stat index, and
// DrawStatValue formats and colours each one against a reference. Effective health is computed
// from two stats and has no index of its own, so row numbers and stat indexes differ below it. The
// tables and the layers share one index order, so reordering a table changes what the numbers
// mean.
const char* const stats_names[STAT_COUNT] = {
    "HEALTH", "DEFENSE", "DAMAGE", "STRENGTH", "ATTACK SPEED", "CRIT DAMAGE", "SPEED", "MANA",
    "REGENERATION", "RANGE", "FORTUNE", "BREAKING POWER", "LABOR SPEED", "INVENTORY SLOTS",
    "FARMING FORTUNE", "FISHING FORTUNE", "MINING FORTUNE", "FORAGING FORTUNE"};
const char* const stats_units[STAT_COUNT] = {
    "HP", "DEF", "DMG", "STR", "%", "%", "SPD", "MP", "HP/min", "m", "LUCK", "BP", "LSPD",
    "SLOTS", "LUCK", "LUCK", "LUCK", "LUCK"};
const char* const attributes_names[ATTRIBUTE_COUNT] = {
    "STRENGTH", "AGILITY", "VITALITY", "INTELLECT", "RESOLVE", "KARMA"};
const char* const skill_names[SKILL_COUNT] = {
    "Mining", "Combat", "Trading", "Farming", "Crafting", "Building", "Forestry", "Enchanting",
    "Alchemy", "Fishing", "Casting", "Cooking", "Taming", "Stealth", "Music", "Exploration",
    "Excavation", "Archery", "Defense", "Agility", "Dungeoneering", "Questing"};

constexpr int EHP_ROW = 2;                           // the effective-health row
constexpr int LABEL_W = 168;
constexpr int CELL_W = 156;
constexpr int ROW_H = 20;
constexpr int ROW_PITCH = 21;

static const Color ENH_EVEN = {28, 24, 18, 255}, ENH_ODD = {22, 20, 16, 255};
static const Color GEAR_EVEN = {16, 22, 40, 255}, GEAR_ODD = {14, 18, 32, 255};

int EffectiveHealth(const int* layer)
{
    // With 100 health and 50 defense this is 100 * (1 + 50 / 20) = 350. Working in double keeps
    // the fraction and avoids the overflow an int product could hit.
    double ehp = (double)layer[STAT_HEALTH] * (1.0 + (double)layer[STAT_DEFENSE] / 20.0);
    // Clamped before the cast, since converting a double outside the int range is undefined.
    if (ehp >= (double)INT_MAX) return INT_MAX;
    if (ehp <= (double)INT_MIN) return INT_MIN;
    return (int)round(ehp);  // halves away from zero
}

StatRow StatRowAt(int row, const int* base, const int* enhanced, const int* gear)
{
    if (row == EHP_ROW)
        return StatRow{"EFFECTIVE HEALTH", "EHP", -1, EffectiveHealth(base), EffectiveHealth(enhanced),
                       EffectiveHealth(gear)};
    // Rows below effective health sit one past their stat: row 1 is stat 1, but row 3 is stat 2.
    int i = row < EHP_ROW ? row : row - 1;
    return StatRow{stats_names[i], stats_units[i], i, base[i], enhanced[i], gear[i]};
}

void FormatStatValue(char* out, int value, const char* unit)
{
    snprintf(out, STAT_VALUE_CAP, "%d %s", value, unit);
}

void FormatSheetNumber(char* out, size_t cap, int value) { snprintf(out, cap, "%d", value); }

static Color CompareColor(int value, int ref)
{
    if (value > ref) return C_GREEN_L;
    if (value < ref) return C_RED_L;
    // A zero equal to its reference is muted, while a zero that fell from 5 is still red.
    return value == 0 ? C_MUTED : C_TEXT;
}

void DrawStatValue(int x, int y, int value, int ref, const char* unit, Color evenFill,
                   Color oddFill, int row)
{
    DrawRectangle(x, y, CELL_W, ROW_H, row % 2 == 0 ? evenFill : oddFill);
    char text[STAT_VALUE_CAP];
    FormatStatValue(text, value, unit);
    DrawText(text, x + 148 - MeasureText(text, 12), y + 4, 12, CompareColor(value, ref));
}

static void DrawLabelCell(int x, int rowY, int row, const char* label, Color color, bool selected)
{
    DrawRectangle(x, rowY, LABEL_W, ROW_H, row % 2 == 0 ? C_PANEL2 : C_PANEL);
    if (selected) {
        Rectangle cell = {(float)x, (float)rowY, (float)LABEL_W, (float)ROW_H};
        DrawRectangleRoundedLinesEx(cell, 0.08f, 8, 1.5f, C_GOLD);
        DrawRectangle(x, rowY, 3, ROW_H, C_GOLD);
    }
    DrawText(label, x + 10, rowY + 4, 12, color);
}

void DrawTabStats(int x, int y, const int* base, const int* enhanced, const int* gear, int sel,
                  bool editMode)
{
    DrawText("STATS", x, y, 16, C_TEXT);
    DrawText("BASE", x + 168, y, 16, C_GOLD_L);
    DrawText("ENHANCED", x + 324, y, 16, C_GOLD);
    DrawText("GEAR", x + 480, y, 16, C_BLUE_L);
    HDivider(x, y + 24, 636);

    for (int r = 0; r < STAT_ROWS; r++) {
        int rowY = y + 32 + ROW_PITCH * r;
        StatRow row = StatRowAt(r, base, enhanced, gear);
        // Effective health carries stat -1 and cannot be selected, so a sel of -1 must not
        // highlight it.
        bool selected = editMode && row.stat >= 0 && row.stat == sel;
        Color label = row.stat < 0 ? C_MUTED : (selected ? C_GOLD_L : C_TEXT);
        DrawLabelCell(x, rowY, r, row.label, label, selected);
        DrawStatValue(x + 168, rowY, row.base, row.base, row.unit, C_PANEL2, C_PANEL, r);
        DrawStatValue(x + 324, rowY, row.enhanced, row.base, row.unit, ENH_EVEN, ENH_ODD, r);
        // Gear is measured against enhanced, not base: with 10, 15 and 12 the enhanced cell is
        // green and the gear cell red.
        DrawStatValue(x + 480, rowY, row.gear, row.enhanced, row.unit, GEAR_EVEN, GEAR_ODD, r);
    }
}
