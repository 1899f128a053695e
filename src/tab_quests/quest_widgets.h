// Fields, buttons, badges, wrapped text and text tests shared by the quest screens.
#pragma once

#include "raylib.h"
#include "common.h"
#include "quest_chains.h"

constexpr int QUEST_SEARCH_CAP = 48;
constexpr Color Q_OK_BASE = {20, 45, 20, 255};       // the quest forms' green and red buttons
constexpr Color Q_NO_BASE = {40, 10, 10, 255};

extern RepeatTimer q_bs;                             // held Backspace, one for all quest forms
extern char questSearch[QUEST_SEARCH_CAP];           // the quest list's search, typed in the Quests tab

void QInputBox(Rectangle r, const char* label, const char* text, bool focused);   // draws only
// This frame's typing into buf (cap includes the terminator): codes 32-125, or
// digits only; Backspace, held, repeats after 0.5 s every 0.08 s.
void TypeInto(char* buf, int cap, bool digitsOnly, float dt);
void QButton(Rectangle r, const char* label, Color base, Color border, bool hovered);   // caller tests the click
void QBadge(int x, int y, const char* label, int value, Color fill, Color border);      // "label value"
int QTextWrap(const char* text, int x, int y, int size, int maxWidth, Color color);   // height used
// A form's field that takes focus (*focus = index) on a click, and this frame's
// keystrokes while it has focus and typing is allowed.
void QFocusField(Rectangle r, const char* label, char* buf, int cap, bool digits, int index, int* focus, bool typing,
                 float dt);
// "LEVEL" over "-" / "+" (28 x 24, 4 apart) and "Lv %d" at lvX; the level stays in
// 0..100. True when a button was pressed, also at a bound.
bool QLevelRow(int x, int labelY, int buttonY, int lvX, int* level);
// The same row in its own look: buttons pitch apart, "Lv %d" at (x + textDx, buttonY + textDy).
struct LevelRowLook { float buttonW, buttonH, pitch; int textDx, textDy, textSize; bool shiftSteps; };
constexpr LevelRowLook LEVEL_ROW_SMALL = {28, 24, 32, 70, 4, 14, false};   // QLevelRow's, "Lv" 70 to the right
bool QLevelRowEx(int x, int labelY, int buttonY, const LevelRowLook* look, int* level);
int QFieldValue(const char* digits);                // a digits field: 0..2147483647, 0 when empty
bool QFormButton(Rectangle r, const char* label, Color base, Color border, bool live);   // hover look and click while live
Color DifficultyColor(int diff);                     // Q_GPALE outside 0..4
bool EqualsCI(const char* a, const char* b);         // A-Z folded
bool StrStrCI(const char* text);                     // questSearch empty, or found in text

// ---- Step form: the one quest step that four forms stage or add ------------------------------
// Name, description, level with its reward suggestion, CP and XP, one item and
// Create / Cancel, laid out down from a top-left point over a width; each form's
// offsets, captions and refusal are its look. The form's own rows (a lead name box,
// a list) stay with the form.
constexpr int STEP_NUMBER_CAP = 16;
enum StepFocus { STEP_FOCUS_NAME, STEP_FOCUS_DESC, STEP_FOCUS_CP, STEP_FOCUS_XP, STEP_FOCUS_COUNT };
struct StepForm {
    char name[STEP_NAME_CAP];
    char desc[STEP_DESC_CAP];
    char cp[STEP_NUMBER_CAP], xp[STEP_NUMBER_CAP];   // digits
    int level;                                       // 0..100
    char items[REWARD_SLOTS][REWARD_NAME_CAP];       // slot 0 is the one item, "" none
    int itemAmt;
    int focus;                                       // StepFocus
    bool shown;                                      // drawn since it was reset
};
struct StepFormLook {
    const char* nameLabel;                           // "Quest Name", "Step Name", "Root quest"
    const char* createLabel;
    const char* noName;                              // the refusal of an empty name
    // Offsets from the top-left point; the CP and XP fields and the buttons split the width.
    int nameH, descY, descH, levelY, numbersY, numbersH, itemY, buttonsY, buttonsH;
    LevelRowLook level;
    bool tabCycles;                                  // Tab moves the focus (and leaves the lead box)
    bool enterCreates;                               // Enter creates, unless the description has focus
    bool guardOpening;                               // item row and buttons dead in the first frame
};
// The five looks, each form's offsets from its name field.
extern const StepFormLook STEP_LOOK_STORY;           // "New Story-Quest" / "New Quest"
extern const StepFormLook STEP_LOOK_CHAIN;           // the step staged in "New Chain Quest"
extern const StepFormLook STEP_LOOK_CHAIN_ADD;       // "Unlock New Quest" / "New Quest (from selection)"
extern const StepFormLook STEP_LOOK_TREE;            // the root of "New Tree Quest"
extern const StepFormLook STEP_LOOK_BRANCH;          // "Unlock Branch"
enum StepFormAction { STEP_FORM_NONE, STEP_FORM_CREATE, STEP_FORM_CANCEL };
// Empty fields, one item of nothing, focus on the name, the level (clamped) with
// its suggested CP and XP; the next frame counts as the first.
void StepFormReset(StepForm* form, int level);
// One frame of the form. lead: the form's name box above it (or nullptr), which
// keeps the keys while active. *itemBottom (when given): where the item row ends.
StepFormAction DrawStepForm(StepForm* form, const StepFormLook* look, int x, int y, int width, TextBox* lead,
                            float dt, int* itemBottom = nullptr);
// True, with the look's toast, when the step has no name or the lead box given is empty.
bool StepFormUnnamed(const StepForm* form, const StepFormLook* look, const TextBox* lead = nullptr);
// A step form's modal: opened when needed; false, with the item picker drawn,
// while it shows no contents. StepModalEnd ends it and draws the picker above.
bool StepModalBegin(Modal* modal, const ModalStyle* style, Rectangle panel, const char* title, float dt,
                    bool* closeClicked = nullptr);
void StepModalEnd(float dt);
int StepFormCP(const StepForm* form);                // the fields' values, 0 when empty
int StepFormXP(const StepForm* form);
int StepFormItemAmount(const StepForm* form);        // at least 1
void StepFormRewards(const StepForm* form, RewardItems* rewards);   // slot 0 when an item is set
