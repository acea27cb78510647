// A page with one system of one five-line staff (top line at y = 100
// pixels, 6 pixels a space at zoom 100) and one measure column from x = 20
// to 380, whose layout records the tests make by hand, in page coordinates
// of whole pixels; the notes live in the part's first measure. The score
// stays under its update lock, so that no recalculation replaces the
// records. Painting
// draws the column's staff lines first, then clears the canvas and paints
// the column alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Application.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {

// What a painting drew, by kind (private to each test file).
namespace {

inline std::vector<TCanvasRecord> OfKind(const std::vector<TCanvasRecord> &All,
                                         TCanvasRecordKind Kind)
{
  std::vector<TCanvasRecord> Out;
  std::copy_if(All.begin(), All.end(), std::back_inserter(Out),
               [&](const TCanvasRecord &R) { return R.Kind == Kind; });
  return Out;
}
inline std::vector<TCanvasRecord> Texts(const std::vector<TCanvasRecord> &All)
{
  return OfKind(All, TCanvasRecordKind::Text);
}
inline std::vector<TCanvasRecord> Shapes(const std::vector<TCanvasRecord> &All)
{
  return OfKind(All, TCanvasRecordKind::Shape);
}
inline std::string Glyphs(const std::vector<TCanvasRecord> &All)
{
  std::string Out;
  for (const TCanvasRecord &R : Texts(All))
    Out += R.Text;
  return Out;
}
// The baseline of a text record (its top plus its font's ascent).
inline int Baseline(const TCanvasRecord &R)
{
  return R.Y1 + GetTextMetrics(R.Font).tmAscent;
}

} // namespace

// The view's playing switch, which only playback sets.
struct TPlayingSwitch : TRecordingView
{
  static std::atomic<bool> TNvWindow::*Member() { return &TPlayingSwitch::FPlaying; }
};

class ColumnPainting : public ViewFixture
{
protected:
  static constexpr int StaffTop = 100;
  static constexpr int Space = 6;

  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  ColumnPainting()
  {
    TNvPage &Page = Score.Page();
    Page.SetTempMetrix(rmMM);
    Page.SetLineSpace(1.5875);
    Page.RestoreMetrix();
    Attach(1);
    // The records are the test's own: no recalculation replaces them.
    Score.BeginUpdate();
    Piece = Score.AddPiece();
    Part = Piece->AddPart();
    Staff = Part->AddStaff();
    Staff->AddVoice();
    Measure = Part->AddMeasure();
    TNvCalcPage &PageRecord = Score.LayoutPools().PageRecord(Score, 0);
    System = &PageRecord.Systems.Take();
    System->Flags = kSystemVisible;
    System->Piece = Piece;
    Line = &PageRecord.Lines.Take();
    Line->Staff = Staff;
    Line->System = System;
    Line->TopY = StaffTop * 8;
    Line->BottomY = (StaffTop + 4 * Space) * 8;
    Line->NominalSpacing = 48;
    Line->InnerBottom = Line->BottomY;
    Line->Flags = kLineVisible;
    Column = &Score.LayoutPools().ColumnRecord(*Piece, 0);
    Column->Reset();
    Column->System = System;
    Column->LeftX = 20 * 8;
    Column->RightX = 380 * 8;
    System->Columns.push_back(Column);
    Piece->BuiltColumns = Piece->BuiltColumns2 = Piece->PlacedColumns = 1;
    Score.ColumnCounter1 = 1;
  }

  ~ColumnPainting() override { Application().OnException = nullptr; }

  static TRect Px(int L, int T, int R, int B) { return TRect{L * 8, T * 8, R * 8, B * 8}; }

  // A note in the measure: value, staff step (half spaces below the top
  // line), flags; voice 0 of the staff unless told.
  TNvNote *AddNote(int Value, int Step, uint8_t Flags = 0, int Voice = 0)
  {
    TNvNote *Note = new TNvNote(Measure);
    Note->SetValue(static_cast<uint16_t>(Value));
    Note->SetFlags(Flags);
    Note->StaffStep = static_cast<uint8_t>(static_cast<int8_t>(Step));
    Note->VoiceAddress = TNvVoiceAddress{0, static_cast<uint16_t>(Voice), 0, 0};
    return Note;
  }

  TNvCalcItem &AddRecord(TObject *Item, uint8_t Kind, const TRect &Bounds)
  {
    TNvCalcItem &R = Column->Records.Take(Item, Staff, 0, true);
    R.Kind = Kind;
    R.Line = Line;
    R.Bounds = Bounds;
    return R;
  }

  // A head record of a note at its step: 8 pixels wide from X, one space
  // high centred on the step's line or space.
  TNvCalcItem &AddHead(TNvNote *Note, int X)
  {
    const int Centre = StaffTop + NoteStep(Note) * Space / 2;
    return AddRecord(Note, kCalcSymbol, Px(X, Centre - Space / 2, X + 8, Centre + Space / 2));
  }

  static int NoteStep(const TNvNote *Note) { return static_cast<int8_t>(Note->StaffStep); }

  // A stem record: an up-stem from the head's centre at X to 20 pixels
  // above, a down-stem below.
  TNvCalcItem &AddStem(TNvNote *Note, int X)
  {
    const int Centre = StaffTop + NoteStep(Note) * Space / 2;
    const bool Down = Note->Flags() & TNvNote::nfStemDown;
    TNvCalcItem &R =
        AddRecord(Note, kCalcStem,
                  Down ? Px(X, Centre, X + 1, Centre + 20) : Px(X + 7, Centre - 20, X + 8, Centre));
    R.Anchors = R.Bounds;
    return R;
  }

  TNvCalcItem &AddBeam(const std::vector<TNvCalcItem *> &Stems)
  {
    TNvCalcItem &Beam = AddRecord(Stems.front()->Item, kCalcBeam, TRect{});
    Beam.Points.assign(Stems.begin(), Stems.end());
    return Beam;
  }

  // Paints the column at Zoom percent on Target (the fixture's canvas by
  // default) and answers what it drew.
  const std::vector<TCanvasRecord> &Paint(int Zoom = 100, TRecordingCanvas *Target = nullptr)
  {
    TRecordingCanvas &On = Target ? *Target : Canvas;
    On.Clear();
    Context = MakePagePaintContext(*View, On, 0, Zoom, Zoom, 0, 0);
    Context.System = System;
    Context.Column = Column;
    Context.ColumnLeftX = InternalToDevice(Column->LeftX, Zoom);
    Context.ColumnRightX = InternalToDevice(Column->RightX, Zoom);
    DrawColumnStaffLines(Context);
    On.Clear();
    PaintMeasureColumn(Context);
    return On.Records();
  }

  void SetPlaying(bool Value) { (*View).*TPlayingSwitch::Member() = Value; }

  TNvPiece *Piece = nullptr;
  TNvPart *Part = nullptr;
  TNvStaff *Staff = nullptr;
  TNvMeasure *Measure = nullptr;
  TNvCalcSystem *System = nullptr;
  TNvCalcLine *Line = nullptr;
  TNvCalcColumn *Column = nullptr;
  TRecordingCanvas Canvas;
  PagePaintContext Context;
};

} // namespace nv::test
