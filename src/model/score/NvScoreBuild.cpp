// The operations that build or copy the score's tree: AddPart (a new part
// with its first measure, key signature, clef, staff and voice), AddPageMark
// and the deep copy Assign.
#include <memory>

#include "model/NvRoutins.h"
#include "model/items/NvMark.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Runs Body under the update lock; the lock is released (and, with
// AndChanged, OnChanged raised) also when Body raises, whose exception then
// passes on.
template <class F> void Locked(TNvScore &Score, bool AndChanged, F &&Body)
{
  auto Finish = [&] {
    Score.EndUpdate();
    if (AndChanged)
      Score.Changed();
  };
  Score.BeginUpdate();
  try {
    Body();
  } catch (...) {
    try {
      Finish();
    } catch (...) {
    }
    throw;
  }
  Finish();
}

// A mark the model creates for the user: the score's new-mark font, size
// and colour.
TNvMark &StyleNewMark(TNvItem *Item, const TNvScore &Score)
{
  auto &Mark = dynamic_cast<TNvMark &>(*Item);
  Mark.SetFontIndex(Score.NewMarkFont);
  Mark.SetSize(static_cast<uint8_t>(Score.FontScale()));
  Mark.SetColor(static_cast<uint32_t>(Score.NewMarkColor));
  return Mark;
}

// Where a signature-type item at Tick goes among the timed items of a
// measure when it is placed before items that start with it: before the
// first note, rest or signature mark that starts at Tick or later.
int SignatureInsertIndex(const TNvMeasure &Measure, uint16_t Tick)
{
  for (int I = 0; I < Measure.ItemCount(); ++I) {
    const TNvItem *Item = Measure.GetItem(I);
    if (auto *Mark = dynamic_cast<const TNvMark *>(Item); Mark && Mark->Start() >= Tick)
      return I;
  }
  return 0;
}

} // namespace

TNvPart *TNvScore::AddPart()
{
  INvScoreView *View = ActiveWindow();
  if (!View)
    return nullptr;
  TNvPart *Part = nullptr;
  Locked(*this, true, [&] {
    TNvPiece *Piece = View->GetCursorPiece();
    if (!Piece)
      return;
    Part = Piece->AddPart();
    if (Part->Channel() == 0) {
      Part->Block().SetU8(1, static_cast<uint8_t>(Piece->FindFreeChannel(Part)));
      DoItemChanged(Part, nullptr);
    }
    TNvMeasure *Measure = Part->AddMeasure();
    StyleNewMark(CreateItemOfKind(itKeySignature, Part->GetMeasure(0)), *this);
    {
      TNvListSuspension Hold(Measure->Items());
      std::unique_ptr<TNvItem> Clef(CreateItemOfKind(itClef, Measure));
      StyleNewMark(Clef.get(), *this).SetKind(1); // treble
      Measure->InsertItem(SignatureInsertIndex(*Measure, 0), Clef.release());
    }
    Part->AddStaff()->AddVoice();
    View->SetPart(Part->GetIndex());
    View->ValidateCursor(0);
    View->InvalidateView();
    View->DoActiveChanged(CurrentVoice());
  });
  return Part;
}

void TNvScore::AddPageMark(bool SinglePage, uint8_t Byte12, uint8_t Byte24, uint16_t X, uint16_t Y,
                           const std::string &Text, uint8_t Byte13, uint8_t Byte14, int32_t Value16,
                           uint16_t Word22)
{
  INvScoreView *View = ActiveWindow();
  if (!View)
    return;
  TNvItemOwner *Owner = this;
  TNvItemList *List = &FItems;
  if (ViewStyle() == vsPart) {
    TNvPart *Part = CurrentPart();
    if (!Part)
      return;
    Owner = Part;
    List = &Part->Items();
  }
  const int Page = View->Cursor().Page;
  std::unique_ptr<TNvItem> Mark;
  {
    TNvListSuspension Hold(*List);
    Mark.reset(CreateItemOfKind(itPageMark, Owner));
  }
  int At = List->Count();
  for (int I = 0; I < List->Count(); ++I)
    if (GetObjectPage(*List->Items(I)) > Page) {
      At = I;
      break;
    }
  TNvItem *Item = Mark.get();
  if (Item->RecordSize() >= 26) {
    Item->SetU16(0, X);
    Item->SetU16(2, Y);
    Item->SetU8(8, SinglePage ? 1 : 0);
    Item->SetU16(10, static_cast<uint16_t>(SinglePage ? Page + 1 : 0));
    Item->SetU8(12, Byte12);
    Item->SetU8(13, Byte13);
    Item->SetU8(14, Byte14);
    Item->SetU32(16, static_cast<uint32_t>(Value16));
    Item->SetU16(22, Word22);
    Item->SetU8(24, Byte24);
  }
  // The mark's one text field is its font's name.
  if (auto *PageMark = dynamic_cast<TNvPageMark *>(Item))
    PageMark->SetFontName(Text);
  List->Insert(At, Mark.release());
  Recalculate(Page);
  InvalidateWindows();
  Changed();
}

void TNvScore::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvScore *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this)
    return;
  Locked(*this, false, [&] { CopyFrom(*Other); });
}

void TNvScore::CopyFrom(const TNvScore &Other)
{
  FPage->Assign(*Other.FPage);
  FPieces.FreeAll();
  FItems.Clear();
  SetScale(Other.Scale());
  for (std::size_t Offset = 24; Offset <= 31; ++Offset)
    FSettings.SetU8(Offset, Other.FSettings.U8(Offset));
  for (std::size_t Offset : {38, 40, 42, 44, 46, 48, 56, 58, 60})
    FSettings.SetU16(Offset, Other.FSettings.U16(Offset));
  FSettings.SetExtended(72, Other.SystemDistance());
  FAutoMeasure = Other.FAutoMeasure;
  AutoMeasureExtra = Other.AutoMeasureExtra;
  for (int I = 0; I < Other.PieceCount(); ++I)
    AddPiece()->Assign(*Other.GetPiece(I));
  FPercussionKits = Other.FPercussionKits;
  FBlob = Other.FBlob;
  FSettings.SetU16(50, Other.BlobSize());
  CopyItems(Other.FItems, FItems, *this);
}

} // namespace nv
