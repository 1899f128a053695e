// Gear: item database, inventory, slots, enhancements, stat layers, Gear and
// Enhancements tabs.
#pragma once

extern int gear_view;                                // 0 = main page
extern int enh_view;                                 // 0 = main page

void GearLoad(void);
bool GearSave(void);
void ComputeStatLayers(const int* stats, const int* attributes, int* enhancedStats,
                       int* gearStats);
bool GearModalOpen(void);
void GearHandleEscape(void);
void EnhHandleEscape(void);
void DrawTabGear(int x, int y);
void DrawTabEnhance(int x, int y);
void DrawGearModals(void);
