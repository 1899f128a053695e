// The quest builder's overlays: target, title, faction and giver/location
// pickers and the region dialog. Each is a searchable name grid over the
// builder modal; all but the title picker can grow a list file or the world.
#pragma once

#include "raylib.h"
#include "quest_builder_modal.h"

// Which overlays were open when the frame began: only those take input.
struct QBOverlaysAtStart {
    bool target, title, faction, giver, loc, region;
};
QBOverlaysAtStart QBOverlaysNow(void);

// Openers: each closes the other overlays and clears every focus.
void QBToggleTargetPicker(void);                     // also clears its search and scroll
void QBOpenTitlePicker(void);
void QBOpenFactionPicker(void);
void QBOpenGiverPicker(void);
void QBOpenLocPicker(void);
void QBOpenRegionDialog(void);                       // empty new region, name field focused

// A one-line text field of the builder: dark fill, gold outline while focused;
// a click inside focuses it (and only it). The text sits textDy below the top.
void QBTextField(Rectangle r, const char* text, const char* placeholder, bool* focus, int textDy);
void QBSearchField(Rectangle r, const char* text, const char* placeholder, bool* focus, int textDy);   // Ctrl+F comes here

// Draws the open overlay after the form, in the order target, title, faction,
// giver/location, region.
void DrawQuestBuilderOverlays(const QBOverlaysAtStart* atStart);

// The additions behind the "Add" buttons and "Create Region" (toasts included).
void QBAddTarget(void);
void QBAddFaction(void);
void QBAddGiver(void);
void QBAddLocation(void);
void QBAddNewRegionLocation(void);
void QBRemoveNewRegionLocation(int index);
bool QBCreateRegion(void);
