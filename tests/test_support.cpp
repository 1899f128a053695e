/*
 * Gives the tests log queries, a strict PNG decoder, builders for quest chain text, and the bodies
 * of three fixtures. TempDirTest moves the process into a new folder, and the other two build on
 * it, so relative paths land there. ShellTest runs the shell inside the test process: input is set
 * first, a frame then consumes it, and the draw records of that frame are searched for text.
 * ProgramTest instead forks the binary and follows it through its log file and waitpid.
 */
#include "test_support.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <zlib.h>

#include "common.h"
#include "main.h"

bool LogHas(const char* text)
{
    for (int i = 0; i < HeadlessLogCount(); i++)
        if (strstr(HeadlessLogLine(i), text)) return true;
    return false;
}

int LogCount(const char* text)
{
    int n = 0;
    for (int i = 0; i < HeadlessLogCount(); i++)
        if (strstr(HeadlessLogLine(i), text)) n++;
    return n;
}

// Uses stat and never opens the path, since opening a FIFO could block until another process takes
// the other end.
bool IsFifo(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

// Works on its own copy, so the caller's list keeps its order. The comparison is the program's
// own; strings it finds equal may come out in either order.
std::vector<std::string> SortedCI(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end(),
              [](const std::string& a, const std::string& b) { return DedupeSortStrCmpCI(a.c_str(), b.c_str()) < 0; });
    return v;
}

namespace {

// Each byte is widened to unsigned before the shift, because a first byte of 128 or more would not
// fit a signed int. Bytes 0, 0, 1, 2 give 258.
unsigned BE32(const unsigned char* p)
{
    return (unsigned)p[0] << 24 | (unsigned)p[1] << 16 | (unsigned)p[2] << 8 | (unsigned)p[3];
}

// Picks whichever of left, above and upper left is nearest to a + b - c, with ties going to a,
// then b. For 10, 20, 12 the estimate is 18, the distances are 8, 2 and 6, and the result is 20.
int Paeth(int a, int b, int c)
{
    int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

// Gathers the IDAT data over all chunks, inflates it once, then undoes the row filters. Width and
// height are set only on success, but rgba may already hold partial rows when a bad filter byte
// makes it return false.
bool ReadPNG(const char* path, std::vector<unsigned char>* rgba, int* width, int* height)
{
    std::ifstream in(path, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char* f = (const unsigned char*)file.data();
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    unsigned w = 0, h = 0;
    std::string packed;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        // Twelve bytes are the least a chunk takes: length, type and CRC at four each. This also
        // ends the loop with false when the file runs out before IEND.
        if (file.size() - at < 12) return false;
        unsigned size = BE32(f + at);
        if (size > file.size() - at - 12) return false;
        std::string type = file.substr(at + 4, 4);
        const unsigned char* data = f + at + 8;
        // The CRC covers the type and the data but not the length, hence the start at + 4 and the
        // size + 4 bytes.
        if (crc32(crc32(0L, Z_NULL, 0), f + at + 4, size + 4) != BE32(data + size)) return false;
        if (type == "IHDR") {
            // 8 bits, RGBA, deflate, standard filters, no interlace.
            if (size != 13 || data[8] != 8 || data[9] != 6 || data[10] || data[11] || data[12]) return false;
            w = BE32(data);
            h = BE32(data + 4);
        } else if (type == "IDAT") {
            packed.append((const char*)data, size);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + size;
        // Bytes after IEND count as damage.
        if (ended && at != file.size()) return false;
    }
    // Without an IHDR both sizes are still 0 and fail here. The upper limit bounds the allocation
    // below.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    const size_t stride = 4 * (size_t)w;
    std::vector<unsigned char> raw((stride + 1) * h + 1);   // one spare byte shows a too-long stream
    uLongf rawSize = raw.size();
    // Each row has one filter byte before its pixels, so a 2 by 3 image needs (8 + 1) * 3 = 27
    // bytes and gets a buffer of 28. A short stream gives fewer than 27, and a long one fills the
    // spare byte or makes uncompress fail.
    if (uncompress(raw.data(), &rawSize, (const Bytef*)packed.data(), packed.size()) != Z_OK ||
        rawSize != raw.size() - 1)
        return false;
    rgba->assign(stride * h, 0);
    for (size_t y = 0; y < h; y++) {
        const unsigned char* src = &raw[y * (stride + 1)];
        unsigned char* row = rgba->data() + y * stride;
        const unsigned char* up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; x++) {
            // Neighbours are read from rows already decoded, four bytes apart for the same
            // channel, and count as 0 outside the image. That is why rows and bytes must be
            // handled in ascending order.
            int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            int v = src[1 + x];
            switch (src[0]) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: return false;
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 becomes 4.
            row[x] = (unsigned char)v;
        }
    }
    *width = (int)w;
    *height = (int)h;
    return true;
}

// The old folder is stored before anything changes, as TearDown needs it to get back.
void TempDirTest::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir = cwd;
    char tmpl[] = "/tmp/morvanth_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* d : {"saves", "levels", "quests", "data"}) mkdir(d, 0755);
}

void TempDirTest::TearDown()
{
    FileFaultClear();  // a failed test must not leave its faults to the next
    // The process leaves the folder before deleting it. If it cannot, nothing is deleted.
    if (chdir(oldDir.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
}

std::string TempDirTest::ReadFile(const char* path) const
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TempDirTest::WriteFile(const char* path, const std::string& text) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool TempDirTest::Exists(const char* path) const
{
    struct stat st;
    return stat(path, &st) == 0;
}

// A folder that cannot be opened adds nothing, so tests may remove one.
int TempDirTest::WriterTemps() const
{
    int n = 0;
    for (const char* folder : {"saves", "levels", "quests", "data"}) {
        DIR* d = opendir(folder);
        while (struct dirent* e = d ? readdir(d) : nullptr) n += IsWriterTempName(e->d_name);
        if (d) closedir(d);
    }
    return n;
}

// The shell is shut down first, while the test's folder still exists and is current.
void ShellTest::TearDown()
{
    Stop();
    TempDirTest::TearDown();
}

void ShellTest::Start()
{
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    started = true;
}

void ShellTest::Stop()
{
    if (!started) return;
    HeadlessReleaseAll();
    ShellShutdown();
    started = false;
}

void ShellTest::Frame(int n)
{
    for (int i = 0; i < n; i++) ShellFrame();
}

void ShellTest::Press(int key)
{
    HeadlessSetKey(key, true);
    Frame();
    HeadlessSetKey(key, false);
    Frame();  // the release frame, so that a following press is a new edge
}

// Releasing the modifier runs no frame, so the shell can see it up only from the next one.
void ShellTest::PressWith(int modifier, int key)
{
    HeadlessSetKey(modifier, true);
    Press(key);
    HeadlessSetKey(modifier, false);
}

void ShellTest::Hold(int key, bool down) { HeadlessSetKey(key, down); }

// Only queues the characters; the caller must run a frame afterwards. The cast keeps bytes above
// 127 from turning negative.
void ShellTest::Type(const char* text)
{
    for (const char* p = text; *p; p++) HeadlessTypeChar((unsigned char)*p);
}

// Maps canvas to window pixels: with scale 2 and offset 40, canvas x 100 becomes 240.
void ShellTest::MouseTo(float canvasX, float canvasY)
{
    CanvasMapping m = ComputeCanvasMapping(GetScreenWidth(), GetScreenHeight());
    HeadlessSetMouse(m.offX + canvasX * m.scale, m.offY + canvasY * m.scale);
}

void ShellTest::Click(float canvasX, float canvasY)
{
    MouseTo(canvasX, canvasY);
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, true);
    Frame();
    HeadlessSetMouseButton(MOUSE_BUTTON_LEFT, false);
    Frame();
}

// The countdown runs only on a match, so nth = 1 skips the first match and returns the second.
const DrawRecord* ShellTest::FindText(const char* text, int nth) const
{
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++) {
        if (r[i].kind == DRAW_TEXT && strcmp(r[i].text, text) == 0 && nth-- == 0) return &r[i];
    }
    return nullptr;
}

int ShellTest::CountText(const char* text) const
{
    int n = 0;
    const DrawRecord* r = HeadlessDrawRecords();
    for (int i = 0; i < HeadlessDrawCount(); i++)
        if (r[i].kind == DRAW_TEXT && strcmp(r[i].text, text) == 0) n++;
    return n;
}

bool ShellTest::ClickText(const char* text)
{
    const DrawRecord* r = FindText(text);
    if (!r) return false;
    Click(r->rect.x + r->rect.width / 2, r->rect.y + r->rect.height / 2);
    return true;
}

bool ShellTest::PickItem(const char* name)
{
    if (!ClickText("Pick...")) return false;
    Frame(20);  // the picker has grown in
    if (!ClickText(name)) return false;
    Frame();
    return true;
}

// A relative folder would resolve inside the temporary one and vanish with it.
void ShellTest::Picture(const std::string& name) const
{
    const char* folder = getenv("MORVANTH_PICTURES");
    if (!folder || !*folder) return;
    std::string path = std::string(folder) + "/" + name + ".png";
    EXPECT_TRUE(HeadlessSavePNG(ShellCanvas(), path.c_str())) << path;
}

// The variables are set after the fork, so the test process keeps its own environment. If exec
// fails the child leaves with 127, which WaitFor then returns, and _exit skips the handlers
// inherited from the test process.
pid_t ProgramTest::Launch(const std::string& logPath)
{
    log = logPath;
    remove(logPath.c_str());  // a log of an earlier launch must not pass for this one's
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        FILE* out = freopen(logPath.c_str(), "w", stdout);
        (void)out;
        execl(MORVANTH_BINARY, "morvanth", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

bool ProgramTest::WaitUntilReady(pid_t pid, int seconds) { return WaitForLog(pid, "window ready", seconds); }

bool ProgramTest::WaitUntilStarted(pid_t pid, int seconds) { return WaitForLog(pid, "SHELL: start-up done", seconds); }

// Polls every 10 ms, so 5 seconds means 500 tries. A child found ended is reaped here and its
// status dropped, so WaitFor cannot report it later.
bool ProgramTest::WaitForLog(pid_t pid, const char* text, int seconds)
{
    for (int i = 0; i < seconds * 100; i++) {
        if (Log().find(text) != std::string::npos) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        usleep(10000);
    }
    return false;
}

// A child ended by SIGTERM (15) gives 143. After the limit, the blocking waitpid collects the
// killed child so no zombie remains.
int ProgramTest::WaitFor(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 100; i++) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The arguments go to the shell unquoted, so it splits them and applies its own quoting rules.
// Output is read to its end before pclose, which yields the status.
CommandRun RunBinary(const char* args)
{
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy '") + MORVANTH_BINARY + "' " + args + " 2>&1";
    CommandRun r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// For "D@12:2" the colon splits off parents "2", then '@' splits "D@12" into name D and level 12.
// The star is tested before '@' is cut, so it must come last before the colon, as in "E@7*:0".
// Repeated spaces yield empty words, which are skipped.
std::vector<StepWord> StepWords(const std::string& text)
{
    std::vector<StepWord> words;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        if (word.empty()) continue;
        size_t colon = word.find(':');
        StepWord w;
        w.parents = colon == std::string::npos ? "" : word.substr(colon + 1);
        w.name = word.substr(0, colon);
        w.done = !w.name.empty() && w.name.back() == '*';
        if (w.done) w.name.pop_back();
        w.level = 5;
        size_t at = w.name.find('@');
        if (at != std::string::npos) {
            w.level = atoi(w.name.c_str() + at + 1);
            w.name = w.name.substr(0, at);
        }
        words.push_back(w);
    }
    return words;
}

// A step "B:0" becomes a node with lvl=5, done=0 and parents=0; one without a colon gets an empty
// parents line. Each node closes with its own "---".
std::string ChainBlock(const char* name, const std::string& steps)
{
    std::string out = std::string("CHAIN\nname=") + name + "\n";
    for (const StepWord& w : StepWords(steps))
        out += "NODE\nname=" + w.name + "\ndesc=About " + w.name + "\ncp=10\nxp=20\nlvl=" + std::to_string(w.level) +
               "\ndone=" + (w.done ? "1" : "0") + "\nparents=" + w.parents + "\nritems=0\n---\n";
    return out + "ENDCHAIN\n";
}
