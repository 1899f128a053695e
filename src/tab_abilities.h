// Abilities: list, file, tab edit adjustments and the Abilities tab.
#pragma once

constexpr int ABILITY_CAP = 128;                     // records in the list
constexpr int ABILITY_NAME_CAP = 40;                 // 39 characters
constexpr int ABILITY_DESC_CAP = 128;                // 127 characters
constexpr int ABILITY_MAX_RANK = 99;                 // highest possible max rank
constexpr int ABILITY_ROMAN_CAP = 11;                // AbilityToRoman output, 10 characters
constexpr int ABILITY_BUILTIN_COUNT = 78;

struct Ability {
    char name[ABILITY_NAME_CAP];
    char desc[ABILITY_DESC_CAP];
    int lvl;                                         // 0..max
    int max;                                         // 1..99
    bool ult;                                        // right column
};

void AbilityLoad(void);                              // built-ins, then saves/abilities.txt
bool AbilitySave(void);                              // false (and reported) when not written
int AbilityCount(void);
const Ability* AbilityGet(int index);                // nullptr outside the list
void AbilityAdjust(int index, int delta);            // rank kept in 0..max; saves on change
bool AbilityAdd(const char* name, const char* desc, int max, bool ult);  // false when full
void AbilityRemove(int index, int* sel);             // sel follows the shrunk list (may be null)
void AbilityToRoman(int rank, char* buf);            // buf holds ABILITY_ROMAN_CAP
constexpr int ABILITY_RANK_TEXT_CAP = 2 * ABILITY_ROMAN_CAP + 4;
void AbilityRankText(const Ability* a, char* out);   // "IV / X"; out holds ABILITY_RANK_TEXT_CAP
bool AbilityModalOpen(void);
void AbilityHandleEscape(void);
void DrawTabAbilities(int x, int y, int* sel, bool editMode);
void DrawAbilityModal(void);
