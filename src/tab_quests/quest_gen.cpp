// Generator lists, objective types, objective text and the reward rule.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "main_files.h"
#include "world.h"
#include "quest_gen.h"

// Level values beyond this are absurd; the cut keeps the reward arithmetic exact.
constexpr long long LEVEL_XP_LIMIT = 1000000000000000LL;
// A share is counted in ten-thousandths, so 10000 stands for the whole level value and 500 for 5
// percent of it.
constexpr int XP_SHARE_SCALE = 10000;

static const char* const LEVELS_PATH = "levels/levels.txt";
static const char* const TITLES_PATH = "quests/titles.txt";

static const char* const defMobs[] = {"Zombie", "Skeleton", "Goblin", "Wolf", "Dragon"};
static const char* const defItems[] = {"Wood", "Iron Ore", "Crystal", "Herb", "Bone"};
static const char* const defLocations[] = {"Forest", "Cave", "Castle", "Village", "Dungeon"};
static const char* const defBosses[] = {
    "Ancient Dragon", "Lich King", "Demon Overlord", "Kraken", "Stone Titan"};
static const char* const defFarming[] = {
    "Wheat", "Carrot", "Potato", "Corn", "Pumpkin", "Barley", "Cotton", "Sugarcane", "Melon", "Hops"};
static const char* const defFishing[] = {
    "Salmon", "Trout", "Bass", "Carp", "Cod", "Pike", "Eel", "Catfish", "Herring", "Tuna"};
static const char* const defMining[] = {
    "Iron Ore", "Copper Ore", "Gold Ore", "Coal", "Silver Ore", "Tin Ore", "Mithril Ore",
    "Obsidian", "Granite", "Quartz"};
static const char* const defNpcNames[] = {
    "Aldric", "Brynn", "Corwin", "Daria", "Elric", "Freya", "Garron", "Halia", "Ingrid", "Joran"};
static const char* const defTitles[] = {
    "Goblin Extermination", "Lost Supplies", "Ancient Discovery", "Dangerous Hunt",
    "Forest Patrol", "Crystal Recovery"};

// The compiler deduces N from the array's type, so a default can be added without touching a
// count. A plain pointer does not compile here, which rules out a wrong length.
template <typename T, int N>
constexpr int CountOf(const T (&)[N]) { return N; }

struct GenFile {
    const char* path;
    const char* label;
    const char* const* defaults;
    // defaults and defaultCount serve twice: they seed the list's file, and they fill the list in
    // memory when that file gives nothing.
    int defaultCount;
    int regionPool;                             // world pool PoolPickCtx prefers, -1 none
};

// Pools 0-7 in pool order; pool 8 is made from 2 and 7.
static const GenFile genFiles[GEN_NPC_NAMES + 1] = {
    {"quests/mobs.txt", "Quest Generator - Mobs", defMobs, CountOf(defMobs), POOL_MOBS},
    {"quests/items.txt", "Quest Generator - Items", defItems, CountOf(defItems), POOL_ITEMS},
    {"quests/locations.txt", "Quest Generator - Locations", defLocations, CountOf(defLocations), POOL_LOCATIONS},
    {"quests/boss.txt", "Quest Generator - Bosses", defBosses, CountOf(defBosses), POOL_BOSSES},
    {"quests/farming_items.txt", "Quest Generator - Farming Items", defFarming, CountOf(defFarming), -1},
    {"quests/fishing_items.txt", "Quest Generator - Fishing Items", defFishing, CountOf(defFishing), -1},
    {"quests/mining_items.txt", "Quest Generator - Mining Items", defMining, CountOf(defMining), -1},
    {"quests/npc_names.txt", "Quest Generator - NPC Names", defNpcNames, CountOf(defNpcNames), POOL_NPCS},
};

// Each row gives the label, the wording form and the pool of targets. The label is both the key
// FindQuestTypeDef compares exactly and the word printed in the objective text, so changing one
// also changes which stored objectives are recognised. Copied into genTypeDefs by QuestGenInit.
static const QuestTypeDef defs[] = {
    {"Kill", FORM_COUNT, GEN_MOBS},
    {"Collect", FORM_COUNT, GEN_ITEMS},
    {"Visit", FORM_PLACE, GEN_LOCATIONS},
    {"Deliver", FORM_COUNT, GEN_ITEMS},
    {"Defend", FORM_HOURS, GEN_DEFEND_COMBINED},
    {"Escort to", FORM_PLACE, GEN_LOCATIONS},
    {"Boss", FORM_COUNT, GEN_BOSSES},
    {"Mine", FORM_COUNT, GEN_MINING},
    {"Fish", FORM_COUNT, GEN_FISHING},
    {"Farm", FORM_COUNT, GEN_FARMING},
    {"Custom", FORM_CUSTOM, GEN_POOL_NONE},
};

// Rows are indexed by difficulty, and row 0 also serves an index out of range. Columns follow
// QuestRewardRule: row 0 pays 1 to 5 percent of the level value (100 to 500) with a cpFactor of 5
// and no cap. Both caps lie below the largest int.
const QuestRewardRule questRewardRules[QUEST_DIFF_COUNT] = {
    {0, 100, 500, 5, 0},
    {5, 500, 1000, 10, 0},
    {10, 1000, 2000, 15, 0},
    {20, 2000, 5000, 25, 750000000LL},
    {35, 5000, 10000, 50, 1500000000LL},
};
// The weights add up to 200, not 100, so a roll has to run over their sum: 80 means 40 percent and
// 5 means 2.5 percent.
const int questDiffWeights[QUEST_DIFF_COUNT] = {50, 80, 50, 15, 5};

// Pools 0-8 in pool order.
static GenList genPools[GEN_POOL_COUNT];
static GenList genTitleList;
static GenList genScratch;                      // re-reads land here first
static QuestTypeDef genTypeDefs[QUEST_TYPE_DEF_MAX];
static int genTypeDefCount;

// These references are bound to the static storage once, so a later load or append shows through
// them at once. The const keeps other modules from changing a list without its file.
const GenList& genMobs = genPools[GEN_MOBS];
const GenList& genItems = genPools[GEN_ITEMS];
const GenList& genLocations = genPools[GEN_LOCATIONS];
const GenList& genBosses = genPools[GEN_BOSSES];
const GenList& genFarming = genPools[GEN_FARMING];
const GenList& genFishing = genPools[GEN_FISHING];
const GenList& genMining = genPools[GEN_MINING];
const GenList& genNpcNames = genPools[GEN_NPC_NAMES];
const GenList& genTitles = genTitleList;
const QuestTypeDef* const genQuestTypeDefs = genTypeDefs;
const int& genQuestTypeDefCount = genTypeDefCount;

int g_ctxRegion = -1;

// The position in the file is the level: the first number belongs to level 0. Entries from
// questLevelXPCount on are not valid.
static long long questLevelXP[LEVEL_TABLE_SIZE];
static int questLevelXPCount;
// Set by the attempt and not by its success, so a missing file is not opened again for each reward
// calculated.
static bool questLevelXPLoadAttempted;

// ---- List files ------------------------------------------------------------------

// Where a list stands with its file: a locked file is never written; a list
// not from its file holds the defaults only in memory (the file could not be
// seeded), and its file gets them before anything is appended.
struct GenListState {
    bool locked;
    bool onDisk;
};
static GenListState genState[GEN_NPC_NAMES + 1];
static GenListState titlesState;

// Returns false when the file is missing or locked (the list is then empty).
static bool ReadGenList(const char* path, GenList* list, bool* locked)
{
    // The rows lie back to back, so the first row and the row size describe the whole block. A
    // negative result means not readable, while 0 is a successful read of an empty list.
    int n = ReadListEntries(path, "QUESTS", list->entries[0], GEN_NAME_CAP, GEN_LIST_MAX, locked);
    list->count = n < 0 ? 0 : n;
    return n >= 0;
}

static void FillDefaults(GenList* list, const char* const* defaults, int defaultCount)
{
    int n = defaultCount < GEN_LIST_MAX ? defaultCount : GEN_LIST_MAX;
    for (int i = 0; i < n; i++) safe_strncpy(list->entries[i], defaults[i], GEN_NAME_CAP);
    list->count = n;
}

static void LoadGenList(const char* path, const char* label, GenList* list, const char* const* defaults,
                        int defaultCount, GenListState* state)
{
    ListFileRule rule = {path, "QUESTS", label, defaults, defaultCount, false};
    list->count = LoadListFile(&rule, list->entries[0], GEN_NAME_CAP, GEN_LIST_MAX, &state->locked);
    state->onDisk = list->count > 0;
    // Neither read nor seeded: the defaults serve for this run.
    if (!state->onDisk) FillDefaults(list, defaults, defaultCount);
}

// Gives a caller's own list the same load, seed or defaults treatment as the pools. The state is
// dropped on return, so the caller cannot tell entries from the file from defaults held in memory.
void EnsureGenList(const char* path, const char* label, GenList* list,
                   const char* const* defaults, int defaultCount)
{
    GenListState state;
    LoadGenList(path, label, list, defaults, defaultCount, &state);
}

void QuestGenInit(void)
{
    WorldInit();
    if (!questLevelXPLoadAttempted) LoadQuestLevelXP();

    // Stops at the NPC names because the combined pool has no file, and neither genFiles nor
    // genState has a row for it.
    for (int p = 0; p <= GEN_NPC_NAMES; p++) {
        const GenFile& file = genFiles[p];
        LoadGenList(file.path, file.label, &genPools[p], file.defaults, file.defaultCount, &genState[p]);
    }

    // Starting from zero makes a second call refill the table instead of adding each type twice.
    genTypeDefCount = 0;
    for (const QuestTypeDef& d : defs) {
        QuestTypeDef* t = &genTypeDefs[genTypeDefCount++];
        safe_strncpy(t->label, d.label, sizeof t->label);
        t->form = d.form;
        t->pool = d.pool;
    }

    LoadGenList(TITLES_PATH, "Quest Generator - Titles", &genTitleList, defTitles, CountOf(defTitles), &titlesState);
}

// ---- Pools -----------------------------------------------------------------------

const GenList* PoolList(int pool)
{
    if (pool < 0 || pool >= GEN_POOL_COUNT) return nullptr;
    if (pool == GEN_DEFEND_COMBINED) {
        // The combined list lives in one shared buffer that is rebuilt on each request, so a
        // pointer into it holds its text until the next rebuild at most.
        GenList* combined = &genPools[GEN_DEFEND_COMBINED];
        combined->count = 0;
        const GenList* parts[] = {&genPools[GEN_LOCATIONS], &genPools[GEN_NPC_NAMES]};
        // Locations go in first, and the names get what room is left: with 1500 locations and 1000
        // names, the 2048 places take 548 names.
        for (const GenList* src : parts)
            for (int i = 0; i < src->count && combined->count < GEN_LIST_MAX; i++)
                memcpy(combined->entries[combined->count++], src->entries[i], GEN_NAME_CAP);
    }
    return &genPools[pool];
}

bool PoolAppend(int pool, const char* text, const char** stored)
{
    if (stored) *stored = nullptr;
    if (pool == GEN_DEFEND_COMBINED) pool = GEN_NPC_NAMES;  // people to defend are NPC names
    // The bound is the last pool with a file, which keeps the index inside genFiles and genState
    // and also refuses GEN_POOL_NONE.
    if (pool < 0 || pool > GEN_NPC_NAMES || !text) return false;
    GenList* list = &genPools[pool];
    const GenFile& file = genFiles[pool];
    GenListState* state = &genState[pool];

    // Stored as the reader will give it back: trimmed and cut to the field.
    // Empty or '#' text would never be read back; control characters break lines.
    char entry[GEN_NAME_CAP];
    if (!ListEntryFromLine(text, entry, sizeof entry)) return false;
    // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for control
    // characters without the cast.
    for (const char* c = entry; *c; c++)
        if ((unsigned char)*c < 0x20) return false;
    // Tested before anything is written, so a refusal leaves the file as it was. It also
    // guarantees a free row for the in-memory fallback below. A full list refuses even a text it
    // already holds.
    if (list->count >= GEN_LIST_MAX || state->locked) return false;
    // The defaults on screen reach the file before the new entry does.
    if (!state->onDisk && !SeedListFile(file.path, "QUESTS", file.label, file.defaults, file.defaultCount))
        return false;
    // Set before the append is tried: if that fails, the file still holds the defaults and must
    // not be seeded again next time.
    state->onDisk = true;

    if (!AppendListEntry(file.path, entry)) return false;

    // The new entry need not stay last in the file, so the list is read back from it instead of
    // just growing by one. Pointers taken into the list earlier may show another entry afterwards.
    DedupeSortTextFile(file.path);
    bool locked;
    // ReadGenList empties its target when it fails. Reading into the scratch list first lets the
    // current list survive that.
    if (ReadGenList(file.path, &genScratch, &locked)) {
        memcpy(list->entries, genScratch.entries, sizeof list->entries[0] * (size_t)genScratch.count);
        list->count = genScratch.count;
    } else {
        // In the file but not readable back: keep the list and hold the entry in memory.
        safe_strncpy(list->entries[list->count++], entry, GEN_NAME_CAP);
    }
    // The list's own spelling: an entry equal to an older one folds into it.
    for (int i = 0; stored && i < list->count; i++) {
        // The comparison ignores case: if the list keeps "Wolf" when "wolf" is added, *stored
        // points at "Wolf". Without a match it stays null although the result is true.
        if (TextEqualsCI(list->entries[i], entry)) {
            *stored = list->entries[i];
            break;
        }
    }
    return true;
}

const char* PoolPickCtx(int pool)
{
    if (pool >= 0 && pool < GEN_POOL_COUNT && g_ctxRegion >= 0) {
        // Pool 8 is past the end of genFiles and is therefore handled apart. With a region set, a
        // combined pick is a location of that region, and NPC names come up only if the region
        // yields nothing.
        int regionPool = pool == GEN_DEFEND_COMBINED ? POOL_LOCATIONS : genFiles[pool].regionPool;
        if (regionPool >= 0) {
            const char* pick = WorldPoolPick(g_ctxRegion, regionPool);
            // Null means the region has no pick to offer, so the choice falls through to the
            // generator list.
            if (pick) return pick;
        }
    }
    const GenList* list = PoolList(pool);
    // Covers an unknown pool and an empty list, and keeps the remainder below from dividing by
    // zero.
    if (!list || list->count <= 0) return "Something";
    return list->entries[rand() % list->count];
}

// ---- Objective types and text ----------------------------------------------------

const QuestTypeDef* FindQuestTypeDef(const char* label)
{
    if (!label) return nullptr;
    for (int i = 0; i < genTypeDefCount; i++)
        if (strcmp(genTypeDefs[i].label, label) == 0) return &genTypeDefs[i];
    return nullptr;
}

void ObjectiveTextFrom(const char* type, int amount, const char* target, const char* custom,
                       char out[OBJECTIVE_TEXT_CAP])
{
    // strcmp and %s must not be given null, so missing texts become empty ones.
    if (!type) type = "";
    if (!target) target = "";
    if (!custom) custom = "";
    // The order of the branches matters. Bosses have FORM_COUNT and are caught by pool first,
    // giving Defeat Boss "Kraken" without the amount instead of "Boss 1 Kraken". An hours
    // objective without a target reads "Defend for 3h". A type not in the table falls to the last
    // branch and reads like "Kill 5 Wolf".
    const QuestTypeDef* def = FindQuestTypeDef(type);
    if (def && def->form == FORM_CUSTOM)
        snprintf(out, OBJECTIVE_TEXT_CAP, "%s", custom);
    else if (def && def->pool == GEN_BOSSES)
        snprintf(out, OBJECTIVE_TEXT_CAP, "Defeat Boss \"%s\"", target);
    else if (def && def->form == FORM_PLACE)
        snprintf(out, OBJECTIVE_TEXT_CAP, "%s %s", type, target);
    else if (def && def->form == FORM_HOURS && target[0])
        snprintf(out, OBJECTIVE_TEXT_CAP, "%s %s for %dh", type, target, amount);
    else if (def && def->form == FORM_HOURS)
        snprintf(out, OBJECTIVE_TEXT_CAP, "%s for %dh", type, amount);
    else
        snprintf(out, OBJECTIVE_TEXT_CAP, "%s %d %s", type, amount, target);
}

// ---- Reward table ----------------------------------------------------------------

bool LoadQuestLevelXP(void)
{
    // Both are reset before the file is opened, so a failed reload leaves an empty table and zero
    // rewards, not values from an earlier load.
    questLevelXPLoadAttempted = true;
    questLevelXPCount = 0;
    bool locked;  // only ever read here
    FILE* f = OpenForLoad(LEVELS_PATH, "QUESTS", &locked);
    if (!f) {
        TraceLog(LOG_WARNING, "QUESTS: Could not open %s; generated rewards will be 0.", LEVELS_PATH);
        return false;
    }
    // The shell's reader of this file: whole tokens, clamped, never wrapped.
    long long v;
    // Reading ends at a full table or at the first token ReadNumberToken refuses, and whatever
    // follows that token is ignored.
    while (questLevelXPCount < LEVEL_TABLE_SIZE && ReadNumberToken(f, &v))
        questLevelXP[questLevelXPCount++] = ClampI64(v, 0, LEVEL_XP_LIMIT);  // a negative value counts as 0
    fclose(f);
    if (questLevelXPCount < LEVEL_TABLE_SIZE)
        TraceLog(LOG_WARNING, "QUESTS: %s contains %d/%d level values.", LEVELS_PATH,
                 questLevelXPCount, LEVEL_TABLE_SIZE);
    return questLevelXPCount > 0;
}

int QuestLevelXPCount(void) { return questLevelXPCount; }

// 60 random bits from four draws of 15 bits, the first draw highest.
static unsigned long long Random60(void)
{
    unsigned long long r = 0;
    // The C standard promises no more than 15 random bits from rand, so the mask gives the same
    // width on every platform. Sixty bits stay positive as a signed 64-bit value and far exceed
    // the ranges drawn from them.
    for (int i = 0; i < 4; i++) r = (r << 15) | (unsigned long long)(rand() & 0x7FFF);
    return r;
}

// Scales the level's value by a random share for xp, and by a factor that falls with the level for
// cp. The outputs are zeroed first, so each early return reports no reward, and either pointer may
// be null.
void CalculateGeneratedRewards(int difficulty, int level, int* cp, int* xp)
{
    int cpOut = 0, xpOut = 0;
    if (cp) *cp = 0;
    if (xp) *xp = 0;
    const QuestRewardRule& rule = questRewardRules[(difficulty >= 0 && difficulty < QUEST_DIFF_COUNT) ? difficulty : 0];
    if (!questLevelXPLoadAttempted) LoadQuestLevelXP();
    if (questLevelXPCount <= 0) return;

    // Levels past the end of a short table use its last value: with 50 values read, level 80 takes
    // index 49.
    int idx = ClampInt(level, 0, questLevelXPCount - 1);
    long long e = questLevelXP[idx];
    if (e <= 0) return;

    long long share = rule.xpShareMin;
    // Both ends can come up, hence the + 1: 100 to 500 gives 401 possible shares.
    if (rule.xpShareMax > rule.xpShareMin)
        share = rule.xpShareMin + (long long)(Random60() % (unsigned long long)(rule.xpShareMax - rule.xpShareMin + 1));
    // e * share / 10000 without the product overflowing
    long long x = (e / XP_SHARE_SCALE) * share + (e % XP_SHARE_SCALE) * share / XP_SHARE_SCALE;
    // For a value of 12345 and a share of 250 the split sum is 1 * 250 + 2345 * 250 / 10000 = 250
    // + 58 = 308. Rows without a cap are still held to the int range by ClampToInt.
    if (rule.xpCap > 0 && x > rule.xpCap) x = rule.xpCap;
    xpOut = ClampToInt(x);

    // Clamped to the full table size and not to the count read, so the falloff follows the real
    // level even when the table is short. The power is 1 at level 0 and 0.1 at level 50.
    int p = ClampInt(level, 0, LEVEL_TABLE_SIZE - 1);
    double baseD = (double)e * pow(0.01, p / 100.0) * 0.5;
    // Adding 0.5 rounds to the nearest whole number, as the value is positive. At level 50 a value
    // of 200000 gives a base of about 10000.
    long long base = (long long)(baseD + 0.5);
    long long range = base * rule.cpFactor;
    // With a base of 10000 and a factor of 10 the range is 100000, so cp is drawn from 0 to 1000.
    // A range below 100 could give nothing but 0 and skips the draw.
    if (range > 99) cpOut = ClampToInt((long long)(Random60() % (unsigned long long)(range / 100 + 1)));

    if (cp) *cp = cpOut;
    if (xp) *xp = xpOut;
}
