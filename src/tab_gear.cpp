#include "raylib.h"
#include "common.h"
#include "tab_gear.h"

int gear_view = 0;
int enh_view = 0;

void GearLoad(void) {}
bool GearSave(void) { return true; }
void ComputeStatLayers(const int* stats, const int*, int* enhancedStats, int* gearStats)
{
    for (int i = 0; i < 18; i++) {
        if (enhancedStats) enhancedStats[i] = stats[i];
        if (gearStats) gearStats[i] = stats[i];
    }
}
bool GearModalOpen(void) { return false; }
void GearHandleEscape(void) { gear_view = 0; }
void EnhHandleEscape(void) { enh_view = 0; }
void DrawTabGear(int, int) {}
void DrawTabEnhance(int, int) {}
void DrawGearModals(void) {}
