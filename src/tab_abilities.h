// Abilities: list, file, tab edit adjustments and the Abilities tab.
#pragma once

void AbilityLoad(void);
void AbilitySave(void);
int AbilityCount(void);
void AbilityAdjust(int index, int delta);
bool AbilityModalOpen(void);
void AbilityHandleEscape(void);
void DrawTabAbilities(int x, int y, int* sel, bool editMode);
void DrawAbilityModal(void);
