// limnar_mkhelp MANUAL TOPICS OUT: writes the help file OUT from the user
// manual and the topic map, or says what stands in the way.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "mkhelp.h"

static bool Read(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: limnar_mkhelp MANUAL TOPICS OUT\n";
    return 2;
  }
  std::string manual, topics;
  if (!Read(argv[1], &manual) || !Read(argv[2], &topics)) {
    std::cerr << "limnar_mkhelp: cannot read " << (manual.empty() ? argv[1] : argv[2]) << "\n";
    return 1;
  }
  mkhelp::Result r = mkhelp::MakeHelpFile(manual, topics);
  for (const std::string& e : r.errors) std::cerr << "limnar_mkhelp: " << e << "\n";
  if (!r.errors.empty()) return 1;
  // Written beside the file and renamed, so that the file is whole or old.
  std::string temp = std::string(argv[3]) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << r.file;
    if (!out.flush()) {
      std::cerr << "limnar_mkhelp: cannot write " << temp << "\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[3]) != 0) {
    std::cerr << "limnar_mkhelp: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
