// The executable: the platform started around the program's entry.
#include "limnar.h"
#include "platform/program.h"

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, WINMAIN); }
