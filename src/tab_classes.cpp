#include "raylib.h"
#include "common.h"
#include "tab_classes.h"

bool showModal = false;

void LoadClassState(void) {}
void SaveClassState(void) {}
void UpdateTotalXP(int, int, const long long*) {}
long long GetTotalXP(void) { return 0; }
void GetClassStatBonuses(int* out) { for (int i = 0; i < 18; i++) out[i] = 0; }
void CancelClassModal(void) { showModal = false; }
void DrawTabClasses(int, int) {}
void DrawClassModal(void) {}
