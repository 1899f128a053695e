// Stats page and the name tables that give every sheet index its meaning.
#pragma once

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
void DrawStatValue(int x, int y, int value, int ref, const char* unit, Color evenFill,
                   Color oddFill, int row);
void DrawTabStats(int x, int y, const int* base, const int* enhanced, const int* gear, int sel,
                  bool editMode);
