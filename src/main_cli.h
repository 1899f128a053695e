// The program's command line. With no argument it opens the window and runs
// the shell; every other mode is one row of the table in main_cli.cpp.
#pragma once

int RunCommandLine(int argc, char** argv);           // the process exit status
