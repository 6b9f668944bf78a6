// The executable: the platform started around the program's entry.
#include "limnar.h"
#include "platform/program.h"

static const platform::ProgramInfo info = {
    "limnar",
    LIMNAR_VERSION,
    "Limnar, a paint program for black-and-white pictures.",
    "[PICTURE]",
    "PICTURE is the picture to open: the whole rest of the line, blanks included.\n"
    "A name without an extension gets \".LMR\". The extension says the kind of file:\n"
    ".LMR (Limnar's own), .TIF and .TIFF, .BMP, .BM2 and .BM4 (Windows bitmaps),\n"
    ".MSP (imported), .PNG, and .PBM, .PGM, .PPM, .PNM and .PAM (netpbm), in any\n"
    "letter case. Pictures of greys or colours are converted to black and white\n"
    "after a question. Settings come from WIN.INI ($LIMNAR_WININI, else\n"
    "~/.config/limnar/WIN.INI); the manual is limnar(1).\n",
};

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, WINMAIN, &info); }
