// Preloaded into the program by scripts/bench_window.sh: counts frames and
// presents from outside, so a build that draws every frame is measured the
// same way as one that does not. The platform layer samples input once per
// frame and SDL_PollEvent answers "no more events" exactly once then.
//   c++ -O2 -shared -fPIC -o present_count.so present_count.cpp -ldl
// Prints to stderr, each line stamped with CLOCK_REALTIME:
//   PRESENTS: first at T
//   PRESENTS: at T: F frames, P presents      (ten times a second)
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef union SDL_Event SDL_Event;
struct SDL_Renderer;

static long long frames, presents;
static double lastPrint;

static double Stamp(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* r)
{
    static void (*real)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (presents++ == 0) fprintf(stderr, "PRESENTS: first at %.6f\n", Stamp());
    real(r);
}

extern "C" int SDL_PollEvent(SDL_Event* e)
{
    static int (*real)(SDL_Event*) = (int (*)(SDL_Event*))dlsym(RTLD_NEXT, "SDL_PollEvent");
    int got = real(e);
    if (!got) {
        frames++;
        double now = Stamp();
        if (now - lastPrint >= 0.1) {
            lastPrint = now;
            fprintf(stderr, "PRESENTS: at %.6f: %lld frames, %lld presents\n", now, frames, presents);
        }
    }
    return got;
}
