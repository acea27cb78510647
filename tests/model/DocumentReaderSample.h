// The sample document of the reader tests, written by the test-only document
// writer: one piece of two parts (the first with two staves and a voice that
// crosses to the second staff), four measures with notes, chords, rests,
// ties, lyrics and marks, page objects of the score and of a part, and every
// later section. WithUnknownEntries adds entries of no class to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/DocumentWriter.h"
#include "support/PageItemWriters.h"

namespace nv::test {

// Values of the sample that the tests look for.
namespace sample {
inline constexpr uint16_t kTempo = 96;
inline constexpr uint16_t kTimeSignature = 0x0404;
inline constexpr int32_t kScale = 120;
inline constexpr uint8_t kAlign = 55;
inline constexpr int32_t kMinPages = 3;
inline constexpr uint16_t kFrontPages = 2; // section 14 (the settings block says 1)
inline constexpr uint32_t kPageColor = 0x00DDEEFF;
inline constexpr int32_t kZoom = 250;
inline constexpr int32_t kTempoScale = 80;
inline constexpr uint8_t kUnknownType = 5; // makes no item
} // namespace sample

inline TEntryBytes SampleMark(uint8_t Type, uint8_t Kind, uint16_t Start, uint8_t StaffVoice = 0)
{
  TMarkRecord Mark;
  Mark.Block.U8(0, Kind).U16(2, Start).U8(14, StaffVoice).U8(15, 100);
  return MarkEntry(Type, 8, Mark);
}

inline TEntryBytes SampleNote(uint8_t Pitch, uint16_t Start, uint16_t Value, uint8_t StaffVoice = 0,
                              uint8_t Flags = 0, std::vector<TEntryBytes> Attached = {})
{
  TAttachingRecord Note;
  Note.Block = NoteBlock(Pitch, Start, Value, StaffVoice);
  Note.Block.U8(16, Flags);
  Note.Items = std::move(Attached);
  return NoteEntry(3, Note);
}

// An entry whose type makes no item, with a record of Length bytes.
inline TEntryBytes UnknownEntry(int32_t Length)
{
  TRecordWriter W;
  W.U8(sample::kUnknownType).I32(Length).Zeros(static_cast<size_t>(Length));
  return W.Data();
}

inline TEntryBytes SampleText(const std::string &Line, uint16_t Page)
{
  TTextRecord Text;
  Text.Block.U16(8, Page);
  Text.Lines = {Line};
  Text.FontName = "Arial";
  return PageItemEntry(200, 4, Text, WriteTextRecord);
}

inline TDocumentRecord SampleDocument()
{
  using namespace sample;
  TDocumentRecord D;
  D.Settings.I32(0, kScale).U8(25, kAlign).I32(32, kMinPages).U16(38, 1).U16(50, 4);
  D.Page.U32(0, kPageColor);

  TPieceRecord &Piece = D.Pieces.emplace_back();
  Piece.Block.U16(4, kTempo).U16(6, kTimeSignature);
  Piece.Title = "Sonatina";
  Piece.Spacing = {{10, 20}, {40}, {}, {1, 2, 3, 4}, {0x3705}};
  Piece.HideEmpty = {1, 0, 1};

  // Part 1: two staves; the second voice of staff 0 also stands in staff 1,
  // at position 1 of its list.
  TPartRecord &Piano = Piece.Parts.emplace_back();
  Piano.Name = "Piano";
  Piano.Block.U8(1, 1).U8(2, 100);
  TStaffRecord &Upper = Piano.Staves.emplace_back();
  Upper.Tuning = {64, 59, 55, 50, 45};
  Upper.Voices.emplace_back();
  Upper.Voices.emplace_back().Block.U16(8, 2).U16(10, 1);
  Piano.Staves.emplace_back().Voices.emplace_back();

  TLyricRecord Syllable;
  Syllable.Lines = {"Hel-"};
  const TEntryBytes Lyric = PageItemEntry(33, 4, Syllable, WriteLyricRecord);
  TFixedBlock Tie(kLigaBlock);
  Tie.I16(0, 128).U8(3, 0x10 | 0x20);
  const TEntryBytes Staccato = SampleMark(141, 0, 256, 0x01);

  std::vector<TMeasureRecord> &M = Piano.Measures;
  M.resize(4);
  M[0].Items = {SampleMark(2, 1, 0),
                SampleMark(3, 0, 0),
                SampleNote(0x50, 0, 128, 0, 0, {BlockEntry(30, 1, Tie), Lyric}),
                SampleNote(0x52, 128, 128, 0, 0x01),
                SampleNote(0x54, 128, 128, 0, 0x01),
                RestEntryAt(256, 256)};
  M[1].Items = {SampleMark(110, 3, 0, 0x01), SampleNote(0x47, 0, 256, 0x01),
                SampleNote(0x45, 256, 256, 0x01, 0, {Staccato})};
  M[2].Items = {SampleNote(0x51, 0, 512), SampleNote(0x53, 256, 256)};
  M[2].TickSpacing = {9};
  M[3].Items = {RestEntryAt(0, 512)};
  M[3].TickSpacing = {1, 2};
  M[3].StaffFlags = {1, 0};

  // Part 2: one staff, a page object of its part view, a transposition.
  TPartRecord &Bass = Piece.Parts.emplace_back();
  Bass.Name = "Bass";
  Bass.Block.U8(1, 2);
  Bass.Staves.emplace_back().Voices.emplace_back();
  for (int I = 0; I < 4; ++I)
    Bass.Measures.emplace_back().Items = {SampleNote(0x33, 0, 512, 0)};
  Bass.PageObjects = {SampleText("Bass part", 1)};
  Bass.Spacing.Indent = {12};
  Bass.Transpositions = {{0, -12}};
  Bass.VstName = "Synth";
  Bass.ExtraBytes = {7, 8};

  Piece.Columns.resize(4);
  Piece.Columns[0].Block.U16(14, kTimeSignature);
  Piece.Columns[0].Items = {SampleMark(6, 0, 0), SampleMark(27, 0, 0)};
  Piece.Columns[1].Block.U8(17, 1);
  Piece.Columns[2].Block.U8(12, 1);
  Piece.Columns[3].Items = {SampleMark(158, 0, 0)};
  Piece.Columns[3].TickSpacing = {5};

  // Score page objects in file order: a text of page 2, a lyric (no page
  // object: dropped), a page mark of page 1, a note (dropped).
  TPageMarkRecord PageMark;
  PageMark.Block.U16(10, 1);
  D.PageObjects = {SampleText("Title", 2), Lyric,
                   PageItemEntry(215, 2, PageMark, WritePageMarkRecord), SampleNote(0x50, 0, 128)};

  D.Composer = "J. Composer";
  D.Poet = "A. Poet";
  D.Rights = "(c) Nobody";
  D.Strings = {"alpha", "beta"};
  TKitRecord &Snare = D.Kits.emplace_back();
  Snare.Data[6] = 0xD3;
  Snare.Data[8] = 90;
  Snare.Name = "Snare";
  Snare.FontFace = "Orlenza Symbols";
  TKitRecord &Long = D.Kits.emplace_back();
  Long.Data = std::vector<uint8_t>(14, 0x11); // two bytes more than a kit holds
  Long.Name = "Long";
  D.Map.push_back({{38, 0, 30, 0, 1}, "Snare drum"});
  TUserSymbolRecord Logo;
  Logo.Block.U16(0, 80).U16(2, 40);
  Logo.Objects = {BlockEntry(202, 1, TFixedBlock(kLineBlock))};
  D.UserSymbols.push_back(
      {"Logo", Written([&](TRecordWriter &W) { WriteUserSymbolRecord(W, 2, Logo); })});
  D.Zoom = kZoom;
  D.TempoScale = kTempoScale;
  D.FrontPages = kFrontPages;
  D.Blob = {1, 2, 3, 4};
  for (int I = 0; I < 23; ++I)
    D.TextFonts.push_back({I == 22 ? "Courier" : "Arial", I});
  return D;
}

// The sample with an entry of no class between the two notes of the third
// measure and between the two marks of the first column.
inline TDocumentRecord WithUnknownEntries(TDocumentRecord D)
{
  auto Insert = [](std::vector<TEntryBytes> &Items, int32_t Length) {
    Items.insert(Items.begin() + 1, UnknownEntry(Length));
  };
  Insert(D.Pieces[0].Parts[0].Measures[2].Items, 4);
  Insert(D.Pieces[0].Columns[0].Items, 6);
  return D;
}

} // namespace nv::test
