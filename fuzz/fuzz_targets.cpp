// Every file the program reads, with the load and save the program does on it,
// and the round-trip check the fuzz targets and their replay share.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>
#include "common.h"
#include "main.h"
#include "tab_abilities.h"
#include "tab_classes.h"
#include "tab_classes_internal.h"
#include "tab_gear.h"
#include "tab_guild.h"
#include "tab_register.h"
#include "world.h"
#include "quest_gen.h"
#include "quest_journal.h"
#include "quest_chains.h"
#include "quest_trees.h"
#include "fuzz_support.h"

namespace {

// These paths are relative, so they work only after FuzzSetUp has changed into the scratch folder.
// ClearFolders empties just these four and Take reads just these four, so a file the program
// writes elsewhere takes no part in the comparison.
const char* const kFolders[] = {"saves", "levels", "quests", "data"};
// Set before every call of a target's round; RegionsRound reads it to add a different region each
// time.
int roundNumber;                                     // 1 or 2 within one input

// ---- The rounds ----

void LevelsRound()
{
    LoadLevelTable();
    LoadQuestLevelXP();
    // The sums over the table stay in range whatever the file holds.
    for (int level : {0, 1, MAX_LEVEL / 2, MAX_LEVEL - 1, MAX_LEVEL}) {
        // The result is dropped and nothing here checks it, so a sum that overflows shows up only
        // when the build traps it, for example with a sanitizer.
        UpdateTotalXP(level, INT_MAX, levelTable);
        (void)GetTotalXP();
        // Set directly, so that ApplyLevelUp starts from both ends of the range and from the
        // middle with the largest amount its argument can take.
        playerLevel = level;
        ApplyLevelUp(LLONG_MAX);
    }
}

// A short table, so that XP in the file can raise the level on load.
void PreparePlayer()
{
    // Line i holds 100 * i: 100, 200, 300 and so on. FuzzRun calls this after RestoreBase, so the
    // table is the same for each input.
    FILE* f = fopen("levels/levels.txt", "w");
    if (!f) return;
    for (int i = 1; i <= MAX_LEVEL; i++) fprintf(f, "%d\n", 100 * i);
    fclose(f);
}

void PlayerRound()
{
    // The table has to be in place before the stats, because loading them can raise the level by
    // it.
    LoadLevelTable();
    LoadPlayerStats();
    SavePlayerStats(playerLevel, playerXP, playerCP);
}

void NameRound()
{
    LoadCharacterName();
    SaveCharacterName();
}

void SheetRound()
{
    // Shared by the skills, attributes and stats targets: one of the three files is the input, the
    // others come from the settled base.
    LoadSheetFiles();
    SaveData(attributes, skills, stats);
}

void ClassesRound()
{
    LoadClassState();
    SaveClassState();
    // Saves the file of each loaded class as well, so that the class_levels input goes through a
    // save and not just a load.
    for (int i = 0; i < ClassCount(); i++) SaveClassFile(ClassAt(i));
}

void PrepareClassLevels()
{
    FILE* f = fopen("saves/rpg_save.dat", "w");
    if (!f) return;
    // The one class is called Warrior so that levels/warrior_levels.txt, the input of the
    // class_levels target, belongs to a class that exists.
    fputs("CLASS_COUNT 1\nCLASS Warrior|20|0\n", f);
    fclose(f);
}

void AbilitiesRound()
{
    AbilityLoad();
    AbilitySave();
}

void RegisterRound()
{
    RegisterLoad();
    RegisterSave();
}

void GearRound()
{
    GearLoad();
    GearSave();
}

void GuildsRound()
{
    GuildLoad();
    GuildSave();
}

void NamePoolsRound() { EnsureNamePool(); }

// The regions file is written only when something is added: each round adds a
// region of its own, so the second save is the first plus that region.
const char* const kRegionAdded = "REGION=Fuzz Round B\n---\n";

void RegionsRound()
{
    WorldInit();
    // Round 1 leaves a file with region A; round 2 loads that and adds B, so Compare expects the
    // first save followed by exactly kRegionAdded. The name here and the one in that string must
    // stay the same.
    WorldAddRegion(roundNumber == 1 ? "Fuzz Round A" : "Fuzz Round B");
}

void ListsRound() { QuestGenInit(); }   // the world, then the generator's lists, as at start-up

void QuestsRound()
{
    QuestLoad();
    QuestSave();
}

void ChainsRound()
{
    // Quests, chains and trees are loaded in this order here and in TreesRound, and each round
    // saves only the last file it loaded.
    QuestLoad();
    ChainLoad();
    ChainSave();
}

void TreesRound()
{
    QuestLoad();
    ChainLoad();
    TreeLoad();
    TreeSave();
}

// Joins string literals, so LIST("mobs", ...) gives the target "list_mobs"; both arguments must be
// literals. Each list target is marked as seeding itself when empty.
#define LIST(name, path) {"list_" name, path, nullptr, ListsRound, false, nullptr, true}

// The values are positional and follow the field order of FuzzTarget: name, file, prepare, round,
// neverWritten, secondAddition, seedsWhenEmpty. The file must lie in one of kFolders, or Take
// would not see it.
const FuzzTarget kTargets[] = {
    {"levels", "levels/levels.txt", nullptr, LevelsRound, true, nullptr, false},
    {"player", "saves/player_stats.txt", PreparePlayer, PlayerRound, false, nullptr, false},
    {"name", "saves/character_name.txt", nullptr, NameRound, false, nullptr, false},
    {"skills", "saves/skills.txt", nullptr, SheetRound, false, nullptr, false},
    {"attributes", "saves/attributes.txt", nullptr, SheetRound, false, nullptr, false},
    {"stats", "saves/stats.txt", nullptr, SheetRound, false, nullptr, false},
    {"classes", "saves/rpg_save.dat", nullptr, ClassesRound, false, nullptr, false},
    {"class_levels", "levels/warrior_levels.txt", PrepareClassLevels, ClassesRound, false, nullptr, false},
    {"abilities", "saves/abilities.txt", nullptr, AbilitiesRound, false, nullptr, false},
    {"register", "saves/register.txt", nullptr, RegisterRound, false, nullptr, false},
    {"gear", "saves/gear_save.txt", nullptr, GearRound, false, nullptr, false},
    {"regions", "quests/regions.txt", nullptr, RegionsRound, false, kRegionAdded, false},
    {"guilds", "saves/guild_save.txt", nullptr, GuildsRound, false, nullptr, false},
    {"first_names", "data/first_names.txt", nullptr, NamePoolsRound, false, nullptr, true},
    {"last_names", "data/last_names.txt", nullptr, NamePoolsRound, false, nullptr, true},
    {"quests", "saves/quest_save.txt", nullptr, QuestsRound, false, nullptr, false},
    {"chains", "saves/chain_quests.txt", nullptr, ChainsRound, false, nullptr, false},
    {"trees", "saves/tree_quests.txt", nullptr, TreesRound, false, nullptr, false},
    LIST("factions", "quests/factions.txt"),
    LIST("npc_titles", "quests/npc_titles.txt"),
    LIST("npc_military", "quests/npc_military.txt"),
    LIST("npc_magic", "quests/npc_magic.txt"),
    LIST("npc_religion", "quests/npc_religion.txt"),
    LIST("npc_trader", "quests/npc_trader.txt"),
    LIST("npc_civilian", "quests/npc_civilian.txt"),
    LIST("npc_nobility", "quests/npc_nobility.txt"),
    LIST("npc_criminal", "quests/npc_criminal.txt"),
    LIST("npc_nature", "quests/npc_nature.txt"),
    LIST("npc_travelers", "quests/npc_travelers.txt"),
    LIST("titles", "quests/titles.txt"),
    LIST("mobs", "quests/mobs.txt"),
    LIST("items", "quests/items.txt"),
    LIST("locations", "quests/locations.txt"),
    LIST("boss", "quests/boss.txt"),
    LIST("farming_items", "quests/farming_items.txt"),
    LIST("fishing_items", "quests/fishing_items.txt"),
    LIST("mining_items", "quests/mining_items.txt"),
    LIST("npc_names", "quests/npc_names.txt"),
};

// ---- The scratch folder ----

std::string workDir;

bool MakeWorkDir()
{
    // TMPDIR is tried between /dev/shm and /tmp. A base that is unset, empty or refuses a new
    // folder just passes the turn to the next one.
    const char* bases[] = {getenv("FUZZ_WORKDIR"), "/dev/shm", getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        if (!base || !*base) continue;
        std::string tmpl = std::string(base) + "/morvanth_fuzz_XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable copy that
        // ends in a null byte.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) continue;
        workDir = buf.data();
        return true;
    }
    return false;
}

void ClearFolders()
{
    for (const char* folder : kFolders) {
        DIR* d = opendir(folder);
        if (!d) {
            mkdir(folder, 0755);
            continue;
        }
        // The descriptor belongs to d and is closed by closedir, so it must not be closed on its
        // own.
        int dfd = dirfd(d);
        while (struct dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
            // On Linux a plain unlinkat on a directory fails with EISDIR; the second call then
            // removes it as rmdir would, which works only on an empty one.
            if (unlinkat(dfd, e->d_name, 0) != 0 && errno == EISDIR) unlinkat(dfd, e->d_name, AT_REMOVEDIR);
        }
        closedir(d);
    }
}

void WriteInput(const char* path, const uint8_t* data, size_t size)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fprintf(stderr, "fuzz: cannot write %s: %s\n", path, strerror(errno));
        abort();
    }
    // write may take fewer bytes than asked, so the loop moves on by what was written. With size 0
    // the file is still created or truncated, which makes empty input a real test case.
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) abort();
        data += n;
        size -= (size_t)n;
    }
    close(fd);
}

using Snapshot = std::map<std::string, std::string>;

std::string ReadAll(const char* path)
{
    std::string out;
    FILE* f = fopen(path, "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

// Must not return: Compare and FuzzRun use iterators after their checks on the strength of this
// call ending the process.
[[noreturn]] void Fail(const FuzzTarget* t, const char* what, const std::string& path, const std::string& a,
                       const std::string& b)
{
    // From a little before the first byte where the two differ.
    size_t from = 0;
    while (from < a.size() && from < b.size() && a[from] == b[from]) from++;
    // Both texts are shown from the same offset. A first difference at byte 450 gives 250, so
    // bytes 250 to 849 are printed; one at byte 120 gives 0 and no leading dots.
    from = from > 200 ? from - 200 : 0;
    auto show = [from](const std::string& s) {
        std::string out = from ? "..." : "";
        for (size_t i = from; i < s.size() && i < from + 600; i++) {
            unsigned char c = (unsigned char)s[i];
            // A newline is shown as an escape and also breaks the line. A backslash in the data
            // falls through to the hex form, so it cannot be mistaken for an escape.
            if (c == '\n') out += "\\n\n";
            else if (c >= 0x20 && c < 0x7f && c != '\\') out += (char)c;
            else {
                char esc[8];
                snprintf(esc, sizeof esc, "\\x%02x", c);
                out += esc;
            }
        }
        if (s.size() > from + 600) out += "...";
        return out;
    };
    fprintf(stderr, "\nfuzz %s: %s: %s\n--- first (%zu bytes):\n%s\n--- then (%zu bytes):\n%s\n", t->name, what,
            path.c_str(), a.size(), show(a).c_str(), b.size(), show(b).c_str());
    abort();
}

// Maps each path to its content. The map is ordered by path, so the order in which readdir lists
// the files does not matter.
Snapshot Take(const FuzzTarget* t)
{
    Snapshot out;
    for (const char* folder : kFolders) {
        DIR* d = opendir(folder);
        // A folder that cannot be opened adds nothing; its files then count as missing when the
        // snapshots are compared.
        while (struct dirent* e = d ? readdir(d) : nullptr) {
            if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
            std::string path = std::string(folder) + "/" + e->d_name;
            if (IsWriterTempName(e->d_name)) Fail(t, "a temporary file was left", path, "", "");
            out[path] = ReadAll(path.c_str());
        }
        if (d) closedir(d);
    }
    return out;
}

void Compare(const FuzzTarget* t, const Snapshot& first, const Snapshot& second)
{
    for (const auto& f : first) {
        auto it = second.find(f.first);
        if (it == second.end()) Fail(t, "gone after the second save", f.first, f.second, "");
        if (it->second == f.second) continue;
        // The exception covers the target's own file alone, and only when the addition sits at the
        // very end with everything before it unchanged.
        if (t->secondAddition && f.first == t->file && it->second == f.second + t->secondAddition) continue;
        Fail(t, "load and save is not a fixpoint", f.first, f.second, it->second);
    }
    for (const auto& s : second)
        if (!first.count(s.first)) Fail(t, "made only by the second save", s.first, "", s.second);
}

// As the loaders see it: normalised, then without a single entry.
bool ListIsEmpty(const char* path)
{
    // This may rewrite the file, which is why FuzzRun puts the input back before the seeding
    // round.
    DedupeSortTextFile(path);
    char rows[2][LIST_LINE_MAX];
    bool locked;
    return ReadListEntries(path, "FUZZ", rows[0], sizeof rows[0], 2, &locked) <= 0;
}

// The other files as the program leaves them after two starts without them:
// each input meets settled files, and seeding is not redone on every run.
Snapshot base;

void RestoreBase(const FuzzTarget* t)
{
    // The target's own file is left out because the input takes its place.
    for (const auto& f : base)
        if (f.first != t->file) WriteInput(f.first.c_str(), (const uint8_t*)f.second.data(), f.second.size());
}

void SettleBase(const FuzzTarget* t)
{
    ClearFolders();
    if (t->prepare) t->prepare();
    srand(1);
    roundNumber = 1;
    t->round();
    const Snapshot first = Take(t);
    srand(1);
    roundNumber = 2;
    t->round();
    // Taken after the second round, so files that are seeded first and sorted on the next start
    // are stored in their sorted form. A difference between the rounds is only noted, not treated
    // as a failure.
    base = Take(t);
    for (const auto& f : base) {
        auto it = first.find(f.first);
        if (it == first.end() || it->second != f.second)
            fprintf(stderr, "fuzz %s: note: %s as seeded changes on the next start\n", t->name, f.first.c_str());
    }
}

}  // namespace

int FuzzTargetCount(void) { return (int)(sizeof kTargets / sizeof kTargets[0]); }

const FuzzTarget* FuzzTargetAt(int index)
{
    return index >= 0 && index < FuzzTargetCount() ? &kTargets[index] : nullptr;
}

const FuzzTarget* FuzzFindTarget(const char* name)
{
    for (const FuzzTarget& t : kTargets)
        if (name && strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

bool FuzzSetUp(const FuzzTarget* target)
{
    // A folder made earlier is reused, so one process can set up several targets in turn;
    // SettleBase then replaces the base with that of the new target.
    if (workDir.empty() && !MakeWorkDir()) return false;
    if (chdir(workDir.c_str()) != 0) return false;
    for (const char* folder : kFolders) mkdir(folder, 0755);
    // The loaders' warnings would drown libFuzzer's report; FUZZ_VERBOSE keeps them.
    if (!getenv("FUZZ_VERBOSE") && !freopen("/dev/null", "w", stdout)) return false;
    SettleBase(target);
    return true;
}

void FuzzRun(const FuzzTarget* t, const uint8_t* data, size_t size)
{
    ClearFolders();
    RestoreBase(t);
    // The order matters: prepared files replace the settled copies, and the input is written last
    // so that nothing overwrites it.
    if (t->prepare) t->prepare();
    WriteInput(t->file, data, size);
    if (t->seedsWhenEmpty && ListIsEmpty(t->file)) {
        WriteInput(t->file, data, size);
        srand(1);
        roundNumber = 1;
        t->round();  // seeds
    }
    // The same seed before both rounds makes choices drawn from rand() repeat, so they do not show
    // up as differences between the saves.
    srand(1);
    ResetNotif();
    roundNumber = 1;
    t->round();
    const Snapshot first = Take(t);
    // Compare alone would miss a file that the first round changes and the second leaves as it is,
    // so the first snapshot is held against the input itself.
    if (t->neverWritten) {
        std::string input((const char*)data, size);
        auto it = first.find(t->file);
        if (it == first.end() || it->second != input)
            Fail(t, "a file the program only reads was changed", t->file, input, it == first.end() ? "" : it->second);
    }
    srand(1);
    roundNumber = 2;
    t->round();
    Compare(t, first, Take(t));
}

void FuzzTearDown(void)
{
    if (workDir.empty()) return;
    // Leaves the folder before it is removed. Clearing workDir at the end makes a second call do
    // nothing and lets a later FuzzSetUp make a new folder.
    if (chdir("/") != 0) return;
    std::string cmd = "rm -rf '" + workDir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "fuzz: could not remove %s\n", workDir.c_str());
    workDir.clear();
}
