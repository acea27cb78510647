// A notebook on a host window, with pages of fixed tab lengths so the
// geometry is exact.
#pragma once

#include <gtest/gtest.h>

#include "components/notebook/KaPageControl.h"

#include <string>
#include <vector>

namespace nv::test {

struct NotebookFixture : testing::Test
{
  NotebookFixture()
  {
    Host.SetBounds(0, 0, 800, 600);
    Book = new TKaPageControl(&Host);
    Book->SetParent(&Host);
    Book->PageSetting().SetDoubleSheet(false);
    Book->SetSpiralVisible(false);
  }

  // A page with a caption, a name and a fixed tab length (0: measured).
  TKaTabSheet *AddPage(const std::string &Caption, int TabWidth = 50)
  {
    auto *Page = new TKaTabSheet(&Host);
    Page->SetCaption(Caption);
    Page->SetName("TS" + std::to_string(Pages.size()));
    Page->SetTabWidth(TabWidth);
    Page->SetPageControl(Book);
    Pages.push_back(Page);
    return Page;
  }
  void AddPages(int Count, int TabWidth = 50)
  {
    for (int I = 0; I < Count; ++I)
      AddPage("Page " + std::to_string(I + 1), TabWidth);
  }
  void Orient(TKaPageOrientation Orientation, bool Double = false)
  {
    Book->PageSetting().SetOrientation(Orientation);
    Book->PageSetting().SetDoubleSheet(Double);
  }
  // The captions of the pages in list order.
  std::vector<std::string> Order() const
  {
    std::vector<std::string> Captions;
    for (int I = 0; I < Book->GetPageCount(); ++I)
      Captions.push_back(Book->GetPage(I)->Caption());
    return Captions;
  }

  TWinControl Host{nullptr};
  TKaPageControl *Book = nullptr;
  std::vector<TKaTabSheet *> Pages;
};

} // namespace nv::test
