// Finding a page text's layout record among a laid-out page's records.
#pragma once

#include <string>

#include "layout/NvCalcRecords.h"
#include "model/items/NvPageObjects.h"

namespace nv::test {

// The record on Page of the page text whose first line is Text; nullptr when
// the page has none.
inline const TNvCalcItem *PageTextRecord(const TNvCalcPage &Page, const std::string &Text)
{
  for (const TNvCalcItem *R : Page.Records.InUse()) {
    const TNvItem *Item = R->AsItem();
    if (Item && Item->ItemType() == itText &&
        static_cast<const TNvText *>(Item)->Lines().Strings(0) == Text)
      return R;
  }
  return nullptr;
}

} // namespace nv::test
