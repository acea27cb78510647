// TNvStaff: one staff ("Line" in the program's messages) of a part, with its
// voices; TNvVoice: one voice with its own playback settings and an optional
// second staff for cross-staff notes.
//
// A staff owns the voices whose own staff it is and lists, as guests, the
// voices whose second staff it is. A guest stands in its second staff's list
// and in its own staff's, and once in the part's flat voice list; it is freed
// once, by its own staff, and leaves the second staff's list when it dies.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/score/NvChannelObject.h"
#include "model/score/NvFixedBlock.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvPart;
class TNvScore;
class TNvVoice;

// The lines a staff shows from a point of its part on: an imported score's
// staff that changes its line count (or hides lines) inside the part. Such
// a staff keeps a five-line body and counts these lines from its bottom
// line, as its clefs and notes do, so that the notes stay on their lines;
// Hidden has bit n set when line n + 1 from the bottom is not drawn.
struct TNvStaffLines
{
  static constexpr int kBody = 5;
  uint16_t Measure = 0;
  uint16_t Tick = 0;
  uint8_t Lines = kBody;
  uint8_t Hidden = 0;

  bool operator==(const TNvStaffLines &) const = default;
  bool Drawn(int LineFromBottom) const
  {
    return LineFromBottom >= 1 && LineFromBottom <= Lines && !(Hidden >> (LineFromBottom - 1) & 1);
  }
  // The highest line drawn, counted from the bottom (0 when none is).
  int TopLine() const;
  // The lines of the body over the highest one drawn, where a barline
  // starts (none when no line is drawn: the barline keeps the body).
  int UndrawnOverTop() const { return TopLine() ? kBody - TopLine() : 0; }
  // The lines of the body over the top line of the count, which notes,
  // rests and stems keep to (none on a staff of no lines).
  int LinesAbove() const { return Lines ? kBody - Lines : 0; }
};

class TNvStaff : public TComponent
{
public:
  static constexpr uint16_t BlockSize = 12;
  static constexpr int MaxStrings = 24;

  // A new staff inserted at Index of the part's list (appended when out of
  // range) unless the part suspends its lists; raises "Is not owner of the
  // Line" without a part.
  static TNvStaff *Create(TNvPart *Part, int Index = -1);
  ~TNvStaff() override;

  TNvPart *Part() const { return FPart; }
  TNvScore *Score() const;
  int GetIndex() const { return FIndex; }

  TNvFixedBlock<BlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<BlockSize> &Block() const { return FBlock; }
  // A stored staff size of 0 becomes 100.
  void ValidateBlock();
  bool Mute() const { return FBlock.U8(0) != 0; }
  uint8_t LineCount() const { return FBlock.U8(1); }
  uint8_t Tablature() const { return FBlock.U8(2); }
  uint8_t FretCount() const { return FBlock.U8(3); }
  int16_t BarlineGroup() const { return FBlock.I16(4); }
  uint8_t SizePercent() const { return FBlock.U8(6); }
  bool ShowStems() const { return FBlock.U8(7) != 0; }
  uint8_t RestVoice() const { return FBlock.U8(8); }

  // The changes of the lines shown, in part order; empty for a staff whose
  // line count holds throughout (every staff of a stored document, which
  // does not keep them).
  const std::vector<TNvStaffLines> &LineChanges() const { return FLineChanges; }
  // The lines shown from tick Tick of measure Measure on: the staff takes
  // a five-line body and the count it had so far becomes its first change.
  // Refused (false) for a tablature staff and for a staff of more lines
  // than the body. A change at the point of an earlier one replaces it.
  bool ChangeLinesFrom(const TNvStaffLines &Change);
  // The lines shown at tick Tick of measure Measure; nullptr when the
  // staff has no changes.
  const TNvStaffLines *LinesAt(int Measure, int Tick) const;

  // The MIDI key of each open string, first string first.
  std::array<uint8_t, MaxStrings> &Tuning() { return FTuning; }
  const std::array<uint8_t, MaxStrings> &Tuning() const { return FTuning; }

  void SetMute(bool Value);
  // OnItemChanged(staff, nil), then OnChanged(staff).
  void Changed();

  // The voices standing in this staff: its own and its guests, in list order.
  int VoiceCount() const { return static_cast<int>(FVoices.size()); }
  TNvVoice *GetVoice(int Index) const;
  int IndexOfVoice(const TNvVoice *Voice) const;
  TNvVoice *AddVoice(int Index = -1);

  bool ListSuspended() const { return FSuspended; }
  void SetListSuspended(bool Value) { FSuspended = Value; }

  // Copies block, tuning and own voices; a cross-staff voice's link is
  // stored in the copy's block for the part's ResolveVoiceLinks.
  void Assign(const TPersistent &Source) override;

  void *TreeNode = nullptr; // the host's project-tree node

private:
  friend class TNvVoice;
  friend class TNvPart;
  explicit TNvStaff(TNvPart *Part);
  // Enters a voice (own or guest) at Index; leaves it again.
  void EnterVoice(TNvVoice *Voice, int Index);
  void LeaveVoice(TNvVoice *Voice) noexcept;
  void RenumberVoices();
  // The measure at Index left the part: the changes of the lines shown
  // after it move up a measure, the last one inside it to the next
  // measure's start.
  void MeasureLeft(int Index) noexcept;
  void ClearVoices() noexcept;
  // The owner argument of the voice events for a voice of this staff.
  TObject *EventOwner(const TNvVoice *Voice);

  TNvPart *FPart;
  int FIndex = 0;
  bool FSuspended = false;
  TNvFixedBlock<BlockSize> FBlock;
  std::array<uint8_t, MaxStrings> FTuning{};
  std::vector<TNvStaffLines> FLineChanges;
  std::vector<TNvVoice *> FVoices;
};

class TNvVoice : public TNvChannelObject<16>
{
public:
  // A new voice inserted at Index of the staff's list (appended when out of
  // range) unless the staff suspends its list; raises "Is not owner of the
  // Voice" without a staff.
  static TNvVoice *Create(TNvStaff *Staff, int Index = -1);
  ~TNvVoice() override;

  TNvStaff *Staff() const { return FStaff; }
  TNvStaff *SecondStaff() const { return FSecondStaff; }
  TNvPart *Part() const { return FStaff->Part(); }
  TNvScore *Score() const override { return FStaff->Score(); }
  // The position in Staff's voice list (-1 when not there); with nullptr,
  // the position in the voice's own staff.
  int GetIndex(const TNvStaff *Staff = nullptr) const;
  // The voice number that notes and rests carry: the flat index in the part.
  int FlatIndex() const { return FFlatIndex; }

  // Enters the voice into a second staff of its part as a guest at Index
  // (leaving a previous second staff); nullptr leaves the second staff.
  // Refused (false) for the voice's own staff and for a staff of another part.
  bool SetSecondStaff(TNvStaff *Staff, int Index = -1);

  // Block: program @0 (255 = the part's), channel @1, mute @2, volume @4,
  // pan @5 (255 = the part's), bank @6, cross-staff link @8 and @10,
  // visible @12. A channel above 15 becomes 15.
  void ValidateBlock() { ValidateChannel(); }
  // The stored cross-staff link (second staff index + 1, 0 = none, and the
  // position in its list), meaningful until the part resolves it.
  uint16_t StoredSecondStaff() const { return FBlock.U16(8); }
  uint16_t StoredSecondPosition() const { return FBlock.U16(10); }
  bool Visible() const { return FBlock.U8(12) != 0; }

  // OnChanged(voice), then a re-layout from page 0.
  void SetBank(uint16_t Value);
  // OnItemChanged(voice, the score's owner component), then OnChanged(voice).
  void Changed() override;

  // Copies the fixed block. Other sources: TPersistent's rule.
  void Assign(const TPersistent &Source) override;

  void *TreeNode = nullptr;       // the host's row under the own staff
  void *SecondTreeNode = nullptr; // the host's row under the second staff

private:
  friend class TNvStaff;
  friend class TNvPart;
  explicit TNvVoice(TNvStaff *Staff);

  TNvStaff *FStaff;
  TNvStaff *FSecondStaff = nullptr;
  int FIndex = 0;
  int FFlatIndex = 0;
};

} // namespace nv
