// Stats page and the name tables that give every sheet index its meaning.
#pragma once

#include <stddef.h>
#include "raylib.h"

constexpr int STAT_COUNT = 18;
constexpr int ATTRIBUTE_COUNT = 6;
constexpr int SKILL_COUNT = 22;

enum StatIndex { STAT_HEALTH = 0, STAT_DEFENSE = 1 };

extern const char* const stats_names[STAT_COUNT];
extern const char* const stats_units[STAT_COUNT];
extern const char* const attributes_names[ATTRIBUTE_COUNT];
extern const char* const skill_names[SKILL_COUNT];

int EffectiveHealth(const int* layer);               // HEALTH * (1 + DEFENSE / 20), clamped

// The page's rows top to bottom: the stats with EFFECTIVE HEALTH as row 2.
constexpr int STAT_ROWS = STAT_COUNT + 1;
struct StatRow {
    const char* label;
    const char* unit;
    int stat;                                        // index into the layers, -1 for effective health
    int base, enhanced, gear;
};
StatRow StatRowAt(int row, const int* base, const int* enhanced, const int* gear);
constexpr int STAT_VALUE_CAP = 48;
void FormatStatValue(char* out, int value, const char* unit);   // "12 HP"; out holds STAT_VALUE_CAP
void FormatSheetNumber(char* out, size_t cap, int value);       // attributes, skills, register values
void DrawStatValue(int x, int y, int value, int ref, const char* unit, Color evenFill,
                   Color oddFill, int row);
void DrawTabStats(int x, int y, const int* base, const int* enhanced, const int* gear, int sel,
                  bool editMode);
