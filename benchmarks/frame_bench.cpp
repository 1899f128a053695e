// Frame cost of the whole shell, headless, in a scratch folder; also counts
// C++ heap allocations made during frames (there should be none).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <new>
#include <string>
#include "headless.h"
#include "main.h"
#include "tab_gear.h"
#include "tab_gear_ui.h"
#include "tab_quests.h"

static std::atomic<long> allocations{0};

// Replaced global operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t n)
{
    allocations++;
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }

// A new working folder with the four data folders for one benchmark, made the
// current folder; removed again at the end of the benchmark.
struct Scratch {
    benchmark::State& state;
    char path[32] = "/tmp/morvanth_bench_XXXXXX";
    bool ok = false;
    explicit Scratch(benchmark::State& s) : state(s)
    {
        ok = mkdtemp(path) && chdir(path) == 0;
        if (!ok) {
            state.SkipWithError("no scratch folder");
            return;
        }
        for (const char* d : {"saves", "levels", "quests", "data"}) mkdir(d, 0755);
    }
    ~Scratch()
    {
        if (!ok) return;
        std::string cmd = std::string("rm -rf ") + path;
        if (system(cmd.c_str()) != 0) state.SkipWithError("cleanup failed");
    }
};

static void BM_ShellFrame(benchmark::State& state)
{
    Scratch scratch(state);
    if (!scratch.ok) return;
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    activeTab = (int)state.range(0);
    for (int i = 0; i < 10; i++) ShellFrame();  // warm the glyph cache
    long before = allocations.load();
    for (auto _ : state) ShellFrame();
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
    ShellShutdown();
}
BENCHMARK(BM_ShellFrame)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// The item picker rebuilds its candidates every frame: both sources full
// (320 gear names, 2048 generator items), with and without a search.
static void BM_ItemPickerCandidates(benchmark::State& state)
{
    Scratch scratch(state);
    if (!scratch.ok) return;
    FILE* f = fopen("saves/gear_save.txt", "w");
    FILE* g = fopen("quests/items.txt", "w");
    if (!f || !g) {
        state.SkipWithError("no scratch files");
        return;
    }
    fprintf(f, "# Morvanth Gear & Enhancements\n\n");
    for (int i = 0; i < 320; i++) fprintf(f, "ITEM\nname=Gear Piece %d\ntype=0\nowned=0\n---\n", 1000 + i);
    fprintf(g, "# Morvanth Quest Generator - Items\n");
    for (int i = 0; i < 2048; i++) fprintf(g, "Gear Piece %d\n", 2000 + i);  // shares every gear prefix
    fclose(f);
    fclose(g);
    GearLoad();
    QuestGenInit();
    const char* search = state.range(0) ? "piece 1" : "";
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(ItemPickerCandidates(search));
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ItemPickerCandidates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The item database view filters and sorts all 320 items every frame; 64
// enhancements feed the stat layers. Arguments: sort mode, filter and sort only.
static void BM_GearDatabaseFrame(benchmark::State& state)
{
    Scratch scratch(state);
    if (!scratch.ok) return;
    std::string file = "# Morvanth Gear & Enhancements\n\n";
    for (int i = 0; i < GEAR_ITEM_CAP; i++)
        file += "ITEM\nname=Item " + std::to_string((i * 7919) % 1000) + "\ntype=" + std::to_string(i % 23) +
                "\nowned=" + std::to_string(i % 3 == 0) + "\nmod=1 " + std::to_string(i % 17) + " 0\nmod=2 " +
                std::to_string(i % 5) + " 0\nmod=" + std::to_string(i % 18) + " 9 1\n---\n";
    for (int i = 0; i < GEAR_ENH_CAP; i++)
        file += "ENH\ntitle=Enh " + std::to_string(i) + "\nactive=" + std::to_string(i % 2) + "\nmod=" +
                std::to_string(i % 18) + " 5 " + std::to_string(i % 2) + "\n---\n";
    FILE* f = fopen("saves/gear_save.txt", "w");
    if (f) {
        fputs(file.c_str(), f);
        fclose(f);
    }
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    activeTab = TAB_GEAR;
    gear_view = 3;
    dbSortMode = (int)state.range(0);
    for (int i = 0; i < 10; i++) ShellFrame();
    long before = allocations.load();
    if (state.range(1)) {
        // The filter and sort alone, without the frame pacing and drawing around them.
        static int order[GEAR_ITEM_CAP];
        for (auto _ : state) benchmark::DoNotOptimize(CollectDbMatches(order, GEAR_ITEM_CAP));
    } else {
        for (auto _ : state) ShellFrame();
    }
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
    gear_view = 0;
    ShellShutdown();
}
BENCHMARK(BM_GearDatabaseFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The chain graph of 24 steps (range 0) and the tree graph of 80 nodes at the
// two zoom limits (ranges 1 and 2), drawn through the whole frame.

static void BM_GraphFrame(benchmark::State& state)
{
    Scratch scratch(state);
    if (!scratch.ok) return;
    FILE* c = fopen("saves/chain_quests.txt", "w");
    FILE* t = fopen("saves/tree_quests.txt", "w");
    if (!c || !t) {
        state.SkipWithError("no scratch files");
        return;
    }
    // Every step waits on the two before it; every node hangs under node i / 3.
    fprintf(c, "# Morvanth Chain Quests\nCHAIN\nname=Long Road\n");
    for (int i = 0; i < 24; i++) {
        fprintf(c, "NODE\nname=Step number %d of the long road\ndesc=\ncp=10\nxp=20\nlvl=%d\ndone=%d\nparents=", i, i,
                i % 3 == 0);
        if (i >= 2) fprintf(c, "%d,%d", i - 2, i - 1);
        else if (i == 1) fprintf(c, "0");
        fprintf(c, "\n---\n");
    }
    fprintf(c, "ENDCHAIN\n");
    fprintf(t, "# Morvanth Tree Quests\nTREE\nname=Wide Tree\n");
    for (int i = 0; i < 80; i++) {
        fprintf(t, "NODE\nname=Branch number %d of the wide tree\ndesc=A clue.\ncp=10\nxp=20\nlvl=%d\ndone=%d\nparents=",
                i, i, i % 4 == 0);
        if (i > 0) fprintf(t, "%d%s", i / 3, i > 3 ? ",0" : "");
        fprintf(t, "\n---\n");
    }
    fprintf(t, "ENDTREE\n");
    fclose(c);
    fclose(t);
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    activeTab = TAB_QUESTS;
    if (state.range(0) == 0) {
        quest_tab = 2;
        chainView = 0;
    } else {
        quest_tab = 3;
        treeView = 0;
        treeZoom = state.range(0) == 1 ? TREE_ZOOM_MIN : TREE_ZOOM_MAX;
    }
    HeadlessSetMouse(700, 600);  // over the canvas: hover and hit tests run
    for (int i = 0; i < 10; i++) ShellFrame();
    long before = allocations.load();
    for (auto _ : state) ShellFrame();
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
    chainView = treeView = -1;
    ShellShutdown();
}
BENCHMARK(BM_GraphFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The quest builder with each of its heaviest overlays: none (range 0), the
// "Defend" target picker over full location and NPC lists (1), and the location
// picker over every region with a search (2).
static void BM_BuilderFrame(benchmark::State& state)
{
    Scratch scratch(state);
    if (!scratch.ok) return;
    FILE* l = fopen("quests/locations.txt", "w");
    FILE* n = fopen("quests/npc_names.txt", "w");
    if (!l || !n) {
        state.SkipWithError("no scratch files");
        return;
    }
    fprintf(l, "# Morvanth Quest Generator - Locations\n");
    fprintf(n, "# Morvanth Quest Generator - NPC Names\n");
    for (int i = 0; i < GEN_LIST_MAX; i++) {
        fprintf(l, "Place number %04d\n", i);
        fprintf(n, "Person number %04d\n", i);
    }
    fclose(l);
    fclose(n);
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    activeTab = TAB_QUESTS;
    quest_tab = 0;
    quest_create = true;
    ResetQuestBuilder(20);
    if (state.range(0) == 1) {
        while (QBCurrentType() && QBCurrentType()->pool != GEN_DEFEND_COMBINED) QBStepType(1);
        QBToggleTargetPicker();
    } else if (state.range(0) == 2) {
        QBOpenLocPicker();
        safe_strncpy(qb_pickSearch, "e", sizeof qb_pickSearch);
    }
    HeadlessSetMouse(700, 600);  // over the canvas: hover and hit tests run
    for (int i = 0; i < 10; i++) ShellFrame();
    long before = allocations.load();
    for (auto _ : state) ShellFrame();
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
    quest_create = false;
    ShellShutdown();
}
BENCHMARK(BM_BuilderFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
