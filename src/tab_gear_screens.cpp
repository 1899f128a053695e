// Gear and Enhancements tabs: view state and the entry points the shell calls.
// The screens themselves come later; until then the tabs draw nothing.
#include "tab_gear.h"

int gear_view = 0;
int enh_view = 0;

bool GearModalOpen(void) { return false; }
void GearHandleEscape(void) { gear_view = 0; }
void EnhHandleEscape(void) { enh_view = 0; }
void DrawTabGear(int, int) {}
void DrawTabEnhance(int, int) {}
void DrawGearModals(void) {}
