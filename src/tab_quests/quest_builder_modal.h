// The quest builder modal: its form, context panel and bottom buttons, and the
// state of its overlays (which quest_builder_pickers draws).
#pragma once

#include "quest_builder.h"

constexpr int QB_PICK_TEXT_CAP = 48;                  // every picker text

// ---- Overlays: at most one is open ------------------------------------------------
extern bool qb_targetPickerOpen;
extern bool qb_titlePickerOpen;
extern bool qb_factionPickerOpen;
extern bool qb_giverPickerOpen;
extern bool qb_locPickerOpen;
extern bool qb_regionCreateOpen;

// ---- Scroll offsets in pixels ---------------------------------------------------------
extern float qb_formScroll;
extern float qb_formMaxScroll;                       // 100 + 28 per staged objective
extern float qb_targetPickerScroll;
extern float qb_titlePickerScroll;
extern float qb_factionPickerScroll;
extern float qb_pickScroll;                          // giver and location picker
extern float qb_newRegionScroll;

// ---- Picker texts ------------------------------------------------------------------------
extern char qb_targetSearch[QB_PICK_TEXT_CAP];
extern char qb_newTargetName[QB_PICK_TEXT_CAP];
extern char qb_titleSearch[QB_PICK_TEXT_CAP];
extern char qb_factionSearch[QB_PICK_TEXT_CAP];
extern char qb_newFactionName[QB_PICK_TEXT_CAP];
extern char qb_pickSearch[QB_PICK_TEXT_CAP];
extern char qb_pickNew[QB_PICK_TEXT_CAP];
extern char qb_newRegionLoc[QB_PICK_TEXT_CAP];

// ---- Focus: one flag per text field, at most one set -------------------------------------
extern bool qb_nameFocus, qb_descFocus, qb_cpFocus, qb_xpFocus, qb_amountFocus, qb_customTextFocus;
extern bool qb_targetSearchFocus, qb_newTargetFocus, qb_titleSearchFocus, qb_factionSearchFocus;
extern bool qb_newFactionFocus, qb_pickSearchFocus, qb_pickNewFocus;
extern bool qb_newRegionNameFocus, qb_newRegionLocFocus;

// Every overlay closed, every focus, picker text and scroll cleared; this frame
// of the modal takes no input (the click that opened it is not its own). Runs by
// itself in the first frame after each ResetQuestBuilder.
void QBModalReset(void);
void QBClearFocus(void);
void QBCloseOverlays(void);
bool QBAnyOverlayOpen(void);
void QBCloseBuilder(void);                            // quest_create off, nothing saved

// The builder modal over the whole canvas; main calls it while quest_create is
// set on the Quests sub-tab.
void DrawQuestBuilderModal(float dt);
