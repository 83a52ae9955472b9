#pragma once
// kelvadoc: runs one import template from the command line and reports on standard output.

// Prints the banner and runs the template named by the first argument; answers the exit status.
int WriteBannerAndRun(int argc, char** argv);
