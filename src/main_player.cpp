// Player progression, the header band and player edit.
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "main.h"

void LoadLevelTable(void) {}
int LoadPlayerStats(void) { return 0; }
int ApplyLevelUp(long long) { return 0; }
void ShowLevelUpNotification(int, int) {}
void SavePlayerStats(int, int, int) {}
void LoadCharacterName(void) {}
void SaveCharacterName(void) {}
void DrawHeader(void)
{
    DrawRectangle(0, 0, 900, 108, C_HEADER);
    DrawLine(0, 108, 900, 108, C_BORDER);
    DrawRectangle(0, 0, 4, 108, C_GOLD);
}
void PlayerEditFrame(float) {}
void RewardIntake(void) {}
