// Renders the program headless in a scratch folder and saves the canvas as a PNG,
// or with --window WxH the frame as a window of that size draws it.
// Usage: morvanth_screenshot [--window WxH] OUTPUT.png [FOLDER [TAB]]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <limits.h>
#include "headless.h"
#include "common.h"
#include "main.h"

int main(int argc, char** argv)
{
    int windowW = 0, windowH = 0;
    if (argc > 2 && strcmp(argv[1], "--window") == 0) {
        char extra = 0;
        if (sscanf(argv[2], "%dx%d%c", &windowW, &windowH, &extra) != 2 || windowW < 1 ||
            windowH < 1 || windowW > 16384 || windowH > 16384) {
            fprintf(stderr, "%s: --window wants WIDTHxHEIGHT, e.g. 1800x1200\n", argv[0]);
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: %s [--window WxH] OUTPUT.png [FOLDER [TAB]]\n", argv[0]);
        return 2;
    }
    char out[PATH_MAX];
    if (!realpath(".", out)) return 1;
    std::string output = argv[1][0] == '/' ? argv[1] : std::string(out) + "/" + argv[1];
    if (argc > 2 && chdir(argv[2]) != 0) {
        perror(argv[2]);
        return 1;
    }
    HeadlessEnable(1.0f / 60.0f);
    ShellInit();
    if (windowW > 0) SetWindowSize(windowW, windowH);
    if (argc > 3) SelectTab(atoi(argv[3]) % TAB_COUNT);
    for (int i = 0; i < 30; i++) ShellFrame();
    bool ok = HeadlessSavePNG(windowW > 0 ? RenderTexture2D{} : ShellCanvas(), output.c_str());
    ShellShutdown();
    if (!ok) fprintf(stderr, "could not write %s\n", output.c_str());
    return ok ? 0 : 1;
}
