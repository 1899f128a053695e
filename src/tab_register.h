// Register: six skills with a rank ladder, the display name and the Register tab.
#pragma once

constexpr int REGISTER_SLOTS = 6;                    // registered skills
constexpr int REGISTER_RANKS = 7;                    // rungs, top (rank 0) first
constexpr int REGISTER_NAME_CAP = 48;                // 47 characters
constexpr int REGISTER_RANK_NAME_CAP = 20;           // 19 characters
constexpr int REGISTER_LEVEL_MAX = 1000;

void RegisterLoad(void);                             // defaults, then saves/register.txt
void RegisterSave(void);                             // logs a warning when not written
const char* RegisterPlayerName(void);
int RegisterSkillIndex(int slot);                    // index into skill_names, -1 for a bad slot
const char* RegisterRankName(int rank);              // "" for a bad rung
int RegisterRankLevel(int rank);                     // minimum level, -1 for a bad rung
int RegisterLevel(const int* skills);                // average of the six registered skills
int RegisterRankFor(int level);                      // highest rung reached, -1 = Unranked
const char* RegisterRankTitle(int rank);             // the rung's name, "Unranked" for -1
bool RegisterModalOpen(void);
void RegisterHandleEscape(void);
void RegisterBeginEdit(void);                        // working copy from the register; opens the modal
int RegisterEditSkill(int slot);                     // working copy's skill, -1 for a bad slot
void RegisterCycleSkill(int slot, int direction);    // next free skill, wrapping
void DrawTabRegister(int x, int y, const int* skills);
void DrawRegisterModal(void);
