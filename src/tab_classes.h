// Classes: registry, level files, XP pool and the Classes tab.
#pragma once

extern bool& showModal;                              // add-class modal open (its frame's flag)

void LoadClassState(void);
void ClassScreenReset(void);                         // the tab's view state back to its start
bool SaveClassState(void);                          // false: the registry was not written
void UpdateTotalXP(int level, int xp, const long long* levelTable);
long long GetTotalXP(void);
void GetClassStatBonuses(int* out);                  // 18 entries
// A class as its page shows it: name, "Lv 3 / 10", allocated XP. False outside the registry.
constexpr int CLASS_TEXT_CAP = 64;
struct ClassTexts { char name[CLASS_TEXT_CAP], level[32], xp[32]; };
int ClassListCount(void);
bool ClassTextsAt(int index, ClassTexts* out);
void CancelClassModal(void);
void DrawTabClasses(int x, int y);
void DrawClassModal(void);
