// Item reward lines, the difficulty rule, granting and the pending reward ledger.
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include "common.h"
#include "quest_rewards.h"
#include "tab_gear.h"

const char* const difficulty_names[DIFFICULTY_COUNT] = {"Easy", "Normal", "Hard", "Elite", "Legendary"};

static long long pendingQuestCPDelta = 0;
static long long pendingQuestXPDelta = 0;

int DifficultyForLevel(int level)
{
    if (level > 34) return 4;
    if (level > 19) return 3;
    if (level > 9) return 2;
    if (level > 4) return 1;
    return 0;
}

const char* DifficultyName(int diff) { return diff >= 0 && diff < DIFFICULTY_COUNT ? difficulty_names[diff] : ""; }

// The slot index after "r" or "ra" (digits must follow), or -1 when it is no usable slot.
static int SlotIndex(const char* digits)
{
    long long index;
    if (digits[0] < '0' || digits[0] > '9') return -1;
    if (!ParseIntClamped(digits, -1, REWARD_SLOTS, &index)) return -1;
    return index >= 0 && index < REWARD_SLOTS ? (int)index : -1;
}

bool RewardItemsReadField(RewardItems* r, const char* key, const char* value)
{
    if (strcmp(key, "ritems") == 0) {
        long long n = 0;
        ParseIntClamped(value, INT_MIN, INT_MAX, &n);
        r->rewardCount = (int)n;
        RewardItemsClampCount(r);
        return true;
    }
    if (key[0] == 'r' && key[1] == 'a' && key[2] >= '0' && key[2] <= '9') {
        int j = SlotIndex(key + 2);
        if (j >= 0) {
            long long a = 0;
            ParseIntClamped(value, INT_MIN, INT_MAX, &a);
            r->rewardAmt[j] = a < 1 ? 1 : (int)a;
        }
        return true;
    }
    if (key[0] == 'r' && key[1] >= '0' && key[1] <= '9') {
        int j = SlotIndex(key + 1);
        if (j >= 0) safe_strncpy(r->rewardName[j], value, REWARD_NAME_CAP);
        return true;
    }
    return false;
}

bool RewardItemsReadLine(RewardItems* r, const char* line)
{
    const char* eq = strchr(line, '=');
    if (!eq) return false;
    char key[32];
    size_t n = (size_t)(eq - line);
    if (n >= sizeof key) return false;  // no reward key is that long
    memcpy(key, line, n);
    key[n] = '\0';
    return RewardItemsReadField(r, key, eq + 1);
}

void RewardItemsClampCount(RewardItems* r) { r->rewardCount = ClampInt(r->rewardCount, 0, REWARD_SLOTS); }

void RewardItemsWrite(FileWriter* w, const RewardItems* r, bool leadingNewline)
{
    int count = ClampInt(r->rewardCount, 0, REWARD_SLOTS);
    FileWriterPrintf(w, "%sritems=%d\n", leadingNewline ? "\n" : "", count);
    for (int j = 0; j < count; j++)
        FileWriterPrintf(w, "r%d=%s\nra%d=%d\n", j, r->rewardName[j], j, r->rewardAmt[j] < 1 ? 1 : r->rewardAmt[j]);
}

bool GrantRewardItems(const char (*names)[REWARD_NAME_CAP], const int* amounts, int count)
{
    bool ok = true;
    count = ClampInt(count, 0, REWARD_SLOTS);
    for (int j = 0; j < count; j++) {
        if (names[j][0] == '\0') continue;
        int a = amounts[j];
        int shown = a < 1 ? 1 : a;
        char msg[NOTIF_CAP];
        int granted = GearGrantByName(names[j]);
        if (granted == GEAR_GRANT_UNSAVED) {
            ok = false;  // the save error stays on screen
        } else if (granted == GEAR_GRANT_OK) {
            if (a < 2) snprintf(msg, sizeof msg, "Obtained: %s", names[j]);
            else snprintf(msg, sizeof msg, "Obtained: %s x%d", names[j], shown);
            ShowNotif(msg);
        } else if (a > 1) {
            snprintf(msg, sizeof msg, "Reward: %s x%d", names[j], shown);
            ShowNotif(msg);
        }
    }
    return ok;
}

void QuestBookReward(long long cp, long long xp)
{
    pendingQuestCPDelta = SaturatingAdd(pendingQuestCPDelta, cp);
    pendingQuestXPDelta = SaturatingAdd(pendingQuestXPDelta, xp);
}

bool QuestTakeRewardDelta(long long* cpDelta, long long* xpDelta)
{
    bool any = pendingQuestCPDelta != 0 || pendingQuestXPDelta != 0;
    if (cpDelta) *cpDelta = pendingQuestCPDelta;
    if (xpDelta) *xpDelta = pendingQuestXPDelta;
    pendingQuestCPDelta = pendingQuestXPDelta = 0;
    return any;
}

void QuestResetRewardDelta(void) { pendingQuestCPDelta = pendingQuestXPDelta = 0; }
