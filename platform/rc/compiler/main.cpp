// limnar_rc: compiles a resource script and its text images into a C++
// source that registers the module's resources.
//
//   limnar_rc [-I dir]... [-D name[=value]]... [--module NAME] [--library]
//             [--depfile FILE] -o OUT.cpp SCRIPT.rc
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "codegen.h"
#include "parser.h"

namespace {

int Usage() {
  std::cerr << "usage: limnar_rc [-I dir]... [-D name[=value]]... [--module NAME] [--library]\n"
               "                 [--depfile FILE] -o OUT.cpp SCRIPT.rc\n";
  return 2;
}

// Make's rules need blanks and '$' in file names escaped.
std::string DepPath(const std::string& p) {
  std::string out;
  for (char c : std::filesystem::absolute(p).lexically_normal().string()) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Writes a file only when its content changes, so that an unchanged
// result does not make everything after it rebuild.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == text) return true;
  }
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text)) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includes, defines;
  std::string module, out, depfile, script;
  bool program = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-I" && value(v))
      includes.push_back(v);
    else if (a.rfind("-I", 0) == 0 && a.size() > 2)
      includes.push_back(a.substr(2));
    else if (a == "-D" && value(v))
      defines.push_back(v);
    else if (a.rfind("-D", 0) == 0 && a.size() > 2)
      defines.push_back(a.substr(2));
    else if (a == "--module" && value(module)) {
    } else if (a == "--library")
      program = false;
    else if (a == "--depfile" && value(depfile)) {
    } else if (a == "-o" && value(out)) {
    } else if (!a.empty() && a[0] != '-' && script.empty())
      script = a;
    else
      return Usage();
  }
  if (script.empty() || out.empty()) return Usage();
  if (module.empty()) {
    module = std::filesystem::path(script).stem().string();
    for (char& c : module) c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  try {
    std::vector<std::string> files;
    rc::ParseResult r = rc::CompileScript(script, includes, defines, module, program, &files);
    if (!WriteIfChanged(out, rc::GenerateSource(r.module, script))) {
      std::cerr << "limnar_rc: cannot write " << out << "\n";
      return 1;
    }
    if (!depfile.empty()) {
      std::string deps = DepPath(out) + ":";
      for (const auto& f : files) deps += " \\\n  " + DepPath(f);
      if (!WriteIfChanged(depfile, deps + "\n")) {
        std::cerr << "limnar_rc: cannot write " << depfile << "\n";
        return 1;
      }
    }
  } catch (const rc::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
