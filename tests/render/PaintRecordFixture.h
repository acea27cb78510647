// A score on a view with one piece, part, staff and voice, a recording
// canvas and the page painting context at zoom 100, for the tests of the
// symbol and object painters that draw hand-made layout records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "render/NvPagePaint.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {

class PaintRecordFixture : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  PaintRecordFixture()
  {
    Attach(1);
    // The records are made by hand: the lock keeps changes of the score's
    // settings from laying it out again.
    Score.BeginUpdate();
    Piece = Score.AddPiece();
    Part = Piece->AddPart();
    Staff = Part->StaffCount() ? Part->GetStaff(0) : Part->AddStaff();
    if (Staff->VoiceCount() == 0)
      Staff->AddVoice();
    Measure = Part->MeasureCount() ? Part->GetMeasure(0) : Part->AddMeasure();
    Remake(100);
  }

  // The context at a zoom (percent) on the recording canvas.
  void Remake(int Zoom) { Context = MakePagePaintContext(*View, Canvas, 0, Zoom, Zoom, 0, 0); }

  // A layout record of an item with its bounds and anchors in pixels at 100 %.
  static TNvCalcItem RecordOf(TObject *Item, TRect BoundsPx = {}, TRect AnchorsPx = {})
  {
    TNvCalcItem Record;
    Record.Item = Item;
    Record.Bounds = Px(BoundsPx);
    Record.Anchors = Px(AnchorsPx);
    return Record;
  }
  static TRect Px(TRect R) { return TRect{R.Left * 8, R.Top * 8, R.Right * 8, R.Bottom * 8}; }

  // A mark of the first measure.
  TNvMark *MakeMark(uint8_t Type, uint8_t Kind, uint16_t Value, uint8_t Flags)
  {
    auto *M = new TNvMark(Measure);
    M->SetItemType(Type);
    M->SetKind(Kind);
    M->SetValue(Value);
    M->SetFlags(Flags);
    return M;
  }

  std::vector<TCanvasRecord> Of(TCanvasRecordKind Kind) const
  {
    std::vector<TCanvasRecord> Out;
    for (const TCanvasRecord &R : Canvas.Records())
      if (R.Kind == Kind)
        Out.push_back(R);
    return Out;
  }
  std::vector<TCanvasRecord> Texts() const { return Of(TCanvasRecordKind::Text); }
  std::vector<TCanvasRecord> Shapes() const { return Of(TCanvasRecordKind::Shape); }
  std::vector<TCanvasRecord> Fills() const { return Of(TCanvasRecordKind::FillRect); }

  TRecordingCanvas Canvas{PageW, PageH};
  PagePaintContext Context;
  TNvPiece *Piece = nullptr;
  TNvPart *Part = nullptr;
  TNvStaff *Staff = nullptr;
  TNvMeasure *Measure = nullptr;
};

} // namespace nv::test
