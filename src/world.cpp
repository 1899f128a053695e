// World registry: loads and seeds the world files, answers lookups, grows
// regions, locations and factions, picks titles and rolls quest contexts.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "raylib.h"
#include "common.h"
#include "world.h"

// The regions reader must take back every line the writer emits: the longest is
// a full location pool (key, 24 names of 47 characters and 23 commas).
constexpr int REGION_LINE_CAP = 16 + WORLD_POOL_MAX * WORLD_NAME_CAP + 16;
// Counting WORLD_NAME_CAP per entry covers 47 characters and a comma; sizeof already counts a NUL,
// and the last 1 leaves room for the line end.
static_assert(REGION_LINE_CAP >= (int)sizeof "locations=" + WORLD_POOL_MAX * WORLD_NAME_CAP + 1,
              "a full pool line must fit the regions reader");
// One fewer than the public pool numbers, because TITLES_ALL is served from npcTitles and has no
// row in npcTitlePools.
constexpr int THEMED_POOLS = WORLD_TITLE_POOLS - 1;
constexpr int CONTEXT_FACTION_PERCENT = 60;
constexpr int CONTEXT_EVENT_PERCENT = 30;

static const char* const FACTIONS_PATH = "quests/factions.txt";
static const char* const TITLES_PATH = "quests/npc_titles.txt";
static const char* const REGIONS_PATH = "quests/regions.txt";
static const char* const REGIONS_KEEP_TOAST = "Not saved: quests/regions.txt holds more than a rewrite can keep.";

static const char* const poolKeyName[WORLD_POOL_COUNT] = {
    "mobs", "items", "bosses", "locations", "npcs", "events", "factions"};
// Runs parallel to poolKeyName: entry k is the pool that key k fills. The writer and the parser
// both go through this pair, so the order of keys in the file is free to differ from the POOL_
// numbering, but the two arrays must change together.
static const int poolKeyKind[WORLD_POOL_COUNT] = {
    POOL_MOBS, POOL_ITEMS, POOL_BOSSES, POOL_LOCATIONS, POOL_NPCS, POOL_EVENTS, POOL_FACTIONS};

// The default region text and its header, in world_defaults.cpp.
extern const char* const regionsHeader;
extern const char* const defaultRegionsText;

static const char* const def[] = {
    "Kingdom", "Hunters", "Merchants", "Pirates", "Scholars", "Mages", "Assassins"};
static const char* const military[] = {
    "Recruit", "Guard", "Sentinel", "Captain", "Commander", "General", "Marshal", "Knight",
    "Royal Knight", "Champion", "Scout", "Village Guard"};
static const char* const magic[] = {
    "Mage", "Wizard", "Sorcerer", "Archmage", "Enchanter", "Arcanist", "Runekeeper",
    "Spellbinder", "Mystic", "Oracle", "Ancient Guardian", "Spirit Keeper", "Dreamwalker",
    "Moon Sage", "Void Walker", "Dragon Keeper", "Flame Warden", "Storm Caller",
    "Lightbringer", "Shadowbinder"};
static const char* const religion[] = {
    "Priest", "High Priest", "Monk", "Abbess", "Bishop", "Templar", "Cleric", "Seer",
    "Prophet", "Pilgrim"};
static const char* const trader[] = {
    "Merchant", "Trader", "Shopkeeper", "Vendor", "Peddler", "Caravan Master", "Broker",
    "Collector", "Dealer", "Auctioneer"};
static const char* const civilian[] = {
    "Blacksmith", "Armorer", "Weaponsmith", "Bowyer", "Fletcher", "Carpenter", "Mason",
    "Tailor", "Jeweler", "Alchemist", "Brewer", "Cook", "Baker", "Engineer", "Inventor",
    "Runesmith", "Scholar", "Historian", "Researcher", "Professor", "Archivist", "Librarian",
    "Cartographer", "Astronomer", "Farmer", "Miller", "Miner", "Lumberjack", "Stablemaster",
    "Innkeeper", "Shepherd", "Butcher", "Potter", "Weaver", "Elder", "Healer", "Mayor"};
static const char* const nobility[] = {
    "Lord", "Lady", "Baron", "Baroness", "Duke", "Duchess", "Count", "Countess", "Prince",
    "Princess", "King", "Queen"};
static const char* const criminal[] = {
    "Bandit", "Outlaw", "Assassin", "Smuggler", "Thief", "Mercenary", "Pirate",
    "Bounty Hunter", "Fence", "Informant"};
static const char* const nature[] = {
    "Hunter", "Ranger", "Druid", "Herbalist", "Tracker", "Trapper", "Beastmaster", "Fisherman",
    "Forester", "Gardener"};
static const char* const travelers[] = {
    "Traveler", "Wanderer", "Pilgrim", "Nomad", "Explorer", "Adventurer", "Messenger",
    "Courier", "Guide", "Storyteller"};

template <typename T, int N>
constexpr int CountOf(const T (&)[N]) { return N; }
// Same order as the rows of npcTitlePools, which pick their count by position; a new theme must be
// inserted at the same place in both.
static const int counts[THEMED_POOLS] = {
    CountOf(military), CountOf(magic), CountOf(religion), CountOf(trader),
    CountOf(civilian), CountOf(nobility), CountOf(criminal), CountOf(nature),
    CountOf(travelers)};

// Pools are indexed by POOL_ kind, and only the first counts[pool] entries of a pool are
// meaningful. All zero bytes make a valid empty region, which is what the parser and
// WorldAddRegion start from.
struct Region {
    char name[WORLD_NAME_CAP];
    char desc[WORLD_DESC_CAP];
    char pools[WORLD_POOL_COUNT][WORLD_POOL_MAX][WORLD_NAME_CAP];
    int counts[WORLD_POOL_COUNT];
};

// The defaults point at the static tables above and serve to seed the file; entries and count hold
// what WorldInit loaded, and lookups read those.
struct TitlePool {
    const char* path;
    const char* label;
    const char* const* defaults;
    int defaultCount;
    char entries[WORLD_TITLE_MAX][WORLD_NAME_CAP];
    int count;
};

// An index into this table is the region's handle for callers. Additions append at the end, so
// earlier handles keep their meaning until the regions are loaded again.
static Region regions[WORLD_REGION_MAX];
static int regionCount;
// The regions file exists but could not be read: it must not be replaced.
static bool regionsLocked;
// The regions file holds what the writer would drop (regions beyond 32, pool
// entries beyond 24, cut names, comments, unknown lines): it is not rewritten.
static bool regionsLossy;
// Set while loading the factions file; WorldAddFaction then refuses additions, so the file is not
// touched.
static bool factionsLocked;

static char factions[WORLD_FACTION_MAX][WORLD_NAME_CAP];
static int factionCount;

// A separate list with its own file, not the union of the themed pools. It also serves as the
// fallback when no theme matches or the matching pool is empty.
static char npcTitles[WORLD_TITLE_MAX][WORLD_NAME_CAP];
static int npcTitleCount;

// Public pool number p lives in row p - 1, so the row order must follow the TITLES_ constants that
// the keyword groups return.
static TitlePool npcTitlePools[THEMED_POOLS] = {
    {"quests/npc_military.txt", "Military", military, counts[0], {}, 0},
    {"quests/npc_magic.txt", "Magic", magic, counts[1], {}, 0},
    {"quests/npc_religion.txt", "Religion", religion, counts[2], {}, 0},
    {"quests/npc_trader.txt", "Trader", trader, counts[3], {}, 0},
    {"quests/npc_civilian.txt", "Civilian", civilian, counts[4], {}, 0},
    {"quests/npc_nobility.txt", "Nobility", nobility, counts[5], {}, 0},
    {"quests/npc_criminal.txt", "Criminal", criminal, counts[6], {}, 0},
    {"quests/npc_nature.txt", "Nature", nature, counts[7], {}, 0},
    {"quests/npc_travelers.txt", "Travelers", travelers, counts[8], {}, 0},
};

// Re-read of the factions file lands here first, so a failed read keeps the list.
static char factionScratch[WORLD_FACTION_MAX][WORLD_NAME_CAP];

// ---- Text helpers ----------------------------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A null counts as empty text, so null equals both null and "".
bool WorldEqualsCI(const char* a, const char* b) { return TextEqualsCI(a ? a : "", b ? b : ""); }

// An empty needle matches nothing here, unlike strstr, where it would match every text.
bool ContainsCI(const char* haystack, const char* needle)
{
    return haystack && needle && *needle && TextContainsCI(haystack, needle);
}

// A name typed by the user: leading blanks skipped, cut to 47 characters,
// trailing blanks and line ends trimmed. Control characters would break the
// line-based files, so such a name is refused (empty result).
static void CleanName(char out[WORLD_NAME_CAP], const char* in)
{
    out[0] = '\0';
    if (!in) return;
    while (IsBlank(*in)) in++;
    // Cutting comes before the trimming below, so a cut that lands just after a space leaves no
    // trailing blank.
    safe_strncpy(out, in, WORLD_NAME_CAP);
    size_t n = strlen(out);
    while (n > 0 && (IsBlank(out[n - 1]) || out[n - 1] == '\r' || out[n - 1] == '\n')) out[--n] = '\0';
    for (size_t i = 0; i < n; i++) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 accents, would be
        // negative and the name would be refused.
        if ((unsigned char)out[i] < 0x20) {
            out[0] = '\0';
            return;
        }
    }
}

// ---- List files ------------------------------------------------------------------

// The number of entries read; -1 when the file is missing or locked.
static int WorldReadList(const char* path, char (*dest)[WORLD_NAME_CAP], int capacity, bool* locked)
{
    // The rows are contiguous, so the table is passed as one flat buffer with WORLD_NAME_CAP as
    // the stride.
    return ReadListEntries(path, "WORLD", dest[0], WORLD_NAME_CAP, capacity, locked);
}

// Normalised, read and, when it holds no entries, seeded (defaults given).
static int WorldLoadList(const char* path, const char* title, const char* const* defaults, int n, bool sortSeeded,
                         char (*dest)[WORLD_NAME_CAP], int capacity, bool* locked)
{
    ListFileRule rule = {path, "WORLD", title, defaults, n, sortSeeded};
    return LoadListFile(&rule, dest[0], WORLD_NAME_CAP, capacity, locked);
}

// ---- Regions file ----------------------------------------------------------------

// Fills a pool from its comma list; false when something is dropped (entries
// beyond 24, or cut to 47 characters).
static bool ParsePoolList(Region* r, int pool, const char* p)
{
    // Starting from zero makes a repeated key replace the earlier list instead of extending it;
    // ParseRegions flags that case as lossy.
    r->counts[pool] = 0;
    bool kept = true;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == ',') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ',') p++;
        // From "Wolf , , Bear" the first piece is "Wolf " with length 5, trimmed to 4; the blank
        // piece is skipped with the commas, and "Bear" becomes the second entry.
        size_t len = (size_t)(p - start);
        while (len > 0 && IsBlank(start[len - 1])) len--;
        if (len == 0) continue;
        // Checked after a piece has been found, so stray commas or blanks behind the last entry
        // that fits do not count as a loss.
        if (r->counts[pool] >= WORLD_POOL_MAX) return false;
        if (len > WORLD_NAME_CAP - 1) {
            len = WORLD_NAME_CAP - 1;
            kept = false;
        }
        char* dst = r->pools[pool][r->counts[pool]++];
        memcpy(dst, start, len);
        dst[len] = '\0';
    }
    return kept;
}

// True when a comment line is the next line of the header the writer emits.
static bool NextHeaderLine(const char** hdr, const char* line)
{
    // Once the whole header has been matched, any further comment is one the writer would not
    // emit.
    if (!*hdr || !**hdr) return false;
    const char* nl = strchr(*hdr, '\n');
    size_t len = nl ? (size_t)(nl - *hdr) : strlen(*hdr);
    // The position moves on only after an exact match, so a changed header line also makes the
    // header lines after it fail to match.
    if (strlen(line) != len || strncmp(line, *hdr, len) != 0) return false;
    *hdr += len + (nl ? 1 : 0);
    return true;
}

// Reads the blocks; sets regionsLossy when the writer could not give back
// everything the file holds.
static void ParseRegions(FILE* f)
{
    // Static keeps this large buffer off the stack; it also means the parser must not run twice at
    // the same time.
    static char line[REGION_LINE_CAP];
    Region* cur = nullptr;
    unsigned seenKeys = 0;            // desc and the pools given in the current block
    const char* hdr = regionsHeader;  // the header lines not yet matched
    bool content = false;             // a line past the header
    bool cut = false;
    while (ReadLineCapped(f, line, sizeof line, &cut)) {
        if (cut) regionsLossy = true;
        const char* p = line;
        while (IsBlank(*p)) p++;
        if (*p == '\0') continue;
        if (*p == '#') {
            // The raw line is compared, not the text after its indentation, and a header line
            // found after content does not count either. Both would change or vanish in a rewrite.
            if (content || !NextHeaderLine(&hdr, line)) regionsLossy = true;
            continue;
        }
        content = true;
        if (strncmp(p, "REGION=", 7) == 0) {
            cur = nullptr;  // a 33rd block is dropped with everything in it
            seenKeys = 0;
            if (regionCount >= WORLD_REGION_MAX) {
                regionsLossy = true;
                continue;
            }
            cur = &regions[regionCount++];
            memset(cur, 0, sizeof *cur);
            // A name of 47 characters still fits with its terminator; at 48 the copy would shorten
            // it, and a rewrite would then store the short form.
            if (strlen(p + 7) >= sizeof cur->name) regionsLossy = true;
            safe_strncpy(cur->name, p + 7, sizeof cur->name);
            continue;
        }
        // Closing the block here means that a key line before the next REGION= is flagged as lossy
        // rather than added to the finished region.
        if (strcmp(p, "---") == 0) {
            cur = nullptr;
            continue;
        }
        if (!cur) {
            regionsLossy = true;  // outside a block, or inside a dropped one
            continue;
        }
        // The key doubles as a bit number in seenKeys, so desc uses bit 0 and the pools use bits 1
        // to WORLD_POOL_COUNT.
        int key = -1;  // 0 desc, 1 + k pool key k
        if (strncmp(p, "desc=", 5) == 0) key = 0;
        for (int k = 0; k < WORLD_POOL_COUNT && key < 0; k++) {
            size_t klen = strlen(poolKeyName[k]);
            // Requiring '=' right after the key keeps a longer word such as "itemset=" from being
            // taken for "items".
            if (strncmp(p, poolKeyName[k], klen) == 0 && p[klen] == '=') key = 1 + k;
        }
        // A second desc= line finds bit 0 already set: its text still wins in memory, but the
        // first line would be gone after a rewrite, so the file is flagged.
        if (key < 0 || (seenKeys & (1u << key))) regionsLossy = true;  // unknown, or replaces a line
        if (key < 0) continue;
        seenKeys |= 1u << key;
        if (key == 0) {
            if (strlen(p + 5) >= sizeof cur->desc) regionsLossy = true;
            safe_strncpy(cur->desc, p + 5, sizeof cur->desc);
        } else if (!ParsePoolList(cur, poolKeyKind[key - 1], p + strlen(poolKeyName[key - 1]) + 1)) {
            regionsLossy = true;
        }
    }
}

static void WorldLoadRegions(void)
{
    regionCount = 0;
    regionsLossy = false;
    FILE* f = OpenForLoad(REGIONS_PATH, "WORLD", &regionsLocked);
    // A missing file is seeded and then opened again, so the defaults pass through the same parser
    // as a user's file. A locked file skips this, because writing would replace content that could
    // not be read.
    if (!f && !regionsLocked && WriteWholeFile(REGIONS_PATH, defaultRegionsText, strlen(defaultRegionsText)))
        f = OpenForLoad(REGIONS_PATH, "WORLD", &regionsLocked);
    if (!f) return;
    ParseRegions(f);
    // The reading loop may stop on a read error as well as at the end of the file; ferror tells
    // the two apart.
    if (ferror(f)) {
        // Only part of it was read: keep what was read, never write over the rest.
        regionsLocked = true;
        TraceLog(LOG_WARNING, "WORLD: Could not read %s. It is left as it is.", REGIONS_PATH);
    }
    fclose(f);
}

// Whether an addition may rewrite the regions file; says why not.
static bool RegionsWritable(void)
{
    // Locked is tested first and only logged, while a lossy file also raises a toast, so callers
    // should ask this only when they really mean to write.
    if (regionsLocked) {
        TraceLog(LOG_WARNING, "WORLD: %s could not be read at start; not replaced.", REGIONS_PATH);
        return false;
    }
    if (regionsLossy) {
        TraceLog(LOG_WARNING, "WORLD: %s holds lines a rewrite would lose; not replaced.", REGIONS_PATH);
        ShowNotif(REGIONS_KEEP_TOAST);
        return false;
    }
    return true;
}

// Rewrites the whole file from memory, which is why every addition must pass RegionsWritable
// first. On failure it logs and returns false, and the caller takes its change in memory back.
static bool WorldSaveRegions(void)
{
    FileWriter w;
    if (FileWriterOpen(&w, REGIONS_PATH)) {
        FileWriterPrintf(&w, "%s", regionsHeader);
        for (int i = 0; i < regionCount; i++) {
            const Region* r = &regions[i];
            FileWriterPrintf(&w, "REGION=%s\n", r->name);
            // Empty descriptions and pools are left out; a reload gives them back as empty because
            // each block starts zeroed.
            if (r->desc[0]) FileWriterPrintf(&w, "desc=%s\n", r->desc);
            for (int k = 0; k < WORLD_POOL_COUNT; k++) {
                int pool = poolKeyKind[k];
                if (r->counts[pool] <= 0) continue;
                FileWriterPrintf(&w, "%s=", poolKeyName[k]);
                // The comma goes before each entry except the first, giving "Wolf,Bear" with no
                // trailing separator.
                for (int e = 0; e < r->counts[pool]; e++)
                    FileWriterPrintf(&w, e ? ",%s" : "%s", r->pools[pool][e]);
                FileWriterPrintf(&w, "\n");
            }
            FileWriterPrintf(&w, "---\n");
        }
        // A failed open and a failed commit both fall through to the same log line and result.
        if (FileWriterCommit(&w)) return true;
    }
    LogSaveFailure("WORLD", REGIONS_PATH);
    return false;
}

// ---- Start-up --------------------------------------------------------------------

void WorldInit(void)
{
    // Factions are kept in the default order when seeded: normalised next start.
    factionCount = WorldLoadList(FACTIONS_PATH, "Factions", def, CountOf(def), false, factions, WORLD_FACTION_MAX,
                                 &factionsLocked);

    bool titlesLocked;  // never seeded, never written
    npcTitleCount = WorldLoadList(TITLES_PATH, nullptr, nullptr, 0, false, npcTitles, WORLD_TITLE_MAX, &titlesLocked);

    for (TitlePool& pool : npcTitlePools) {
        char title[WORLD_NAME_CAP + 16];
        snprintf(title, sizeof title, "NPC Titles - %s", pool.label);
        bool locked;
        pool.count = WorldLoadList(pool.path, title, pool.defaults, pool.defaultCount, true, pool.entries,
                                   WORLD_TITLE_MAX, &locked);
    }

    WorldLoadRegions();
}

// ---- Regions ---------------------------------------------------------------------

static bool ValidRegion(int i) { return i >= 0 && i < regionCount; }
static bool ValidPool(int p) { return p >= 0 && p < WORLD_POOL_COUNT; }

int WorldRegionCount(void) { return regionCount; }
// The text returned for a valid index points into the region table, so it is not a copy and must
// not be freed.
const char* WorldRegionName(int i) { return ValidRegion(i) ? regions[i].name : "?"; }
const char* WorldRegionDesc(int i) { return ValidRegion(i) ? regions[i].desc : ""; }

// Names are looked up, added and stored alike: trimmed and cut (CleanName).
int WorldFindRegion(const char* name)
{
    char clean[WORLD_NAME_CAP];
    CleanName(clean, name);
    // A name that cleans to nothing is never looked up, so it cannot match a region loaded with an
    // empty name.
    if (!clean[0]) return -1;
    for (int i = 0; i < regionCount; i++)
        if (WorldEqualsCI(regions[i].name, clean)) return i;
    return -1;
}

int WorldAddRegion(const char* name)
{
    char clean[WORLD_NAME_CAP];
    CleanName(clean, name);
    if (!clean[0]) return -1;
    // The lookup comes before the write checks, so an existing region is returned even when the
    // file is locked or the table is full, and a different case does not create a second one.
    int found = WorldFindRegion(clean);
    if (found >= 0) return found;
    if (!RegionsWritable() || regionCount >= WORLD_REGION_MAX) return -1;
    Region* r = &regions[regionCount++];
    // The slot may still hold a region whose save failed earlier, so its old pools have to be
    // cleared.
    memset(r, 0, sizeof *r);
    safe_strncpy(r->name, clean, sizeof r->name);
    if (!WorldSaveRegions()) {
        regionCount--;  // only what reached the file counts as added
        return -1;
    }
    return regionCount - 1;
}

// On success stored receives the table's own spelling: adding "old mill" where "Old Mill" exists
// returns true with "Old Mill". Callers that do not need it may pass null.
bool WorldAddLocation(int region, const char* name, const char** stored)
{
    if (stored) *stored = nullptr;
    if (!ValidRegion(region)) return false;
    char clean[WORLD_NAME_CAP];
    CleanName(clean, name);
    if (!clean[0]) return false;
    // A comma would split the name into two entries when the file is read back.
    if (strchr(clean, ',')) return false;
    Region* r = &regions[region];
    // A pointer into the region, so the increment below and its undo after a failed save act on
    // the real count.
    int* count = &r->counts[POOL_LOCATIONS];
    for (int i = 0; i < *count; i++) {
        if (WorldEqualsCI(r->pools[POOL_LOCATIONS][i], clean)) {
            if (stored) *stored = r->pools[POOL_LOCATIONS][i];
            return true;
        }
    }
    // Duplicates have already returned above, so a file that must not be rewritten blocks new
    // names but not known ones.
    if (!RegionsWritable() || *count >= WORLD_POOL_MAX) return false;
    char* slot = r->pools[POOL_LOCATIONS][(*count)++];
    safe_strncpy(slot, clean, WORLD_NAME_CAP);
    if (!WorldSaveRegions()) {
        (*count)--;
        return false;
    }
    // Published after the save, so a caller never receives a name that was rolled back.
    if (stored) *stored = slot;
    return true;
}

// ---- Region pools ----------------------------------------------------------------

int WorldPoolCount(int region, int pool)
{
    // Out-of-range arguments count as an empty pool. WorldRollContext relies on this when there
    // are no regions and it passes -1.
    if (!ValidRegion(region) || !ValidPool(pool)) return 0;
    return regions[region].counts[pool];
}

const char* WorldPoolItem(int region, int pool, int i)
{
    // The count is zero for a bad region or pool, so this one test also guards the indexing below.
    if (i < 0 || i >= WorldPoolCount(region, pool)) return nullptr;
    return regions[region].pools[pool][i];
}

const char* WorldPoolPick(int region, int pool)
{
    int n = WorldPoolCount(region, pool);
    // Returning here keeps rand() % n from dividing by zero; callers get null and must handle it.
    if (n <= 0) return nullptr;
    return regions[region].pools[pool][rand() % n];
}

// ---- Factions --------------------------------------------------------------------

int WorldFactionCount(void) { return factionCount; }
const char* WorldFactionName(int i) { return (i >= 0 && i < factionCount) ? factions[i] : "?"; }

// Compares without cleaning the name, so WorldAddFaction passes one that is already trimmed and
// cut.
static int FindFaction(const char* name)
{
    for (int i = 0; i < factionCount; i++)
        if (WorldEqualsCI(factions[i], name)) return i;
    return -1;
}

int WorldAddFaction(const char* name)
{
    if (factionsLocked) return -1;
    char clean[WORLD_NAME_CAP];
    CleanName(clean, name);
    if (!clean[0] || clean[0] == '#') return -1;
    int found = FindFaction(clean);
    if (found >= 0) return found;
    // Tested before the append, so a full table does not let the file grow with a name that memory
    // cannot hold.
    if (factionCount >= WORLD_FACTION_MAX) return -1;

    if (!AppendListEntry(FACTIONS_PATH, clean)) return -1;
    DedupeSortTextFile(FACTIONS_PATH);
    bool locked;
    int n = WorldReadList(FACTIONS_PATH, factionScratch, WORLD_FACTION_MAX, &locked);
    if (n < 0) {
        // Written but not readable back: keep the list and hold the name in memory.
        safe_strncpy(factions[factionCount++], clean, WORLD_NAME_CAP);
        return factionCount - 1;
    }
    // Copied only after a successful read. Pointers from WorldFactionName obtained earlier stay
    // valid as memory but may now show a different faction.
    memcpy(factions, factionScratch, sizeof factions[0] * (size_t)n);
    factionCount = n;
    // The reread list need not keep the old order, so the new name is searched for instead of
    // being assumed last. Faction indexes saved before an addition should be looked up again.
    return FindFaction(clean);
}

// ---- Titles ----------------------------------------------------------------------

int WorldTitleCount(void) { return npcTitleCount; }
const char* WorldTitleName(int i) { return (i >= 0 && i < npcTitleCount) ? npcTitles[i] : ""; }
int WorldTitlePoolCount(void) { return WORLD_TITLE_POOLS; }

const char* WorldTitlePoolName(int p)
{
    if (p == TITLES_ALL) return "All Titles";
    if (p > 0 && p < WORLD_TITLE_POOLS) return npcTitlePools[p - 1].label;
    return "?";
}

int WorldTitlePoolEntryCount(int p)
{
    if (p == TITLES_ALL) return npcTitleCount;
    if (p > 0 && p < WORLD_TITLE_POOLS) return npcTitlePools[p - 1].count;
    return 0;
}

const char* WorldTitlePoolEntry(int p, int i)
{
    // A bad pool number has a count of zero and leaves here, so p - 1 below is a valid row
    // whenever it is used.
    if (i < 0 || i >= WorldTitlePoolEntryCount(p)) return "";
    return p == TITLES_ALL ? npcTitles[i] : npcTitlePools[p - 1].entries[i];
}

const char* WorldRandomTitle(void)
{
    return npcTitleCount > 0 ? npcTitles[rand() % npcTitleCount] : "";
}

// Unused places in words are null. A group of four has no terminator, so the search visits all
// four places and skips the nulls.
struct KeywordGroup {
    const char* words[4];
    int pool;
};

// Tested in order; the first group with a keyword in the text wins.
static const KeywordGroup factionGroups[] = {
    {{"mage", "arcane", "wizard"}, TITLES_MAGIC},
    {{"merchant", "trade", "caravan"}, TITLES_TRADER},
    {{"hunter", "ranger", "druid"}, TITLES_NATURE},
    {{"pirate", "assassin", "thief", "bandit"}, TITLES_CRIMINAL},
    {{"church"}, TITLES_RELIGION},
    {{"temple", "faith", "priest"}, TITLES_RELIGION},
    {{"noble", "court", "royal"}, TITLES_NOBILITY},
    {{"kingdom", "guard"}, TITLES_MILITARY},
    {{"army"}, TITLES_MILITARY},
    {{"scholar", "research", "artisan"}, TITLES_CIVILIAN},
};

// The order matters here too: "Defend the mine" stops at "defend" and gives a military title,
// never reaching "mine".
static const KeywordGroup objectiveGroups[] = {
    {{"kill", "boss", "defend"}, TITLES_MILITARY},
    {{"deliver"}, TITLES_TRADER},
    {{"visit", "escort"}, TITLES_TRAVELERS},
    {{"farm", "fish", "collect"}, TITLES_NATURE},
    {{"mine"}, TITLES_CIVILIAN},
};

// Keywords match inside words and in any case. "Royal Guard" contains both "royal" and "guard",
// but the nobility group comes before the military one, so it returns TITLES_NOBILITY. Null or
// empty text, or no match, gives -1.
static int MatchGroups(const char* text, const KeywordGroup* groups, int n)
{
    if (!text || !*text) return -1;
    for (int g = 0; g < n; g++)
        for (const char* word : groups[g].words)
            if (word && ContainsCI(text, word)) return groups[g].pool;
    return -1;
}

const char* WorldRandomTitleFor(const char* faction, const char* objectiveText)
{
    // The faction decides first; the objective is consulted only when the faction is empty or
    // matches no group.
    int pool = MatchGroups(faction, factionGroups, CountOf(factionGroups));
    if (pool < 0)
        pool = MatchGroups(objectiveText, objectiveGroups, CountOf(objectiveGroups));
    if (pool > 0) {
        const TitlePool& p = npcTitlePools[pool - 1];
        // An empty themed pool falls through to the general list, which may itself yield an empty
        // string.
        if (p.count > 0) return p.entries[rand() % p.count];
    }
    return WorldRandomTitle();
}

// ---- Context ---------------------------------------------------------------------

void WorldRefreshGiver(WorldContext* ctx, const char* objectiveText)
{
    // Needs ctx->npc and ctx->faction filled in beforehand; without an npc the giver is left as it
    // is.
    if (!ctx || !ctx->npc[0]) return;
    // The title is drawn again on each call, so refreshing the same context can change the giver
    // even with the same objective.
    const char* title = WorldRandomTitleFor(ctx->faction, objectiveText);
    // With no title the npc's name stands alone, which avoids a leading space; otherwise "Captain"
    // and "Mira" become "Captain Mira".
    if (!title[0]) safe_strncpy(ctx->giver, ctx->npc, sizeof ctx->giver);
    else snprintf(ctx->giver, sizeof ctx->giver, "%s %s", title, ctx->npc);
}

static void CopyPick(char* dst, const char* src)
{
    // A null pick leaves dst alone, which means empty in a context that was just zeroed. The
    // destination must hold WORLD_NAME_CAP bytes.
    if (src) safe_strncpy(dst, src, WORLD_NAME_CAP);
}

void WorldRollContext(WorldContext* ctx, int region)
{
    if (!ctx) return;
    // Parts that are not rolled below stay empty strings, so leftovers from a previous roll cannot
    // show through.
    memset(ctx, 0, sizeof *ctx);
    // A valid region is kept as asked; any other value means a random one, or -1 when no regions
    // are loaded.
    if (ValidRegion(region)) ctx->regionIndex = region;
    else ctx->regionIndex = regionCount > 0 ? rand() % regionCount : -1;
    int r = ctx->regionIndex;
    if (r >= 0) {
        safe_strncpy(ctx->region, regions[r].name, sizeof ctx->region);
        CopyPick(ctx->location, WorldPoolPick(r, POOL_LOCATIONS));
    }

    // The remainder runs from 0 to 99, so 0 to 59 pass and give the 60 percent. A region's own
    // factions take precedence over the global list, which also serves when there is no region.
    if (rand() % 100 < CONTEXT_FACTION_PERCENT) {
        if (WorldPoolCount(r, POOL_FACTIONS) > 0) CopyPick(ctx->faction, WorldPoolPick(r, POOL_FACTIONS));
        else if (factionCount > 0) safe_strncpy(ctx->faction, factions[rand() % factionCount], sizeof ctx->faction);
    }

    // Comes after the faction roll because the giver's title is chosen from ctx->faction. No
    // objective is known here, so a caller that has one can pass it to WorldRefreshGiver later.
    if (WorldPoolCount(r, POOL_NPCS) > 0) {
        CopyPick(ctx->npc, WorldPoolPick(r, POOL_NPCS));
        WorldRefreshGiver(ctx, nullptr);
    }

    // A region without events gives a null pick and leaves the event empty, so the real share of
    // contexts with an event can be below 30 percent.
    if (rand() % 100 < CONTEXT_EVENT_PERCENT) CopyPick(ctx->event, WorldPoolPick(r, POOL_EVENTS));
}
