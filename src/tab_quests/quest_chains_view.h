// Chain Quests sub-tab: the chain list, a chain's graph and the two chain forms.
// Also the list of records and the "+ New" button that the Tree Quests sub-tab shares.
#pragma once

#include "raylib.h"
#include "common.h"
#include "quest_chains.h"
#include "quest_widgets.h"

extern bool chain_create;      // "New Chain Quest" form open
extern bool addNodeFormOpen;   // add-step form open

// View state; indices are valid for the current frame only.
extern float chainListScroll, chainGraphScroll;
extern bool mergeMode;
extern bool mergeSelected[CHAIN_NODE_MAX];
extern int deleteConfirmNode;                        // step showing the delete choice, -1 none
extern int addNodeParents[STEP_PARENTS];
extern int addNodeParentCount;
extern int& an_level;                                // the add-step form's level and rewards
extern char (&an_cp)[16];
extern char (&an_xp)[16];
extern TextBox tbChainName;
extern int& ccs_level;                               // the level of the step being staged
extern int stagedCount;
extern StagedStep staged[CHAIN_NODE_MAX];

// Body of the sub-tab (list, or the graph when chainView >= 0); x, y is the tab origin.
void DrawChainQuestsBody(int x, int y, float frameTime);
void DrawChainGraphView(int x, int top);
bool ChainModalOpen();
void DrawChainModals(float frameTime);
void ChainHandleEscape();
void ResetChainCreateBuffers();
// Opens the add-step form under these steps of the shown chain (at most 4 taken).
void ChainOpenAddForm(const int* parents, int parentCount);
void ChainViewReset(void);                           // list shown, forms closed, nothing selected

// ---- Shared with the tree list ----
struct RecordRow { const char* name; int done, total; bool complete; };
struct RecordListStyle {
    const char* empty;                               // text of an empty register
    void (*progress)(int done, int total, char* out, size_t cap);   // ChainProgressText
    Color hoverBorder, bar, title;                   // an open record's look
    bool wholePixels;                                // the scroll moves in whole pixels
};
// Rows 54 apart from y + 74 to canvas y 524; returns the clicked row or -1.
int DrawRecordList(int x, int y, float* scroll, int count, RecordRow (*rowAt)(int index),
                   const RecordListStyle* style);
// The 660 x 38 button at canvas y 528; true on a click while live.
bool DrawNewRecordButton(int x, const char* label, bool formOpen);
// True while view names one of count records; else false and *view = -1 (the list).
bool RecordShown(int* view, int count);
// An add form's refusals on Create, in order: an unnamed step (the look's toast),
// a record changed since it opened (the toast changed, and the form closes).
bool AddFormRefused(const StepForm* form, const StepFormLook* look, bool stillValid, const char* changed,
                    void (*close)(void));
// The name (cut clear of "< Back"), "< Back", the subtitle and the divider of an
// open record; true on "< Back", and then nothing below the name is drawn.
bool DrawRecordHeading(int x, int top, const char* name, const char* subtitle, int subtitleSize);
// A view's two forms: the create form is drawn alone while open, else the add form;
// Esc closes the item picker first, then the add form, then the create form.
struct RecordForms {
    const bool* createOpen;
    const bool* addOpen;
    void (*drawCreate)(float dt);
    void (*drawAdd)(float dt);
    void (*closeCreate)(void);
    void (*closeAdd)(void);
};
void DrawRecordForms(const RecordForms* forms, float dt);
void RecordFormsEscape(const RecordForms* forms);
