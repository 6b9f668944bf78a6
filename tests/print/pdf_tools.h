// The PDF files that printing writes, read back with poppler's tools:
// pdfinfo for pages and paper, pdftoppm for the pixels of a page.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace printtest {

// What a command printed on its standard output; its exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);
std::string Quoted(const std::string& s);

// The fields of pdfinfo ("Pages", "Page size", ...), empty when it fails.
std::map<std::string, std::string> PdfInfo(const std::string& pdf);

// A page rendered in black and white.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> black;  // width x height, 1 where the page is black
  bool Black(int x, int y) const { return black[size_t(y) * width + x] != 0; }
};
// Page n (from 1) of a PDF at dpi dots per inch, through pdftoppm -mono.
std::optional<Bitmap> RenderPage(const std::string& pdf, int page, int dpi);

}  // namespace printtest
