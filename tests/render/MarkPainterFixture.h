// The mark painters on the recording canvas: the record fixture's score
// with three staves on one system of the page (tops at 100, 160 and 220
// pixels, six pixels a staff space at zoom 100, so u(k) = k pixels and the
// 18-unit music font is 24 pixels high), one measure column, and marks made
// in the part's first measure with their layout records built by hand in
// page coordinates.
#pragma once

#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "render/NvSymbolPainters.h"
#include "render/PaintRecordFixture.h"

namespace nv::test {

class MarkPainting : public PaintRecordFixture
{
protected:
  static constexpr int kSp = 6; // staff space, pixels
  static constexpr int kTops[] = {100, 160, 220};

  MarkPainting()
  {
    while (Part->StaffCount() < 3)
      Part->AddStaff()->AddVoice();
    // The records are made here, not by a recalculation: the lock keeps
    // later changes (the score's scale) from laying the score out again.
    Score.BeginUpdate();
    TNvCalcPage &PageRecord = Score.LayoutPools().PageRecord(Score, 0);
    PageRecord.Reset();
    System = &PageRecord.Systems.Take();
    System->Flags = kSystemVisible;
    System->Piece = Piece;
    System->FirstLine = 0;
    System->LastLine = 2;
    for (int I = 0; I < 3; ++I) {
      TNvCalcLine &Line = PageRecord.Lines.Take();
      Line.Staff = Part->GetStaff(I);
      Line.System = System;
      Line.Page = &PageRecord;
      Line.TopY = kTops[I] * 8;
      Line.Flags = kLineVisible;
      Line.PaintedSpacing = kSp;
      Lines.push_back(&Line);
    }
    Column = &Score.LayoutPools().ColumnRecord(*Piece, 0);
    Column->Reset();
    Column->System = System;
    System->Columns.push_back(Column);
    Remake(100);
  }

  // The context at a zoom on the system's column.
  void Remake(int Zoom)
  {
    PaintRecordFixture::Remake(Zoom);
    Context.System = System;
    Context.Column = Column;
  }

  // A mark of the measure (staff 0, voice 0 unless set).
  TNvMark *Mark(uint8_t Type, uint8_t Kind = 0)
  {
    auto *M = new TNvMark(Measure);
    M->SetItemType(Type);
    M->SetKind(Kind);
    return M;
  }

  // A record of the item on staff S with its bounds in pixels at zoom 100;
  // the anchors' top (a line's axis) at AxisY pixels.
  TNvCalcItem &Record(TNvItem *Item, TRect Pixels, int S = 0, int AxisY = 0)
  {
    TNvCalcItem &R = Column->Records.Take(Item, Part->GetStaff(S), S, true);
    R.Line = Lines[S];
    R.Bounds = Px(Pixels);
    R.Anchors.Top = AxisY * 8;
    return R;
  }

  // Paints one record with a painter entry; answers what was drawn.
  const std::vector<TCanvasRecord> &Paint(void (*Painter)(PagePaintContext &, const TNvCalcItem &),
                                          const TNvCalcItem &R)
  {
    Canvas.Clear();
    Painter(Context, R);
    return Canvas.Records();
  }

  std::vector<TCanvasRecord> LinesDrawn() const { return Of(TCanvasRecordKind::Line); }
  using PaintRecordFixture::Shapes;
  std::vector<TCanvasRecord> Shapes(TShapeKind Kind) const
  {
    std::vector<TCanvasRecord> Out;
    for (const TCanvasRecord &R : Shapes())
      if (R.Shape.Kind == Kind)
        Out.push_back(R);
    return Out;
  }
  // Every text drawn, joined.
  std::string AllText() const
  {
    std::string Out;
    for (const TCanvasRecord &R : Texts())
      Out += R.Text;
    return Out;
  }
  // The baseline of a drawn text: its top plus the ascent of its font.
  static int Baseline(const TCanvasRecord &R) { return R.Y1 + GetTextMetrics(R.Font).tmAscent; }

  TNvCalcSystem *System = nullptr;
  std::vector<TNvCalcLine *> Lines;
  TNvCalcColumn *Column = nullptr;
};

} // namespace nv::test
