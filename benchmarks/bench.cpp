// Cost of the whole program, headless, in a working folder. scripts/bench.sh
// runs all of it and prints the tables.
//
//   morvanth_bench fill DIR             writes every file at the capacities the program allows
//   morvanth_bench start DIR LABEL [N]  start-up to the first frame and shutdown, N times:
//                                       | LABEL | start-up median | shutdown median |
//   morvanth_bench run DIR LABEL [N]    per page N frames that must be drawn, N frames equal
//                                       (BENCH_WINDOW_SIZE=WxH: a headless window of that size)
//                                       to the one before (left on screen as they are) and N
//                                       frames switching to the next page and back:
//                                       | LABEL | page | drawn ms | unchanged ms | switching ms |
//                                       mallocs drawn | mallocs unchanged |  (per frame; "this
//                                       program" includes the platform layer, "libraries" are
//                                       SDL, libc and the rest); then the largest save on stderr
//   morvanth_bench shot DIR TAB C W     PNGs of the canvas and the window showing page TAB
//   morvanth_bench backup DIR LABEL [N] the start-up backup, N times each: files unchanged,
//                                       one save changed (with 20 backups kept, so one is
//                                       pruned), and the first backup of the folder; start-up's
//                                       share / the copy after the first frame:
//                                       | LABEL | unchanged | changed: start-up / copy | first: ... |
//   morvanth_bench graph DIR LABEL [N]  the first tree's graph cut to 10 nodes, then whole
//                                       (80 after fill): N unchanged frames each:
//                                       | LABEL | tree graph, n nodes | unchanged ms |
//
// Under valgrind --tool=callgrind --collect-atstart=no each page's frames of each kind are
// collected and dumped on their own ("Stats|drawn", ...), so instructions per frame are exact.
// BENCH_TRACE_MALLOC=1 prints a backtrace of every counted allocation.
#include <dlfcn.h>
#include <execinfo.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>
#include <algorithm>
#include <string>
#include <vector>

#include "common.h"
#include "headless.h"
#include "main.h"
#include "backups.h"
#include "tab_gear.h"
#include "tab_quests.h"

// Weak, so the same benchmark also builds against a platform layer that draws
// every frame (the figures "before").
void HeadlessForceRedraw(void) __attribute__((weak));

static void ForceRedraw(void)
{
    if (HeadlessForceRedraw) HeadlessForceRedraw();
}

// ---- Heap allocations, told apart by who asked -------------------------------------

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

static bool counting;
static long allocProgram, allocLibraries;            // this executable / shared libraries

static void CountFrom(void* caller)
{
    if (!counting) return;
    counting = false;                                // dladdr may allocate itself
    Dl_info info;
    static Dl_info self;
    static bool selfKnown = dladdr((void*)&CountFrom, &self) != 0;
    bool program = selfKnown && dladdr(caller, &info) != 0 && info.dli_fbase == self.dli_fbase;
    (program ? allocProgram : allocLibraries)++;
    if (getenv("BENCH_TRACE_MALLOC")) {
        void* frames[24];
        int n = backtrace(frames, 24);
        backtrace_symbols_fd(frames, n, 2);
        fputs("----\n", stderr);
    }
    counting = true;
}

extern "C" void* malloc(size_t n)
{
    CountFrom(__builtin_return_address(0));
    return __libc_malloc(n);
}

extern "C" void* calloc(size_t n, size_t size)
{
    CountFrom(__builtin_return_address(0));
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t n)
{
    CountFrom(__builtin_return_address(0));
    return __libc_realloc(p, n);
}

// ---- Filling a working folder -------------------------------------------------------

static void Write(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

// A name of exactly `len` characters, distinct for each i.
static std::string Name(const char* stem, int i, size_t len)
{
    std::string s = std::string(stem) + " " + std::to_string(i) + " ";
    while (s.size() < len) s += (char)('a' + (s.size() * 7 + i) % 26);
    s.resize(len);
    return s;
}

static std::string ListFile(const char* title, const char* stem, int count)
{
    std::string s = std::string("# Morvanth ") + title +
                    "\n# One entry per line. Lines starting with # are ignored.\n#\n";
    for (int i = 0; i < count; i++) s += Name(stem, i, 47) + "\n";
    return s;
}

static void Fill(const std::string& dir)
{
    // Classes: 32, each with a level file of 20 levels.
    std::string reg = "CLASS_COUNT 32\n";
    for (int i = 0; i < 32; i++) {
        std::string name = Name("Class", i, 20);
        reg += "CLASS " + name + "|20|" + std::to_string(i * 100) + "\n";
        std::string lv;
        for (int l = 1; l <= 20; l++) lv += "Level " + std::to_string(l) + ": " + std::to_string(l * 150) + "\n";
        for (int b = 0; b < 20; b++) lv += "Bonus " + std::to_string(b) + ": " + std::to_string(b % 7) + "\n";
        std::string file = name;
        for (char& c : file) c = c == ' ' ? '_' : (char)tolower((unsigned char)c);
        Write(dir + "/levels/" + file + "_levels.txt", lv);
    }
    Write(dir + "/saves/rpg_save.dat", reg);

    // Abilities: 128 with the longest names and descriptions.
    std::string ab = "# Morvanth Abilities\n";
    for (int i = 0; i < 128; i++)
        ab += "ABILITY\nname=" + Name("Ability", i, 39) + "\ndesc=" + Name("Does", i, 127) +
              "\nlvl=" + std::to_string(i % 50) + "\nmax=99\nult=" + std::to_string(i % 9 == 0) +
              "\n---\n";
    Write(dir + "/saves/abilities.txt", ab);

    // Gear: 320 items of every type with four modifiers, 64 enhancements.
    std::string gear = "# Morvanth Gear & Enhancements\n\n";
    for (int i = 0; i < GEAR_ITEM_CAP; i++) {
        gear += "ITEM\nname=" + Name("Item", i, 47) + "\ntype=" + std::to_string(i % GEAR_TYPE_COUNT) +
                "\nowned=" + std::to_string(1 + i % 3) + "\n";
        for (int m = 0; m < 4; m++)
            gear += "mod=" + std::to_string((i + m * 5) % 19) + " " + std::to_string(10 + i + m) + " " +
                    std::to_string(m % 2) + "\n";
        gear += "---\n";
    }
    for (int i = 0; i < GEAR_ENH_CAP; i++) {
        gear += "ENH\ntitle=" + Name("Enhancement", i, 47) + "\nactive=" + std::to_string(i % 2) + "\n";
        for (int m = 0; m < 4; m++)
            gear += "mod=" + std::to_string((i + m * 3) % 19) + " " + std::to_string(5 + m) + " 0\n";
        gear += "---\n";
    }
    Write(dir + "/saves/gear_save.txt", gear);

    // Generator lists and titles at their 2048 entries, factions at 192.
    const char* lists[][3] = {
        {"mobs", "Quest Generator - Mobs", "Mob"}, {"items", "Quest Generator - Items", "Thing"},
        {"locations", "Quest Generator - Locations", "Place"}, {"boss", "Quest Generator - Bosses", "Boss"},
        {"titles", "Quest Generator - Titles", "Title"}, {"farming_items", "Quest Generator - Farming Items", "Crop"},
        {"fishing_items", "Quest Generator - Fishing Items", "Fish"},
        {"mining_items", "Quest Generator - Mining Items", "Ore"},
    };
    for (auto& l : lists) Write(dir + "/quests/" + l[0] + ".txt", ListFile(l[1], l[2], 2048));
    Write(dir + "/quests/factions.txt", ListFile("Factions", "Faction", 192));
    // The NPC names and titles, the nine title pools and the two name pools, at 2048 too.
    Write(dir + "/quests/npc_names.txt", ListFile("Quest Generator - NPC Names", "Npc", 2048));
    Write(dir + "/quests/npc_titles.txt", ListFile("NPC Titles", "Title", 2048));
    const char* pools[] = {"military", "magic", "religion", "trader", "civilian",
                           "nobility", "criminal", "nature", "travelers"};
    for (const char* pool : pools)
        Write(dir + "/quests/npc_" + std::string(pool) + ".txt", ListFile("NPC Titles", pool, 2048));
    Write(dir + "/data/first_names.txt", ListFile("First Names", "First", 2048));
    Write(dir + "/data/last_names.txt", ListFile("Last Names", "Last", 2048));

    // Quests: 200 in the journal; 30 chains of 24 steps, each waiting on the two
    // before it; 12 trees of 80 nodes, each under node i / 3.
    std::string quests = "# Morvanth Quest Journal\nearned_cp=0\nearned_xp=0\ntotal_cp=0\n\n";
    for (int i = 0; i < 200; i++)
        quests += "QUEST\nname=" + Name("Quest", i, 63) + "\ndesc=" + Name("Go", i, 299) + "\ncp=" +
                  std::to_string(10 + i) + "\nxp=" + std::to_string(20 + i) + "\ndone=" + std::to_string(i % 3 == 0) +
                  "\ntype=" + std::to_string(i % 4) + "\ngen=0\nlvl=" + std::to_string(i % 60) + "\ndiff=" +
                  std::to_string(i % 5) + "\nobjs=0\n---\n";
    Write(dir + "/saves/quest_save.txt", quests);
    std::string chains = "# Morvanth Chain Quests\n";
    for (int c = 0; c < 30; c++) {
        chains += "CHAIN\nname=" + Name("Chain", c, 63) + "\n";
        for (int i = 0; i < 24; i++) {
            chains += "NODE\nname=" + Name("Step", c * 24 + i, 63) + "\ndesc=" + Name("Then", i, 120) +
                      "\ncp=10\nxp=20\nlvl=" + std::to_string(i) + "\ndone=" + std::to_string(i % 3 == 0) + "\nparents=";
            if (i >= 2) chains += std::to_string(i - 2) + "," + std::to_string(i - 1);
            else if (i == 1) chains += "0";
            chains += "\n---\n";
        }
        chains += "ENDCHAIN\n";
    }
    Write(dir + "/saves/chain_quests.txt", chains);
    std::string trees = "# Morvanth Tree Quests\n";
    for (int t = 0; t < 12; t++) {
        trees += "TREE\nname=" + Name("Tree", t, 63) + "\n";
        for (int i = 0; i < 80; i++) {
            trees += "NODE\nname=" + Name("Branch", t * 80 + i, 63) + "\ndesc=" + Name("Clue", i, 120) +
                     "\ncp=10\nxp=20\nlvl=" + std::to_string(i) + "\ndone=" + std::to_string(i % 4 == 0) + "\nparents=";
            if (i > 0) trees += std::to_string(i / 3) + (i > 3 ? ",0" : "");
            trees += "\n---\n";
        }
        trees += "ENDTREE\n";
    }
    Write(dir + "/saves/tree_quests.txt", trees);

    // Guilds: 64 with a few members each.
    std::string guilds = "# Morvanth Guild Register\nJOINED 0\n\n";
    for (int g = 0; g < 64; g++) {
        guilds += "GUILD\nname=" + Name("Guild", g, 40) + "\nleader=0\n";
        for (int m = 0; m < 8; m++) guilds += "member=" + Name("Member", g * 8 + m, 30) + "\n";
        guilds += "---\n";
    }
    Write(dir + "/saves/guild_save.txt", guilds);

    // Regions: 32 with full pools.
    std::string regions = "# Morvanth World Regions\n";
    for (int i = 0; i < 32; i++) {
        regions += "REGION=" + Name("Region", i, 47) + "\ndesc=" + Name("Land", i, 127) + "\n";
        for (const char* key : {"mobs", "items", "bosses", "locations", "npcs", "events", "factions"}) {
            regions += std::string(key) + "=";
            for (int e = 0; e < 24; e++) regions += (e ? "," : "") + Name(key, i * 24 + e, 30);
            regions += "\n";
        }
        regions += "---\n";
    }
    Write(dir + "/quests/regions.txt", regions);
}

// ---- Measuring ----------------------------------------------------------------------

static double Now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

static double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, (size_t)(p * (double)v.size()))];
}

struct Counts { long program, libraries; };

static Counts StartCount(void)
{
    allocProgram = allocLibraries = 0;
    counting = true;
    return Counts{0, 0};
}

static Counts StopCount(void)
{
    counting = false;
    return Counts{allocProgram, allocLibraries};
}

static void DumpStats(bool grind, const char* what, const char* kind)
{
    if (!grind) return;
    CALLGRIND_TOGGLE_COLLECT;
    char name[96];
    snprintf(name, sizeof name, "%s|%s", what, kind);
    CALLGRIND_DUMP_STATS_AT(name);
}

// One screen: frames that must be drawn, frames equal to the one before, and
// frames alternating with another screen (`other` sets that one up, `back`
// this one again), each kind timed and, under callgrind, dumped on its own.
static void MeasureScreen(const char* label, const char* what, int frames, bool grind, void (*other)(void),
                          void (*back)(void))
{
    for (int i = 0; i < 10; i++) ShellFrame();  // glyphs cached, animations settled
    std::vector<double> drawn, idle, switched;
    drawn.reserve((size_t)frames);                // no allocation of ours while counting
    idle.reserve((size_t)frames);
    switched.reserve((size_t)frames);
    StartCount();
    if (grind) CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; i++) {
        ForceRedraw();
        double a = Now();
        ShellFrame();
        drawn.push_back(Now() - a);
    }
    DumpStats(grind, what, "drawn");
    Counts c1 = StopCount();
    StartCount();
    if (grind) CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; i++) {
        double a = Now();
        ShellFrame();
        idle.push_back(Now() - a);
    }
    DumpStats(grind, what, "unchanged");
    Counts c2 = StopCount();
    // Every pixel new: this screen and the other in turn, each frame.
    if (grind) CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; i++) {
        if (i % 2) other();
        else back();
        double a = Now();
        ShellFrame();
        switched.push_back(Now() - a);
    }
    DumpStats(grind, what, "switching");
    back();
    printf("| %s | %s | %.2f ms | %.3f ms | %.2f ms | %.1f / %.1f | %.1f / %.1f |\n", label, what,
           Median(drawn) * 1e3, Median(idle) * 1e3, Median(switched) * 1e3, (double)c1.program / frames,
           (double)c1.libraries / frames, (double)c2.program / frames, (double)c2.libraries / frames);
}

static int benchTab;
static void ThisTab(void) { SelectTab(benchTab); }
static void NextTab(void) { SelectTab((benchTab + 1) % TAB_COUNT); }
static void PickerOpen(void)
{
    if (!QBOverlaysNow().target) QBToggleTargetPicker();
}
static void PickerClosed(void)
{
    if (QBOverlaysNow().target) QBToggleTargetPicker();
}

static void Tap(int key)
{
    HeadlessSetKey(key, true);
    ShellFrame();
    HeadlessSetKey(key, false);
    ShellFrame();
}

// Characters typed into the character name, one a frame: each must change the
// picture (a frame drawn, not left as it was).
static void MeasureTyping(const char* label, int count)
{
    SelectTab(TAB_STATS);
    Tap(KEY_O);
    Tap(KEY_UP);
    if (!nameEdit) {
        fprintf(stderr, "| %s | typing into the name | the name field did not open | |\n", label);
        return;
    }
    std::vector<double> times;
    times.reserve((size_t)count);
    int changed = 0;
    for (int i = 0; i < count; i++) {
        if (i % 16 == 0) character_name[0] = '\0';   // room for the next ones
        long long before = 0, after = 0, skipped = 0;
        HeadlessFrameCounts(&before, &skipped);
        HeadlessTypeChar('a' + i % 26);
        double a = Now();
        ShellFrame();
        times.push_back(Now() - a);
        HeadlessFrameCounts(&after, &skipped);
        changed += after > before;
    }
    double median = Median(times);
    fprintf(stderr, "| %s | typing into the name | %.2f ms a character, %.0f characters/s | %d of %d |\n", label,
            median * 1e3, median > 0 ? 1.0 / median : 0.0, changed, count);
    Tap(KEY_O);
}

// The program started headless in dir, as a start does.
static bool StartIn(const std::string& dir)
{
    if (chdir(dir.c_str()) != 0) {
        perror(dir.c_str());
        return false;
    }
    HeadlessEnable(1.0f / 60.0f);
    SetTraceLogLevel(LOG_WARNING);
    ShellInit();
    return true;
}

static int Run(const std::string& dir, const char* label, int frames)
{
    if (!StartIn(dir)) return 1;
    bool grind = RUNNING_ON_VALGRIND;
    // BENCH_WINDOW_SIZE=WxH: the headless window at that size (default 1440 x 960).
    int windowW = 0, windowH = 0;
    const char* windowSize = getenv("BENCH_WINDOW_SIZE");
    if (windowSize && sscanf(windowSize, "%dx%d", &windowW, &windowH) == 2 && windowW > 0 && windowH > 0)
        SetWindowSize(windowW, windowH);
    ShellFrame();

    for (int tab = 0; tab < TAB_COUNT; tab++) {
        benchTab = tab;
        SelectTab(tab);
        MeasureScreen(label, tab_names[tab], frames, grind, NextTab, ThisTab);
    }
    // The quest builder with its target picker open: two modals over the page.
    SelectTab(TAB_QUESTS);
    quest_tab = 0;
    quest_create = true;
    ResetQuestBuilder(playerLevel);
    PickerOpen();
    MeasureScreen(label, "Quest builder + target picker", frames, grind, PickerClosed, PickerOpen);
    PickerClosed();
    quest_create = false;

    MeasureTyping(label, grind ? 16 : 200);

    // The largest save, the gear file: changed each time, then unchanged.
    for (int unchanged = 0; unchanged < 2; unchanged++) {
        std::vector<double> saves;
        if (grind) CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < (grind ? 3 : 50); i++) {
            if (!unchanged) {
                // A file with other bytes: a save equal to the file is not rewritten.
                if (grind) CALLGRIND_TOGGLE_COLLECT;
                FILE* old = fopen("saves/gear_save.txt", "w");
                if (old) fclose(old);
                if (grind) CALLGRIND_TOGGLE_COLLECT;
            }
            double a = Now();
            GearSave();
            saves.push_back(Now() - a);
        }
        DumpStats(grind, "save:gear", unchanged ? "unchanged" : "changed");
        struct stat st;
        long size = stat("saves/gear_save.txt", &st) == 0 ? (long)st.st_size : 0;
        // Printed to stderr: the page rows on stdout form one table.
        fprintf(stderr, "| %s | largest save (gear file, %ld bytes), %s | median %.2f ms, p90 %.2f ms |\n", label,
                size, unchanged ? "unchanged" : "changed", Median(saves) * 1e3, Percentile(saves, 0.9) * 1e3);
    }
    ShellShutdown();
    return 0;
}

// Unchanged frames of the tree graph, first at 10 nodes, then at the tree's
// own count: what a frame costs per node when nothing moves.
static int Graph(const std::string& dir, const char* label, int frames)
{
    if (!StartIn(dir)) return 1;
    bool grind = RUNNING_ON_VALGRIND;
    if (treeCount < 1) {
        fprintf(stderr, "no tree in %s\n", dir.c_str());
        ShellShutdown();
        return 1;
    }
    SelectTab(TAB_QUESTS);
    quest_tab = 3;
    treeView = 0;
    const int whole = trees[0].nodeCount;
    for (int n : {std::min(10, whole), whole}) {
        trees[0].nodeCount = n;
        for (int i = 0; i < 10; i++) ShellFrame();  // glyphs cached, drawn once
        std::vector<double> idle;
        idle.reserve((size_t)frames);
        if (grind) CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < frames; i++) {
            double a = Now();
            ShellFrame();
            idle.push_back(Now() - a);
        }
        if (grind) {
            CALLGRIND_TOGGLE_COLLECT;
            char name[64];
            snprintf(name, sizeof name, "Tree graph %d|unchanged", n);
            CALLGRIND_DUMP_STATS_AT(name);
        }
        printf("| %s | tree graph, %d nodes | %.3f ms |\n", label, n, Median(idle) * 1e3);
    }
    trees[0].nodeCount = whole;
    ShellShutdown();
    return 0;
}

// The canvas and the whole window of one page after start-up, as PNG files:
// the pictures to compare before and after a change to the renderer.
static int Shot(const std::string& dir, int tab, const char* canvasPng, const char* windowPng)
{
    std::string c = canvasPng[0] == '/' ? canvasPng : std::string(getcwd(nullptr, 0)) + "/" + canvasPng;
    std::string w = windowPng[0] == '/' ? windowPng : std::string(getcwd(nullptr, 0)) + "/" + windowPng;
    if (!StartIn(dir)) return 1;
    SelectTab(tab % TAB_COUNT);
    for (int i = 0; i < 30; i++) ShellFrame();
    RenderTexture2D window;
    memset(&window, 0, sizeof window);
    bool ok = HeadlessSavePNG(ShellCanvas(), c.c_str()) && HeadlessSavePNG(window, w.c_str());
    ShellShutdown();
    return ok ? 0 : 1;
}

// Start-up to the first frame and shutdown, `runs` times in the same folder
// (the first run may normalise files; later ones find them as they are).
static int Start(const std::string& dir, const char* label, int runs)
{
    if (chdir(dir.c_str()) != 0) {
        perror(dir.c_str());
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    std::vector<double> starts, stops;
    for (int i = 0; i < runs; i++) {
        HeadlessEnable(1.0f / 60.0f);
        double t0 = Now();
        ShellInit();
        ShellFrame();
        double t1 = Now();
        ShellShutdown();
        double t2 = Now();
        if (i > 0 || runs == 1) {
            starts.push_back(t1 - t0);
            stops.push_back(t2 - t1);
        }
    }
    printf("| %s | %.1f ms | %.1f ms |\n", label, Median(starts) * 1e3, Median(stops) * 1e3);
    return 0;
}

// The backup of start-up in its three cases (medians): what start-up spends
// deciding, and the copy made after the first frame.
static int Backup(const std::string& dir, const char* label, int runs)
{
    if (chdir(dir.c_str()) != 0) {
        perror(dir.c_str());
        return 1;
    }
    SetTraceLogLevel(LOG_WARNING);
    std::vector<double> check[3], copy[3];
    auto once = [&](int kind) {
        double t0 = Now();
        BackupAtStart();
        double t1 = Now();
        BackupAfterFirstFrame();
        check[kind].push_back(t1 - t0);
        copy[kind].push_back(Now() - t1);
    };
    BackupAtStart();  // the folder as a returning player's: its newest backup holds it
    BackupAfterFirstFrame();
    for (int i = 0; i < runs; i++) once(0);
    for (int i = 0; i < runs + BACKUP_KEEP; i++) {
        char text[32];
        snprintf(text, sizeof text, "4 %d 10", 50 + i);
        WriteWholeFile("saves/player_stats.txt", text, strlen(text));
        once(1);
        if (i < BACKUP_KEEP) check[1].clear(), copy[1].clear();   // counted once 20 are kept
    }
    for (int i = 0; i < runs; i++) {
        char away[64];
        snprintf(away, sizeof away, "backups-bench-%d", i);
        if (rename(BACKUP_FOLDER, away) != 0) return 1;
        once(2);
    }
    printf("| %s | %.2f ms | %.2f / %.2f ms | %.2f / %.2f ms |\n", label, Median(check[0]) * 1e3,
           Median(check[1]) * 1e3, Median(copy[1]) * 1e3, Median(check[2]) * 1e3, Median(copy[2]) * 1e3);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 4 && strcmp(argv[1], "start") == 0) {
        int runs = argc >= 5 ? atoi(argv[4]) : 5;
        return Start(argv[2], argv[3], runs > 0 ? runs : 5);
    }
    if (argc >= 4 && strcmp(argv[1], "backup") == 0) {
        int runs = argc >= 5 ? atoi(argv[4]) : 9;
        return Backup(argv[2], argv[3], runs > 0 ? runs : 9);
    }
    if (argc >= 6 && strcmp(argv[1], "shot") == 0) return Shot(argv[2], atoi(argv[3]), argv[4], argv[5]);
    if (argc >= 4 && strcmp(argv[1], "graph") == 0) {
        int frames = argc >= 5 ? atoi(argv[4]) : 60;
        return Graph(argv[2], argv[3], frames > 0 ? frames : 60);
    }
    if (argc >= 3 && strcmp(argv[1], "fill") == 0) {
        Fill(argv[2]);
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "run") == 0) {
        int frames = argc >= 5 ? atoi(argv[4]) : 60;
        return Run(argv[2], argv[3], frames > 0 ? frames : 60);
    }
    fprintf(stderr, "usage: %s fill DIR | start DIR LABEL [RUNS] | run DIR LABEL [FRAMES] | "
                    "shot DIR TAB CANVAS.png WINDOW.png | backup DIR LABEL [RUNS] | graph DIR LABEL [FRAMES]\n",
            argv[0]);
    return 2;
}
