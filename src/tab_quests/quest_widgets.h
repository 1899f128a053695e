// Fields, buttons, badges, wrapped text and text tests shared by the quest screens.
#pragma once

#include "raylib.h"
#include "common.h"

constexpr int QUEST_SEARCH_CAP = 48;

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
int QFieldValue(const char* digits);                // a digits field: 0..2147483647, 0 when empty
bool QFormButton(Rectangle r, const char* label, Color base, Color border, bool live);   // hover look and click while live
Color DifficultyColor(int diff);                     // Q_GPALE outside 0..4
bool EqualsCI(const char* a, const char* b);         // A-Z folded
bool StrStrCI(const char* text);                     // questSearch empty, or found in text
