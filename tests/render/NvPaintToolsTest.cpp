// Shared procedures of the symbol handlers.
#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"

namespace nv::test {
namespace {

// A piece shown on every page is laid out once, so its records keep the
// staff lines of the first page; a later page paints them on its own lines
// at the same places.
TEST(RecordLine, ARecordOfAnotherPagesSystemTakesThisSystemsLineAtItsIndex)
{
  TNvCalcPage First, Later;
  TNvCalcSystem &FirstSystem = First.Systems.Take();
  TNvCalcLine &FirstLine = First.Lines.Take();
  FirstLine.System = &FirstSystem;
  FirstLine.PaintedSpacing = 0; // never painted on this page

  TNvCalcSystem &LaterSystem = Later.Systems.Take();
  Later.Lines.Take().System = nullptr; // a line of an earlier system
  TNvCalcLine &LaterLine0 = Later.Lines.Take();
  TNvCalcLine &LaterLine1 = Later.Lines.Take();
  LaterSystem.FirstLine = 1;
  LaterLine0.System = LaterLine1.System = &LaterSystem;
  LaterLine1.PaintedSpacing = 6;

  TNvCalcItem Record;
  Record.Line = &FirstLine;
  Record.StaffIndex = 1;
  PagePaintContext Context;
  Context.Page = &Later;
  Context.System = &LaterSystem;
  ASSERT_TRUE(LoadRecordLine(Context, Record));
  EXPECT_EQ(Context.Line, &LaterLine1);
  EXPECT_EQ(Context.LineSpacing, 6);

  // On its own page the record keeps its line.
  Context.Page = &First;
  Context.System = &FirstSystem;
  Record.StaffIndex = 0;
  ASSERT_TRUE(LoadRecordLine(Context, Record));
  EXPECT_EQ(Context.Line, &FirstLine);

  Record.Line = nullptr;
  EXPECT_FALSE(LoadRecordLine(Context, Record));
}

} // namespace
} // namespace nv::test
