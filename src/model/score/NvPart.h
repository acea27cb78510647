// TNvPart: one instrument track of a piece - its staves, its measures, the
// page objects of its part view, its MIDI settings and transpositions, and
// the flat list of its voices that notes and rests address by number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/items/NvItem.h"
#include "model/score/NvChannelObject.h"
#include "model/score/NvChildList.h"
#include "model/score/NvFixedBlock.h"
#include "model/score/NvPiece.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvMeasure;
class TNvPiece;
class TNvScore;
class TNvStaff;
class TNvVoice;

// A transposition record: the second word is a number of semitones.
struct TNvTransposition
{
  uint16_t Word0 = 0;
  int16_t Semitones = 0;
  bool operator==(const TNvTransposition &) const = default;
};

class TNvPart : public TNvChannelObject<28>, public TNvItemOwner
{
public:
  // A new part inserted at Index of the piece's list (appended when Index is
  // negative or beyond the count) unless the piece suspends its lists;
  // raises "Is not owner of the Piece" without a piece.
  static TNvPart *Create(TNvPiece *Piece, int Index = -1);
  ~TNvPart() override;

  TNvPiece *Piece() const { return FPiece; }
  TNvScore *Score() const override { return FPiece->Score(); }
  int GetIndex() const { return FIndex; }

  // Block: program @0, channel @1, volume @2, pan @3 (255 = default),
  // mute @4, minimum pages @8, staff distance @16 (extended), bank @26.
  // Mends what a stored block cannot mean: a channel above 15 becomes 15.
  void ValidateBlock() { ValidateChannel(); }
  int32_t MinPages() const { return FBlock.I32(8); }
  double StaffDistance() const { return FBlock.Extended(16); }

  const std::string &Name() const { return FName; }
  void SetName(const std::string &Value) override;
  // The name as a document stores it: a load announces no change.
  void LoadName(const std::string &Value) { FName = Value; }
  // Re-lays out from page 0, then the score's OnChanged.
  void SetBank(uint16_t Value);
  // OnItemChanged(part, nil), then OnChanged(part).
  void Changed() override;

  int StaffCount() const { return FStaves.Count(); }
  TNvStaff *GetStaff(int Index) const { return FStaves.Items(Index); }
  int MeasureCount() const { return FMeasures.Count(); }
  TNvMeasure *GetMeasure(int Index) const { return FMeasures.Items(Index); }
  // The page objects of the part view.
  int ItemCount() const { return FItems.Count(); }
  TNvItem *GetItem(int Index) const { return FItems.Items(Index); }
  TNvItemList &Items() { return FItems; }

  // A new staff at the end (or at Index); the score re-lays out and repaints.
  TNvStaff *AddStaff(int Index = -1);
  TNvMeasure *AddMeasure();

  // The flat voice list: every voice of every staff once, staff by staff,
  // guests (cross-staff voices of other staves) skipped.
  int VoiceCount() const { return static_cast<int>(FVoices.size()); }
  TNvVoice *GetVoice(int FlatIndex) const;
  void RebuildVoiceList(bool Notify);
  // Turns the stored second-staff words of the voices into links.
  void ResolveVoiceLinks();

  // The sum of the transposition records' semitones.
  int TotalTranspose() const;

  TNvSpacingArrays &Spacing() { return FSpacing; }
  const TNvSpacingArrays &Spacing() const { return FSpacing; }
  std::vector<uint8_t> &RuntimeBytes() { return FRuntimeBytes; }
  std::vector<TNvTransposition> &Transpositions() { return FTranspositions; }
  const std::vector<TNvTransposition> &Transpositions() const { return FTranspositions; }
  std::vector<uint8_t> &ExtraBytes() { return FExtraBytes; }
  const std::string &VstName() const { return FVstName; }
  void SetVstName(const std::string &Value) { FVstName = Value; }
  int VstHandle = 0;               // written by playback
  int64_t MeasuresEndPosition = 0; // stream position after the measures as last read

  // While set, staves, measures and page objects created with this part as
  // owner are not entered into its lists.
  bool ListSuspended() const { return FSuspended; }
  void SetListSuspended(bool Value);
  // While set, the flat voice list is not rebuilt.
  bool VoiceListSuspended() const { return FVoiceListSuspended; }
  void SetVoiceListSuspended(bool Value) { FVoiceListSuspended = Value; }

  // Copies block, name, arrays, staves (with their cross-staff links),
  // measures and page objects; the plug-in name is not copied.
  void Assign(const TPersistent &Source) override;

  // TNvItemOwner: the part holds the page objects of its part view.
  uint8_t OwnerType() const override { return itNone; }
  void ItemCreated(TNvItem &Item) override { FItems.Attach(&Item); }
  void ItemDestroyed(TNvItem &Item) noexcept override { FItems.Remove(&Item); }

  void *TreeNode = nullptr; // the host's project-tree node

private:
  friend class TNvPiece;
  friend class TNvStaff;
  friend class TNvMeasure;
  TNvPart(TNvPiece *Piece);
  void EnterStaff(TNvStaff *Staff, int Index);
  void LeaveStaff(TNvStaff *Staff) noexcept;
  void RenumberStaves(const TNvStaff *Entering);
  void EnterMeasure(TNvMeasure *Measure);
  void LeaveMeasure(TNvMeasure *Measure) noexcept;
  void FreeChildren() noexcept;

  TNvPiece *FPiece;
  int FIndex = 0;
  bool FSuspended = false;
  bool FVoiceListSuspended = false;
  std::string FName;
  TNvChildList<TNvStaff> FStaves;
  TNvChildList<TNvMeasure> FMeasures;
  TNvItemList FItems;
  TNvSpacingArrays FSpacing;
  std::vector<uint8_t> FRuntimeBytes;
  std::vector<TNvTransposition> FTranspositions;
  std::string FVstName;
  std::vector<uint8_t> FExtraBytes;
  std::vector<TNvVoice *> FVoices;
};

} // namespace nv
