// The measure-column painter on the recording canvas: stems and their flags,
// beams with their stems, stubs and secondary beams, ledger lines,
// connectors, the dispatch of item types, the guard around each record and
// painting at the lowest zoom.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/score/NvColumn.h"
#include "model/score/NvPiece.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "render/NvColumnPaintFixture.h"

namespace nv::test {
namespace {

constexpr uint8_t Down = TNvNote::nfStemDown;

uint8_t Levels(int Count)
{
  return static_cast<uint8_t>(Count << 4);
}

std::vector<TPoint> Quad(int L, int T, int R, int B)
{
  return {{L, T}, {R, T}, {R, B}, {L, B}};
}

using MeasurePainting = ColumnPainting;

TEST_F(MeasurePainting, StemsCarryTheirFlagsByValue)
{
  struct
  {
    int Value;
    uint8_t Flags;
    int Count;
    const char *Glyphs;
    std::vector<int> Baselines;
  } Cases[] = {
      {128, 0, 0, "", {}},
      {256, Down, 0, "", {}},
      {64, 0, 0, "6", {92}},
      {64, Down, 0, "7", {132}},
      // A 16th: the font's composed flags at the stem's end.
      {32, 0, 1, "<", {92}},
      {32, Down, 1, "=", {132}},
      // Shorter: a repeated piece per level, u(3) apart, then the closing flag.
      {16, 0, 2, "88:", {92, 95, 98}},
      {8, Down, 3, "999;", {132, 129, 126, 123}},
      {4, 0, 5, "88888:", {92, 95, 98, 101, 104, 107}},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "value " << C.Value << " flags " << int(C.Flags));
    Column->Records.Reset();
    TNvNote *Note = AddNote(C.Value, 4, C.Flags);
    Note->SetBeamFlags(Levels(C.Count));
    AddStem(Note, 100);
    const auto &Drawn = Paint();
    // One pixel wide: the default stem width rounds to nothing at 100 %;
    // its end at the head moves one unit onto the head.
    const std::vector<TCanvasRecord> Stems = Shapes(Drawn);
    ASSERT_EQ(Stems.size(), 1u);
    EXPECT_EQ(Stems[0].Shape.Points,
              C.Flags & Down ? Quad(100, 113, 101, 132) : Quad(107, 92, 108, 111));
    EXPECT_FALSE(Stems[0].Outlined);
    EXPECT_EQ(Glyphs(Drawn), C.Glyphs);
    const std::vector<TCanvasRecord> Flags = Texts(Drawn);
    ASSERT_EQ(Flags.size(), C.Baselines.size());
    for (size_t I = 0; I < Flags.size(); ++I) {
      EXPECT_EQ(Flags[I].X1, C.Flags & Down ? 100 : 107);
      EXPECT_EQ(Baseline(Flags[I]), C.Baselines[I]);
      EXPECT_EQ(Flags[I].Font.Name, MusicFaceName);
      EXPECT_EQ(Flags[I].Font.Height, -24);
    }
  }
}

TEST_F(MeasurePainting, SmallRecordsAndGraceNotesTakeSmallerFlags)
{
  TNvNote *Small = AddNote(64, 4, TNvNote::nfSmall);
  AddStem(Small, 100);
  TNvNote *Half = AddNote(16, 4);
  Half->SetBeamFlags(Levels(2));
  AddStem(Half, 140).Size = 50;
  const std::vector<TCanvasRecord> Drawn = Texts(Paint());
  ASSERT_EQ(Drawn.size(), 4u);
  EXPECT_EQ(Drawn[0].Font.Size(), 14);
  EXPECT_EQ(Drawn[1].Font.Size(), 9);                    // 18 at half size
  EXPECT_EQ(Baseline(Drawn[2]) - Baseline(Drawn[1]), 2); // u(3) at half size
}

TEST_F(MeasurePainting, ALoneSlashedGraceNoteHasItsStemCrossed)
{
  auto *Group = new TNvVorschlag(Measure);
  Group->SetFlags(TNvVorschlag::gfSlashed);
  TNvNote *Grace = new TNvNote(Group);
  Grace->SetValue(64);
  Grace->StaffStep = 4;
  AddStem(Grace, 100);
  const auto &Drawn = Paint();
  const std::vector<TCanvasRecord> Lines = OfKind(Drawn, TCanvasRecordKind::Line);
  ASSERT_EQ(Lines.size(), 1u);
  // Stem 107..108 from 92 to 111: the middle at 101.
  EXPECT_EQ(Lines[0].Rect(), (TRect{103, 103, 112, 99}));
  EXPECT_EQ(Texts(Drawn)[0].Font.Size(), 14);

  // With a second grace note the slash goes.
  TNvNote *Second = new TNvNote(Group);
  Second->SetValue(64);
  EXPECT_TRUE(OfKind(Paint(), TCanvasRecordKind::Line).empty());
}

TEST_F(MeasurePainting, TablatureFlagsAreBars)
{
  Staff->Block().SetU8(2, 1);
  Score.SetTabulatureStyle(tsSpecial);
  TNvNote *Note = AddNote(32, 4);
  AddStem(Note, 100);
  const std::vector<TCanvasRecord> Drawn = Shapes(Paint());
  // The stem, then two bars u(2) high, u(5) long, u(3) apart.
  ASSERT_EQ(Drawn.size(), 3u);
  // The stem as laid out, its foot moved to the wider tablature spacing.
  EXPECT_EQ(Drawn[0].Shape.Points, Quad(107, 92, 108, 116));
  EXPECT_EQ(Drawn[1].Shape.Points, Quad(108, 92, 113, 94));
  EXPECT_EQ(Drawn[2].Shape.Points, Quad(108, 95, 113, 97));
  EXPECT_TRUE(Texts(Paint()).empty());
}

TEST_F(MeasurePainting, StemsOfHiddenVoicesAndStavesWithoutStemsAreNotDrawn)
{
  AddStem(AddNote(64, 4), 100);
  AddStem(AddNote(64, 4, TNvNote::nfNoStem), 140);
  EXPECT_EQ(Shapes(Paint()).size(), 1u);
  Staff->Block().SetU8(7, 0);
  EXPECT_TRUE(Paint().empty());
  Staff->Block().SetU8(7, 1);
  Staff->GetVoice(0)->Block().SetU8(12, 0);
  EXPECT_TRUE(Paint().empty());
}

// Three notes of a beam at x = 100, 140, 180, values and directions given.
class BeamPainting : public ColumnPainting
{
protected:
  struct TBeamNote
  {
    int Value;
    uint8_t Flags = 0;
  };

  const std::vector<TCanvasRecord> &PaintBeam(const std::vector<TBeamNote> &Notes)
  {
    std::vector<TNvCalcItem *> Stems;
    int X = 100;
    for (const TBeamNote &N : Notes) {
      TNvNote *Note = AddNote(N.Value, 4, N.Flags);
      Note->SetBeamFlags(Levels(N.Value == 32 ? 1 : N.Value == 16 ? 2 : 0));
      AddHead(Note, X);
      Stems.push_back(&AddStem(Note, X));
      X += 40;
    }
    AddBeam(Stems);
    return Paint();
  }

  // The beam bands: the shapes after the stems, each from its start x to
  // its end x at its start y.
  static std::vector<std::vector<TPoint>> Bands(const std::vector<TCanvasRecord> &Drawn,
                                                size_t Stems)
  {
    std::vector<std::vector<TPoint>> Out;
    const std::vector<TCanvasRecord> All = Shapes(Drawn);
    for (size_t I = Stems; I < All.size(); ++I)
      Out.push_back(All[I].Shape.Points);
    return Out;
  }
};

TEST_F(BeamPainting, LevelBeamsOverTheirStems)
{
  const auto &Drawn = PaintBeam({{64}, {64}, {64}});
  const std::vector<TCanvasRecord> All = Shapes(Drawn);
  ASSERT_EQ(All.size(), 4u);
  EXPECT_EQ(All[0].Shape.Points, Quad(107, 93, 108, 111));
  EXPECT_EQ(All[2].Shape.Points, Quad(187, 93, 188, 111));
  EXPECT_FALSE(All[0].State.Antialias); // stems stay crisp
  // The main beam, three pixels thick, from the first stem to the last.
  const std::vector<TPoint> Main{{107, 92}, {107, 95}, {188, 95}, {188, 92}};
  EXPECT_EQ(All[3].Shape.Points, Main);
  EXPECT_FALSE(All[3].State.Antialias);
  // No flags on beamed stems; the heads are pass 2's.
  EXPECT_EQ(Glyphs(Drawn), "555");
}

TEST_F(BeamPainting, SecondaryBeamsAndStubs)
{
  struct
  {
    std::vector<TBeamNote> Notes;
    std::vector<std::vector<TPoint>> Secondary;
  } Cases[] = {
      // Sixteenths: one secondary beam p = 4 pixels below the main one.
      {{{32}, {32}, {32}}, {{{107, 96}, {107, 99}, {188, 99}, {188, 96}}}},
      // Eighth, sixteenth, eighth: a stub of u(6) back toward the first.
      {{{64}, {32}, {64}}, {{{142, 96}, {142, 99}, {148, 99}, {148, 96}}}},
      // Sixteenth, eighth, sixteenth: forward from the first, back from the
      // last, both toward the eighth.
      {{{32}, {64}, {32}},
       {{{107, 96}, {107, 99}, {113, 99}, {113, 96}},
        {{182, 96}, {182, 99}, {188, 99}, {188, 96}}}},
  };
  for (const auto &C : Cases) {
    Column->Records.Reset();
    const auto &Drawn = PaintBeam(C.Notes);
    const auto B = Bands(Drawn, 3);
    ASSERT_EQ(B.size(), 1 + C.Secondary.size());
    for (size_t I = 0; I < C.Secondary.size(); ++I)
      EXPECT_EQ(B[1 + I], C.Secondary[I]) << "band " << I;
  }
}

TEST_F(BeamPainting, AFirstNoteWithoutStemLeavesOutTheBeam)
{
  const auto &Drawn = PaintBeam({{64, TNvNote::nfNoStem}, {64}, {64}});
  const std::vector<TCanvasRecord> All = Shapes(Drawn);
  ASSERT_EQ(All.size(), 2u);
  EXPECT_EQ(All[0].Shape.Points, Quad(147, 93, 148, 111));
}

TEST_F(BeamPainting, AMixedBeamEndsOneUnitLowerAndIsSmoothed)
{
  const auto &Drawn = PaintBeam({{64}, {64, Down}});
  const auto B = Bands(Drawn, 2);
  ASSERT_EQ(B.size(), 1u);
  // From the up-stem's top at 92 to the down-stem's foot at 132: pulled in
  // one pixel, one unit lower at the far end.
  const std::vector<TPoint> Main{{107, 92}, {107, 95}, {140, 136}, {140, 133}};
  EXPECT_EQ(B[0], Main);
  EXPECT_TRUE(Shapes(Drawn).back().State.Antialias);
}

TEST_F(BeamPainting, ABeamOfAnotherVoiceIsGreyStemsIncluded)
{
  View->SetDataStyle(dsActiveVoice);
  std::vector<TNvCalcItem *> Stems;
  for (int X : {100, 140}) {
    TNvNote *Note = AddNote(64, 4, 0, 1);
    Note->SetStemColor(0x0000FF);
    Stems.push_back(&AddStem(Note, X));
  }
  AddBeam(Stems);
  const std::vector<TCanvasRecord> Drawn = Shapes(Paint());
  ASSERT_EQ(Drawn.size(), 3u);
  for (const TCanvasRecord &R : Drawn)
    EXPECT_EQ(R.Color, kOtherVoiceGrey);

  View->SetDataStyle(dsAll);
  for (const TCanvasRecord &R : Shapes(Paint()))
    EXPECT_EQ(R.Color, 0x0000FF);
}

TEST_F(BeamPainting, ABeamOfOneStemLeavesTheStemToItsOwnRecord)
{
  TNvNote *Note = AddNote(64, 4);
  AddBeam({&AddStem(Note, 100)});
  const auto &Drawn = Paint();
  EXPECT_EQ(Shapes(Drawn).size(), 1u);
  EXPECT_EQ(Glyphs(Drawn), "6");
}

TEST_F(BeamPainting, AStemBeamedFromThePreviousColumnDrawsNoFlag)
{
  TNvNote *Before = AddNote(64, 4);
  TNvCalcItem &FirstStem = AddStem(Before, 300);
  TNvCalcColumn &Next = Score.LayoutPools().ColumnRecord(*Piece, 1);
  Next.Reset();
  Next.MeasureIndex = 1;
  Next.System = System;
  System->Columns.push_back(&Next);
  TNvNote *After = AddNote(64, 4);
  TNvCalcItem &SecondStem = Next.Records.Take(After, Staff, 0, true);
  SecondStem.Kind = kCalcStem;
  SecondStem.Line = Line;
  SecondStem.Bounds = SecondStem.Anchors = Px(397, 92, 398, 112);
  AddBeam({&FirstStem, &SecondStem});
  Column = &Next;
  EXPECT_TRUE(Paint().empty());
}

TEST_F(MeasurePainting, LedgerLinesByStaffStep)
{
  struct
  {
    int Step;
    std::vector<int> Ys;
  } Cases[] = {{-1, {}}, {-2, {94}},  {-3, {94}},  {-4, {94, 88}},   {-5, {94, 88}},
               {9, {}},  {10, {130}}, {11, {130}}, {12, {130, 136}}, {13, {130, 136}}};
  for (const auto &C : Cases) {
    Column->Records.Reset();
    AddHead(AddNote(128, C.Step), 100);
    const std::vector<TCanvasRecord> Lines = OfKind(Paint(), TCanvasRecordKind::Line);
    ASSERT_EQ(Lines.size(), C.Ys.size()) << "step " << C.Step;
    for (size_t I = 0; I < Lines.size(); ++I) {
      EXPECT_EQ(Lines[I].Rect(), (TRect{99, C.Ys[I], 109, C.Ys[I]})) << "step " << C.Step;
      EXPECT_EQ(Lines[I].Color, kOtherVoiceGrey);
      EXPECT_EQ(Lines[I].Pen.Width, 1);
    }
  }
  // Black on paper; none for secondary heads or on tablature.
  Column->Records.Reset();
  AddHead(AddNote(128, 12), 100);
  View->SetStyle(wsPrint);
  EXPECT_EQ(OfKind(Paint(), TCanvasRecordKind::Line).front().Color, clBlack);
  View->SetStyle(wsNormal);
  Column->Records.Reset();
  TNvNote *Head = AddNote(128, 12);
  Head->SetItemType(itNoteHead);
  AddHead(Head, 100);
  EXPECT_TRUE(OfKind(Paint(), TCanvasRecordKind::Line).empty());
  Column->Records.Reset();
  AddHead(AddNote(128, 12), 100);
  Staff->Block().SetU8(2, 1);
  EXPECT_TRUE(OfKind(Paint(), TCanvasRecordKind::Line).empty());
}

TEST_F(MeasurePainting, ConnectorsTakeTheColumnsWidthAndStyle)
{
  TNvCalcItem &Connector = AddRecord(Staff, kCalcConnector, Px(20, 100, 20, 124));
  std::vector<TCanvasRecord> Lines = OfKind(Paint(), TCanvasRecordKind::Line);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Rect(), (TRect{22, 100, 22, 124}));
  EXPECT_EQ(Lines[0].Color, 0xD9D9D9);
  EXPECT_EQ(Lines[0].Pen.Width, 1);
  EXPECT_FALSE(Lines[0].State.Antialias);

  TNvColumn *Model = Piece->AddColumn();
  Model->Block().SetU8(16, 0); // counts as 1, and stays 0
  Model->Block().SetU8(17, psDash);
  Column->Flags = kColumnMeasured;
  Lines = OfKind(Paint(), TCanvasRecordKind::Line);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Pen.Width, 1);
  EXPECT_EQ(Lines[0].Pen.Style, psDash);
  EXPECT_EQ(Lines[0].Color, 0x808080);
  EXPECT_EQ(Model->BarlineWidth(), 0);

  Model->Block().SetU8(16, 3);
  Model->Block().SetU8(17, 77); // no such style: solid
  View->SetStyle(wsExport);
  Lines = OfKind(Paint(), TCanvasRecordKind::Line);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].Pen.Width, 3);
  EXPECT_EQ(Lines[0].Pen.Style, psSolid);
  EXPECT_EQ(Lines[0].Color, clBlack);

  Model->Block().SetU8(17, psClear);
  EXPECT_TRUE(Paint().empty());
  Model->Block().SetU8(17, psSolid);
  Connector.Flags = kCalcHidden;
  EXPECT_TRUE(Paint().empty());
}

TEST_F(MeasurePainting, RecordsWithoutASymbolDrawNothing)
{
  // Staff markers, and items of the types without a handler: effects,
  // grace groups, page marks, MIDI data, sounds and codes past the table.
  AddRecord(Measure, kCalcStaffMarker, Px(20, 100, 380, 124));
  for (uint8_t Type : {itEffect, itVorschlag, itPageMark, itMIDIEvent, itSound})
    AddRecord(CreateItemOfKind(Type, Measure), kCalcSymbol, Px(50, 100, 60, 110));
  TNvMark *Beyond = new TNvMark(Measure);
  Beyond->SetItemType(230);
  AddRecord(Beyond, kCalcSymbol, Px(50, 100, 60, 110));
  AddRecord(nullptr, kCalcSymbol, Px(50, 100, 60, 110));
  AddRecord(nullptr, 99, Px(50, 100, 60, 110));
  EXPECT_TRUE(Paint().empty());
}

// A canvas that fails on one glyph.
class TFailingCanvas : public TRecordingCanvas
{
protected:
  int DrawText(int X, int Y, const std::string &Text) override
  {
    if (Text == "*")
      throw Exception("Whole heads cannot be drawn");
    return TRecordingCanvas::DrawText(X, Y, Text);
  }
};

TEST_F(MeasurePainting, ARecordThatRaisesLosesOnlyItsOwnSymbolAndIsReportedOnce)
{
  std::vector<std::string> Reports;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Reports.push_back(E.what());
  };
  AddHead(AddNote(128, 4), 60);
  AddHead(AddNote(512, 4), 100);
  AddHead(AddNote(256, 4), 140);
  TNvNote *Eighth = AddNote(64, 4);
  AddHead(Eighth, 180);
  AddStem(Eighth, 180);
  TFailingCanvas Failing;
  for (int Time = 0; Time < 3; ++Time) {
    const auto &Drawn = Paint(100, &Failing);
    // The eighth's flag in pass 1, then every head but the whole one.
    EXPECT_EQ(Glyphs(Drawn), "6545");
    EXPECT_EQ(Shapes(Drawn).size(), 1u);
    EXPECT_EQ(Failing.GetViewportOrgEx(), (TPoint{0, 0}));
    EXPECT_TRUE(Reports.empty()) << "nothing is shown while the page paints";
  }
  CheckSynchronize(0); // the next turn of the event loop
  EXPECT_EQ(Reports, std::vector<std::string>{"Whole heads cannot be drawn"});
  Paint(100, &Failing);
  CheckSynchronize(0);
  EXPECT_EQ(Reports.size(), 1u) << "once per document";
  Score.ReportedPaintFaults().clear(); // as a new document starts
  Paint(100, &Failing);
  CheckSynchronize(0);
  EXPECT_EQ(Reports.size(), 2u);
  Application().OnException = nullptr;
}

TEST_F(MeasurePainting, TheLowestZoomsDrawWithoutFaults)
{
  std::vector<std::string> Reports;
  Application().OnException = [&](TObject *, const std::exception &E) {
    Reports.push_back(E.what());
  };
  Score.Settings().SetU16(86, 0); // beam width from the units
  std::vector<TNvCalcItem *> Stems;
  for (int X : {100, 100, 101}) {
    TNvNote *Note = AddNote(16, X == 101 ? -6 : 14);
    Note->SetBeamFlags(Levels(2));
    AddHead(Note, X);
    Stems.push_back(&AddStem(Note, X));
  }
  AddBeam(Stems);
  TNvNote *Flagged = AddNote(8, 4);
  Flagged->SetBeamFlags(Levels(3));
  AddHead(Flagged, 200);
  AddStem(Flagged, 200);
  AddRecord(Staff, kCalcConnector, Px(20, 100, 20, 100));
  for (int Zoom : {1, 5, 25, 975}) {
    SCOPED_TRACE(Zoom);
    Paint(Zoom);
    // At 1 % glyphs round to no size and are left out, not drawn at the
    // font's default size.
    for (const TCanvasRecord &R : Texts(Canvas.Records()))
      EXPECT_GT(R.Font.Size(), 0);
  }
  EXPECT_TRUE(Reports.empty());
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

// A small score laid out by the layout itself and drawn through the view.
class LaidOutScorePainting : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  LaidOutScorePainting()
  {
    Attach(1);
    TNvPiece *Piece = Score.AddPiece();
    TNvPart *Part = Piece->AddPart();
    Part->AddStaff()->AddVoice();
    First = Part->AddMeasure();
    Second = Part->AddMeasure();
    TNvMark *Clef = new TNvMark(First);
    Clef->SetItemType(itClef);
    Clef->SetKind(1);
  }

  TNvNote *Note(TNvMeasure *In, int Tick, int Value, uint8_t Pitch, uint8_t Group = 0)
  {
    TNvNote *N = new TNvNote(In);
    N->SetStart(static_cast<uint16_t>(Tick));
    N->SetValue(static_cast<uint16_t>(Value));
    N->SetLength(static_cast<uint16_t>(Value));
    N->SetPitch(Pitch);
    N->BeamGroup = Group;
    return N;
  }
  TNvPause *Rest(TNvMeasure *In, int Tick, int Value)
  {
    TNvPause *R = new TNvPause(In);
    R->SetStart(static_cast<uint16_t>(Tick));
    R->SetValue(static_cast<uint16_t>(Value));
    R->SetLength(static_cast<uint16_t>(Value));
    return R;
  }

  TNvMeasure *First = nullptr;
  TNvMeasure *Second = nullptr;
};

TEST_F(LaidOutScorePainting, NotesStemsBeamsRestsAndLedgerLinesOfARealLayout)
{
  Note(First, 0, 128, 0x50); // middle C: a ledger line below the staff
  TNvNote *Sharp = Note(First, 128, 128, 0x53);
  TNvMark *Accidental = new TNvMark(Sharp);
  Accidental->SetItemType(itAccidental);
  Accidental->SetKind(2);
  Note(First, 256, 64, 0x54, 1)->SetBeamFlags(1);
  Note(First, 320, 64, 0x54, 1);
  Rest(First, 384, 128);
  TNvNote *Dotted = Note(Second, 0, 256, 0x55);
  TNvMark *Dot = new TNvMark(Dotted);
  Dot->SetItemType(itDots);
  Rest(Second, 384, 128);
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);

  TRecordingCanvas Canvas;
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  const std::vector<TCanvasRecord> &Drawn = Canvas.Records();
  // The clef, the heads with the sharp before the second, the rests, the
  // half note; no flags on the beamed eighths.
  const std::string Codes = Glyphs(Drawn);
  EXPECT_EQ(Codes.substr(0, 9), "\"55B55M4M");
  EXPECT_EQ(Codes.find_first_of("6789:;"), std::string::npos);

  // Stems and the beam are drawn before the heads of their column: four
  // stems and a beam in the first, the half note's stem in the second.
  std::vector<size_t> Quads;
  for (size_t I = 0; I < Drawn.size(); ++I)
    if (Drawn[I].Kind == TCanvasRecordKind::Shape && Drawn[I].Shape.Points.size() == 4)
      Quads.push_back(I);
  ASSERT_EQ(Quads.size(), 6u);
  const auto FirstHead = std::find_if(Drawn.begin(), Drawn.end(),
                                      [](const TCanvasRecord &R) { return R.Text == "5"; });
  ASSERT_NE(FirstHead, Drawn.end());
  EXPECT_LT(Quads[4], size_t(FirstHead - Drawn.begin()));
  // The beam spans the two eighths' stems, above their heads.
  auto Span = [&](size_t I) {
    const std::vector<TPoint> &P = Drawn[I].Shape.Points;
    const auto [Min, Max] = std::minmax_element(
        P.begin(), P.end(), [](const TPoint &A, const TPoint &B) { return A.X < B.X; });
    return Max->X - Min->X;
  };
  int Widest = 0;
  for (size_t I = 0; I < 5; ++I)
    Widest = std::max(Widest, Span(Quads[I]));
  EXPECT_GT(Widest, 8);

  // Middle C on the treble staff: one ledger line a space below the bottom
  // line, under its head.
  int Ledgers = 0;
  for (const TCanvasRecord &R : Drawn)
    if (R.Kind == TCanvasRecordKind::Line && R.Y1 == R.Y2 && R.X2 - R.X1 < 16)
      ++Ledgers;
  EXPECT_EQ(Ledgers, 1);
  // The dot of the half note.
  const auto Dots = std::count_if(Drawn.begin(), Drawn.end(), [](const TCanvasRecord &R) {
    return R.Kind == TCanvasRecordKind::Shape && R.Shape.Kind == TShapeKind::Ellipse;
  });
  EXPECT_EQ(Dots, 1);

  // The first system as a picture at four times the size, for the eye.
  TBitmap Picture(700, 260);
  Picture.Canvas().Brush().SetColor(clWhite);
  Picture.Canvas().FillRect(TRect{0, 0, 700, 260});
  Picture.Canvas().SetViewportOrgEx(-120, -260);
  View->DrawPage(0, Picture.Canvas(), 400, 400, -120, -260);
  const std::filesystem::path File =
      std::filesystem::path(ProgramDir()).parent_path() / "render_notes.png";
  Picture.SaveToFile(File.string());
  EXPECT_TRUE(std::filesystem::exists(File));
}

// A beam that runs on from the last column of one system into the next is
// drawn in each system over the stems that stand there, level for notes of
// one pitch, never across the gap between the systems.
TEST_F(LaidOutScorePainting, ABeamAcrossASystemEndIsDrawnInEachSystem)
{
  Score.SetAlign(101); // one column a system
  for (int Q = 0; Q < 3; ++Q)
    Note(First, Q * 128, 128, 0x54);
  for (int Tick : {384, 448})
    Note(First, Tick, 64, 0x54, 1)->SetBeamFlags(1 << 4);
  for (int Tick : {0, 64, 128}) {
    TNvNote *Continued = Note(Second, Tick, 64, 0x54, 1);
    Continued->SetBeamFlags(1 << 4);
    Continued->SetFlags(TNvNote::nfBeamFromPrevious);
  }
  Note(Second, 256, 256, 0x54);
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 1);
  const TNvCalcPage &Page = *Score.PageRecords()[0];
  ASSERT_GE(Page.Systems.Count(), 2);
  const TNvCalcSystem &Upper = *Page.Systems.Items(0);
  const TNvCalcSystem &Lower = *Page.Systems.Items(1);

  // The layout: the beam's box stays in its own system; the stems of each
  // system stand level with the others there.
  const TNvCalcColumn &Before = *Upper.Columns.front();
  const TNvCalcItem *Beam = nullptr;
  for (const TNvCalcItem *R : Before.Records.InUse())
    if (R->Kind == kCalcBeam)
      Beam = R;
  ASSERT_NE(Beam, nullptr);
  ASSERT_EQ(Beam->Points.size(), 5u);
  EXPECT_LT(Beam->Bounds.Bottom, Lower.TopY);
  EXPECT_LE(Beam->Bounds.Right, Before.RightX);
  for (const TNvCalcSystem *System : {&Upper, &Lower}) {
    std::vector<int> Tips;
    for (const TNvCalcItem *Stem : Beam->Points)
      if (Stem->OwnerColumn()->System == System)
        Tips.push_back(Stem->Bounds.Top);
    ASSERT_FALSE(Tips.empty());
    EXPECT_EQ(*std::min_element(Tips.begin(), Tips.end()),
              *std::max_element(Tips.begin(), Tips.end()));
  }

  // The picture: one beam band in each system, none between them.
  TRecordingCanvas Canvas;
  View->DrawPage(0, Canvas, 100, 100, 0, 0);
  const int Gap = (Upper.BottomY + Lower.TopY) / 2 / 8; // device pixels at 100 %
  int Above = 0;
  int Below = 0;
  for (const TCanvasRecord &R : Shapes(Canvas.Records())) {
    if (R.Shape.Points.size() != 4)
      continue;
    const auto [Left, Right] =
        std::minmax_element(R.Shape.Points.begin(), R.Shape.Points.end(),
                            [](const TPoint &A, const TPoint &B) { return A.X < B.X; });
    if (Right->X - Left->X <= 8)
      continue; // a stem
    const auto [Top, Bottom] =
        std::minmax_element(R.Shape.Points.begin(), R.Shape.Points.end(),
                            [](const TPoint &A, const TPoint &B) { return A.Y < B.Y; });
    EXPECT_TRUE(Bottom->Y < Gap || Top->Y > Gap) << "a band across the systems";
    ++(Bottom->Y < Gap ? Above : Below);
  }
  EXPECT_EQ(Above, 1);
  EXPECT_EQ(Below, 1);
}

} // namespace
} // namespace nv::test
