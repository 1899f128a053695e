// Renders the program headless in a scratch folder and saves the canvas as a PNG.
// Usage: morvanth_screenshot OUTPUT.png [FOLDER [TAB]]
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <limits.h>
#include "headless.h"
#include "common.h"
#include "main.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s OUTPUT.png [FOLDER [TAB]]\n", argv[0]);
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
    if (argc > 3) SelectTab(atoi(argv[3]) % TAB_COUNT);
    for (int i = 0; i < 30; i++) ShellFrame();
    bool ok = HeadlessSavePNG(ShellCanvas(), output.c_str());
    ShellShutdown();
    if (!ok) fprintf(stderr, "could not write %s\n", output.c_str());
    return ok ? 0 : 1;
}
