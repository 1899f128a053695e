// Classes: registry, level files, XP pool and the Classes tab.
#pragma once

extern bool& showModal;                              // add-class modal open (its frame's flag)

void LoadClassState(void);
void ClassScreenReset(void);                         // the tab's view state back to its start
bool SaveClassState(void);                          // false: the registry was not written
void UpdateTotalXP(int level, int xp, const long long* levelTable);
long long GetTotalXP(void);
void GetClassStatBonuses(int* out);                  // 18 entries
void CancelClassModal(void);
void DrawTabClasses(int x, int y);
void DrawClassModal(void);
