// TNvPiece: one piece (movement) of a score, with its parts and its
// piece-wide measure columns, the spacing adjustments of its systems and
// staff lines, and the runtime state that the layout and playback keep for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/NvPlaybackHooks.h"
#include "model/score/NvChildList.h"
#include "model/score/NvFixedBlock.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvColumn;
class TNvPart;
class TNvScore;
struct TNvCalcColumn;

// The spacing adjustments that pagination reads: per staff line, per system
// and per column. A piece keeps one set, a part another for its part view.
// Counts are the vectors' sizes (16-bit in documents).
struct TNvSpacingArrays
{
  std::vector<int16_t> StaffLineSpace;    // extra space above staff line n
  std::vector<int16_t> SystemIndent;      // left indent of system n
  std::vector<int16_t> SystemRightAdjust; // right adjustment of system n
  std::vector<int16_t> ColumnExtraWidth;  // extra width after column n
  std::vector<int16_t> SystemAlign;       // align value of system n (read per byte)

  bool operator==(const TNvSpacingArrays &) const = default;
};

class TNvPiece : public TComponent
{
public:
  static constexpr uint16_t BlockSize = 20;

  // A new piece at the end of the score's list (unless the score suspends
  // its lists); raises "Is not owner of the Score" without a score.
  static TNvPiece *Create(TNvScore *Score);
  ~TNvPiece() override;

  TNvScore *Score() const { return FScore; }
  // The position in the score's list; -1 without a score.
  int GetIndex() const { return FScore ? FIndex : -1; }

  TNvFixedBlock<BlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<BlockSize> &Block() const { return FBlock; }
  // Mends what a stored block cannot mean: a time signature word whose
  // denominator is 0 becomes 0 (none).
  void ValidateBlock();
  uint16_t Tempo() const { return FBlock.U16(4); }
  uint16_t TimeSignature() const { return FBlock.U16(6); }
  bool StandAlone() const { return FBlock.U8(12) == 1; }
  uint16_t StandAlonePage() const { return FBlock.U16(14); }
  int16_t StandAloneX() const { return FBlock.I16(16); }
  int16_t StandAloneY() const { return FBlock.I16(18); }

  const std::string &Title() const { return FTitle; }
  void SetTitle(const std::string &Value) { FTitle = Value; }

  int PartCount() const { return FParts.Count(); }
  TNvPart *GetPart(int Index) const { return FParts.Items(Index); }
  int ColumnCount() const { return FColumns.Count(); }
  TNvColumn *GetColumn(int Index) const { return FColumns.Items(Index); }

  // A new part at the end; the score re-lays out from the piece and repaints.
  TNvPart *AddPart();
  TNvColumn *AddColumn();
  // The first channel 1..15, skipping 9, that no part of the piece other
  // than Part uses; 0 when there is none.
  int FindFreeChannel(const TNvPart *Part) const;

  TNvSpacingArrays &Spacing() { return FSpacing; }
  const TNvSpacingArrays &Spacing() const { return FSpacing; }
  std::vector<uint8_t> &HideEmpty() { return FHideEmpty; }
  const std::vector<uint8_t> &HideEmpty() const { return FHideEmpty; }

  // While set, parts and columns created with this piece as owner are not
  // entered into its lists.
  bool ListSuspended() const { return FSuspended; }
  void SetListSuspended(bool Value) { FSuspended = Value; }

  // Copies the block and the arrays (not the title), then the parts and the
  // columns. Other sources: TPersistent's rule.
  void Assign(const TPersistent &Source) override;

  // --- Runtime state of the layout (records pooled and freed by the layout) ---
  // The measure-column record for Index by the built and placed counts;
  // nullptr when there is none.
  TNvCalcColumn *ColumnRecord(int Index) const;
  std::vector<TNvCalcColumn *> &ColumnRecords() { return FColumnRecords; }
  int ColumnBase = 0;   // columns of the pieces laid out before this one
  int BuiltColumns = 0; // column count of the last build
  // The same, kept by pagination: the columns that hold the piece's music.
  // Those a filled page adds after them are empty fillers.
  int BuiltColumns2 = 0;
  // The columns of the last build match the model as it stands: the next
  // recalculation from the start paginates them without building them
  // again. Set by an import that built them itself; cleared by every
  // recalculation.
  bool BuiltColumnsCurrent = false;
  int PlacedColumns = 0; // columns placed by pagination
  // Set by an import that leaves its verses at their own lines: the next
  // pagination moves each system's verses below what stands under them
  // there, into their offsets, and clears it.
  bool LevelVerses = false;
  // The built columns that hold music: where a view's cursor may stand.
  int ShownColumns() const { return std::min(BuiltColumns, BuiltColumns2); }
  TNvPlayOrder PlayOrder; // kept by playback

  // The project-tree node of the host; the model never reads it.
  void *TreeNode = nullptr;

private:
  friend class TNvScore;
  friend class TNvPart;
  friend class TNvColumn;
  explicit TNvPiece(TNvScore *Score);
  void EnterPart(TNvPart *Part, int Index);
  void LeavePart(TNvPart *Part) noexcept;
  void EnterColumn(TNvColumn *Column);
  void LeaveColumn(TNvColumn *Column) noexcept;
  void RenumberParts();
  // Gives the columns from From on their indexes.
  void RenumberColumns(int From = 0);
  void FreeChildren() noexcept;

  TNvScore *FScore;
  int FIndex = 0;
  bool FSuspended = false;
  TNvFixedBlock<BlockSize> FBlock;
  std::string FTitle;
  TNvChildList<TNvPart> FParts;
  TNvChildList<TNvColumn> FColumns;
  TNvSpacingArrays FSpacing;
  std::vector<uint8_t> FHideEmpty;
  std::vector<TNvCalcColumn *> FColumnRecords;
};

} // namespace nv
