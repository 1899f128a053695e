// Window, timing, input, log and the small helpers of the raylib-style layer.
// Input is sampled once per frame in EndDrawing, so every query answers the
// same thing for the whole frame. With event waiting on, EndDrawing rests until
// an event or the next timed change instead of running empty frames.
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <unistd.h>
#include <stdarg.h>
#include <stdio.h>
#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include "platform_internal.h"

constexpr int KEY_MAX = 512;                         // valid key codes 1..511
constexpr int MOUSE_BUTTON_MAX = 7;
constexpr int CHAR_QUEUE_MAX = 16;                   // typed characters kept per frame
constexpr int INPUT_QUEUE_MAX = 256;                 // transitions waiting for their frame; SDL keeps the rest
// A frame reports at most this long: after a stall or a clock jump the
// animations step as after a slow frame instead of racing to their end.
constexpr float FRAME_TIME_MAX = 0.1f;
constexpr int LOG_LINE_MAX = 512;
constexpr int TEXT_FORMAT_BUFFERS = 4;
constexpr int TEXT_FORMAT_SIZE = 1024;
constexpr int DEFAULT_MONITOR_W = 1920;
constexpr int DEFAULT_MONITOR_H = 1080;

struct WindowState {
    bool ready;
    bool headless;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Surface* surface;                            // headless render surface
    int width, height;
    bool fullscreen;
    bool shouldClose;
    int exitKey;
    Uint64 initCounter, frameStartCounter;
    float frameTime;                                 // previous frame's duration
    Uint64 deadline;                                 // when the current frame may end
    bool redraw;                                     // the window needs drawing whatever the frame holds
    long long framesDone;
    bool ttfStarted;
    bool waitEvents;                                 // EnableEventWaiting: rest between frames
    double frameStartTime;                           // GetTime at the start of the running frame
    double lastFrameStartTime;                       // and of the frame before it
    double animateUntil;                             // frames at the target rate until one starts after it
    double wakeAt;                                   // the next timed change, INFINITY for none
    int iconWidth, iconHeight;                       // 0 until SetWindowIcon
    unsigned long iconCrc;
};

// A key, button, character, motion or wheel event in arrival order. Each key
// and button changes at most once a frame: the next change of the same one
// waits for the next frame, so a press and release between two frames is a
// press frame and then a release frame, never nothing.
enum InputKind { INPUT_KEY, INPUT_BUTTON, INPUT_CHAR, INPUT_MOTION, INPUT_WHEEL, INPUT_RELEASE_ALL };
struct InputEvent {
    int kind;                                        // InputKind
    int code;                                        // key, button or code point
    bool down;
    float x, y;                                      // motion and buttons: position; wheel: x = notches
};

struct InputState {
    bool keyNow[KEY_MAX], keyBefore[KEY_MAX];
    bool buttonNow[MOUSE_BUTTON_MAX], buttonBefore[MOUSE_BUTTON_MAX];
    bool keyChanged[KEY_MAX], buttonChanged[MOUSE_BUTTON_MAX];   // in this frame's sample
    InputEvent queue[INPUT_QUEUE_MAX];               // ring, oldest at queueHead
    int queueHead, queueCount;
    int chars[CHAR_QUEUE_MAX];
    // Characters from charRead up to charCount are still unread.
    int charCount, charRead;
    int keyScan;                                     // GetKeyPressed's position in this frame
    float wheel;
    // Pointer position in window pixels. The offset and scale below are applied when the position
    // is asked for, so a new mapping counts at once.
    float rawX, rawY;
    int offsetX, offsetY;
    float scaleX, scaleY;
};

// Flags add up over calls and stay set when a window closes.
static unsigned int configFlags;
static double targetFrameSeconds;                    // 0: unlimited; may be set before InitWindow
static WindowState win;
static InputState in;

// Kept outside `win` because it is set before InitWindow, which zeroes `win` and then copies the
// request into it.
static bool headlessRequested;
static float headlessFrameTime = 1.0f / 60.0f;
static int headlessMonitorW = DEFAULT_MONITOR_W, headlessMonitorH = DEFAULT_MONITOR_H;

static volatile sig_atomic_t closeSignal;
static struct sigaction oldSigInt, oldSigTerm;
static bool signalsInstalled;
// A resting loop sleeps inside SDL, which retries through signals: the handler
// writes to this pipe and a small thread turns that into an SDL_QUIT event.
static int wakePipe[2] = {-1, -1};
static SDL_Thread* wakeThread;

static int logLevel = LOG_INFO;
static char logLines[HEADLESS_LOG_MAX][LOG_LINE_MAX];
static int logCount;

// ---- Log ----------------------------------------------------------------------

void SetTraceLogLevel(int level) { logLevel = level; }

// Prints one line and also keeps it for HeadlessLogLine. Output below the set level is neither
// printed nor kept.
void TraceLog(int level, const char* text, ...)
{
    if (level < logLevel || level >= LOG_NONE || !text) return;
    const char* prefix = "";
    switch (level) {
    case LOG_TRACE: prefix = "TRACE: "; break;
    case LOG_DEBUG: prefix = "DEBUG: "; break;
    case LOG_INFO: prefix = "INFO: "; break;
    case LOG_WARNING: prefix = "WARNING: "; break;
    case LOG_ERROR: prefix = "ERROR: "; break;
    case LOG_FATAL: prefix = "FATAL: "; break;
    default: break;
    }
    char line[LOG_LINE_MAX];
    int n = snprintf(line, sizeof line, "%s", prefix);
    va_list args;
    va_start(args, text);
    // Writes behind the prefix and cuts what does not fit. "WARNING: " takes 9 characters, leaving
    // 503 bytes, so 502 characters of message and the terminator.
    vsnprintf(line + n, sizeof line - (size_t)n, text, args);
    va_end(args);
    fputs(line, stdout);
    fputc('\n', stdout);
    // Flushed line by line, so the log is complete up to the last message if the program crashes.
    fflush(stdout);
    // The oldest lines are kept: a test looks for what happened first.
    if (logCount < HEADLESS_LOG_MAX) {
        memcpy(logLines[logCount], line, sizeof line);
        logCount++;
    }
}

int HeadlessLogCount(void) { return logCount; }

const char* HeadlessLogLine(int index)
{
    // Callers get an empty string for a bad index, so the result can be compared without a null
    // test.
    if (index < 0 || index >= logCount) return "";
    return logLines[index];
}

// Resets the count alone; pointers from HeadlessLogLine stay readable, but later log lines
// overwrite their text.
void HeadlessClearLog(void) { logCount = 0; }

bool ShowMessageBox(const char* title, const char* text)
{
    if (headlessRequested || win.headless) return false;
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "dummy") == 0 || strcmp(driver, "offscreen") == 0)) return false;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", text ? text : "", win.window) == 0)
        return true;
    TraceLog(LOG_WARNING, "PLATFORM: message box could not be shown: %s", SDL_GetError());
    return false;
}

// ---- Small helpers ------------------------------------------------------------

const char* TextFormat(const char* text, ...)
{
    // The buffers are used in turn, so a result holds through the next three calls and the fourth
    // overwrites it. Text to be kept longer has to be copied.
    static char buffers[TEXT_FORMAT_BUFFERS][TEXT_FORMAT_SIZE];
    static int next;
    char* out = buffers[next];
    next = (next + 1) % TEXT_FORMAT_BUFFERS;
    out[0] = '\0';
    if (!text) return out;
    va_list args;
    va_start(args, text);
    // Longer text is cut to 1023 characters and still terminated.
    vsnprintf(out, TEXT_FORMAT_SIZE, text, args);
    va_end(args);
    return out;
}

Color ColorAlpha(Color color, float alpha)
{
    if (!(alpha >= 0.0f)) alpha = 0.0f;              // also catches NaN
    if (alpha > 1.0f) alpha = 1.0f;
    // Replaces the colour's own alpha rather than multiplying it, and drops the fraction: 0.5
    // gives 127.
    color.a = (unsigned char)(255.0f * alpha);
    return color;
}

Color Fade(Color color, float alpha) { return ColorAlpha(color, alpha); }

// ---- Signals ------------------------------------------------------------------

static void OnCloseSignal(int)
{
    closeSignal = 1;
    int saved = errno;
    if (wakePipe[1] >= 0) {
        char c = 's';
        ssize_t ignored = write(wakePipe[1], &c, 1);   // async-signal-safe; a full pipe is awake anyway
        (void)ignored;
    }
    errno = saved;
}

static int WakeThreadMain(void*)
{
    for (;;) {
        char c = 0;
        ssize_t n = read(wakePipe[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;                        // the write end closed: the window is going
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);                           // wakes SDL_WaitEvent in the loop
    }
}

static void StartWakeThread(void)
{
    if (wakeThread || pipe(wakePipe) != 0) return;
    fcntl(wakePipe[1], F_SETFL, fcntl(wakePipe[1], F_GETFL) | O_NONBLOCK);
    fcntl(wakePipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(wakePipe[1], F_SETFD, FD_CLOEXEC);
    wakeThread = SDL_CreateThread(WakeThreadMain, "signal wake", nullptr);
    if (!wakeThread) {
        close(wakePipe[0]);
        close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
    }
}

static void StopWakeThread(void)
{
    if (!wakeThread) return;
    int writeEnd = wakePipe[1];
    wakePipe[1] = -1;                                // the handler stops writing first
    close(writeEnd);                                 // end of file ends the thread
    SDL_WaitThread(wakeThread, nullptr);
    wakeThread = nullptr;
    close(wakePipe[0]);
    wakePipe[0] = -1;
}

// Ctrl+C and a terminate request become an ordinary close, so the main loop ends and the program
// can save.
static void InstallSignals(void)
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnCloseSignal;
    sa.sa_flags = SA_RESTART;                        // a save in progress must not see EINTR
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldSigInt);
    sigaction(SIGTERM, &sa, &oldSigTerm);
    signalsInstalled = true;
}

static void RestoreSignals(void)
{
    // Without this test, a close before any install would put zeroed handlers in place.
    if (!signalsInstalled) return;
    sigaction(SIGINT, &oldSigInt, nullptr);
    sigaction(SIGTERM, &oldSigTerm, nullptr);
    signalsInstalled = false;
}

// ---- Window -------------------------------------------------------------------

SDL_Renderer* PlatformRenderer(void) { return win.renderer; }
int PlatformWindowWidth(void) { return win.width; }
int PlatformWindowHeight(void) { return win.height; }

SDL_Surface* PlatformWindowSurface(void)
{
    if (win.headless) return win.surface;
    return win.window ? SDL_GetWindowSurface(win.window) : nullptr;
}

void SetConfigFlags(unsigned int flags) { configFlags |= flags; }

// Builds the new surface and renderer completely before touching the old pair, so on failure the
// old target stays in use. Serves both the first opening and headless resizing.
static bool CreateHeadlessTarget(int width, int height)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width > 0 ? width : 1,
                                                          height > 0 ? height : 1, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (win.renderer) {
        // Render textures belong to a renderer: move them over, contents included.
        DrawMoveTextures(win.renderer, renderer);
        // SDL destroys a renderer's textures together with it, so text textures are let go before
        // the old renderer is.
        TextDropTextures();
        SDL_DestroyRenderer(win.renderer);
    }
    // Freed after the renderer that was drawing into it.
    if (win.surface) SDL_FreeSurface(win.surface);
    win.surface = surface;
    win.renderer = renderer;
    DrawBindTarget();
    return true;
}

// Xlib sets the UTF-8 title (_NET_WM_NAME) only under a UTF-8 character type,
// and a program starts in the C locale: without this the title bar shows the
// title's bytes as Latin-1. Only LC_CTYPE changes, so numbers keep the C form;
// and it is always a UTF-8 one, where the single-byte classes are ASCII's.
static void UseUtf8CharacterType(void)
{
    const char* chosen = setlocale(LC_CTYPE, "");    // the user's, for the input method
    if (chosen && strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (setlocale(LC_CTYPE, "C.UTF-8")) return;
    setlocale(LC_CTYPE, "C");
    TraceLog(LOG_WARNING, "PLATFORM: no UTF-8 locale: the window title may show wrongly");
}

void InitWindow(int width, int height, const char* title)
{
    if (win.ready) {
        // Closing resets the headless settings made for this new window: keep them.
        bool headless = headlessRequested;
        int monitorW = headlessMonitorW, monitorH = headlessMonitorH;
        CloseWindow();
        headlessRequested = headless;
        headlessMonitorW = monitorW;
        headlessMonitorH = monitorH;
    }
    memset(&win, 0, sizeof win);
    memset(&in, 0, sizeof in);
    in.scaleX = in.scaleY = 1.0f;
    win.exitKey = KEY_ESCAPE;
    win.headless = headlessRequested;
    win.width = width > 0 ? width : 1;
    win.height = height > 0 ? height : 1;
    closeSignal = 0;
    DrawStateReset();
    TextShutdown();                                  // forget a font failure seen before the window

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // ours set the close flag instead
    if (win.headless) {
        if (SDL_Init(0) != 0) {
            TraceLog(LOG_ERROR, "PLATFORM: SDL could not start: %s", SDL_GetError());
            return;
        }
        if (!CreateHeadlessTarget(win.width, win.height)) {
            TraceLog(LOG_ERROR, "PLATFORM: software renderer failed: %s", SDL_GetError());
            SDL_Quit();
            return;
        }
    } else {
        UseUtf8CharacterType();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            TraceLog(LOG_ERROR, "PLATFORM: SDL could not start video: %s", SDL_GetError());
            return;
        }
        Uint32 windowFlags = SDL_WINDOW_SHOWN;
        if (configFlags & FLAG_WINDOW_RESIZABLE) windowFlags |= SDL_WINDOW_RESIZABLE;
        win.window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, win.width, win.height,
                                      windowFlags);
        if (!win.window) {
            TraceLog(LOG_ERROR, "PLATFORM: window could not be created: %s", SDL_GetError());
            SDL_Quit();
            return;
        }
        // The canvas is drawn in software in any case: the software renderer
        // draws the very pixels the headless one does, on one thread, where a
        // GL renderer spends a draw call per glyph and, on a software GL, a
        // core per helper thread. SDL_RENDER_DRIVER still picks another.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_DEFAULT);
        win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_TARGETTEXTURE);
        if (!win.renderer)
            win.renderer = SDL_CreateRenderer(win.window, -1,
                                              SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!win.renderer) {
            TraceLog(LOG_ERROR, "PLATFORM: renderer could not be created: %s", SDL_GetError());
            SDL_DestroyWindow(win.window);
            win.window = nullptr;
            SDL_Quit();
            return;
        }
        SDL_SetRenderDrawBlendMode(win.renderer, SDL_BLENDMODE_BLEND);
        SDL_GetWindowSize(win.window, &win.width, &win.height);
        SDL_StartTextInput();
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0))
            TraceLog(LOG_WARNING, "PLATFORM: no display found (video driver %s): the window is not visible", driver);
    }
    if (TTF_Init() != 0)
        TraceLog(LOG_ERROR, "PLATFORM: font engine could not start: %s", TTF_GetError());
    else
        win.ttfStarted = true;

    InstallSignals();
    if (!win.headless) StartWakeThread();
    win.wakeAt = INFINITY;
    win.redraw = true;
    win.initCounter = win.frameStartCounter = SDL_GetPerformanceCounter();
    win.ready = true;
    TraceLog(LOG_INFO, "PLATFORM: window ready (%d x %d%s)", win.width, win.height,
             win.headless ? ", headless" : "");
}

void CloseWindow(void)
{
    if (!win.ready) {
        headlessRequested = false;
        return;
    }
    if (getenv("MORVANTH_FRAME_STATS")) {
        long long rendered = 0, skipped = 0;
        HeadlessFrameCounts(&rendered, &skipped);
        fprintf(stderr, "PLATFORM: %lld frames, %lld drawn, %lld left as they were\n",
                win.framesDone, rendered, skipped);
    }
    RestoreSignals();
    StopWakeThread();
    TextShutdown();
    DrawStateShutdown();
    if (win.ttfStarted) TTF_Quit();
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    if (win.surface) SDL_FreeSurface(win.surface);
    if (win.window) SDL_DestroyWindow(win.window);
    SDL_Quit();
    memset(&win, 0, sizeof win);
    memset(&in, 0, sizeof in);
    // Headless settings last for one window; the next InitWindow starts clean.
    headlessRequested = false;
    headlessMonitorW = DEFAULT_MONITOR_W;
    headlessMonitorH = DEFAULT_MONITOR_H;
}

bool IsWindowReady(void) { return win.ready; }

bool WindowShouldClose(void)
{
    if (!win.ready) return true;                     // nothing to run without a window
    // Once set, shouldClose stays true until the window is closed or opened anew, so the answer
    // does not flip back in a later frame.
    if (closeSignal) win.shouldClose = true;
    if (win.exitKey > 0 && IsKeyPressed(win.exitKey)) win.shouldClose = true;
    return win.shouldClose;
}

void SetExitKey(int key) { win.exitKey = key; }

void SetWindowMinSize(int width, int height)
{
    if (win.window) SDL_SetWindowMinimumSize(win.window, width, height);
}

void SetWindowIcon(Image image)
{
    if (!win.ready) return;
    if (!image.data || image.format != PIXELFORMAT_UNCOMPRESSED_R8G8B8A8 || image.width < 1 ||
        image.height < 1 || image.width > 1024 || image.height > 1024) {
        TraceLog(LOG_WARNING, "PLATFORM: window icon refused (%d x %d, format %d): RGBA up to 1024 x 1024 only",
                 image.width, image.height, image.format);
        return;
    }
    win.iconWidth = image.width;
    win.iconHeight = image.height;
    win.iconCrc = crc32(crc32(0L, Z_NULL, 0), (const Bytef*)image.data,
                        (uInt)((size_t)image.width * image.height * 4));
    if (!win.window) return;
    // SDL keeps its own copy of the pixels once the icon is set.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image.data, image.width, image.height, 32,
                                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        TraceLog(LOG_WARNING, "PLATFORM: window icon could not be set: %s", SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(win.window, icon);
    SDL_FreeSurface(icon);
}

bool HeadlessWindowIcon(int* width, int* height, unsigned long* crc)
{
    if (width) *width = win.iconWidth;
    if (height) *height = win.iconHeight;
    if (crc) *crc = win.iconCrc;
    return win.iconWidth > 0;
}

void SetWindowSize(int width, int height)
{
    // Sizes below 1 are ignored; HandleFullscreen can pass 0 when the monitor's size is unknown.
    if (!win.ready || width < 1 || height < 1) return;
    win.redraw = true;
    if (win.headless) {
        // The same size keeps the current target. If a new one cannot be made, the function
        // returns before the recorded size changes, so size and surface still agree.
        if ((width != win.width || height != win.height) && !CreateHeadlessTarget(width, height)) {
            TraceLog(LOG_WARNING, "PLATFORM: could not resize to %d x %d: %s", width, height,
                     SDL_GetError());
            return;
        }
    } else if (win.window) {
        SDL_SetWindowSize(win.window, width, height);
    }
    // Recorded at once, so GetScreenWidth is right in this frame. If the window system settles on
    // another size, the size event corrects it.
    win.width = width;
    win.height = height;
}

void ToggleFullscreen(void)
{
    if (!win.ready) return;
    // Headless mode has no SDL window, so there the flag flips and the size stays as it was. With
    // a window, a failed switch leaves the flag unchanged and the new size comes in through the
    // size event.
    if (win.window &&
        SDL_SetWindowFullscreen(win.window, win.fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        TraceLog(LOG_WARNING, "PLATFORM: fullscreen switch failed: %s", SDL_GetError());
        return;
    }
    win.fullscreen = !win.fullscreen;
    win.redraw = true;
}

bool IsWindowFullscreen(void) { return win.fullscreen; }
int GetScreenWidth(void) { return win.width; }
int GetScreenHeight(void) { return win.height; }

int GetCurrentMonitor(void)
{
    if (!win.window) return 0;
    int index = SDL_GetWindowDisplayIndex(win.window);
    // SDL reports failure as a negative index; the first monitor stands in for it.
    return index < 0 ? 0 : index;
}

// On false the outputs are left untouched, and the two callers turn that into 0.
static bool MonitorSize(int monitor, int* w, int* h)
{
    // Also answers before InitWindow once headless mode is requested. Headless has one monitor,
    // number 0.
    if (win.headless || headlessRequested) {
        if (monitor != 0) return false;
        *w = headlessMonitorW;
        *h = headlessMonitorH;
        return true;
    }
    if (!win.ready || monitor < 0 || monitor >= SDL_GetNumVideoDisplays()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(monitor, &mode) != 0) return false;
    *w = mode.w;
    *h = mode.h;
    return true;
}

int GetMonitorWidth(int monitor)
{
    int w = 0, h = 0;
    return MonitorSize(monitor, &w, &h) ? w : 0;
}

int GetMonitorHeight(int monitor)
{
    int w = 0, h = 0;
    return MonitorSize(monitor, &w, &h) ? h : 0;
}

// ---- Timing -------------------------------------------------------------------

void SetTargetFPS(int fps) { targetFrameSeconds = fps < 1 ? 0.0 : 1.0 / fps; }

// Length of the frame before this one, set by EndDrawing; 0 during the first frame.
float GetFrameTime(void) { return win.frameTime; }

double GetTime(void)
{
    if (!win.ready) return 0.0;
    // Counted from frames instead of the clock, so a test gives the same times on a slow machine:
    // 30 frames of 1/60 second make 0.5.
    if (win.headless) return (double)win.framesDone * headlessFrameTime;
    return (double)(SDL_GetPerformanceCounter() - win.initCounter) /
           (double)SDL_GetPerformanceFrequency();
}

// Sleeps to the frame's deadline. Deadlines follow each other at the target
// rate, so a late wake-up shortens the next wait instead of slowing the rate;
// a frame that ran long starts the count again.
static void WaitForFrameEnd(void)
{
    if (targetFrameSeconds <= 0.0) return;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 step = (Uint64)(targetFrameSeconds * (double)freq);
    Uint64 now = SDL_GetPerformanceCounter();
    // The first deadline counts from the start of the frame now ending.
    if (win.deadline == 0) win.deadline = win.frameStartCounter;
    win.deadline += step;
    if (now >= win.deadline) {
        // Take a step of 16 ms and a deadline at 100. Arriving at 105 skips the wait but keeps
        // 100, so the next deadline is 116 and the lost 5 ms are made up. Arriving at 130 is more
        // than a step late: the deadline moves to 130 and the next is 146, so no burst of short
        // frames follows.
        if (now - win.deadline > step) win.deadline = now;
        return;
    }
    double left = (double)(win.deadline - now) / (double)freq;
    struct timespec ts;
    ts.tv_sec = (time_t)left;
    ts.tv_nsec = (long)((left - (double)ts.tv_sec) * 1e9);
    // nanosleep returns early on a signal in spite of SA_RESTART and writes the remaining time
    // back into ts, so the loop sleeps on for the rest. A close signal ends the wait at once.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        if (closeSignal) break;
    }
}

void EnableEventWaiting(void) { win.waitEvents = true; }
void DisableEventWaiting(void) { win.waitEvents = false; }

void AnimateUntil(double time)
{
    if (time > win.animateUntil) win.animateUntil = time;
}

void WakeAt(double time)
{
    // A wake-up at or before this frame's start has been spent by it.
    if (time < win.wakeAt || win.wakeAt <= win.frameStartTime) win.wakeAt = time;
}

static bool AnyInputHeld(void)
{
    for (int k = 0; k < KEY_MAX; k++)
        if (in.keyNow[k]) return true;
    for (int b = 0; b < MOUSE_BUTTON_MAX; b++)
        if (in.buttonNow[b]) return true;
    return false;
}

// What the frame after this one may wait for: -1 when it follows at the target
// rate (something animates, a key or button is held, input or a redraw is
// pending), else the time of the next timed change, INFINITY for none. A held
// key or button keeps frames coming: every held-key repeat and drag counts
// frame time.
static double RestUntil(double frameStart)
{
    if (win.redraw || in.queueCount > 0 || closeSignal || win.shouldClose) return -1.0;
    if (win.animateUntil >= frameStart) return -1.0;
    if (AnyInputHeld()) return -1.0;
    return win.wakeAt > frameStart ? win.wakeAt : INFINITY;
}

// Waits for an event or until GetTime reaches `until`. SDL leaves the event
// queued for SampleInput. True when it slept beyond the frame's own pace.
static bool Rest(double until)
{
    bool rested = false;
    while (!closeSignal) {
        int ms = -1;
        if (until != INFINITY) {
            double left = until - GetTime();
            if (!(left > 0.0)) break;
            // Whole milliseconds, rounded up so the wake-up lands after the change.
            ms = left > 1e6 ? 1000000000 : (int)ceil(left * 1000.0);
        }
        rested = true;
        if (SDL_WaitEventTimeout(nullptr, ms) == 1) break;
        if (ms < 0) break;                           // an error: run a frame rather than spin here
    }
    return rested;
}

// ---- Input --------------------------------------------------------------------

static int KeyFromScancode(SDL_Scancode sc)
{
    // Scancodes name physical keys, so a key code stands for the place of that letter on a US
    // keyboard whatever the layout. Typed text takes the layout into account and comes through
    // SDL_TEXTINPUT instead.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return KEY_A + (sc - SDL_SCANCODE_A);
    // SDL puts 0 after 9, so this range stops at 9 and the switch handles 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return KEY_ONE + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return KEY_F1 + (sc - SDL_SCANCODE_F1);
    // Keypad 1 to 9 become 321 to 329; SDL orders keypad 0 after them too, so it has its own case.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 321 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_0: return KEY_ZERO;
    case SDL_SCANCODE_RETURN: return KEY_ENTER;
    case SDL_SCANCODE_ESCAPE: return KEY_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return KEY_BACKSPACE;
    case SDL_SCANCODE_TAB: return KEY_TAB;
    case SDL_SCANCODE_SPACE: return KEY_SPACE;
    case SDL_SCANCODE_MINUS: return KEY_MINUS;
    case SDL_SCANCODE_EQUALS: return KEY_EQUAL;
    case SDL_SCANCODE_LEFTBRACKET: return KEY_LEFT_BRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return KEY_RIGHT_BRACKET;
    case SDL_SCANCODE_BACKSLASH: return KEY_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return KEY_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return KEY_APOSTROPHE;
    case SDL_SCANCODE_GRAVE: return KEY_GRAVE;
    case SDL_SCANCODE_COMMA: return KEY_COMMA;
    case SDL_SCANCODE_PERIOD: return KEY_PERIOD;
    case SDL_SCANCODE_SLASH: return KEY_SLASH;
    case SDL_SCANCODE_INSERT: return KEY_INSERT;
    case SDL_SCANCODE_DELETE: return KEY_DELETE;
    case SDL_SCANCODE_HOME: return KEY_HOME;
    case SDL_SCANCODE_END: return KEY_END;
    case SDL_SCANCODE_PAGEUP: return KEY_PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN: return KEY_PAGE_DOWN;
    case SDL_SCANCODE_RIGHT: return KEY_RIGHT;
    case SDL_SCANCODE_LEFT: return KEY_LEFT;
    case SDL_SCANCODE_DOWN: return KEY_DOWN;
    case SDL_SCANCODE_UP: return KEY_UP;
    case SDL_SCANCODE_KP_ENTER: return KEY_KP_ENTER;
    case SDL_SCANCODE_LSHIFT: return KEY_LEFT_SHIFT;
    case SDL_SCANCODE_RSHIFT: return KEY_RIGHT_SHIFT;
    case SDL_SCANCODE_LCTRL: return KEY_LEFT_CONTROL;
    case SDL_SCANCODE_RCTRL: return KEY_RIGHT_CONTROL;
    case SDL_SCANCODE_LALT: return KEY_LEFT_ALT;
    case SDL_SCANCODE_RALT: return KEY_RIGHT_ALT;
    // raylib's numbers for keys the header does not name
    case SDL_SCANCODE_CAPSLOCK: return 280;
    case SDL_SCANCODE_SCROLLLOCK: return 281;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 282;
    case SDL_SCANCODE_PRINTSCREEN: return 283;
    case SDL_SCANCODE_PAUSE: return 284;
    case SDL_SCANCODE_KP_0: return 320;
    case SDL_SCANCODE_KP_PERIOD: return 330;
    case SDL_SCANCODE_KP_DIVIDE: return 331;
    case SDL_SCANCODE_KP_MULTIPLY: return 332;
    case SDL_SCANCODE_KP_MINUS: return 333;
    case SDL_SCANCODE_KP_PLUS: return 334;
    case SDL_SCANCODE_KP_EQUALS: return 336;
    case SDL_SCANCODE_LGUI: return 343;
    case SDL_SCANCODE_RGUI: return 347;
    case SDL_SCANCODE_APPLICATION: return 348;
    // 0 means no known key, and ApplyEvent drops it.
    default: return 0;
    }
}

static int ButtonFromSDL(Uint8 button)
{
    // Not a plain subtraction, because SDL numbers the middle button before the right one and
    // raylib does the reverse.
    switch (button) {
    case SDL_BUTTON_LEFT: return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_BUTTON_MIDDLE;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// Covers both control ranges and delete; negative values count as control codes too.
static bool IsControlCode(int cp) { return cp < 32 || (cp >= 127 && cp <= 159); }

static void QueueChar(int cp)
{
    // Surrogate halves and values past the Unicode range are not characters and are dropped.
    if (IsControlCode(cp) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    // With 16 characters waiting, further ones of that frame are lost and the earlier ones are
    // kept.
    if (in.charCount >= CHAR_QUEUE_MAX) return;
    in.chars[in.charCount++] = cp;
}

// Decodes one UTF-8 sequence; a byte that does not start a valid one stands for
// its Latin-1 code point. Returns the bytes used (0 at the terminator).
int GetCodepointNext(const char* text, int* codepointSize)
{
    int cp = 0;
    int used = PlatformDecodeUTF8(text, &cp);
    if (codepointSize) *codepointSize = used;
    return cp;
}

// Decodes one UTF-8 sequence; a byte that does not start a valid one stands for
// its Latin-1 code point. Returns the bytes used (0 at the terminator).
int PlatformDecodeUTF8(const char* s, int* codepoint)
{
    // Read as unsigned, so bytes from 0x80 up do not turn negative in the tests below.
    const unsigned char* p = (const unsigned char*)s;
    if (p[0] == 0) {
        *codepoint = 0;
        return 0;
    }
    // `min` is the smallest code point that needs the sequence length found; anything below it was
    // encoded too long.
    int len = 0, cp = 0, min = 0;
    if (p[0] < 0x80) {
        *codepoint = p[0];
        return 1;
    } else if ((p[0] & 0xE0) == 0xC0) {
        len = 2; cp = p[0] & 0x1F; min = 0x80;
    } else if ((p[0] & 0xF0) == 0xE0) {
        len = 3; cp = p[0] & 0x0F; min = 0x800;
    } else if ((p[0] & 0xF8) == 0xF0) {
        len = 4; cp = p[0] & 0x07; min = 0x10000;
    }
    for (int i = 1; i < len; i++) {
        if ((p[i] & 0xC0) != 0x80) {
            len = 0;                                 // also stops at the terminator
            break;
        }
        // Each following byte adds six bits. For the bytes C3 A9, cp starts at 3 and becomes 3 *
        // 64 + 41 = 233, with 2 bytes used.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, below the minimum of 0x80, so C0 is reported by itself as 192. Using one
    // byte in each bad case keeps the caller's loop moving forward.
    if (len == 0 || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        *codepoint = p[0];
        return 1;
    }
    *codepoint = cp;
    return len;
}

static void ReleaseEverything(void)
{
    // The "before" state is left alone, so a key that was held still gives IsKeyReleased its one
    // frame.
    memset(in.keyNow, 0, sizeof in.keyNow);
    memset(in.buttonNow, 0, sizeof in.buttonNow);
}

static bool QueuePush(const InputEvent& e)
{
    if (in.queueCount >= INPUT_QUEUE_MAX) return false;
    in.queue[(in.queueHead + in.queueCount) % INPUT_QUEUE_MAX] = e;
    in.queueCount++;
    return true;
}

static bool ValidKey(int key);
static bool ValidButton(int b);

// Applies one queued event to this frame's sample; false when it has to wait
// for the next frame (its key or button already changed, the characters are full).
static bool ApplyInput(const InputEvent& e)
{
    switch (e.kind) {
    case INPUT_KEY:
        if (!ValidKey(e.code) || in.keyNow[e.code] == e.down) return true;   // repeats change nothing
        if (in.keyChanged[e.code]) return false;
        in.keyNow[e.code] = e.down;
        in.keyChanged[e.code] = true;
        return true;
    case INPUT_BUTTON:
        if (!ValidButton(e.code)) return true;
        if (in.buttonNow[e.code] != e.down) {
            if (in.buttonChanged[e.code]) return false;
            in.buttonNow[e.code] = e.down;
            in.buttonChanged[e.code] = true;
        }
        in.rawX = e.x;
        in.rawY = e.y;
        return true;
    case INPUT_CHAR:
        if (in.charCount >= CHAR_QUEUE_MAX) return false;
        QueueChar(e.code);
        return true;
    case INPUT_MOTION:
        in.rawX = e.x;
        in.rawY = e.y;
        return true;
    case INPUT_WHEEL:
        in.wheel = e.x;                              // the last event of the frame wins
        return true;
    case INPUT_RELEASE_ALL:
        // A press of this frame is seen first; the release follows next frame.
        for (int k = 0; k < KEY_MAX; k++)
            if (in.keyNow[k] && in.keyChanged[k]) return false;
        for (int b = 0; b < MOUSE_BUTTON_MAX; b++)
            if (in.buttonNow[b] && in.buttonChanged[b]) return false;
        for (int k = 0; k < KEY_MAX; k++)
            if (in.keyNow[k]) in.keyChanged[k] = true;
        for (int b = 0; b < MOUSE_BUTTON_MAX; b++)
            if (in.buttonNow[b]) in.buttonChanged[b] = true;
        ReleaseEverything();
        return true;
    default:
        return true;
    }
}

static void QueueTextInput(const char* text)
{
    int cp = 0, used = 0;
    while ((used = PlatformDecodeUTF8(text, &cp)) > 0) {
        InputEvent e = {INPUT_CHAR, cp, false, 0.0f, 0.0f};
        QueuePush(e);                                // 32 bytes at most, after a check for room
        text += used;
    }
}

// Window events act at once; input events join the queue in arrival order.
static void TakeEvent(const SDL_Event& e)
{
    InputEvent ie = {INPUT_MOTION, 0, false, 0.0f, 0.0f};
    switch (e.type) {
    case SDL_QUIT:
        win.shouldClose = true;
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) win.shouldClose = true;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            win.width = e.window.data1;
            win.height = e.window.data2;
            win.redraw = true;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_SHOWN ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED ||
                   e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
            win.redraw = true;                       // the window system lost our pixels
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ie.kind = INPUT_RELEASE_ALL;             // no key stays stuck after Alt+Tab
            QueuePush(ie);
        }
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        win.redraw = true;                           // render textures lost their contents
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ie.kind = INPUT_KEY;
        ie.code = KeyFromScancode(e.key.keysym.scancode);
        ie.down = e.type == SDL_KEYDOWN;
        if (ie.code > 0) QueuePush(ie);
        return;
    case SDL_TEXTINPUT:
        QueueTextInput(e.text.text);
        return;
    case SDL_MOUSEMOTION:
        ie.x = (float)e.motion.x;
        ie.y = (float)e.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ie.kind = INPUT_BUTTON;
        ie.code = ButtonFromSDL(e.button.button);
        ie.down = e.type == SDL_MOUSEBUTTONDOWN;
        ie.x = (float)e.button.x;
        ie.y = (float)e.button.y;
        if (ie.code < 0) ie.kind = INPUT_MOTION;
        break;
    case SDL_MOUSEWHEEL: {
        float move = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) move = -move;
        ie.kind = INPUT_WHEEL;
        ie.x = move;
        break;
    }
    default:
        return;
    }
    // Motion only needs its latest position: a run of moves is one entry.
    if (ie.kind == INPUT_MOTION && in.queueCount > 0) {
        InputEvent& last = in.queue[(in.queueHead + in.queueCount - 1) % INPUT_QUEUE_MAX];
        if (last.kind == INPUT_MOTION) {
            last = ie;
            return;
        }
    }
    QueuePush(ie);
}

// Room for one SDL event's worth of queue entries (a text event is up to 32).
static bool QueueHasRoom(void) { return in.queueCount <= INPUT_QUEUE_MAX - SDL_TEXTINPUTEVENT_TEXT_SIZE; }

static void SampleInput(void)
{
    memcpy(in.keyBefore, in.keyNow, sizeof in.keyNow);
    memcpy(in.buttonBefore, in.buttonNow, sizeof in.buttonNow);
    memset(in.keyChanged, 0, sizeof in.keyChanged);
    memset(in.buttonChanged, 0, sizeof in.buttonChanged);
    in.charCount = in.charRead = 0;
    in.keyScan = 0;
    in.wheel = 0.0f;
    // What waits from earlier frames comes first; SDL holds what finds no room.
    for (;;) {
        if (in.queueCount == 0) {
            SDL_Event e;
            if (win.headless || !SDL_PollEvent(&e)) break;
            TakeEvent(e);
            continue;
        }
        if (!ApplyInput(in.queue[in.queueHead])) break;
        in.queueHead = (in.queueHead + 1) % INPUT_QUEUE_MAX;
        in.queueCount--;
    }
    // Window events behind a waiting transition still act now.
    if (!win.headless && in.queueCount > 0) {
        SDL_Event e;
        while (QueueHasRoom() && SDL_PollEvent(&e)) TakeEvent(e);
    }
    if (closeSignal) win.shouldClose = true;
}

static bool ValidKey(int key) { return key > 0 && key < KEY_MAX; }
static bool ValidButton(int b) { return b >= 0 && b < MOUSE_BUTTON_MAX; }

// True for the one frame in which the key went down, however long it is held.
bool IsKeyPressed(int key) { return ValidKey(key) && in.keyNow[key] && !in.keyBefore[key]; }
bool IsKeyDown(int key) { return ValidKey(key) && in.keyNow[key]; }
bool IsKeyReleased(int key) { return ValidKey(key) && !in.keyNow[key] && in.keyBefore[key]; }
// A key code out of range is neither down nor up: each of these four queries answers false.
bool IsKeyUp(int key) { return ValidKey(key) && !in.keyNow[key]; }

int GetKeyPressed(void)
{
    // Keys that went down this frame, in code order, each once.
    while (in.keyScan < KEY_MAX) {
        int key = in.keyScan++;
        if (key > 0 && in.keyNow[key] && !in.keyBefore[key]) return key;
    }
    return 0;
}

int GetCharPressed(void)
{
    // 0 means the queue is empty, so callers read in a loop until they get it.
    if (in.charRead >= in.charCount) return 0;
    return in.chars[in.charRead++];
}

bool IsMouseButtonPressed(int b) { return ValidButton(b) && in.buttonNow[b] && !in.buttonBefore[b]; }
bool IsMouseButtonDown(int b) { return ValidButton(b) && in.buttonNow[b]; }
bool IsMouseButtonReleased(int b) { return ValidButton(b) && !in.buttonNow[b] && in.buttonBefore[b]; }
bool IsMouseButtonUp(int b) { return ValidButton(b) && !in.buttonNow[b]; }

Vector2 GetMousePosition(void)
{
    // The offset is added in window pixels before scaling; swapping the two would change what
    // MapMouse has set up.
    return Vector2{(in.rawX + (float)in.offsetX) * in.scaleX, (in.rawY + (float)in.offsetY) * in.scaleY};
}

int GetMouseX(void) { return (int)GetMousePosition().x; }
int GetMouseY(void) { return (int)GetMousePosition().y; }

void SetMouseOffset(int offsetX, int offsetY)
{
    in.offsetX = offsetX;
    in.offsetY = offsetY;
}

void SetMouseScale(float scaleX, float scaleY)
{
    in.scaleX = scaleX;
    in.scaleY = scaleY;
}

float GetMouseWheelMove(void) { return in.wheel; }

// ---- Frame --------------------------------------------------------------------

void BeginDrawing(void) {}

void EndDrawing(void)
{
    if (!win.ready) return;
    // The exit key of the frame that just ended counts even if nobody asked.
    if (win.exitKey > 0 && IsKeyPressed(win.exitKey)) win.shouldClose = true;
    // Nothing new to show: the screen keeps the last frame and the renderer rests.
    bool drawn = DrawSubmitFrame(win.redraw);
    if (drawn && win.renderer) SDL_RenderPresent(win.renderer);
    win.redraw = false;
    DrawFrameDone();
    if (win.headless) {
        win.framesDone++;
        win.frameTime = headlessFrameTime;
    } else {
        WaitForFrameEnd();
        Uint64 beforeRest = SDL_GetPerformanceCounter();
        double until = win.waitEvents ? RestUntil(win.frameStartTime) : -1.0;
        bool rested = until >= 0.0 && Rest(until);
        Uint64 now = SDL_GetPerformanceCounter();
        // Time spent resting is no animation time: nothing on screen moved.
        Uint64 end = rested ? beforeRest : now;
        Uint64 spent = end > win.frameStartCounter ? end - win.frameStartCounter : 0;
        float dt = (float)((double)spent / (double)SDL_GetPerformanceFrequency());
        win.frameTime = dt < FRAME_TIME_MAX ? dt : FRAME_TIME_MAX;
        win.frameStartCounter = now;
        if (rested) win.deadline = now;              // pacing starts again from the wake-up
        win.framesDone++;
    }
    SampleInput();
    win.lastFrameStartTime = win.frameStartTime;
    win.frameStartTime = GetTime();
}

// ---- Headless -----------------------------------------------------------------

void HeadlessEnable(float frameTime)
{
    // Takes effect at the next InitWindow; a window that is already open stays as it is.
    headlessRequested = true;
    // Zero, negative and NaN values fall back to 1/60 second.
    headlessFrameTime = frameTime > 0.0f ? frameTime : 1.0f / 60.0f;
}

// With a window open it tells how that window was made; before that, what the next one will be.
bool HeadlessActive(void) { return win.ready ? win.headless : headlessRequested; }

void HeadlessSetKey(int key, bool down)
{
    // Has to come after InitWindow, which clears all input state.
    if (ValidKey(key)) in.keyNow[key] = down;
}

// Goes through the same filter and limit of 16 as real typing.
void HeadlessTypeChar(int codepoint) { QueueChar(codepoint); }

void HeadlessSetMouse(float x, float y)
{
    in.rawX = x;
    in.rawY = y;
}

void HeadlessSetMouseButton(int button, bool down)
{
    if (ValidButton(button)) in.buttonNow[button] = down;
}

// Lasts until SampleInput clears it at the end of the frame.
void HeadlessSetWheel(float move) { in.wheel = move; }

void HeadlessSetMonitorSize(int width, int height)
{
    headlessMonitorW = width > 0 ? width : 0;
    headlessMonitorH = height > 0 ? height : 0;
}

// Sets the same flag as the window's close event, so it too holds until the window is gone.
void HeadlessRequestClose(void) { win.shouldClose = true; }

void HeadlessReleaseAll(void) { ReleaseEverything(); }

static void HeadlessQueue(int kind, int code, bool down)
{
    InputEvent e = {kind, code, down, in.rawX, in.rawY};
    if (!QueuePush(e)) TraceLog(LOG_WARNING, "PLATFORM: input queue full, event dropped");
}

void HeadlessQueueKey(int key, bool down) { HeadlessQueue(INPUT_KEY, key, down); }
void HeadlessQueueMouseButton(int button, bool down) { HeadlessQueue(INPUT_BUTTON, button, down); }
void HeadlessQueueChar(int codepoint) { HeadlessQueue(INPUT_CHAR, codepoint, false); }

double HeadlessRestUntil(void) { return RestUntil(win.lastFrameStartTime); }
