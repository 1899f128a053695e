#include "raylib.h"
#include "common.h"
#include "tab_register.h"

void RegisterLoad(void) {}
void RegisterSave(void) {}
const char* RegisterPlayerName(void) { return ""; }
bool RegisterModalOpen(void) { return false; }
void RegisterHandleEscape(void) {}
void DrawTabRegister(int, int, const int*) {}
void DrawRegisterModal(void) {}
