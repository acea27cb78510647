// The settings dialog's tools and their keys: a string grid of two columns,
// "Tools" (read-only) and "Keys" (chosen from "Shift+0" to "Shift+Z").
#pragma once

#include "components/grids/KaStringGrid.h"

#include <string>

namespace nv::test {

inline void ConfigureNotesGrid(TKaStringGrid &Grid)
{
  Grid.SetName("SGNotes");
  Grid.SetColCount(2);
  Grid.SetRowCount(32);
  Grid.SetFixedCols(0);
  Grid.SetDefaultRowHeight(18);
  Grid.SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                               goRangeSelect, goEditing, goAlwaysShowEditor});
  TKaStringColumn *Tools = Grid.Columns().Add();
  Tools->SetCaption("Tools");
  Tools->SetWidth(112);
  TKaStringColumn *Keys = Grid.Columns().Add();
  Keys->SetCaption("Keys");
  Keys->SetWidth(64);
  Keys->SetEditStyle(KaStringGrid::esDropDownList);
  for (char C = '0'; C <= '9'; ++C)
    Keys->DropDownList().Add(std::string("Shift+") + C);
  for (char C = 'A'; C <= 'Z'; ++C)
    Keys->DropDownList().Add(std::string("Shift+") + C);
}

} // namespace nv::test
