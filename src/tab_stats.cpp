// Stats page and the name tables that give every sheet index its meaning.
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "tab_stats.h"

// Defines the name and unit tables shared by index with the value arrays, and draws the stats page
// as a label and three value columns. The columns form a chain: base is the reference for
// enhanced, and enhanced for gear, so a colour shows what that layer changed. An effective-health
// row, computed on the spot from each layer, is slipped in between the stored stats, so row
// numbers and stat indexes differ below it.
const char* const stats_names[STAT_COUNT] = {
    "HEALTH", "DEFENSE", "DAMAGE", "STRENGTH", "ATTACK SPEED", "CRIT DAMAGE", "SPEED", "MANA",
    "REGENERATION", "RANGE", "FORTUNE", "BREAKING POWER", "LABOR SPEED", "INVENTORY SLOTS",
    "FARMING FORTUNE", "FISHING FORTUNE", "MINING FORTUNE", "FORAGING FORTUNE"};
// Parallel to stats_names: a stat added or moved in one table must be added or moved in the other.
// HEALTH and DEFENSE must also stay at 0 and 1, where StatIndex expects them.
const char* const stats_units[STAT_COUNT] = {
    "HP", "DEF", "DMG", "STR", "%", "%", "SPD", "MP", "HP/min", "m", "LUCK", "BP", "LSPD",
    "SLOTS", "LUCK", "LUCK", "LUCK", "LUCK"};
const char* const attributes_names[ATTRIBUTE_COUNT] = {
    "STRENGTH", "AGILITY", "VITALITY", "INTELLECT", "RESOLVE", "KARMA"};
const char* const skill_names[SKILL_COUNT] = {
    "Mining", "Combat", "Trading", "Farming", "Crafting", "Building", "Forestry", "Enchanting",
    "Alchemy", "Fishing", "Casting", "Cooking", "Taming", "Stealth", "Music", "Exploration",
    "Excavation", "Archery", "Defense", "Agility", "Dungeoneering", "Questing"};

constexpr int STAT_ROWS = STAT_COUNT + 1;            // the effective-health row sits at row 2
constexpr int EHP_ROW = 2;
constexpr int LABEL_W = 168;
constexpr int CELL_W = 156;
constexpr int ROW_H = 20;
constexpr int ROW_PITCH = 21;

static const Color ENH_EVEN = {28, 24, 18, 255}, ENH_ODD = {22, 20, 16, 255};
static const Color GEAR_EVEN = {16, 22, 40, 255}, GEAR_ODD = {14, 18, 32, 255};

int EffectiveHealth(const int* layer)
{
    // Worked in double because the product can exceed an int. Health 100 with defense 10 gives 100
    // * 1.5 = 150.
    double ehp = (double)layer[STAT_HEALTH] * (1.0 + (double)layer[STAT_DEFENSE] / 20.0);
    // The clamps come before the cast, since converting an out-of-range double to int is
    // undefined.
    if (ehp >= (double)INT_MAX) return INT_MAX;
    if (ehp <= (double)INT_MIN) return INT_MIN;
    return (int)round(ehp);  // halves away from zero
}

// Equal values are neutral, and an equal zero is muted so that empty stats recede.
static Color CompareColor(int value, int ref)
{
    if (value > ref) return C_GREEN_L;
    if (value < ref) return C_RED_L;
    return value == 0 ? C_MUTED : C_TEXT;
}

void DrawStatValue(int x, int y, int value, int ref, const char* unit, Color evenFill,
                   Color oddFill, int row)
{
    DrawRectangle(x, y, CELL_W, ROW_H, row % 2 == 0 ? evenFill : oddFill);
    char text[48];
    snprintf(text, sizeof text, "%d %s", value, unit);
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
        if (r == EHP_ROW) {
            // Derived per layer from that layer's own health and defense, not by adding up
            // differences.
            int b = EffectiveHealth(base), e = EffectiveHealth(enhanced), g = EffectiveHealth(gear);
            DrawLabelCell(x, rowY, r, "EFFECTIVE HEALTH", C_MUTED, false);
            // Passing the value as its own reference keeps the base column free of green and red.
            DrawStatValue(x + 168, rowY, b, b, "EHP", C_PANEL2, C_PANEL, r);
            DrawStatValue(x + 324, rowY, e, b, "EHP", ENH_EVEN, ENH_ODD, r);
            DrawStatValue(x + 480, rowY, g, e, "EHP", GEAR_EVEN, GEAR_ODD, r);
            continue;
        }
        // Skips the inserted row: rows 0 and 1 are stats 0 and 1, row 3 is stat 2, and row 18 is
        // stat 17.
        int i = r < EHP_ROW ? r : r - 1;
        bool selected = editMode && i == sel;
        DrawLabelCell(x, rowY, r, stats_names[i], selected ? C_GOLD_L : C_TEXT, selected);
        DrawStatValue(x + 168, rowY, base[i], base[i], stats_units[i], C_PANEL2, C_PANEL, r);
        DrawStatValue(x + 324, rowY, enhanced[i], base[i], stats_units[i], ENH_EVEN, ENH_ODD, r);
        DrawStatValue(x + 480, rowY, gear[i], enhanced[i], stats_units[i], GEAR_EVEN, GEAR_ODD, r);
    }
}
