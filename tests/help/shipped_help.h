// The help file that the build made (LIMNAR.HLP beside the program), for
// the tests that show its topics.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace helptest {

// The build's directory as a DOS path, for WIN.INI's "help" setting.
inline std::string ShippedHelpDirectory() {
  std::string dos = "C:";
  for (char c : std::string(LIMNAR_BINARY_DIR)) dos += c == '/' ? '\\' : c;
  return dos;
}

// The lines of the topic window's list box as the last help dialog shown
// showed them when it opened; empty when none was shown.
inline std::vector<std::string> LastShownHelpLines() {
  std::vector<platform::dialogs::Shown> shown = platform::dialogs::Transcript();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    for (const auto& c : it->facts.controls)
      if (c.className == "listbox") return c.items;
  return {};
}

}  // namespace helptest
