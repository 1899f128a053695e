// Frame cost of the whole shell, headless, in a scratch folder; also counts
// C++ heap allocations made during frames (there should be none).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <new>
#include <string>
#include "headless.h"
#include "main.h"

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

static void BM_ShellFrame(benchmark::State& state)
{
    char tmpl[] = "/tmp/morvanth_bench_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (const char* d : {"saves", "levels", "quests", "data"}) mkdir(d, 0755);
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    activeTab = (int)state.range(0);
    for (int i = 0; i < 10; i++) ShellFrame();  // warm the glyph cache
    long before = allocations.load();
    for (auto _ : state) ShellFrame();
    state.counters["new/frame"] = benchmark::Counter(
        (double)(allocations.load() - before), benchmark::Counter::kAvgIterations);
    ShellShutdown();
    std::string cmd = std::string("rm -rf ") + tmpl;
    if (system(cmd.c_str()) != 0) state.SkipWithError("cleanup failed");
}
BENCHMARK(BM_ShellFrame)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
