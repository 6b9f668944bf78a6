// The sample program as an executable (for the script runner and the real window).
#include "platform/program.h"
#include "sample.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, sample::WinMain); }
