// Character-sheet files and tab edit.
#include <stdio.h>
#include "raylib.h"
#include "common.h"
#include "main.h"

void LoadSheetFiles(void) {}
void SaveData(const int*, const int*, const int*) {}
void TabEditFrame(float) {}
