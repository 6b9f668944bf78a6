// Printing: the number check of the dialogs that take sizes.
#pragma once

#include "windows.h"

// --- STRNUM ---------------------------------------------------------------------

// 1 when the text is a decimal number (an optional '-', digits with at most
// one '.', then nothing or white space and anything), else 0.
int StrNum(LPCSTR text);
