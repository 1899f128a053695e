// The application shell: start-up, frame loop, canvas, input modes, header,
// player edit, tab edit and the sheet files. Tests drive it frame by frame.
#pragma once

#include "common.h"
#include "tab_stats.h"

constexpr int MAX_LEVEL = 100;
constexpr int CANVAS_W = 900;
constexpr int CANVAS_H = 600;
constexpr int NAME_CAP = 32;                         // character_name, 31 characters

enum TabIndex {
    TAB_STATS, TAB_ATTRIBUTES, TAB_SKILLS, TAB_CLASSES, TAB_QUESTS,
    TAB_GUILD, TAB_ABILITIES, TAB_GEAR, TAB_ENHANCEMENTS, TAB_REGISTER
};

// ---- Shell state (owned by main, lent to the tabs every frame) ----
extern int playerLevel, playerXP, playerCP;
extern long long levelTable[LEVEL_TABLE_SIZE];
extern int stats[STAT_COUNT];
extern int attributes[ATTRIBUTE_COUNT];
extern int skills[SKILL_COUNT];
extern int enhancedStats[STAT_COUNT], gearStats[STAT_COUNT], effectiveStats[STAT_COUNT];
extern int activeTab;
extern bool playerEdit, nameEdit, tabEdit;
extern int editField;                                // 0 Level, 1 XP, 2 CP
extern int statSel, attributeSel, skillSel, abilitySel;
extern int windowedWidth, windowedHeight;
extern char character_name[NAME_CAP];

// ---- Lifecycle (main.cpp is a thin wrapper around these) ----
void ShellInit(void);                                // window, canvas, every loader
// As ShellInit, but what the first page does not show is read at the end of
// the first frame (or by ShellShutdown, when no frame ran): the window's start.
void ShellStart(void);
// ShellInit's two halves, for a read-only load (the export) with or without a canvas.
void ShellOpenWindow(void);                          // window (headless when enabled) and canvas
void ShellLoadFiles(void);                           // shell state reset, every loader, derived layers
void ShellComputeLayers(void);                       // enhanced, gear and effective stats, total XP
void ShellCloseWindow(void);                         // canvas and window, nothing saved
bool ShellShouldClose(void);
void ShellFrame(void);                               // one complete frame
int ShellShutdown(void);                             // saves, unload, close; returns 0
RenderTexture2D ShellCanvas(void);                   // the 900 x 600 canvas, for read-back
// Tests: when set, drawn in place of the active tab's page (same origin, frame
// time and input lock), so a screen is reached through the real frame.
extern void (*shellPageHook)(int x, int y, float dt);

struct CanvasMapping { float scale, offX, offY; };
CanvasMapping ComputeCanvasMapping(int screenW, int screenH);
bool IsEditableTab(int tab);
void SelectTab(int tab);                             // clears quest_create/quest_view off Quests

// ---- Player progression, header and player edit ----
void LoadLevelTable(void);
int LoadPlayerStats(void);                           // reads the file, runs the level-up check; levels gained
int ApplyLevelUp(long long xp);                      // level-up rule on playerLevel; levels gained
void ShowLevelUpNotification(int gained, int level);
void SavePlayerStats(int level, int xp, int cp);
void LoadCharacterName(void);
void SaveCharacterName(void);
void DrawHeader(void);
// The header's numbers as it draws them: "LEVEL  <level>", "<xpLabel>  <xp>", "CP  <cp>".
struct HeaderText {
    char level[16];
    char xpLabel[16];                                // "XP", or "TOTAL XP" at the top level
    char xp[48];                                     // "1673 / 2000", or the total
    char cp[16];
    bool atCap;
    long long need;                                  // XP of the next level, 0 at the top
};
void HeaderTexts(HeaderText* t);
void LeaveNameTyping(void);                          // O or P ended typing: empty name -> default, saved
void PlayerEditFrame(float dt);                      // field editing or name typing
void RewardIntake(void);                             // once per frame after the modals
int ApplyRewardDelta(long long cpDelta, long long xpDelta);   // books, saves, toasts; levels gained

// ---- Character-sheet files and tab edit ----
void LoadSheetFiles(void);                           // skills, attributes, stats
// editedTab: the tab whose values changed (its file is named when it fails), -1 none.
void SaveData(const int* attributes, const int* skills, const int* stats, int editedTab = -1);
void TabEditFrame(float dt);
