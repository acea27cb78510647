// TNvPage: the page setup of a score - paper size and orientation, margins,
// the distance between systems, the staff line spacing, the unit in which
// lengths are shown, book and turn layouts, automatic page height and the
// page background (colour, brush, picture).
//
// Lengths are stored in tenths of a millimetre as extended floats in the
// 132-byte fixed block, which is a file format (readers copy it as stored,
// then call ValidateBlock). The length properties read and write them in the
// unit of Metrix. Every writer compares first; a change re-lays out and
// repaints the owner score, which may be nullptr (then nobody is told).
#pragma once

#include <cstdint>

#include "model/NvTypes.h"
#include "model/score/NvFixedBlock.h"
#include "model/score/NvScoreTypes.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/PenBrush.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvScore;

// The stored lengths of a page, in block order.
enum class TNvPageLength : uint8_t
{
  Width,
  Height,
  TopMargin,
  LeftMargin,
  RightMargin,
  BottomMargin,
  Interval,
  LineSpace,
};

class TNvPage : public TPersistent
{
public:
  static constexpr uint16_t BlockSize = 132;
  // The largest length a writer stores, in the unit written.
  static constexpr double MaxLength = 100000.0;

  explicit TNvPage(TNvScore *Score = nullptr);

  TNvScore *Score() const { return FScore; }

  // The fixed block, for readers; call ValidateBlock after changing it.
  TNvFixedBlock<BlockSize> &Block() { return FBlock; }
  const TNvFixedBlock<BlockSize> &Block() const { return FBlock; }
  // Replaces what a damaged block cannot mean by the defaults: enumeration
  // bytes out of range, lengths that are not finite, negative, beyond any
  // paper, and zero paper sizes or line spacing.
  void ValidateBlock();

  TColor Color() const { return static_cast<TColor>(FBlock.U32(0)); }
  void SetColor(TColor Value);

  TBrush &Brush() { return FBrush; }
  const TBrush &Brush() const { return FBrush; }
  void SetBrush(const TBrush &Value) { FBrush.Assign(Value); }
  TPicture &Picture() { return FPicture; }
  const TPicture &Picture() const { return FPicture; }
  void SetPicture(const TPicture &Value) { FPicture.Assign(Value); }

  // A length in tenths of a millimetre, as stored.
  double Tenths(TNvPageLength Length) const;
  // A length in the unit of Metrix.
  double GetLength(TNvPageLength Length) const;
  // Writes a length given in the unit of Metrix (see the .cpp for the rules).
  void SetLength(TNvPageLength Length, double Value);
  // Width, Height, LeftMargin, TopMargin, RightMargin, BottomMargin for
  // Index 0..5 in the Metrix unit; 0 for another index.
  double GetValue(int Index) const;

  double Width() const { return GetLength(TNvPageLength::Width); }
  double Height() const { return GetLength(TNvPageLength::Height); }
  double TopMargin() const { return GetLength(TNvPageLength::TopMargin); }
  double LeftMargin() const { return GetLength(TNvPageLength::LeftMargin); }
  double RightMargin() const { return GetLength(TNvPageLength::RightMargin); }
  double BottomMargin() const { return GetLength(TNvPageLength::BottomMargin); }
  double Interval() const { return GetLength(TNvPageLength::Interval); }
  double LineSpace() const { return GetLength(TNvPageLength::LineSpace); }
  void SetWidth(double Value) { SetLength(TNvPageLength::Width, Value); }
  void SetHeight(double Value) { SetLength(TNvPageLength::Height, Value); }
  void SetTopMargin(double Value) { SetLength(TNvPageLength::TopMargin, Value); }
  void SetLeftMargin(double Value) { SetLength(TNvPageLength::LeftMargin, Value); }
  void SetRightMargin(double Value) { SetLength(TNvPageLength::RightMargin, Value); }
  void SetBottomMargin(double Value) { SetLength(TNvPageLength::BottomMargin, Value); }
  void SetInterval(double Value) { SetLength(TNvPageLength::Interval, Value); }
  void SetLineSpace(double Value) { SetLength(TNvPageLength::LineSpace, Value); }

  TPrinterOrientation Orientation() const
  {
    return static_cast<TPrinterOrientation>(FBlock.U8(126));
  }
  void SetOrientation(TPrinterOrientation Value);
  TNvPaperSize PaperSize() const { return static_cast<TNvPaperSize>(FBlock.U8(127)); }
  void SetPaperSize(TNvPaperSize Value);
  TNvMetrix Metrix() const { return static_cast<TNvMetrix>(FBlock.U8(128)); }
  void SetMetrix(TNvMetrix Value);
  bool Book() const { return FBlock.U8(129) != 0; }
  void SetBook(bool Value) { SetFlag(129, Value); }
  bool Turn() const { return FBlock.U8(130) != 0; }
  void SetTurn(bool Value) { SetFlag(130, Value); }
  bool AutoSize() const { return FBlock.U8(131) != 0; }
  void SetAutoSize(bool Value) { SetFlag(131, Value); }

  // Switches Metrix for a computation, without any notification.
  void SetTempMetrix(TNvMetrix Unit);
  void RestoreMetrix();

  // Lengths in screen pixels, rounded half to even; the width is halved in
  // book layout.
  int PixelWidth() const;
  int PixelHeight() const;
  int PixelLeftMargin() const;
  int PixelTopMargin() const;
  int PixelRightMargin() const;
  int PixelBottomMargin() const;

  // From another page: the block, the brush and the picture; then the score
  // re-lays out. Other sources: TPersistent's rule.
  void Assign(const TPersistent &Source) override;

  // Width x height in millimetres of a paper (portrait); false for Default,
  // Custom and values out of range.
  static bool PaperMillimetres(TNvPaperSize Paper, double &Width, double &Height);

private:
  static std::size_t Offset(TNvPageLength Length);
  void StoreTenths(TNvPageLength Length, double Tenths)
  {
    FBlock.SetExtended(Offset(Length), Tenths);
  }
  void SetFlag(std::size_t Offset, bool Value);
  int PixelLength(TNvPageLength Length) const;
  // What a change does to the owner score.
  void Relayout(bool Rules, bool Changed);
  void BackgroundChanged();

  TNvFixedBlock<BlockSize> FBlock;
  TBrush FBrush;
  TPicture FPicture;
  TNvScore *FScore;
  TNvMetrix FSavedMetrix = rmMM;
};

} // namespace nv
