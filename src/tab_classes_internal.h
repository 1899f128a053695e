// Classes module, shared between its registry and its screen (and the tests).
#pragma once

#include "common.h"
#include "tab_stats.h"

constexpr int CLASS_MAX = 32;
constexpr int CLASS_NAME_CAP = 64;                   // at most 63 characters
constexpr int CLASS_LEVEL_MAX = 20;                  // requirement slots and highest cap
constexpr int CLASS_PATH_CAP = 256;
constexpr int CLASS_BONUS_MIN = -99;
constexpr int CLASS_BONUS_MAX = 999;

struct ClassRecord {
    char name[CLASS_NAME_CAP];
    int cap;                                         // 1..20 (0 only for a damaged line)
    long long allocatedXP;                           // >= 0
    int requirements[CLASS_LEVEL_MAX];               // XP for level i + 1; -1 = not set
    int bonus[STAT_COUNT];                           // per class level
    bool fileLocked;                                 // level file unreadable or another class's: never written
};

// ---- Registry (tab_classes_registry.cpp) ----
int ClassCount(void);
ClassRecord* ClassAt(int index);                     // nullptr outside the registry
int ClassLevel(const ClassRecord* cls);
void ClassLevelText(const ClassRecord* cls, bool compact, char* out, size_t cap);  // "Lv 3 / 10", compact "Lv 3/10"
void ClassXPText(const ClassRecord* cls, char* out, size_t cap);   // the allocated XP
long long ClassAvailableXP(void);                    // total minus every allocation; may be < 0
void ClassFname(const ClassRecord* cls, char* path); // path holds CLASS_PATH_CAP
bool SaveClassFile(ClassRecord* cls);               // false: not written (a locked file is left alone: true)
void LoadClassFile(ClassRecord* cls);
int NameCmpCI(const char* a, const char* b);         // folds A-Z only
void TrimBuf(char* s);                               // blanks and tabs at both ends

// Why a name cannot be given to a class (other than the one at index `except`):
// a message, or nullptr when it is free.
const char* ClassNameTaken(const char* name, int except);
// Moves the level file along first; when it cannot be moved the class keeps its
// name and file and the result is false.
bool ClassSetName(ClassRecord* cls, const char* name);
int ClassAppend(const char* name, int cap);          // index of the new class, -1 when full
void ClassRemove(int index);                         // the level file stays on disk
bool ClassInsert(int index, const ClassRecord* cls);  // a removed class back in its place; false when full
void ClassReload(ClassRecord* cls);                  // unset everything, read the file again
int ClassReqValue(const char* text);                 // its digits, at most 10, capped at INT_MAX
long long ClassAllocateXP(ClassRecord* cls, long long amount);  // at most the available XP; the amount added

// ---- Screen (tab_classes.cpp) ----
struct ClassScreen {
    int selectedCls;                                 // -1 = none
    int newCap;                                      // the modal's cap, 5..20
    bool renaming;
    int editingReq;                                  // requirement cell being edited, -1 = none
    bool deleteArmed;
    ScrollArea side, detail;
    Modal modal;
    bool capDrag;                                    // the modal's cap slider is held
    TextBox tbNewName, tbClsName, tbDistXP, tbReqXP;
};
ClassScreen* ClassScreenState(void);
void CommitClassName(ClassRecord* cls);
void ChangeLevelCap(ClassRecord* cls, int delta);
void CommitReqEdit(ClassRecord* cls);
