// Shared between the Gear and Enhancements screens: their view state, the looks
// they have in common, and the database view's filter and sort rules.
#pragma once

#include "common.h"
#include "tab_gear.h"

constexpr Color GEAR_DARK_TEXT = {10, 10, 20, 255};  // on gold buttons
constexpr int GEAR_PAGE_W = 672;
constexpr int GEAR_LIST_BOTTOM = 566;                // lists end here, clips 2 px lower
constexpr int DB_SEARCH_CAP = 64;                    // at most 63 characters

extern const ModalStyle GEAR_PICKER_MODAL;
extern const ModalStyle GEAR_FILTER_MODAL;

// A category chip or tab: gold outline when chosen, hover fill otherwise; true on click.
bool GearTabChip(Rectangle r, const char* label, bool selected, int labelSize, int labelY);
// Name cut until it measures at most maxWidth at that size, so badges and buttons stay clear.
void GearCentredText(int x, const char* text, int y, int size, Color color);   // centred on the page width

// A create form's head: title, "< Back" (true when clicked; nothing more is drawn) and divider.
bool GearFormHead(int x, int y, const char* title);
// A caption over the page-wide name box, which holds what a record's name holds.
void GearNameBox(int x, int captionY, const char* caption, TextBox* box, const char* placeholder);

// The one-line modifier summary in C_MUTED, cut before it runs under the row's buttons.
void GearDrawSummary(const int* values, const bool* percent, int x, int y, int size, int maxWidth);

// ---- Gear tab: slot board, You Own, Create Item, equip picker ----
extern int gearCat;
extern ScrollArea loadScroll, invScroll, pickScroll;
extern float createScrollG;
extern int pickSlot;
extern TextBox tbItemName;
extern int newItemCat, newItemType;
extern int newVals[STAT_COUNT];
extern bool newPcts[STAT_COUNT];
void ResetItemBuffers(void);
void OpenPicker(int slot);
void ClosePicker(void);
void DrawGearBoard(int x, int y);
void DrawGearOwned(int x, int y);
void DrawGearCreate(int x, int y);
void DrawEquipPicker(void);
// Candidates for a slot in database order: owned items of its type that sit in no
// other slot. Returns their number.
int PickerCandidates(int slot, int* out, int cap);

// ---- Item database view and its filter dialog ----
extern char dbSearch[DB_SEARCH_CAP];
extern bool dbSearchFocus;
extern RepeatTimer dbSearchBs;
extern int dbCatFilter, dbTypeFilter, dbSortMode, dbSortModeRef;
extern bool dbFilterOpen, dbFilterWaitRelease;
extern ScrollArea dbScroll, dbFilterScroll;
void DrawGearDatabase(int x, int y);
void DrawDbFilterModal(void);
void OpenDbFilter(void);
void CloseDbFilter(void);
bool DbChip(Rectangle r, const char* label, bool selected);
void SanitizeDbTypeFilter(void);
void DbChooseCategory(int cat);                      // -1 = all; drops a type of another category
void DbChooseType(int type);                         // -1 = any; a type also sets its category
int CmpDbItemIdx(int a, int b);
// Matching items, filtered and sorted as the list shows them; returns their number.
int CollectDbMatches(int* out, int cap);

// ---- Enhancements tab ----
extern ScrollArea enhScroll;
extern TextBox tbEnhTitle;
extern int newEnhVals[STAT_COUNT];
extern bool newEnhPcts[STAT_COUNT];
extern float enhCreateScroll;
void ClearEnhForm(void);
