// The quest list of the Quests tab and the quest view modal.
#pragma once

#include "quest_journal.h"

constexpr int QUEST_LIST_W = 660;
constexpr int QUEST_ROW_PITCH = 58;
constexpr int QUEST_SORT_COUNT = 4;
constexpr int OBJ_EDIT_CAP = 16;

extern int questSort;                                // 0 name, 1 level, 2 difficulty, 3 region
extern const char* const sortLbl[QUEST_SORT_COUNT];  // "Name", "Level", "Difficulty", "Region"
extern int quest_scroll;                             // list offset in pixels
extern int objEditIdx;                               // objective whose progress is typed, -1 none
extern char objEditBuf[OBJ_EDIT_CAP];

// The rows of a list (type 0 quests, 1 story quests): journal indexes that
// match questSearch, sorted by questSort except story quests. Returns the count.
int QuestListRows(int type, int* out);
// "Lv 12" as the list's badge shows it; false (and "") for a quest without one.
bool QuestLevelText(const Quest* q, char* out, size_t cap);
void ObjectiveProgressText(const QuestObjective* o, char* out, size_t cap);   // "2/5"
// Width 660; takes no input while a quest form or the view is open.
void DrawQuestList(int x, int y, int height, int type);
// Opens the view on a journal index; the click that opens it stays the opener's.
void QuestViewOpen(int index);
void DrawQuestViewModal(void);                       // while 0 <= quest_view < questCount
