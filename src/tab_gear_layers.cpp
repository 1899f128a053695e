// The ENHANCED and GEAR stat layers, rebuilt every frame from the base stats,
// attributes, class bonuses, active enhancements and equipped items.
#include <stdint.h>
#include "tab_classes.h"
#include "tab_gear.h"

enum AttributeIndex { ATTR_STRENGTH, ATTR_AGILITY, ATTR_VITALITY, ATTR_INTELLECT, ATTR_RESOLVE, ATTR_KARMA };
enum {
    ST_HEALTH = 0, ST_STRENGTH = 3, ST_SPEED = 6, ST_MANA = 7, ST_REGENERATION = 8, ST_FORTUNE = 10,
    ST_FARMING_FORTUNE = 14, ST_FISHING_FORTUNE = 15, ST_MINING_FORTUNE = 16, ST_FORAGING_FORTUNE = 17
};

static int ClampInt32(long long v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int)v;
}

// value + abs + value * pct / 100 (truncating), clamped to 32 bits. The sums come
// from files, so the product is checked: when it leaves 64 bits the percent part
// alone is far beyond what the absolute sum could pull back, and the result
// saturates exactly as the unbounded arithmetic would.
static int ApplyLayer(int value, long long absSum, long long pctSum)
{
    long long product = 0;
    if (__builtin_mul_overflow((long long)value, pctSum, &product))
        return ((value < 0) != (pctSum < 0)) ? INT32_MIN : INT32_MAX;
    long long sum = 0;
    if (__builtin_add_overflow((long long)value + product / 100, absSum, &sum))
        return absSum < 0 ? INT32_MIN : INT32_MAX;
    return ClampInt32(sum);
}

static void AddMods(const int* values, const bool* percent, long long* absAcc, long long* pctAcc)
{
    for (int s = 0; s < STAT_COUNT; s++) {
        if (values[s] == 0) continue;
        if (percent[s]) pctAcc[s] += values[s];
        else absAcc[s] += values[s];
    }
}

void ComputeStatLayers(const int* stats, const int* attributes, int* enhancedStats, int* gearStats)
{
    long long enhAbs[STAT_COUNT] = {}, enhPct[STAT_COUNT] = {};
    long long gearAbs[STAT_COUNT] = {}, gearPct[STAT_COUNT] = {};

    if (attributes) {
        struct { int attr, stat; long long absPer; } links[] = {
            {ATTR_STRENGTH, ST_STRENGTH, 1},        {ATTR_AGILITY, ST_SPEED, 1},
            {ATTR_VITALITY, ST_HEALTH, 1},          {ATTR_VITALITY, ST_REGENERATION, 1},
            {ATTR_INTELLECT, ST_MANA, 10},          {ATTR_KARMA, ST_FORTUNE, 1},
            {ATTR_KARMA, ST_FARMING_FORTUNE, 1},    {ATTR_KARMA, ST_FISHING_FORTUNE, 1},
            {ATTR_KARMA, ST_MINING_FORTUNE, 1},     {ATTR_KARMA, ST_FORAGING_FORTUNE, 1},
        };
        for (const auto& l : links) {
            long long a = attributes[l.attr];
            enhAbs[l.stat] += l.absPer * a;
            enhPct[l.stat] += 2 * a;
        }
    }

    int classBonus[STAT_COUNT] = {};
    GetClassStatBonuses(classBonus);
    for (int s = 0; s < STAT_COUNT; s++) enhAbs[s] += classBonus[s];

    for (int e = 0; e < GearEnhCount(); e++) {
        const Enhancement* en = GearEnhAt(e);
        if (en->active) AddMods(en->modVal, en->modPct, enhAbs, enhPct);
    }

    bool beltOn = GearEquippedAt(SLOT_BELT) >= 0;
    for (int slot = 0; slot < GEAR_SLOT_COUNT; slot++) {
        if (gearSlots[slot].needsBelt && !beltOn) continue;
        const GearItem* it = GearItemAt(GearEquippedAt(slot));
        if (it) AddMods(it->modVal, it->modPct, gearAbs, gearPct);
    }

    for (int s = 0; s < STAT_COUNT; s++) {
        int enhanced = ApplyLayer(stats[s], enhAbs[s], enhPct[s]);
        int gear = ApplyLayer(enhanced, gearAbs[s], gearPct[s]);
        if (enhancedStats) enhancedStats[s] = enhanced;
        if (gearStats) gearStats[s] = gear;
    }
}
