#include "raylib.h"
#include "common.h"
#include "tab_abilities.h"

void AbilityLoad(void) {}
void AbilitySave(void) {}
int AbilityCount(void) { return 0; }
void AbilityAdjust(int, int) {}
bool AbilityModalOpen(void) { return false; }
void AbilityHandleEscape(void) {}
void DrawTabAbilities(int, int, int*, bool) {}
void DrawAbilityModal(void) {}
