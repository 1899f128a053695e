/*
 * Starts the shell, runs frames until it should close, and returns the shutdown result as the exit
 * code.
 */
#include "main.h"

int main(void)
{
    ShellInit();
    while (!ShellShouldClose()) ShellFrame();
    return ShellShutdown();
}
