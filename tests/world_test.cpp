// World registry: seeding, the regions and list readers, additions, titles and
// quest contexts.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <algorithm>
#include <string>
#include <vector>
#include "test_support.h"
#include "common.h"
#include "world.h"

namespace {

// Drives the world registry end to end through text files in a temporary folder. A test usually
// writes its files under quests/, calls WorldInit to load or seed them, then compares what the
// accessors answer and what the files hold, byte for byte where layout matters. The registry is
// one shared state, so a second WorldInit stands for a restart and shows whether an addition
// reached the disk. Files must be in place before that call, and an index or pointer taken earlier
// describes the earlier load. The tables of default titles and regions give the expected seed
// data, and their order is part of what is checked.
const char* const kRegionsHeader =
    "# Morvanth World Regions\n"
    "# Structured file: one REGION= block per region, '---' ends a block.\n"
    "# Every pool is a comma-separated list and may be left empty - the quest\n"
    "# generator then falls back to the global pool files (mobs.txt etc.).\n"
    "# Keys: desc, mobs, items, bosses, locations, npcs, events, factions\n"
    "#\n";

// Follows the title line of a seeded list, so a full expected file is the title line, this note,
// then the entries, one per line.
const char* const kListNote = "# One entry per line. Lines starting with # are ignored.\n#\n";

// Expected seed of one title pool. The pools are numbered from 1 here because pool 0 is "All
// Titles", which has no entry in the table.
struct TitlePoolCase {
    const char* file;
    const char* label;
    // Written in no particular order; tests run it through SortedCI before comparing, since a
    // seeded pool is held and saved sorted.
    std::vector<std::string> defaults;
};

// The position matters: entry p is compared with pool p + 1, so Military at 0 is pool 1. Other
// tests rely on the sizes too: Magic must have 20 titles, and Military 12, which makes index 12
// its first invalid one.
const TitlePoolCase kTitlePools[] = {
    {"quests/npc_military.txt", "Military",
     {"Recruit", "Guard", "Sentinel", "Captain", "Commander", "General", "Marshal", "Knight",
      "Royal Knight", "Champion", "Scout", "Village Guard"}},
    {"quests/npc_magic.txt", "Magic",
     {"Mage", "Wizard", "Sorcerer", "Archmage", "Enchanter", "Arcanist", "Runekeeper", "Spellbinder",
      "Mystic", "Oracle", "Ancient Guardian", "Spirit Keeper", "Dreamwalker", "Moon Sage", "Void Walker",
      "Dragon Keeper", "Flame Warden", "Storm Caller", "Lightbringer", "Shadowbinder"}},
    {"quests/npc_religion.txt", "Religion",
     {"Priest", "High Priest", "Monk", "Abbess", "Bishop", "Templar", "Cleric", "Seer", "Prophet", "Pilgrim"}},
    {"quests/npc_trader.txt", "Trader",
     {"Merchant", "Trader", "Shopkeeper", "Vendor", "Peddler", "Caravan Master", "Broker", "Collector",
      "Dealer", "Auctioneer"}},
    {"quests/npc_civilian.txt", "Civilian",
     {"Blacksmith", "Armorer", "Weaponsmith", "Bowyer", "Fletcher", "Carpenter", "Mason", "Tailor",
      "Jeweler", "Alchemist", "Brewer", "Cook", "Baker", "Engineer", "Inventor", "Runesmith", "Scholar",
      "Historian", "Researcher", "Professor", "Archivist", "Librarian", "Cartographer", "Astronomer",
      "Farmer", "Miller", "Miner", "Lumberjack", "Stablemaster", "Innkeeper", "Shepherd", "Butcher",
      "Potter", "Weaver", "Elder", "Healer", "Mayor"}},
    {"quests/npc_nobility.txt", "Nobility",
     {"Lord", "Lady", "Baron", "Baroness", "Duke", "Duchess", "Count", "Countess", "Prince", "Princess",
      "King", "Queen"}},
    {"quests/npc_criminal.txt", "Criminal",
     {"Bandit", "Outlaw", "Assassin", "Smuggler", "Thief", "Mercenary", "Pirate", "Bounty Hunter", "Fence",
      "Informant"}},
    {"quests/npc_nature.txt", "Nature",
     {"Hunter", "Ranger", "Druid", "Herbalist", "Tracker", "Trapper", "Beastmaster", "Fisherman",
      "Forester", "Gardener"}},
    {"quests/npc_travelers.txt", "Travelers",
     {"Traveler", "Wanderer", "Pilgrim", "Nomad", "Explorer", "Adventurer", "Messenger", "Courier",
      "Guide", "Storyteller"}},
};

// Expected shape of a seeded region. The boss and factions are compared by text, the remaining
// pools by size, and region 0 is spelled out further in the test itself.
struct DefaultRegion {
    const char* name;
    const char* boss;
    std::vector<std::string> factions;
    // Exact entry counts, not minimums; a default added to the seed must be counted here as well.
    int mobs, items, locations, npcs, events;
};

// The position is the region index that other tests use as a bare number: 0 is Emberfall Plains, 2
// is Stormcoast and 4 is Crownvale Marches. A new region has index 9 because these nine take 0 to
// 8.
const DefaultRegion kDefaultRegions[] = {
    {"Emberfall Plains", "Stone Titan", {"Kingdom", "Merchants", "Hunters"}, 3, 3, 20, 3, 3},
    {"Gloomvein Depths", "Lich King", {"Scholars", "Mages"}, 3, 3, 20, 3, 3},
    {"Stormcoast", "Kraken", {"Pirates", "Merchants"}, 3, 3, 20, 3, 3},
    {"Ashenwood", "Ancient Dragon", {"Hunters", "Assassins", "Mages"}, 3, 3, 20, 3, 3},
    {"Crownvale Marches", "The Gilded Wyrm", {"Kingdom", "Merchants", "Hunters"}, 5, 5, 20, 5, 4},
    {"Sunscar Expanse", "The Brass Sphinx", {"Merchants", "Scholars", "Assassins", "Mages"}, 5, 5, 20, 5, 4},
    {"Frostmere Crown", "Hrungnir the Pale", {"Hunters", "Kingdom", "Scholars", "Mages"}, 5, 5, 20, 5, 4},
    {"Verdantveil Basin", "Mother Veyra", {"Hunters", "Scholars", "Mages", "Assassins"}, 5, 5, 20, 5, 4},
    {"Starfall Archipelago", "Orathis the Deep Star", {"Pirates", "Merchants", "Scholars", "Mages"}, 5, 5, 20, 5, 4},
};

// Copies a pool into strings, so that a test can compare it whole, order included, and keep it
// across a later WorldInit. An invalid region or pool has count 0 and therefore gives an empty
// vector.
std::vector<std::string> Pool(int region, int pool)
{
    std::vector<std::string> out;
    for (int i = 0; i < WorldPoolCount(region, pool); i++) out.push_back(WorldPoolItem(region, pool, i));
    return out;
}

// Takes the registry's own pool number, so callers that walk kTitlePools pass p + 1.
std::vector<std::string> TitlePool(int p)
{
    std::vector<std::string> out;
    for (int i = 0; i < WorldTitlePoolEntryCount(p); i++) out.push_back(WorldTitlePoolEntry(p, i));
    return out;
}

// Keeps the registry's order, which lets tests tell the seeded order from the sorted one.
std::vector<std::string> Factions()
{
    std::vector<std::string> out;
    for (int i = 0; i < WorldFactionCount(); i++) out.push_back(WorldFactionName(i));
    return out;
}

// Puts the separator between entries and none after the last: {"A", "B"} with "," gives "A,B".
// Callers that build a list file add the final line end themselves.
std::string Join(const std::vector<std::string>& v, const char* sep)
{
    std::string s;
    for (size_t i = 0; i < v.size(); i++) s += (i ? sep : "") + v[i];
    return s;
}

// Answers 0 when the file cannot be examined. Equal values before and after a call mean the file
// was not replaced, which comparing the text could not show if the same bytes were written again.
ino_t Inode(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

// Compares exactly, case included, so a name that comes back in another spelling counts as absent.
bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// WorldInit is left to each test, because the files it should find have to be written first.
class WorldTest : public TempDirTest {
protected:
    // A regions file of the given blocks, so each test sees only what it wrote.
    void WriteRegions(const std::string& blocks) { WriteFile("quests/regions.txt", kRegionsHeader + blocks); }
};

}  // namespace

// ---- First and second start ----

TEST_F(WorldTest, FirstStartSeedsEveryFileExactly)
{
    WorldInit();

    EXPECT_EQ(ReadFile("quests/factions.txt"),
              std::string("# Morvanth Factions\n") + kListNote +
                  "Kingdom\nHunters\nMerchants\nPirates\nScholars\nMages\nAssassins\n");
    // Held in the order read: the seeded file is not yet normalised.
    EXPECT_EQ(Join(Factions(), ","), "Kingdom,Hunters,Merchants,Pirates,Scholars,Mages,Assassins");

    // "All Titles" has nothing to seed, so no file is created for it and its count stays 0.
    EXPECT_FALSE(Exists("quests/npc_titles.txt"));
    EXPECT_EQ(WorldTitleCount(), 0);

    // Nine seeded pools, shifted by one against the registry: table entry 0 is checked as pool 1.
    for (int p = 0; p < 9; p++) {
        const TitlePoolCase& c = kTitlePools[p];
        SCOPED_TRACE(c.label);
        // A seeded pool is normalised at once, so it is held sorted.
        std::vector<std::string> sorted = SortedCI(c.defaults);
        // The file must already be sorted after this first start, unlike the factions file above,
        // which still has its seeding order.
        EXPECT_EQ(ReadFile(c.file), std::string("# Morvanth NPC Titles - ") + c.label + "\n" + kListNote +
                                        Join(sorted, "\n") + "\n");
        EXPECT_STREQ(WorldTitlePoolName(p + 1), c.label);
        EXPECT_EQ(TitlePool(p + 1), sorted);
    }
    // One pool spelled out, so the order does not rest on the comparator alone.
    EXPECT_EQ(TitlePool(TITLES_MILITARY),
              (std::vector<std::string>{"Captain", "Champion", "Commander", "General", "Guard", "Knight", "Marshal",
                                        "Recruit", "Royal Knight", "Scout", "Sentinel", "Village Guard"}));

    std::string regions = ReadFile("quests/regions.txt");
    // Compares just the opening bytes with the header; the regions that follow are checked through
    // the accessors in DefaultRegionsMatchTheirTable.
    EXPECT_EQ(regions.compare(0, strlen(kRegionsHeader), kRegionsHeader), 0);
    ASSERT_EQ(WorldRegionCount(), 9);
}

TEST_F(WorldTest, SecondStartHoldsFactionsSorted)
{
    WorldInit();
    // The first start writes the factions in seeding order and the second reads them back, sorts
    // them and saves the result. Hence Kingdom, first after one start, is third after two.
    WorldInit();
    EXPECT_EQ(ReadFile("quests/factions.txt"),
              std::string("# Morvanth Factions\n") + kListNote +
                  "Assassins\nHunters\nKingdom\nMages\nMerchants\nPirates\nScholars\n");
    EXPECT_EQ(Join(Factions(), ","), "Assassins,Hunters,Kingdom,Mages,Merchants,Pirates,Scholars");
}

TEST_F(WorldTest, DefaultRegionsMatchTheirTable)
{
    WorldInit();
    // Must stop the test on a wrong count, since the loop below reads nine regions by index.
    ASSERT_EQ(WorldRegionCount(), 9);
    for (int i = 0; i < 9; i++) {
        const DefaultRegion& d = kDefaultRegions[i];
        SCOPED_TRACE(d.name);
        EXPECT_STREQ(WorldRegionName(i), d.name);
        // Descriptions are checked loosely here, for more than ten characters; region 0 alone has
        // its exact text compared below.
        EXPECT_GT(strlen(WorldRegionDesc(i)), 10u);
        EXPECT_EQ(Pool(i, POOL_BOSSES), std::vector<std::string>{d.boss});
        EXPECT_EQ(Pool(i, POOL_FACTIONS), d.factions);
        EXPECT_EQ(WorldPoolCount(i, POOL_MOBS), d.mobs);
        EXPECT_EQ(WorldPoolCount(i, POOL_ITEMS), d.items);
        EXPECT_EQ(WorldPoolCount(i, POOL_LOCATIONS), d.locations);
        EXPECT_EQ(WorldPoolCount(i, POOL_NPCS), d.npcs);
        EXPECT_EQ(WorldPoolCount(i, POOL_EVENTS), d.events);
        // Looks for blank or repeated names in the seed data. Each entry is counted in its own
        // pool and must be found once, so a double would be reported with its name.
        for (int pool = 0; pool < WORLD_POOL_COUNT; pool++) {
            std::vector<std::string> entries = Pool(i, pool);
            for (const std::string& e : entries) {
                EXPECT_FALSE(e.empty());
                EXPECT_EQ(std::count(entries.begin(), entries.end(), e), 1) << e;
            }
        }
    }
    EXPECT_STREQ(WorldRegionDesc(0), "Rolling farmland, small villages and old windmills");
    EXPECT_EQ(Pool(0, POOL_MOBS), (std::vector<std::string>{"Wolf", "Goblin", "Boar"}));
    EXPECT_EQ(Pool(0, POOL_ITEMS), (std::vector<std::string>{"Wheat", "Herb", "Wool"}));
    EXPECT_EQ(Pool(0, POOL_NPCS), (std::vector<std::string>{"Aldric", "Brynn", "Garron"}));
    EXPECT_EQ(Pool(0, POOL_EVENTS), (std::vector<std::string>{"Goblin Raid", "Harvest Festival", "Wolf Plague"}));
    std::vector<std::string> locs = Pool(0, POOL_LOCATIONS);
    // Takes the first eight of the region's 20 locations, which fixes the order at the start of
    // the pool without listing it whole.
    std::vector<std::string> first(locs.begin(), locs.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"Emberfall Village", "Old Mill", "Golden Fields", "Roadside Inn",
                                               "Brackenwold", "Cindergate", "Halcyon Tithehouse",
                                               "Nine-Bell Granary"}));
    // Named again by the default tree quests.
    EXPECT_TRUE(Contains(locs, "The Red Silo"));
    EXPECT_TRUE(Contains(locs, "Stormpeak Beacon"));
}

// The writer and the seeder produce the same text, so a save of the untouched
// default world changes only what was added.
TEST_F(WorldTest, WriterReproducesTheSeededTextPlusTheAddition)
{
    WorldInit();
    std::string seeded = ReadFile("quests/regions.txt");
    // Forces a save of the complete regions file, so the comparison below covers the blocks of the
    // other eight regions as well.
    ASSERT_TRUE(WorldAddLocation(0, "Copper Kettle"));
    std::string saved = ReadFile("quests/regions.txt");
    std::string expected = seeded;
    // The inner search finds region 0's locations line by its first entry, the outer one finds
    // where that line ends. Inserting there puts the new name after the 20th default, just before
    // the line end.
    size_t at = expected.find("\n", expected.find("locations=Emberfall Village"));
    expected.insert(at, ",Copper Kettle");
    EXPECT_EQ(saved, expected);

    // Reads the saved file again: the 20 defaults hold indexes 0 to 19, so the added name must
    // come back at 20.
    WorldInit();
    EXPECT_EQ(WorldPoolCount(0, POOL_LOCATIONS), 21);
    EXPECT_STREQ(WorldPoolItem(0, POOL_LOCATIONS, 20), "Copper Kettle");
}

// ---- The regions reader ----

TEST_F(WorldTest, PoolLinesAreTrimmedSplitAndBounded)
{
    // Builds M1 to M30, six more than a pool holds; the first 24 must stay and the rest be
    // dropped.
    std::string thirty;
    for (int i = 1; i <= 30; i++) thirty += (i > 1 ? "," : "") + std::string("M") + std::to_string(i);
    // Thirteen characters more than a stored name keeps, so 47 are expected back, with the entry
    // after it unharmed.
    std::string longName(60, 'x');
    // One block with a separate edge case on each line: blanks and empty entries, too many
    // entries, a name too long, a key given twice, a CR line end, an unknown key and a description
    // too long.
    WriteRegions("REGION=Test\n"
                 "mobs= Wolf ,, Goblin ,Boar,\n"
                 "items=" + thirty + "\n"
                 "npcs=" + longName + ",Second\n"
                 "events=Old\n"
                 "events=New One\r\n"
                 "colour=blue\n"
                 "desc=" + std::string(200, 'd') + "\n"
                 "---\n");
    WorldInit();
    ASSERT_EQ(WorldRegionCount(), 1);
    // " Wolf ,, Goblin ,Boar," has five pieces between and after its commas; two are empty and
    // vanish, and the others lose their blanks, which leaves three.
    EXPECT_EQ(Pool(0, POOL_MOBS), (std::vector<std::string>{"Wolf", "Goblin", "Boar"}));
    std::vector<std::string> items = Pool(0, POOL_ITEMS);
    ASSERT_EQ(items.size(), 24u);
    EXPECT_EQ(items.front(), "M1");
    EXPECT_EQ(items.back(), "M24");
    EXPECT_EQ(Pool(0, POOL_NPCS), (std::vector<std::string>{std::string(47, 'x'), "Second"}));
    // A repeated key replaces the earlier line and does not add to it, so "Old" is gone. The CR
    // before the line end is not part of the name either.
    EXPECT_EQ(Pool(0, POOL_EVENTS), std::vector<std::string>{"New One"});
    // Of the 200 characters written, 127 are kept.
    EXPECT_EQ(std::string(WorldRegionDesc(0)), std::string(127, 'd'));
}

TEST_F(WorldTest, BlocksBeyondThirtyTwoAreDroppedWithTheirLines)
{
    std::string blocks = "mobs=Stray\n";  // before any block: ignored
    // None of these 33 blocks has an end mark, so the next REGION= line has to close the one
    // before it. R33 is the first that no longer fits.
    for (int i = 1; i <= 33; i++)
        blocks += "REGION=R" + std::to_string(i) + "\nmobs=Mob" + std::to_string(i) + "\n";  // no '---'
    // Adds a refused block that is closed properly, then a line after its end. Neither "Late" nor
    // "AfterEnd" may land in a region that was kept.
    blocks += "REGION=R34\nmobs=Late\n---\nmobs=AfterEnd\n";
    WriteRegions(blocks);
    WorldInit();
    ASSERT_EQ(WorldRegionCount(), 32);
    EXPECT_STREQ(WorldRegionName(31), "R32");
    // If the lines of a refused block went to the last accepted region, R32 would hold Mob33 or a
    // later name here.
    EXPECT_EQ(Pool(31, POOL_MOBS), std::vector<std::string>{"Mob32"});
    EXPECT_EQ(Pool(0, POOL_MOBS), std::vector<std::string>{"Mob1"});
    EXPECT_EQ(WorldFindRegion("R33"), -1);
}

// A full pool of 47-character names makes the longest line the writer emits;
// it must come back whole after a restart.
TEST_F(WorldTest, LongestWrittenLineReadsBack)
{
    WriteRegions("REGION=Wide\n---\n");
    WorldInit();
    std::vector<std::string> names;
    // One location is added for each free slot, so the loop ends with the pool exactly full.
    for (int i = 0; i < WORLD_POOL_MAX; i++) {
        char name[64];
        // Two digits and 45 letters make 47 characters, the longest name kept. With 24 names, 23
        // commas and "locations=", the line is 24 * 47 + 23 + 10 = 1161 characters. The digits
        // keep the names distinct, as a double would be found and not added.
        snprintf(name, sizeof name, "%02d%s", i, std::string(45, 'a' + i % 26).c_str());
        names.push_back(name);
        ASSERT_TRUE(WorldAddLocation(0, name));
    }
    WorldInit();
    EXPECT_EQ(Pool(0, POOL_LOCATIONS), names);
}

// The rest of a line too long for the reader is dropped, never read as a line of its own.
TEST_F(WorldTest, OverlongLineTailIsNotReadAsALine)
{
    // The 5000 blanks push "REGION=Ghost" far behind the start of its line. Were the tail taken as
    // a new line, there would be two regions, and Wolf would belong to Ghost.
    WriteRegions("REGION=Real\ndesc=" + std::string(5000, ' ') + "REGION=Ghost\nmobs=Wolf\n---\n");
    WorldInit();
    ASSERT_EQ(WorldRegionCount(), 1);
    EXPECT_STREQ(WorldRegionName(0), "Real");
    EXPECT_EQ(Pool(0, POOL_MOBS), std::vector<std::string>{"Wolf"});
}

// Damaged files: random bytes, NULs, fragments of keys and very long lines.
TEST_F(WorldTest, DamagedFilesStayWithinTheirSlots)
{
    const char* pieces[] = {"REGION=", "---", "\n", "desc=", "mobs=", "locations=", ",", " ", "\t", "\r\n",
                            "#", "npcs=,,,", "factions=A,B", "REGION=x\n"};
    // Odd rounds damage the seeded files line by line, so that full regions and pools
    // are read too, not only the fragments of pure junk.
    WorldInit();
    // Taken right after seeding, as the rounds below overwrite the file.
    const std::string sound = ReadFile("quests/regions.txt");
    ASSERT_FALSE(sound.empty());
    std::vector<std::string> soundLines;
    // Cuts the text into lines and gives each its line end back. If the text stopped without one,
    // the end of the text would close the last line, and the step to nl + 1 would end the loop.
    for (size_t at = 0, nl; at < sound.size(); at = nl + 1) {
        nl = sound.find('\n', at);
        if (nl == std::string::npos) nl = sound.size();
        soundLines.push_back(sound.substr(at, nl - at) + "\n");
    }
    // A fixed seed repeats the same sequence of damage with the same C library, so a failing round
    // can be run again.
    srand(12345);
    int regionsSeen = 0, poolEntriesSeen = 0;
    for (int round = 0; round < 40; round++) {
        std::string text;
        if (round % 2) {
            // Makes at least one pass and at most five. Five copies of nine regions are 45 blocks
            // before damage, more than the 32 that are kept, so the limit on regions is reached
            // too.
            for (int copy = 0; copy < 1 + rand() % 5; copy++)
                for (const std::string& line : soundLines) {
                    // Four of the eight values fall to the default, so about half of the lines
                    // stay intact and the text still forms real regions.
                    switch (rand() % 8) {
                    case 0: break;                                                   // dropped
                    // Keeps between nothing and the whole line. Unless all of it is kept, the line
                    // end is lost and the next line runs on from the cut.
                    case 1: text += line.substr(0, rand() % (line.size() + 1)); break;  // cut
                    case 2: text += line + line; break;                              // doubled
                    case 3: text += pieces[rand() % 14]; text += line; break;
                    default: text += line; break;
                    }
                }
        } else {
            // Can be 0, which makes an empty file one of the possible inputs.
            int parts = rand() % 400;
            for (int i = 0; i < parts; i++) {
                switch (rand() % 4) {
                case 0: text += pieces[rand() % 14]; break;
                // Up to 2999 equal letters at once; several in a row make a line far longer than
                // any the writer produces.
                case 1: text += std::string(rand() % 3000, (char)('a' + rand() % 26)); break;
                case 2: text += (char)(rand() % 256); break;
                // The NUL needs the length constructor, because a literal starting with "\0" would
                // be taken as an empty C string.
                default: text += std::string(1, '\0') + "Name" + std::to_string(rand() % 50); break;
                }
            }
        }
        // The same text goes to the block reader and to both kinds of plain list, so region syntax
        // also turns up where names are expected.
        WriteFile("quests/regions.txt", text);
        WriteFile("quests/factions.txt", text);
        WriteFile("quests/npc_magic.txt", text);
        WorldInit();
        // The counts are asserted before they are used as loop bounds, so a count beyond its limit
        // ends the test before anything is read by index.
        ASSERT_LE(WorldRegionCount(), WORLD_REGION_MAX);
        ASSERT_LE(WorldFactionCount(), WORLD_FACTION_MAX);
        for (int r = 0; r < WorldRegionCount(); r++) {
            // Strictly shorter than the capacity, which leaves room for the terminating NUL.
            ASSERT_LT(strlen(WorldRegionName(r)), (size_t)WORLD_NAME_CAP);
            ASSERT_LT(strlen(WorldRegionDesc(r)), (size_t)WORLD_DESC_CAP);
            regionsSeen++;
            for (int p = 0; p < WORLD_POOL_COUNT; p++) {
                ASSERT_LE(WorldPoolCount(r, p), WORLD_POOL_MAX);
                // Sums up entries over the rounds, so the final check can tell whether the damaged
                // text still filled pools.
                poolEntriesSeen += WorldPoolCount(r, p);
                for (int i = 0; i < WorldPoolCount(r, p); i++)
                    ASSERT_LT(strlen(WorldPoolItem(r, p, i)), (size_t)WORLD_NAME_CAP);
            }
        }
        for (int i = 0; i < WorldTitlePoolEntryCount(TITLES_MAGIC); i++)
            ASSERT_LT(strlen(WorldTitlePoolEntry(TITLES_MAGIC, i)), (size_t)WORLD_NAME_CAP);
        WorldContext ctx;
        // Rolls a context from whatever survived, including no region at all, to check that the
        // composed giver fits its field too.
        WorldRollContext(&ctx, -1);
        ASSERT_LT(strlen(ctx.giver), (size_t)WORLD_GIVER_CAP);
    }
    // The damage must have reached full regions and full pools, or the checks say little.
    EXPECT_GE(regionsSeen, 100);
    EXPECT_GE(poolEntriesSeen, 2000);
}

// ---- Adding regions and locations ----

TEST_F(WorldTest, AddRegionFindsOrAppends)
{
    WorldInit();
    // The writer replaces the file by renaming, so a new inode shows a rewrite.
    std::string text = ReadFile("quests/regions.txt");
    ino_t inode = Inode("quests/regions.txt");
    // A region that is already there, in any letter case and with blanks around it, is answered by
    // its index without a save; the unchanged inode shows that.
    EXPECT_EQ(WorldAddRegion("emberfall plains"), 0);
    EXPECT_EQ(WorldAddRegion("  STORMCOAST "), 2);
    EXPECT_EQ(Inode("quests/regions.txt"), inode);

    // The cast gives the list its element type, as a bare nullptr among literals would not
    // compile. A name with a line end is refused because it would become two lines in the file.
    for (const char* bad : {(const char*)nullptr, "", "   ", "Bad\nName"}) EXPECT_EQ(WorldAddRegion(bad), -1);
    EXPECT_EQ(Inode("quests/regions.txt"), inode);
    EXPECT_EQ(ReadFile("quests/regions.txt"), text);

    EXPECT_EQ(WorldAddRegion("  Mistral Reach  "), 9);
    EXPECT_STREQ(WorldRegionName(9), "Mistral Reach");
    EXPECT_STREQ(WorldRegionDesc(9), "");
    for (int p = 0; p < WORLD_POOL_COUNT; p++) EXPECT_EQ(WorldPoolCount(9, p), 0);
    std::string saved = ReadFile("quests/regions.txt");
    // A new region has no description and empty pools, and these are written as no line at all, so
    // its block is just the name and the end mark.
    EXPECT_EQ(saved, text + "REGION=Mistral Reach\n---\n");

    // A restart shows that the region comes from the file; the search ignores case here as well.
    WorldInit();
    EXPECT_EQ(WorldFindRegion("MISTRAL reach"), 9);
}

TEST_F(WorldTest, AddRegionRefusesTheThirtyThird)
{
    std::string blocks;
    // Names run from R0 to R31, so a region's number is also its index.
    for (int i = 0; i < 32; i++) blocks += "REGION=R" + std::to_string(i) + "\n---\n";
    WriteRegions(blocks);
    WorldInit();
    EXPECT_EQ(WorldAddRegion("One Too Many"), -1);
    // The search comes before the limit: an existing name is still answered when there is no room
    // for another.
    EXPECT_EQ(WorldAddRegion("r5"), 5);
    EXPECT_EQ(WorldRegionCount(), 32);
}

TEST_F(WorldTest, AddLocationCases)
{
    std::string full;
    // Builds L0 to L23, exactly the 24 entries a pool can hold.
    for (int i = 0; i < 24; i++) full += (i ? "," : "") + std::string("L") + std::to_string(i);
    WriteRegions("REGION=Full\nlocations=" + full + "\n---\nREGION=Open\nlocations=Old Mill\n---\n");
    WorldInit();
    // Saved so that one comparison after the refusals and the names already present can show that
    // no call in between changed the file.
    std::string before = ReadFile("quests/regions.txt");

    EXPECT_FALSE(WorldAddLocation(0, "New Place"));      // full
    // Succeeds although the pool is full, because the name is found as L7 and needs no slot.
    EXPECT_TRUE(WorldAddLocation(0, "l7"));              // already there
    EXPECT_TRUE(WorldAddLocation(1, "OLD MILL"));
    EXPECT_FALSE(WorldAddLocation(-1, "Somewhere"));
    // Two regions exist, so 2 is the first index past the end, as -1 is the last one before the
    // start.
    EXPECT_FALSE(WorldAddLocation(2, "Somewhere"));
    EXPECT_FALSE(WorldAddLocation(1, nullptr));
    EXPECT_FALSE(WorldAddLocation(1, "  "));
    // A comma would split the name into two entries at the next start.
    EXPECT_FALSE(WorldAddLocation(1, "Harbor, East"));
    EXPECT_EQ(ReadFile("quests/regions.txt"), before);
    EXPECT_EQ(WorldPoolCount(0, POOL_LOCATIONS), 24);
    EXPECT_EQ(WorldPoolCount(1, POOL_LOCATIONS), 1);

    // Stored without the outer blanks; the pool is read after a restart, so the file is what is
    // checked.
    EXPECT_TRUE(WorldAddLocation(1, " East Harbor "));
    WorldInit();
    EXPECT_EQ(Pool(1, POOL_LOCATIONS), (std::vector<std::string>{"Old Mill", "East Harbor"}));
}

// A failed save leaves neither the file nor the registry changed.
TEST_F(WorldTest, FailedSaveRefusesTheAddition)
{
    WriteRegions("REGION=Only\nlocations=Old Mill\n---\n");
    WorldInit();
    std::string before = ReadFile("quests/regions.txt");
    ASSERT_EQ(mkdir("quests/regions.txt.tmp", 0755), 0);  // the writer cannot create its temporary file
    // Emptied first, so the message looked for below can come just from the two refused additions.
    HeadlessClearLog();
    EXPECT_FALSE(WorldAddLocation(0, "New Mill"));
    EXPECT_EQ(WorldAddRegion("Second"), -1);
    // The new name must not stay in memory after the failed save, or the registry would show a
    // place that is gone at the next start.
    EXPECT_EQ(WorldPoolCount(0, POOL_LOCATIONS), 1);
    EXPECT_EQ(WorldRegionCount(), 1);
    EXPECT_EQ(ReadFile("quests/regions.txt"), before);
    EXPECT_TRUE(LogHas("WORLD: Could not save quests/regions.txt."));
}

// ---- Files that exist but cannot be read, and a missing folder ----

TEST_F(WorldTest, UnreadableFilesAreNeverSeededOver)
{
    // A directory in place of the file exists but yields no text, which separates "cannot be read"
    // from "is not there", the case that is seeded.
    for (const char* path : {"quests/regions.txt", "quests/factions.txt", "quests/npc_trader.txt"})
        ASSERT_EQ(mkdir(path, 0755), 0);
    HeadlessClearLog();
    WorldInit();
    EXPECT_EQ(WorldRegionCount(), 0);
    EXPECT_EQ(WorldFactionCount(), 0);
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_TRADER), 0);
    // Trouble with one pool file does not stop the others: Magic is seeded with its 20 defaults.
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_MAGIC), 20);
    EXPECT_TRUE(LogHas("quests/regions.txt"));

    // With its file unreadable, a list takes no additions, since saving would replace something
    // that was not read.
    EXPECT_EQ(WorldAddRegion("New Land"), -1);
    EXPECT_EQ(WorldAddFaction("Rangers"), -1);
    struct stat st;
    for (const char* path : {"quests/regions.txt", "quests/factions.txt", "quests/npc_trader.txt"}) {
        ASSERT_EQ(stat(path, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << path;
    }
    // Without a pool the faction falls back to "All Titles", here empty.
    EXPECT_STREQ(WorldRandomTitleFor("Merchants", nullptr), "");
}

TEST_F(WorldTest, NoQuestsFolderLeavesAnEmptyWorld)
{
    // Taking away the folder makes every load and every seeding attempt in it fail.
    ASSERT_EQ(system("rm -rf quests"), 0);
    WorldInit();
    EXPECT_EQ(WorldRegionCount(), 0);
    EXPECT_EQ(WorldFactionCount(), 0);
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_MILITARY), 0);
    EXPECT_EQ(WorldAddRegion("Anywhere"), -1);
    // Neither the start nor the refused addition may create the folder.
    EXPECT_FALSE(Exists("quests"));
}

// ---- Factions ----

TEST_F(WorldTest, AddFactionTrimsRefusesAndSorts)
{
    WorldInit();
    WorldInit();  // sorted from here on
    // Refused after trimming, because a line starting with # is read as a comment and the faction
    // would vanish at the next start.
    EXPECT_EQ(WorldAddFaction("  #Cult  "), -1);
    EXPECT_EQ(WorldAddFaction("   "), -1);
    EXPECT_EQ(WorldAddFaction(nullptr), -1);
    // Finds the existing entry without adding: sorted, Assassins is 0, Hunters 1 and Kingdom 2.
    EXPECT_EQ(WorldAddFaction("kingdom"), 2);
    EXPECT_EQ(WorldFactionCount(), 7);

    // The index returned is the place after sorting, not the end of the list. Rangers goes between
    // Pirates at 5 and Scholars, so it is 6, and Scholars moves to 7.
    int idx = WorldAddFaction("Rangers ");
    EXPECT_EQ(Join(Factions(), ","), "Assassins,Hunters,Kingdom,Mages,Merchants,Pirates,Rangers,Scholars");
    EXPECT_EQ(idx, 6);
    EXPECT_EQ(ReadFile("quests/factions.txt"),
              std::string("# Morvanth Factions\n") + kListNote +
                  "Assassins\nHunters\nKingdom\nMages\nMerchants\nPirates\nRangers\nScholars\n");
}

// A last line without a line end (a hand-made file, or one edited while the
// program runs) must not swallow the added name.
TEST_F(WorldTest, AddFactionStartsANewLineAfterAnOpenLastLine)
{
    struct Case {
        const char* what;
        const char* atStart;    // the file WorldInit reads
        const char* beforeAdd;  // the file as it is when the faction is added; null: untouched
        // Where "Rangers" stands once the list is sorted, which is also what the addition must
        // return.
        int index;
        // The complete file expected after the addition, comments included.
        const char* after;
    } cases[] = {
        // Seeded under our header, the user's comment kept on a line of its own.
        {"a comment-only file", "# my factions", nullptr, 6,
         "# Morvanth Factions\n# One entry per line. Lines starting with # are ignored.\n#\n# my factions\n"
         "Assassins\nHunters\nKingdom\nMages\nMerchants\nPirates\nRangers\nScholars\n"},
        {"an entry edited in while running", "# h\nKingdom\n", "# h\nKingdom\nScholars", 1,
         "# h\nKingdom\nRangers\nScholars\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("quests/factions.txt", c.atStart);
        WorldInit();
        // Changes the file behind the registry, which still holds Kingdom alone. The expected
        // result has Scholars in it, so an addition has to take in what is on disk and not just
        // write out the list in memory.
        if (c.beforeAdd) WriteFile("quests/factions.txt", c.beforeAdd);
        EXPECT_EQ(WorldAddFaction("Rangers"), c.index);
        EXPECT_EQ(ReadFile("quests/factions.txt"), c.after);
        // The returned index must already be valid for lookups, without another WorldInit.
        EXPECT_STREQ(WorldFactionName(c.index), "Rangers");
    }
}

TEST_F(WorldTest, AddFactionRefusesWhenFull)
{
    std::string text = "# Morvanth Factions\n";
    // Counting from 1000 gives names of equal length whose text order is their number order. The
    // list is thus already sorted, and loading it has no reason to change the file.
    for (int i = 0; i < WORLD_FACTION_MAX; i++) text += "F" + std::to_string(1000 + i) + "\n";
    WriteFile("quests/factions.txt", text);
    WorldInit();
    ASSERT_EQ(WorldFactionCount(), WORLD_FACTION_MAX);
    EXPECT_EQ(WorldAddFaction("Newcomers"), -1);
    // A full list still answers for a name it holds, as with regions.
    EXPECT_EQ(WorldAddFaction("f1000"), 0);
    EXPECT_EQ(ReadFile("quests/factions.txt"), text);
}

// ---- Lookups ----

TEST_F(WorldTest, OutOfRangeLookupsAnswerTheirDefaults)
{
    WorldInit();
    // A missing region name is answered with "?", a missing description with an empty string, so
    // both can be printed without a check.
    EXPECT_STREQ(WorldRegionName(-1), "?");
    EXPECT_STREQ(WorldRegionName(9), "?");
    EXPECT_STREQ(WorldRegionDesc(9), "");
    EXPECT_EQ(WorldFindRegion(nullptr), -1);
    EXPECT_EQ(WorldFindRegion(""), -1);
    EXPECT_EQ(WorldFindRegion("Nowhere"), -1);
    // A region has seven pools, numbered 0 to 6, so 7 is the first invalid number.
    EXPECT_EQ(WorldPoolCount(0, 7), 0);
    EXPECT_EQ(WorldPoolCount(0, -1), 0);
    EXPECT_EQ(WorldPoolCount(9, 0), 0);
    // Unlike the names, a pool entry out of range is null, and callers have to test for it before
    // using the text.
    EXPECT_EQ(WorldPoolItem(0, 0, 3), nullptr);
    EXPECT_EQ(WorldPoolItem(0, 0, -1), nullptr);
    EXPECT_EQ(WorldPoolPick(0, 7), nullptr);
    EXPECT_EQ(WorldPoolPick(-1, 0), nullptr);
    // Seven factions are seeded, so index 7 is just past the last.
    EXPECT_STREQ(WorldFactionName(7), "?");
    EXPECT_STREQ(WorldTitleName(0), "");
    // The nine seeded pools and "All Titles" at 0, which makes 10 the first invalid pool number.
    EXPECT_EQ(WorldTitlePoolCount(), 10);
    EXPECT_STREQ(WorldTitlePoolName(0), "All Titles");
    EXPECT_STREQ(WorldTitlePoolName(10), "?");
    EXPECT_STREQ(WorldTitlePoolName(-1), "?");
    EXPECT_EQ(WorldTitlePoolEntryCount(10), 0);
    // Military has 12 titles, indexes 0 to 11; beyond them the answer is empty text, not null as
    // for region pools.
    EXPECT_STREQ(WorldTitlePoolEntry(1, 12), "");
    EXPECT_STREQ(WorldTitlePoolEntry(1, -1), "");
    // Draws from "All Titles", which is empty after a plain start, so there is nothing to pick and
    // the answer is empty.
    EXPECT_STREQ(WorldRandomTitle(), "");
}

TEST(WorldText, CaseInsensitiveTestsFoldOnlyAsciiLetters)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Emberfall Plains", "emberfall PLAINS", true},
        {"Wolf", "Wolves", false},
        {"", "", true},
        {"[", "{", false},            // '[' and '{' differ by 32 but are not letters
        {"\xC3\x84", "\xC3\xA4", false},  // non-ASCII letters are not folded
    };
    for (const Case& c : cases) EXPECT_EQ(WorldEqualsCI(c.a, c.b), c.equal) << c.a << " / " << c.b;

    EXPECT_TRUE(ContainsCI("Silver Merchants Guild", "merchant"));
    EXPECT_TRUE(ContainsCI("Escort the caravan", "ESCORT"));
    EXPECT_FALSE(ContainsCI("Order of Dawn", "army"));
    // Null text, an empty search word and a word longer than the text all count as not found. For
    // the empty word this differs from strstr, which would report a match.
    EXPECT_FALSE(ContainsCI(nullptr, "a"));
    EXPECT_FALSE(ContainsCI("abc", ""));
    EXPECT_FALSE(ContainsCI("ab", "abc"));
}

// ---- Titles and context ----

class WorldTitleTest : public WorldTest {
protected:
    // "All Titles" has no defaults, so its file is written before WorldInit. None of its three
    // titles occurs in the seeded pools, so a draw from the wrong pool cannot pass for one of
    // these.
    void SetUp() override
    {
        WorldTest::SetUp();
        WriteFile("quests/npc_titles.txt", "# all\nWayfarer Sage\nOld Hand\nKeeper of Keys\n");
        WorldInit();
    }
    // Every draw over many seeds comes from the expected pool.
    void ExpectFrom(const char* faction, const char* objective, int pool)
    {
        // Null arguments are among the cases, and building a std::string from null is undefined,
        // so they are replaced by a word for the trace.
        SCOPED_TRACE(std::string(faction ? faction : "(null)") + " / " + (objective ? objective : "(null)"));
        std::vector<std::string> allowed = TitlePool(pool);
        // An empty pool would make every draw below fail, so it is reported once here.
        ASSERT_FALSE(allowed.empty());
        std::vector<std::string> seen;
        for (unsigned seed = 1; seed <= 200; seed++) {
            // Seeding before each draw makes a failure repeatable and independent of the draws
            // before it.
            srand(seed);
            std::string t = WorldRandomTitleFor(faction, objective);
            EXPECT_TRUE(Contains(allowed, t)) << t;
            if (!Contains(seen, t)) seen.push_back(t);
        }
        // At least two different titles must turn up in 200 draws; picking the first entry each
        // time would pass the membership check but fail here.
        EXPECT_GT(seen.size(), 1u);  // actually random within the pool
    }
};

TEST_F(WorldTitleTest, KeywordsPickThePool)
{
    // The faction is searched for keywords first, as parts of words and in any letter case. If
    // none matches, or the faction is empty or null, the objective is searched, and if that gives
    // nothing the draw comes from "All Titles".
    ExpectFrom("Silver Merchants Guild", nullptr, TITLES_TRADER);
    ExpectFrom("", "Escort the caravan", TITLES_TRAVELERS);
    // Neither text holds a keyword, so this is the last step of that order and not a pool of its
    // own.
    ExpectFrom("Order of Dawn", "Gather 5 Herb", TITLES_ALL);
    ExpectFrom("Temple Guard", nullptr, TITLES_RELIGION);       // religion is tested before the guard
    ExpectFrom("Arcane Traders", nullptr, TITLES_MAGIC);        // first group wins
    ExpectFrom("Royal Court", "Kill 5 Wolf", TITLES_NOBILITY);   // a matching faction beats the objective
    ExpectFrom("Grey Army", nullptr, TITLES_MILITARY);
    ExpectFrom("Artisans", nullptr, TITLES_CIVILIAN);
    // The same faction as above but another objective, which now decides the pool.
    ExpectFrom("Order of Dawn", "Defend Castle for 45h", TITLES_MILITARY);
    ExpectFrom(nullptr, "Deliver 3 Wool", TITLES_TRADER);
    ExpectFrom("", "Fish 4 Trout", TITLES_NATURE);
    ExpectFrom("", "Mine 6 Coal", TITLES_CIVILIAN);
    ExpectFrom(nullptr, nullptr, TITLES_ALL);
}

TEST_F(WorldTitleTest, EmptyPickedPoolFallsBackToAllTitles)
{
    // A pool file that cannot be read is neither seeded nor read: the pool stays empty.
    ASSERT_EQ(system("rm -f quests/npc_trader.txt && mkdir quests/npc_trader.txt"), 0);
    WorldInit();
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_TRADER), 0);
    // The keyword still selects the Trader pool; because that is empty, the title comes from the
    // three in "All Titles".
    ExpectFrom("Silver Merchants Guild", nullptr, TITLES_ALL);
}

TEST_F(WorldTitleTest, RollContextInARegion)
{
    // Count how often the two optional parts are filled; their shares are checked after the loop.
    int withFaction = 0, withEvent = 0;
    for (unsigned seed = 1; seed <= 1000; seed++) {
        srand(seed);
        WorldContext ctx;
        memset(&ctx, 0x7F, sizeof ctx);  // every field must be written
        // Region 4 has five npcs, four events and three factions, so random picks have something
        // to vary.
        WorldRollContext(&ctx, 4);
        ASSERT_EQ(ctx.regionIndex, 4);
        EXPECT_STREQ(ctx.region, "Crownvale Marches");
        EXPECT_TRUE(Contains(Pool(4, POOL_LOCATIONS), ctx.location));
        EXPECT_TRUE(Contains(Pool(4, POOL_NPCS), ctx.npc));
        std::string giver = ctx.giver;
        // The giver is a title, a space and the npc, so its end must match the npc rolled in the
        // same context.
        std::string suffix = std::string(" ") + ctx.npc;
        // Strictly longer means there is a title in front. It also keeps the unsigned subtraction
        // in the next line from wrapping.
        ASSERT_GT(giver.size(), suffix.size());
        EXPECT_EQ(giver.substr(giver.size() - suffix.size()), suffix);
        // An empty string means no faction was rolled, which is allowed; a faction that is set
        // must come from the region's own pool, not from the global list.
        if (ctx.faction[0]) {
            withFaction++;
            EXPECT_TRUE(Contains(Pool(4, POOL_FACTIONS), ctx.faction));
        }
        if (ctx.event[0]) {
            withEvent++;
            EXPECT_TRUE(Contains(Pool(4, POOL_EVENTS), ctx.event));
        }
    }
    // Expects a faction in about 60 percent of 1000 rolls and an event in about 30. For
    // independent rolls the standard deviation is near 15, so a margin of 60 is about four of
    // them.
    EXPECT_NEAR(withFaction, 600, 60);
    EXPECT_NEAR(withEvent, 300, 60);
}

TEST_F(WorldTitleTest, RollContextPicksARegionAtRandom)
{
    std::vector<int> seen;
    for (unsigned seed = 1; seed <= 300; seed++) {
        srand(seed);
        WorldContext ctx;
        // An index of -1 asks for a random region; the one chosen is reported in regionIndex.
        WorldRollContext(&ctx, -1);
        ASSERT_GE(ctx.regionIndex, 0);
        ASSERT_LT(ctx.regionIndex, 9);
        // The name and the index have to describe the same region, as callers may use either.
        EXPECT_STREQ(ctx.region, WorldRegionName(ctx.regionIndex));
        if (std::find(seen.begin(), seen.end(), ctx.regionIndex) == seen.end()) seen.push_back(ctx.regionIndex);
    }
    // All nine regions must come up within the 300 seeds, so neither end of the range is left out.
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(WorldTitleTest, RollContextWithoutRegions)
{
    // Leaves a file with just the header. It is taken as a world without regions and not seeded
    // again, unlike a faction list that holds nothing but comments.
    WriteRegions("");
    WorldInit();
    ASSERT_EQ(WorldRegionCount(), 0);
    int withFaction = 0;
    for (unsigned seed = 1; seed <= 200; seed++) {
        srand(seed);
        WorldContext ctx;
        // Asks for a region that does not exist and must get -1 back, not the 3 it passed in.
        WorldRollContext(&ctx, 3);
        EXPECT_EQ(ctx.regionIndex, -1);
        // The context is not cleared beforehand, so these fields must be written as empty, giver
        // included, although titles are available.
        for (const char* field : {ctx.region, ctx.location, ctx.npc, ctx.giver, ctx.event}) EXPECT_STREQ(field, "");
        if (ctx.faction[0]) {
            withFaction++;
            // Without a region to supply factions, the pick comes from the global list.
            EXPECT_TRUE(Contains(Factions(), ctx.faction));
        }
    }
    EXPECT_GT(withFaction, 0);
}

TEST_F(WorldTitleTest, RefreshGiver)
{
    WorldContext ctx;
    // With everything zeroed there is no npc, and then the giver must be left as it stands.
    memset(&ctx, 0, sizeof ctx);
    strcpy(ctx.giver, "Unchanged");
    WorldRefreshGiver(&ctx, "Kill 3 Wolf");
    EXPECT_STREQ(ctx.giver, "Unchanged");

    strcpy(ctx.npc, "Aldric");
    strcpy(ctx.faction, "Silver Merchants Guild");
    srand(7);
    WorldRefreshGiver(&ctx, nullptr);
    std::string giver = ctx.giver;
    // Makes sure there is a title before the name, so the length computed in the next line cannot
    // wrap.
    ASSERT_GT(giver.size(), strlen(" Aldric"));
    // Cutting " Aldric" off the end leaves the title, which must come from the Trader pool that
    // the faction's keyword selects.
    EXPECT_TRUE(Contains(TitlePool(TITLES_TRADER), giver.substr(0, giver.size() - strlen(" Aldric"))));

    // No title anywhere: the giver is the npc alone.
    WriteFile("quests/npc_titles.txt", "");
    // Emptying both the Trader pool and "All Titles" takes away the picked pool and its fallback.
    ASSERT_EQ(system("rm -f quests/npc_trader.txt && mkdir quests/npc_trader.txt"), 0);
    WorldInit();
    WorldRefreshGiver(&ctx, nullptr);
    // Just the name, with no blank left in front where the title would be.
    EXPECT_STREQ(ctx.giver, "Aldric");

    // A long title and npc are cut to the field.
    ASSERT_EQ(system("rmdir quests/npc_trader.txt"), 0);
    // A single title of the greatest length kept, so the draw can give no other.
    WriteFile("quests/npc_trader.txt", std::string(47, 'T') + "\n");
    WorldInit();
    // Fills the npc up to its last byte. That byte is still zero from the memset at the start, so
    // the field remains a terminated string.
    memset(ctx.npc, 'N', sizeof ctx.npc - 1);
    WorldRefreshGiver(&ctx, nullptr);
    EXPECT_EQ(strlen(ctx.giver), 95u);
}

// ---- Lists without entries, files that are no files, names as stored ----

// A list file holding only comments is seeded where a default exists, and what
// is held is then what is on disk; the user's comments stay.
TEST_F(WorldTest, ListWithoutEntriesIsSeededKeepingTheComments)
{
    WriteFile("quests/factions.txt", "# my factions\n\n");
    // Each pool file starts with the very header the seeder would write, which is what lets the
    // test see a doubled one.
    for (const TitlePoolCase& c : kTitlePools)
        WriteFile(c.file, std::string("# Morvanth NPC Titles - ") + c.label + "\n# emptied by hand\n");
    WriteFile("quests/npc_titles.txt", "# all titles, none yet\n");
    WorldInit();

    EXPECT_EQ(ReadFile("quests/factions.txt"),
              std::string("# Morvanth Factions\n") + kListNote + "# my factions\n\n" +
                  "Kingdom\nHunters\nMerchants\nPirates\nScholars\nMages\nAssassins\n");
    EXPECT_EQ(Join(Factions(), ","), "Kingdom,Hunters,Merchants,Pirates,Scholars,Mages,Assassins");
    for (int p = 0; p < 9; p++) {
        const TitlePoolCase& c = kTitlePools[p];
        SCOPED_TRACE(c.label);
        // The defaults are added below the comments in sorted order, while the factions above keep
        // their seeding order until they are next changed or loaded.
        std::vector<std::string> sorted = SortedCI(c.defaults);
        // Our own header is not written twice.
        EXPECT_EQ(ReadFile(c.file), std::string("# Morvanth NPC Titles - ") + c.label + "\n# emptied by hand\n" +
                                        Join(sorted, "\n") + "\n");
        EXPECT_EQ(TitlePool(p + 1), sorted);
    }
    // "All Titles" has no defaults: left as written, and empty.
    EXPECT_EQ(ReadFile("quests/npc_titles.txt"), "# all titles, none yet\n");
    EXPECT_EQ(WorldTitleCount(), 0);

    // The first addition keeps what was on screen.
    EXPECT_EQ(WorldAddFaction("Rangers"), 6);
    EXPECT_EQ(Join(Factions(), ","), "Assassins,Hunters,Kingdom,Mages,Merchants,Pirates,Rangers,Scholars");
    // The list is now sorted and complete, so another start must leave every byte as it is.
    std::string once = ReadFile("quests/factions.txt");
    WorldInit();
    EXPECT_EQ(ReadFile("quests/factions.txt"), once);
    EXPECT_EQ(WorldFactionCount(), 8);
}

// A FIFO (or any file that is not a regular one) in place of a world file is
// never opened for reading, reported once and never written.
TEST_F(WorldTest, NonRegularFilesAreLockedAndLeftAlone)
{
    // Covers the regions file, the faction list, one pool that has defaults and the one that has
    // none.
    const char* const paths[] = {"quests/regions.txt", "quests/factions.txt", "quests/npc_trader.txt",
                                 "quests/npc_titles.txt"};
    for (const char* path : paths) ASSERT_EQ(mkfifo(path, 0644), 0) << path;
    HeadlessClearLog();
    WorldInit();  // opening one for reading would block here
    // One message for each file: more would mean it was tried again within the same start.
    for (const char* path : paths)
        EXPECT_EQ(LogCount((std::string("WORLD: Could not read ") + path + ". It is left as it is.").c_str()), 1)
            << path;
    EXPECT_EQ(WorldRegionCount(), 0);
    EXPECT_EQ(WorldFactionCount(), 0);
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_TRADER), 0);
    EXPECT_EQ(WorldTitleCount(), 0);
    EXPECT_EQ(WorldTitlePoolEntryCount(TITLES_MAGIC), 20);

    EXPECT_EQ(WorldAddRegion("New Land"), -1);
    EXPECT_EQ(WorldAddFaction("Rangers"), -1);
    // Still a FIFO, so the refused additions neither replaced nor removed it.
    for (const char* path : paths) EXPECT_TRUE(IsFifo(path)) << path;
    // A refused addition leaves no half-made temporary file behind either.
    EXPECT_FALSE(Exists("quests/factions.txt.tmp"));
}

// Lookups trim and cut a name the way additions store it; additions hand back
// the text the pool holds.
TEST_F(WorldTest, NamesAreLookedUpAsTheyAreStored)
{
    WorldInit();
    EXPECT_EQ(WorldFindRegion(" Emberfall Plains"), 0);
    EXPECT_EQ(WorldFindRegion("\tstormcoast  "), 2);
    ino_t inode = Inode("quests/regions.txt");
    EXPECT_EQ(WorldAddRegion(" Emberfall Plains"), 0);  // found, not added twice
    EXPECT_EQ(Inode("quests/regions.txt"), inode);

    std::string longName(60, 'n');
    // The 60 characters are cut to 47 on storing. Lookup and addition must cut the same way before
    // they compare, or adding this name again would make a second region with the same stored
    // text.
    int added = WorldAddRegion(longName.c_str());
    ASSERT_EQ(added, 9);
    EXPECT_EQ(std::string(WorldRegionName(9)), std::string(47, 'n'));
    EXPECT_EQ(WorldFindRegion(longName.c_str()), 9);
    EXPECT_EQ(WorldAddRegion(longName.c_str()), 9);

    // Starts with a value no call would give, so a call that leaves the pointer alone is noticed.
    const char* stored = "unset";
    EXPECT_TRUE(WorldAddLocation(0, "  Copper Kettle \t", &stored));
    EXPECT_STREQ(stored, "Copper Kettle");
    // Compares addresses, not text: the caller gets the pool's own entry, at index 20 after the 20
    // defaults.
    EXPECT_EQ(stored, WorldPoolItem(0, POOL_LOCATIONS, 20));
    EXPECT_TRUE(WorldAddLocation(0, "OLD MILL", &stored));  // already there: the pool's spelling
    EXPECT_STREQ(stored, "Old Mill");
    EXPECT_FALSE(WorldAddLocation(0, "Harbor, East", &stored));
    // A refusal clears the pointer, so the name from the previous call cannot be mistaken for a
    // result.
    EXPECT_EQ(stored, nullptr);
}

// A rewrite would lose what the user wrote: the addition is refused with a
// toast, the file stays byte for byte, and lookups still work.
TEST_F(WorldTest, RegionsFileARewriteWouldLoseIsKept)
{
    std::string forty, thirty;
    // Eight regions more than the 32 kept in memory; a save from memory would remove R33 to R40
    // from the file.
    for (int i = 1; i <= 40; i++)
        forty += "REGION=R" + std::to_string(i) + "\nlocations=Town" + std::to_string(i) + "\n---\n";
    for (int i = 1; i <= 30; i++) thirty += (i > 1 ? "," : "") + std::string("L") + std::to_string(i);
    // Each text holds one thing that the registry does not keep when reading, such as a comment,
    // an unknown key or the end of a long name, so writing the file from memory would lose it.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"forty regions", kRegionsHeader + forty},
        {"comments between regions", kRegionsHeader + std::string("REGION=A\nlocations=Mill\n---\n# the coast\nREGION=B\n---\n")},
        {"a comment inside a block", kRegionsHeader + std::string("REGION=A\n  # towns\nlocations=Mill\n---\n")},
        {"a header of the user's own", "# my world\nREGION=A\nlocations=Mill\n---\n"},
        {"a pool beyond 24 entries", kRegionsHeader + ("REGION=A\nlocations=" + thirty + "\n---\n")},
        {"an entry beyond 47 characters", kRegionsHeader + ("REGION=A\nmobs=" + std::string(60, 'm') + "\n---\n")},
        {"a region name beyond 47", kRegionsHeader + ("REGION=" + std::string(60, 'r') + "\n---\n")},
        {"a description beyond 127", kRegionsHeader + ("REGION=A\ndesc=" + std::string(200, 'd') + "\n---\n")},
        {"an unknown key", kRegionsHeader + std::string("REGION=A\ncolour=blue\n---\n")},
        {"a repeated key", kRegionsHeader + std::string("REGION=A\nmobs=Old\nmobs=New\n---\n")},
        {"a line outside any block", kRegionsHeader + std::string("REGION=A\n---\nmobs=Stray\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("quests/regions.txt", c.text);
        WorldInit();
        // The refusal concerns saving alone: what fits is still loaded, and the lookup at the end
        // of the loop needs a region 0.
        ASSERT_GE(WorldRegionCount(), 1);
        ResetNotif();
        HeadlessClearLog();
        EXPECT_EQ(WorldAddRegion("Newland"), -1);
        EXPECT_STREQ(NotifMessage(), "Not saved: quests/regions.txt holds more than a rewrite can keep.");
        // Cleared between the two calls, so the second check cannot pass on the message of the
        // first.
        ResetNotif();
        EXPECT_FALSE(WorldAddLocation(0, "New Town"));
        EXPECT_STREQ(NotifMessage(), "Not saved: quests/regions.txt holds more than a rewrite can keep.");
        EXPECT_TRUE(LogHas("WORLD: quests/regions.txt holds lines a rewrite would lose; not replaced."));
        EXPECT_EQ(ReadFile("quests/regions.txt"), c.text);
        // The refused region must not remain in memory either.
        EXPECT_EQ(WorldFindRegion("Newland"), -1);
        // Finding an existing region needs no save, so it succeeds even with a file that may not
        // be replaced.
        EXPECT_EQ(WorldAddRegion(WorldRegionName(0)), 0);  // what is there is still found
    }
}

// Layout alone (line ends, blank lines, blanks in lists, a missing header or
// "---") loses nothing: such a file is rewritten in the written layout, and a
// file in that layout comes back byte for byte.
TEST_F(WorldTest, LayoutAloneDoesNotBlockARewrite)
{
    // The layout the writer gives: keys without a value are left out, lists have no blanks, and
    // each region ends with its own mark. The other two texts describe the same world and must be
    // saved as this one.
    const std::string written = std::string(kRegionsHeader) +
                                "REGION=Coast\ndesc=Salt and wind\nmobs=Crab,Gull\nlocations=Harbor\n---\n"
                                "REGION=Hills\nbosses=Old Ram\n---\n";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"the written layout", written},
        {"CR line ends and blank lines",
         std::string(kRegionsHeader) + "\r\nREGION=Coast\r\ndesc=Salt and wind\r\n\r\nmobs=Crab,Gull\r\n"
                                       "locations=Harbor\r\n---\r\n\nREGION=Hills\r\nbosses=Old Ram\r\n---\r\n"},
        {"blanks in the lists, no header, no last ---",
         "REGION=Coast\n  desc=Salt and wind\nmobs= Crab , Gull,\nlocations=Harbor\nREGION=Hills\nbosses=Old Ram\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("quests/regions.txt", c.text);
        WorldInit();
        ASSERT_TRUE(WorldAddLocation(0, "Lighthouse"));
        std::string expected = written;
        // Inserts right after "Harbor", giving "locations=Harbor,Lighthouse", the single
        // difference the addition may make.
        expected.insert(expected.find("locations=Harbor") + strlen("locations=Harbor"), ",Lighthouse");
        EXPECT_EQ(ReadFile("quests/regions.txt"), expected);
        // Loads the file just saved. It must count as free to rewrite again, and Vale gets index 2
        // after Coast and Hills.
        WorldInit();
        ASSERT_EQ(WorldAddRegion("Vale"), 2);
        EXPECT_EQ(ReadFile("quests/regions.txt"), expected + "REGION=Vale\n---\n");
    }
}

// ---- Through the real start-up ----

class WorldShellTest : public ShellTest {};

TEST_F(WorldShellTest, StartUpSeedsTheWorldAndTheGeneratorLists)
{
    // WorldInit is not called here; the registry has to be filled by the program's own start.
    Start();
    Frame();
    EXPECT_EQ(WorldRegionCount(), 9);
    EXPECT_EQ(WorldFactionCount(), 7);
    // Names two files of the registry, two of its title pools and two lists, mobs and titles, that
    // WorldInit is not checked for in the tests above.
    for (const char* path : {"quests/regions.txt", "quests/factions.txt", "quests/npc_military.txt",
                             "quests/npc_travelers.txt", "quests/mobs.txt", "quests/titles.txt"})
        EXPECT_TRUE(Exists(path)) << path;
    // Not to be confused with quests/titles.txt, which must exist: this one has no defaults, so it
    // is not created by the full start either.
    EXPECT_FALSE(Exists("quests/npc_titles.txt"));
}
