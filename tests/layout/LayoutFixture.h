// A score for the layout tests of this folder: one piece whose parts,
// staves, measures, model columns and items the tests make in code, the
// generated music fonts registered, and helpers that measure what the
// layout measures, so that expected widths are computed the same way.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "layout/NvCalcPools.h"
#include "layout/NvCalcRecords.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvRecalculate.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextMeasure.h"
#include "support/TestPaths.h"

namespace nv::test {

// Recalculates Score, then builds the columns of every piece again in order
// as far as the music goes: the column records as the column build leaves
// them, before pagination turns their tick extents into x offsets, places
// their records on the page and adds filler columns. The counts are the
// build's.
inline void RecalculateAndRebuildColumns(TNvScore &Score)
{
  Score.Recalculate(0);
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece &Piece = *Score.GetPiece(P);
    int Index = 0;
    while (Index <= TNvLayoutPools::MaxIndex && BuildColumn(Score, P, Index))
      ++Index;
    Piece.BuiltColumns = Piece.BuiltColumns2 = Piece.PlacedColumns = Index;
  }
}

// A pitch byte: octave x 16 + step (0 C .. 6 B; middle C is octave 5).
constexpr uint8_t Pitch(int Octave, int Step)
{
  return static_cast<uint8_t>(Octave * 16 + Step);
}

class LayoutFixture : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  LayoutFixture() { Piece = Score.AddPiece(); }

  // A part of Staves staves (one voice each) and Measures measures.
  TNvPart &AddPart(int Staves = 1, int Measures = 1)
  {
    Score.BeginUpdate();
    TNvPart *Part = Piece->AddPart();
    for (int S = 0; S < Staves; ++S)
      Part->AddStaff()->AddVoice();
    while (Part->MeasureCount() < Measures)
      Part->AddMeasure();
    Score.EndUpdate();
    return *Part;
  }

  // The piece's model column Index, made with those before it.
  TNvColumn &ModelColumn(int Index)
  {
    while (Piece->ColumnCount() <= Index)
      Piece->AddColumn();
    return *Piece->GetColumn(Index);
  }

  // A mark of Type in model column Index.
  TNvMark &ColumnMark(int Index, uint8_t Type, int Tick, int Value = 0, int Kind = 0)
  {
    auto *Mark = dynamic_cast<TNvMark *>(CreateItemOfKind(Type, &ModelColumn(Index)));
    Mark->SetStart(static_cast<uint16_t>(Tick));
    Mark->SetValue(static_cast<uint16_t>(Value));
    Mark->SetKind(static_cast<uint8_t>(Kind));
    return *Mark;
  }

  // A note of voice 0 of Staff in a measure or grace group (its sounding
  // length Value).
  static TNvNote &AddNote(TNvItemOwner &Owner, int Tick, int Value, uint8_t APitch, int Staff = 0)
  {
    auto *Note = new TNvNote(&Owner);
    Note->SetStart(static_cast<uint16_t>(Tick));
    Note->SetValue(static_cast<uint16_t>(Value));
    Note->SetLength(static_cast<uint16_t>(Value));
    Note->SetPitch(APitch);
    Note->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), 0));
    return *Note;
  }

  static TNvPause &AddRest(TNvItemOwner &Owner, int Tick, int Value, int Staff = 0)
  {
    auto *Rest = new TNvPause(&Owner);
    Rest->SetStart(static_cast<uint16_t>(Tick));
    Rest->SetValue(static_cast<uint16_t>(Value));
    Rest->SetLength(static_cast<uint16_t>(Value));
    Rest->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), 0));
    return *Rest;
  }

  void SetPieceTempo(int Tempo) { Piece->Block().SetU16(4, static_cast<uint16_t>(Tempo)); }
  void SetPieceSignature(uint16_t Word) { Piece->Block().SetU16(6, Word); }

  void Layout(int FromPage = 0) { Score.Recalculate(FromPage); }
  // The columns as built (see RecalculateAndRebuildColumns).
  void LayoutColumns() { RecalculateAndRebuildColumns(Score); }
  TNvCalcColumn &Col(int Index) { return *Piece->ColumnRecords().at(static_cast<size_t>(Index)); }

  // What the measuring canvas answers for a face at a measuring size.
  static int TextWidthAt(const std::string &Face, int Size, const std::string &Text,
                         TFontStyles Style = {})
  {
    TFont Font;
    Font.SetPixelsPerInch(96);
    Font.SetName(Face);
    Font.SetStyle(Style);
    Font.SetSize(Size);
    return TextWidth(Font, Text);
  }
  static int GlyphWidthAt(int Glyph, int Size, const std::string &Face = MusicFaceName)
  {
    return TextWidthAt(Face, Size, std::string(1, static_cast<char>(Glyph)));
  }

  TNvScore Score;
  TNvPiece *Piece = nullptr;
};

} // namespace nv::test
