// Placeholder shell so the tests link until the real shell lands.
#include "main.h"

int playerLevel, playerXP, playerCP;
long long levelTable[LEVEL_TABLE_SIZE];
int stats[STAT_COUNT];
int attributes[ATTRIBUTE_COUNT];
int skills[SKILL_COUNT];
int enhancedStats[STAT_COUNT], gearStats[STAT_COUNT], effectiveStats[STAT_COUNT];
int activeTab;
bool playerEdit, nameEdit, tabEdit;
int editField;
int statSel, attributeSel, skillSel, abilitySel;
int windowedWidth, windowedHeight;
char character_name[NAME_CAP];

void ShellInit(void) {}
bool ShellShouldClose(void) { return true; }
void ShellFrame(void) {}
int ShellShutdown(void) { return 0; }
CanvasMapping ComputeCanvasMapping(int, int) { return {1, 0, 0}; }
bool IsEditableTab(int) { return false; }
void SelectTab(int) {}
