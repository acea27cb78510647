// Reading a PDF file with another program's eyes: its fonts, its words with
// their boxes, and a page as a grey image, through the poppler tools
// (Debian poppler-utils). Each answers nothing when the tool is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nv::test {

// Whether pdffonts, pdftotext and pdftoppm can be run.
bool PdfToolsInstalled();

struct TPdfFont
{
  std::string Name; // the PostScript name, without a subset's tag
  std::string Type; // "CID TrueType", "Type 3", ...
  bool Embedded = false;
};
std::vector<TPdfFont> PdfFonts(const std::string &Pdf);

// The text of every page, as pdftotext reads it in reading order.
std::string PdfText(const std::string &Pdf);

// A word and its box in points from the page's top-left corner.
struct TPdfWord
{
  std::string Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};
std::vector<TPdfWord> PdfWords(const std::string &Pdf);

// A page (1-based) in grey levels, 0 black to 255 white.
struct TGreyImage
{
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels; // row after row
  // The pixels darker than mid grey inside the box (pixels, end exclusive).
  int DarkPixels(int Left, int Top, int Right, int Bottom) const;
};
TGreyImage PdfPageImage(const std::string &Pdf, int Page, int Dpi);

} // namespace nv::test
