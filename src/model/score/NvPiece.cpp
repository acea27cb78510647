/*
 * Keeps a piece's parts and columns in step with the indexes stored in them, and reports parts
 * that enter or leave to the score. Create builds the piece and hands it to the score's list;
 * parts and columns come and go through the Enter and Leave methods, which do nothing while the
 * piece's lists are suspended. The score must outlive the piece, because the destructor still
 * calls it.
 */
#include "model/score/NvPiece.h"

#include <algorithm>

#include "model/score/NvColumn.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

TNvPiece::TNvPiece(TNvScore *Score) : TComponent(nullptr), FScore(Score)
{
  FBlock.SetU16(4, 60); // tempo
  FBlock.SetU16(14, 1); // page of a stand-alone piece
}

TNvPiece *TNvPiece::Create(TNvScore *Score)
{
  if (!Score)
    throw Exception("Is not owner of the Score");
  auto *Piece = new TNvPiece(Score);
  Score->EnterPiece(Piece);
  return Piece;
}

TNvPiece::~TNvPiece()
{
  // The children go first, so both lists are already empty when LeavePiece raises the score's
  // delete event.
  FreeChildren();
  FScore->LeavePiece(this);
}

void TNvPiece::FreeChildren() noexcept
{
  FParts.FreeAll();
  FColumns.FreeAll();
}

void TNvPiece::ValidateBlock()
{
  if (!ValidTimeSignature(TimeSignature()))
    FBlock.SetU16(6, 0);
}

TNvPart *TNvPiece::AddPart()
{
  TNvPart *Part = TNvPart::Create(this);
  FScore->RecalculatePiece(GetIndex());
  FScore->InvalidateWindows();
  return Part;
}

TNvColumn *TNvPiece::AddColumn()
{
  return TNvColumn::Create(this);
}

int TNvPiece::FindFreeChannel(const TNvPart *Part) const
{
  // Channel 9, counted from 0, is the General MIDI percussion channel. With 1 to 8 taken the loop
  // passes over 9 and tries 10; channel 0 is not tried, since 0 means that none is free.
  for (int Channel = 1; Channel <= 15; ++Channel) {
    if (Channel == 9)
      continue;
    const bool Used = std::any_of(FParts.begin(), FParts.end(), [&](const TNvPart *Other) {
      return Other != Part && Other->Channel() == Channel;
    });
    if (!Used)
      return Channel;
  }
  return 0;
}

void TNvPiece::EnterPart(TNvPart *Part, int Index)
{
  if (FSuspended)
    return;
  FParts.Insert(Index, Part);
  RenumberParts();
  FScore->DoAddItem(Part, nullptr);
}

void TNvPiece::LeavePart(TNvPart *Part) noexcept
{
  if (FSuspended || FParts.IndexOf(Part) < 0)
    return;
  // The event comes before the removal, so a handler still finds the part in the list.
  FScore->DoDeleteItem(Part, nullptr);
  FParts.Remove(Part);
  RenumberParts();
}

void TNvPiece::RenumberParts()
{
  for (int I = 0; I < FParts.Count(); ++I)
    FParts.Items(I)->FIndex = I;
}

void TNvPiece::EnterColumn(TNvColumn *Column)
{
  if (FSuspended)
    return;
  Column->FIndex = FColumns.Insert(-1, Column);
}

void TNvPiece::LeaveColumn(TNvColumn *Column) noexcept
{
  if (FSuspended)
    return;
  // Only the columns after it move up.
  if (const int At = FColumns.Take(Column); At >= 0)
    RenumberColumns(At);
}

void TNvPiece::RenumberColumns(int From)
{
  for (int I = std::max(From, 0); I < FColumns.Count(); ++I)
    FColumns.Items(I)->FIndex = I;
}

void TNvPiece::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvPiece *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // A self-copy must stop here: FreeChildren below would free the very parts and columns to be
  // copied.
  if (Other == this)
    return;
  FBlock = Other->FBlock;
  FSpacing = Other->FSpacing;
  FHideEmpty = Other->FHideEmpty;
  FreeChildren();
  for (int I = 0; I < Other->PartCount(); ++I)
    AddPart()->Assign(*Other->GetPart(I));
  for (int I = 0; I < Other->ColumnCount(); ++I)
    AddColumn()->Assign(*Other->GetColumn(I));
  FScore->DoItemChanged(this, nullptr);
}

// With b columns built and c placed: Index beyond b becomes b - 1, then the
// record of min(Index, c - 1). Never an index below 0 or beyond the records
// the layout holds (an empty placement or a negative index answers nullptr).
TNvCalcColumn *TNvPiece::ColumnRecord(int Index) const
{
  if (BuiltColumns <= 0 || Index < 0)
    return nullptr;
  // With 8 built and 5 placed, Index 12 becomes 7 and then 4.
  if (Index > BuiltColumns)
    Index = BuiltColumns - 1;
  Index = std::min(Index, PlacedColumns - 1);
  if (Index < 0 || Index >= static_cast<int>(FColumnRecords.size()))
    return nullptr;
  return FColumnRecords[static_cast<size_t>(Index)];
}

} // namespace nv
