// The script runner's parts shared by its files.
#pragma once

#include <string>
#include <vector>

#include "platform/testdriver.h"

namespace platform::testing {

// Splits a line into words; "quoted text" is one word (\" and \\ inside).
bool Tokenize(const std::string& line, std::vector<std::string>* words, std::string* error);
// "ctrl+shift+f5" -> the key and the modifiers.
bool ParseKey(const std::string& spec, WORD* vk, int* modifiers);
void RegisterBuiltinSteps();
void RegisterDialogSteps();  // the dialog steps (dialog_steps.cpp)
// A window in the words of a script: "Title", or class NAME.
std::string Describe(const TestDriver& d, HWND hwnd);

}  // namespace platform::testing
