// A score with a fake view that loads writer-made older documents, and
// lookups of the items they make.
#pragma once

#include <string>
#include <vector>

#include "model/ScoreFixture.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/native/NvDocumentReader.h"
#include "model/native/NvOldDocumentReader.h"
#include "support/OldDocumentWriter.h"

namespace nv::test {

class OldDocumentFixture : public ScoreFixture
{
protected:
  // Loads the bytes; answers the load's error message, "" when it loaded whole.
  std::string Load(const std::vector<uint8_t> &Bytes)
  {
    std::string Message;
    TMemoryStream Stream(Bytes);
    try {
      LoadNativeDocument(Score, Stream);
    } catch (const Exception &E) {
      Message = E.Message();
    }
    return Message;
  }
  std::string Load(const TOldDocument &Document) { return Load(WriteOldDocumentBytes(Document)); }

  TNvPiece *Piece() { return Score.PieceCount() ? Score.GetPiece(0) : nullptr; }
  TNvPart *Part(int Index = 0) { return Piece()->GetPart(Index); }
  TNvMeasure *Measure(int Part = 0, int Index = 0)
  {
    return Piece()->GetPart(Part)->GetMeasure(Index);
  }

  // The items of a type in a measure or column, in list order.
  template <class T = TNvMark, class TOwner>
  static std::vector<T *> ItemsOf(TOwner &Owner, uint8_t Type)
  {
    std::vector<T *> Found;
    for (TNvItem *Item : Owner.Items())
      if (Item->ItemType() == Type)
        if (auto *Typed = dynamic_cast<T *>(Item))
          Found.push_back(Typed);
    return Found;
  }
  // The notes of a measure that the reader made (not the filled rests).
  std::vector<TNvNote *> Notes(int Part = 0, int Index = 0)
  {
    return ItemsOf<TNvNote>(*Measure(Part, Index), itNote);
  }
};

// A document of one part record with the given staves of one measure each.
inline TOldDocument OneMeasureDocument(std::vector<TOldMeasure> Staves, uint8_t First = 0xF5,
                                       uint16_t Version = 880)
{
  TOldDocument D;
  D.First = First;
  D.Version = Version;
  std::vector<TOldStaff> List;
  for (TOldMeasure &M : Staves)
    List.push_back(OldStaff({std::move(M)}));
  D.Parts.push_back(OldPart(std::move(List)));
  return D;
}

// The versions at which the old record layouts change, and the two variants.
struct TVariant
{
  uint8_t First;
  uint16_t Version;
};
inline const TVariant kVariants[] = {{0xFA, 768}, {0xF5, 639}, {0xF5, 700}, {0xF5, 816},
                                     {0xF5, 848}, {0xF5, 850}, {0xF5, 851}, {0xF5, 852},
                                     {0xF5, 853}, {0xF5, 864}, {0xF5, 880}};

// One measure of every record kind, written for one variant.
inline TOldDocument EveryRecordDocument(const TVariant &Variant)
{
  const uint16_t V = Variant.First == 0xFA ? 768 : Variant.Version;
  TOldMeasure M;
  TOldMeasure::TNote First{OldNoteRecord(V, {.Step = 0,
                                             .Octave = 4,
                                             .Start = 0,
                                             .Value = 128,
                                             .Length = 128,
                                             .PlayLength = 96,
                                             .Velocity = 90})};
  First.Attached = {{{101}, {}}, {{109, 2}, {}}, {{104}, {}}};
  First.Effects = {TBytes{22, 3, 4, 2, 0, 8, 0, 0, 70}};
  M.Notes.push_back(First);
  M.Notes.push_back({OldNoteRecord(
      V, {.Step = 2, .Octave = 4, .Start = 128, .Value = 64, .Length = 64, .StemDown = true})});
  M.Rests.push_back({OldRestRecord(V, {.Start = 256, .Value = 256, .Length = 256}), {{101}}});
  M.Others.push_back({OldMarkRecord(V, {.Code = 162, .Start = 128, .Value = 0}), {}});
  M.Others.push_back(OldLyricRecord(V, 0, {"la"}));
  M.Others.push_back(OldChordRecord(V, 128, "C7"));
  M.Others.push_back({OldBendRecord(V, 0, 1010, 1030, 1020, 990), {}});
  TOldDocument D = OneMeasureDocument({M}, Variant.First, Variant.Version);
  D.Parts[0].Columns = {{OldTempoMark(V, 0, 90, 32), {'U'}, {'U'}, {'P', 7, 0}}};
  TBytes Line(20, 0);
  Line[0] = 0x3F;
  Line[2] = 0xF2; // x1 = 1010
  Line[3] = 0x03;
  Line[10] = 2;
  Line[19] = 1; // page 2
  D.Parts[0].PageObjects = {{Line, {}}};
  return D;
}

} // namespace nv::test
