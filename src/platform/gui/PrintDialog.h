// The choices of the print dialog (`TPrintDialog`): which pages, how many
// copies, collated or not. The shell fills them from the user's answer; the
// score view prints by them (TNvWindow::Print).
#pragma once

namespace nv {

enum TPrintRange
{
  prAllPages,
  prSelection,
  prPageNums
};

class TPrintDialog
{
public:
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  // 1-based pages of a page range.
  int FromPage() const { return FFromPage; }
  void SetFromPage(int Value) { FFromPage = Value; }
  int ToPage() const { return FToPage; }
  void SetToPage(int Value) { FToPage = Value; }
  int MinPage() const { return FMinPage; }
  void SetMinPage(int Value) { FMinPage = Value; }
  int MaxPage() const { return FMaxPage; }
  void SetMaxPage(int Value) { FMaxPage = Value; }
  int Copies() const { return FCopies; }
  void SetCopies(int Value) { FCopies = Value; }
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }

private:
  TPrintRange FPrintRange = prAllPages;
  int FFromPage = 0;
  int FToPage = 0;
  int FMinPage = 0;
  int FMaxPage = 0;
  int FCopies = 1;
  bool FCollate = false;
};

} // namespace nv
