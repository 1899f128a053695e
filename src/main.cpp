/*
 * Passes the process arguments to RunCommandLine and returns its result as exit status.
 */
#include "main_cli.h"

int main(int argc, char** argv)
{
    return RunCommandLine(argc, argv);
}
