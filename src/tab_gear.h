// Gear: item database, inventory, slots, enhancements, stat layers, Gear and
// Enhancements tabs. Everything lives in saves/gear_save.txt.
#pragma once

#include "raylib.h"
#include "tab_stats.h"

extern int gear_view;                                // 0 = main page
extern int enh_view;                                 // 0 = main page

// ---- Capacities and fixed tables ------------------------------------------------
constexpr int GEAR_ITEM_CAP = 320;
constexpr int GEAR_ENH_CAP = 64;
constexpr int GEAR_NAME_CAP = 48;                    // at most 47 characters
constexpr int GEAR_SLOT_COUNT = 29;
constexpr int GEAR_TYPE_COUNT = 23;
constexpr int GEAR_CAT_COUNT = 4;
constexpr int GEAR_MOD_MIN = -99999;                 // the editor's range of a value; files hold any int
constexpr int GEAR_MOD_MAX = 99999;
constexpr int MODS_SUMMARY_CAP = 160;

constexpr int SLOT_BELT = 9;
constexpr int SLOT_MELEE_FROM = 16, SLOT_MELEE_TO = 22;    // half-open
constexpr int SLOT_RANGED_FROM = 22, SLOT_RANGED_TO = 24;
constexpr int TYPE_SWORD = 11;

struct GearSlotDef {
    int type;                                        // accepted item type
    const char* label;
    bool needsBelt;                                  // pouch slots
};

extern const char* const gearTypeNames[GEAR_TYPE_COUNT];
extern const char* const gearCatNames[GEAR_CAT_COUNT];
extern const int catTypeFrom[GEAR_CAT_COUNT], catTypeTo[GEAR_CAT_COUNT];
extern const int catSlotFrom[GEAR_CAT_COUNT], catSlotTo[GEAR_CAT_COUNT];
extern const GearSlotDef gearSlots[GEAR_SLOT_COUNT];
int GearTypeCategory(int type);                      // 0..3

// ---- Records (a value of 0 means no modifier on that stat) ---------------------
struct GearItem {
    char name[GEAR_NAME_CAP];
    int type;
    bool owned;
    int modVal[STAT_COUNT];
    bool modPct[STAT_COUNT];
};

struct Enhancement {
    char title[GEAR_NAME_CAP];
    bool active;
    int modVal[STAT_COUNT];
    bool modPct[STAT_COUNT];
};

// ---- Shell -------------------------------------------------------------------------
void GearLoad(void);                                 // replaces all gear state from the file
bool GearSave(void);                                 // false (and a toast) when not written
void ComputeStatLayers(const int* stats, const int* attributes, int* enhancedStats,
                       int* gearStats);
bool GearModalOpen(void);
void GearHandleEscape(void);
void EnhHandleEscape(void);
void DrawTabGear(int x, int y);
void DrawTabEnhance(int x, int y);
void DrawGearModals(void);

// ---- Quest rewards -------------------------------------------------------------------
// Marks the item of that name (A-Z folded) owned: GEAR_GRANT_OK, GEAR_GRANT_NONE
// when there is no such item, GEAR_GRANT_UNSAVED when owning it could not be saved
// (the gear error toast is then on screen).
enum { GEAR_GRANT_UNSAVED = -1, GEAR_GRANT_NONE = 0, GEAR_GRANT_OK = 1 };
int GearGrantByName(const char* name);
int GearDatabaseCount(void);
const char* GearDatabaseName(int index);             // "" outside the database

// ---- Read access for the screens -----------------------------------------------------
int GearItemCount(void);
const GearItem* GearItemAt(int index);               // null outside the database
int GearEquippedAt(int slot);                        // item index or -1
int GearSlotOf(int item);                            // first slot holding it, or -1
int GearEnhCount(void);
const Enhancement* GearEnhAt(int index);             // null outside the list

// ---- Operations (each saves the file, except UnequipSlot) -----------------------------
void UnequipSlot(int slot);                          // with the belt cascade
void GearUnequip(int slot);
void GearEquip(int item, int slot);
void GearObtain(int item);
void GearDrop(int item);
void GearDelete(int item);
bool GearCreate(const char* name, int type, const int* values, const bool* percent);
void GearEnhToggle(int index);
void GearEnhRemove(int index);
bool GearEnhAdd(const char* title, const int* values, const bool* percent);

// ---- Modifier-set widgets --------------------------------------------------------------
void ModsSummary(const int* values, const bool* percent, char* out);   // out: MODS_SUMMARY_CAP
void ModEditorRows(int x, int y, int height, int* values, bool* percent, float* scroll);
