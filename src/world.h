// World registry: regions with their pools, factions, NPC titles, quest context.
#pragma once

constexpr int WORLD_NAME_CAP = 48;          // every name: at most 47 characters
constexpr int WORLD_DESC_CAP = 128;         // region description: at most 127
constexpr int WORLD_GIVER_CAP = 96;         // "title npc"
constexpr int WORLD_REGION_MAX = 32;
constexpr int WORLD_POOL_COUNT = 7;
constexpr int WORLD_POOL_MAX = 24;          // entries per region pool
constexpr int WORLD_FACTION_MAX = 192;
constexpr int WORLD_TITLE_MAX = 2048;       // per title pool
constexpr int WORLD_TITLE_POOLS = 10;       // "All Titles" and the nine themed pools

// Region pool indices, in file order.
enum WorldPoolKind {
    POOL_MOBS, POOL_ITEMS, POOL_BOSSES, POOL_LOCATIONS, POOL_NPCS, POOL_EVENTS, POOL_FACTIONS
};

// Themed title pools as numbered by WorldTitlePool*; 0 is "All Titles".
enum WorldTitlePoolKind {
    TITLES_ALL, TITLES_MILITARY, TITLES_MAGIC, TITLES_RELIGION, TITLES_TRADER, TITLES_CIVILIAN,
    TITLES_NOBILITY, TITLES_CRIMINAL, TITLES_NATURE, TITLES_TRAVELERS
};

// A rolled quest context; the caller owns it.
struct WorldContext {
    int regionIndex;                        // -1: no region
    char region[WORLD_NAME_CAP];
    char location[WORLD_NAME_CAP];
    char npc[WORLD_NAME_CAP];               // personal name of the giver
    char giver[WORLD_GIVER_CAP];            // as shown: "title npc", or the npc alone
    char faction[WORLD_NAME_CAP];
    char event[WORLD_NAME_CAP];
};

void WorldInit(void);                       // loads (and seeds missing) quests/ files

// Regions
int WorldRegionCount(void);
const char* WorldRegionName(int i);          // "?" out of range
const char* WorldRegionDesc(int i);          // "" out of range
// Names are trimmed and cut to 47 characters alike in the three.
int WorldFindRegion(const char* name);       // case-insensitive; -1 when unknown
int WorldAddRegion(const char* name);        // new or existing index; -1 refused
// True: the name is in the pool; *stored (when given) is the pool's own text.
bool WorldAddLocation(int region, const char* name, const char** stored = nullptr);

// Region pools (pool: WorldPoolKind)
int WorldPoolCount(int region, int pool);
const char* WorldPoolItem(int region, int pool, int i);   // nullptr out of range
const char* WorldPoolPick(int region, int pool);          // nullptr when bad or empty

// Factions
int WorldFactionCount(void);
const char* WorldFactionName(int i);         // "?" out of range
int WorldAddFaction(const char* name);       // index after adding; -1 refused

// Titles
int WorldTitleCount(void);                   // the "All Titles" pool
const char* WorldTitleName(int i);           // "" out of range
int WorldTitlePoolCount(void);               // always WORLD_TITLE_POOLS
const char* WorldTitlePoolName(int p);       // "?" out of range
int WorldTitlePoolEntryCount(int p);
const char* WorldTitlePoolEntry(int p, int i);   // "" out of range
const char* WorldRandomTitle(void);          // "" when "All Titles" is empty
const char* WorldRandomTitleFor(const char* faction, const char* objectiveText);  // never null

// Context
void WorldRollContext(WorldContext* ctx, int region);   // region out of range: random
void WorldRefreshGiver(WorldContext* ctx, const char* objectiveText);  // text may be null

// Text tests folding ASCII A-Z only
bool WorldEqualsCI(const char* a, const char* b);
bool ContainsCI(const char* haystack, const char* needle);   // false: null haystack, empty needle
