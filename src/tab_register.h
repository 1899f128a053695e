// Register: six skills with a rank ladder, the display name and the Register tab.
#pragma once

void RegisterLoad(void);
void RegisterSave(void);
const char* RegisterPlayerName(void);
bool RegisterModalOpen(void);
void RegisterHandleEscape(void);
void DrawTabRegister(int x, int y, const int* skills);
void DrawRegisterModal(void);
