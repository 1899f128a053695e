// Runs fuzz targets without libFuzzer: replays a corpus, optionally with a
// fixed number of mutations of every input (the same ones on every run), so
// the test run keeps each target building and each fault once found, found.
//   morvanth_fuzz_replay TARGET [-mutations=N] FILE_OR_FOLDER...
//   morvanth_fuzz_replay --check-corpora FOLDER     every target has seeds
//   morvanth_fuzz_replay --write-seeds FOLDER       seeds from a first start
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "headless.h"
#include "main.h"
#include "fuzz_support.h"

// Feeds saved input files, and optional mutated copies of them, to one selected fuzz target and
// exits nonzero when the run cannot be done. In a replay, paths are resolved first, then the
// target is selected, then each file goes through the target entry, followed by its variants, and
// teardown comes last. The two other modes work on the corpus folders by walking the target table:
// one compares folders with targets in both directions, the other runs the program headless in a
// temporary folder and copies out the files it wrote.
extern "C" int FuzzSelect(const char* name);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool IsDir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names starting with a dot are skipped, subfolders are kept, which CheckCorpora relies on. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    while (struct dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
    if (d) closedir(d);
    // readdir promises no order, so sorting keeps the replay order the same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

bool ReadAll(const std::string& path, std::string* out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    fclose(f);
    return true;
}

// splitmix64: the mutations depend on the input alone.
struct Random {
    unsigned long long s;
    unsigned long long Next()
    {
        unsigned long long z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n = 0 it returns 0 without advancing the state, which avoids a
    // division by zero.
    size_t Below(size_t n) { return n ? (size_t)(Next() % n) : 0; }
};

// The bytes the file formats give meaning to, and numbers at the edges.
const char* const kTokens[] = {"\n", "\r", "\r\n", "\0", " ", "\t", "#", "=", "|", ":", ",", "-", "---",
                               "0", "-1", "2147483647", "2147483648", "-2147483649", "99999999999999999999",
                               "9223372036854775807", "\xff", "\xc3\xa9"};

std::string Mutate(const std::string& in, Random* r)
{
    std::string s = in;
    int steps = 1 + (int)r->Below(4);
    for (int i = 0; i < steps; i++) {
        // Drawn afresh in each step because the length changes. It may equal the size, which
        // insert, erase and substr accept as the end.
        size_t at = r->Below(s.size() + 1);
        switch (r->Below(7)) {
        case 0:  // one byte changed
            if (!s.empty()) s[r->Below(s.size())] = (char)r->Next();
            break;
        case 1: {  // a token put in
            const char* tok = kTokens[r->Below(sizeof kTokens / sizeof kTokens[0])];
            // strlen would give 0 for the "\0" token, so an empty-looking token is inserted as one
            // NUL byte.
            s.insert(at, tok, tok[0] ? strlen(tok) : 1);
            break;
        }
        case 2:  // a piece taken out
            s.erase(at, r->Below(64) + 1);
            break;
        case 3:  // cut short
            s.resize(at);
            break;
        case 4: {  // a line repeated
            // With "ab\ncd\n" and at = 4, the search back from 3 finds the break at 2, so start is
            // 3. The next break is at 5, and the line is "cd\n", three bytes with its break.
            size_t start = s.rfind('\n', at ? at - 1 : 0);
            start = start == std::string::npos ? 0 : start + 1;
            size_t end = s.find('\n', at);
            std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            for (int k = (int)r->Below(300) + 1; k > 0; k--) s.insert(start, line);
            break;
        }
        case 5:  // an over-long run
            s.insert(at, r->Below(5000) + 1, "aZ 9\xff"[r->Below(5)]);
            break;
        default: {  // a piece copied elsewhere
            size_t from = r->Below(s.size() + 1);
            s.insert(at, s.substr(from, r->Below(128) + 1));
            break;
        }
        }
        // Capped after each step at 1 MiB, so repeated lines cannot pile up from one step to the
        // next.
        if (s.size() > (1u << 20)) s.resize(1u << 20);
    }
    return s;
}

int Replay(int argc, char** argv)
{
    // Paths are taken before the target moves into its working folder.
    int mutations = 0;
    std::vector<std::string> files;
    for (int i = 2; i < argc; i++) {
        // Accepted anywhere after the target name, and the last one wins. Text that is no number
        // counts as 0, meaning no variants.
        if (strncmp(argv[i], "-mutations=", 11) == 0) {
            mutations = atoi(argv[i] + 11);
            continue;
        }
        // realpath allocates the absolute path here, hence the free below.
        char* full = realpath(argv[i], nullptr);
        if (!full) {
            fprintf(stderr, "replay: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<std::string> found = IsDir(full) ? FilesIn(full) : std::vector<std::string>{full};
        files.insert(files.end(), found.begin(), found.end());
        free(full);
    }
    if (FuzzSelect(argv[1]) != 0) return 1;
    int inputs = 0, runs = 0;
    {
        for (const std::string& path : files) {
            std::string data;
            if (!ReadAll(path, &data)) {
                fprintf(stderr, "replay: cannot read %s\n", path.c_str());
                return 1;
            }
            // Printed before the call, so if the target aborts the process, the last path shown is
            // the input being replayed or mutated.
            fprintf(stderr, "replay %s: %s\n", argv[1], path.c_str());
            inputs++;
            LLVMFuzzerTestOneInput((const uint8_t*)data.data(), data.size());
            runs++;
            // Seeded from the content, not the path, so renaming a file changes nothing. Every
            // variant starts from the original data while the generator runs on, so a larger N
            // keeps the earlier variants and adds more.
            Random r{std::hash<std::string>{}(data)};
            for (int m = 0; m < mutations; m++) {
                std::string variant = Mutate(data, &r);
                LLVMFuzzerTestOneInput((const uint8_t*)variant.data(), variant.size());
                runs++;
            }
        }
    }
    FuzzTearDown();
    fprintf(stderr, "replay %s: %d inputs, %d runs, no finding\n", argv[1], inputs, runs);
    // A run over empty folders fails instead of passing with nothing tested.
    return inputs > 0 ? 0 : 1;
}

int CheckCorpora(const char* dir)
{
    int missing = 0;
    for (int i = 0; i < FuzzTargetCount(); i++) {
        const FuzzTarget* t = FuzzTargetAt(i);
        if (FilesIn(std::string(dir) + "/" + t->name).empty()) {
            fprintf(stderr, "target %s has no seeds in %s/%s\n", t->name, dir, t->name);
            missing++;
        }
    }
    for (const std::string& sub : FilesIn(dir)) {
        // FilesIn joins folder and name with a slash, so strrchr finds one here.
        const char* name = strrchr(sub.c_str(), '/') + 1;
        if (!FuzzFindTarget(name)) {
            fprintf(stderr, "%s belongs to no target\n", sub.c_str());
            missing++;
        }
    }
    return missing == 0 ? 0 : 1;
}

// A first start in empty folders writes every file the program keeps.
int WriteSeeds(const char* out)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    // Made absolute before the chdir below, or a relative folder would land inside the temporary
    // one.
    std::string dest = out[0] == '/' ? out : std::string(cwd) + "/" + out;
    char tmpl[] = "/tmp/morvanth_seeds_XXXXXX";
    // mkdtemp writes the final name into tmpl, which is therefore an array and is reused for the
    // removal.
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
    for (const char* d : {"saves", "levels", "quests", "data"}) mkdir(d, 0755);
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    ShellFrame();
    ShellShutdown();
    mkdir(dest.c_str(), 0755);
    for (int i = 0; i < FuzzTargetCount(); i++) {
        const FuzzTarget* t = FuzzTargetAt(i);
        std::string data;
        // The path is read from the temporary folder, after shutdown, so files written at any
        // stage are seen. A target whose file was not written gets no seed.
        if (!ReadAll(t->file, &data)) continue;
        std::string sub = dest + "/" + t->name;
        mkdir(sub.c_str(), 0755);
        FILE* f = fopen((sub + "/first_start").c_str(), "wb");
        if (!f) continue;
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    // Steps out of the temporary folder before deleting it.
    if (chdir(cwd) != 0) return 1;
    std::string cmd = std::string("rm -rf '") + tmpl + "'";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--check-corpora") == 0) return CheckCorpora(argv[2]);
    if (argc == 3 && strcmp(argv[1], "--write-seeds") == 0) return WriteSeeds(argv[2]);
    if (argc < 3) {
        fprintf(stderr, "usage: %s TARGET [-mutations=N] FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    return Replay(argc, argv);
}
