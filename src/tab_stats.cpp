#include "raylib.h"
#include "common.h"
#include "tab_stats.h"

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

// Placeholder until the page is built.
int EffectiveHealth(const int* layer) { return layer[STAT_HEALTH]; }
void DrawStatValue(int, int, int, int, const char*, Color, Color, int) {}
void DrawTabStats(int, int, const int*, const int*, const int*, int, bool) {}
