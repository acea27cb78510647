// Guitar bends of the MusicXML import. A bend rises from the right of its
// note's head in a curve that ends in an arrowhead over the staff, with its
// amount in whole tones as guitarists write it ("½", "full", "1½"); a
// pre-bend rises straight up, a release falls back down after the rise. A
// bend with the whammy bar rises in a straight line and is labelled "w/bar"
// before its amount, as guitar parts mark the bar's dips. The finishing sets
// the figure's height from the head once the clefs are known; a bend of no
// amount it can read draws nothing.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/import/NvXmlWalk.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Bend kinds: bit 0 a curved rise (else straight), bit 1 a release after it.
constexpr uint8_t kCurvedRise = 1;
constexpr uint8_t kWithRelease = 2;
// Two octaves: more than any string bends.
constexpr double kMostSemitones = 24;

bool OnBend(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || !W.Note || !W.Measure || W.Parent() != xeTechnical)
    return false;
  const int Space = W.LineSpaces(1);
  auto *Bend = new TNvBend(W.Measure);
  Bend->SetStart(static_cast<uint16_t>(std::clamp(W.LastStart, 0, 0xFFFF)));
  Bend->SetStaffVoice(W.Note->StaffVoice());
  Bend->SetBendKind(kCurvedRise);
  // From just right of the head, a space and a half to the top, as much
  // again for a release.
  Bend->SetXOffset(ClampTo<int16_t>(Space * 3 / 2));
  Bend->SetFirstWidth(ClampTo<uint16_t>(Space * 3 / 2));
  Bend->SetSecondWidth(ClampTo<uint16_t>(Space * 3 / 2));
  W.Bends.push_back({Bend, W.Measure, W.Note->Pitch()});
  return true;
}

bool OnBendPart(TXmlWalk &W, const TNvTag &Tag)
{
  if (Tag.Attribute || W.Parent() != xeBend || W.Bends.empty())
    return false;
  TNvBend &Bend = *W.Bends.back().Bend;
  switch (W.Code) {
  case xeBendAlter:
    // An amount that is no number leaves the bend without one.
    try {
      const double Semitones = XmlDecimal(Tag.Text);
      Bend.SetText(std::isfinite(Semitones) ? BendAmountText(Semitones) : "");
    } catch (const EConvertError &) {
      Bend.SetText("");
    }
    break;
  case xePreBend:
    // Bent before it is struck: straight up from the head.
    Bend.SetBendKind(static_cast<uint8_t>(Bend.BendKind() & ~kCurvedRise));
    Bend.SetFirstWidth(0);
    break;
  case xeWithBar:
    // The bar moves the pitch in a line, not the finger's curve.
    Bend.SetBendKind(static_cast<uint8_t>(Bend.BendKind() & ~kCurvedRise));
    W.Bends.back().WithBar = true;
    break;
  default: // release
    Bend.SetBendKind(static_cast<uint8_t>(Bend.BendKind() | kWithRelease));
    break;
  }
  return true;
}

} // namespace

std::string BendAmountText(double Semitones)
{
  const long Quarters = std::lround(std::min(std::fabs(Semitones), kMostSemitones) * 2);
  if (Quarters == 4)
    return "full";
  static constexpr const char *kQuarters[] = {"", "\u00BC", "\u00BD", "\u00BE"};
  return (Quarters >= 4 ? std::to_string(Quarters / 4) : std::string()) + kQuarters[Quarters % 4];
}

void FinishBendAmounts(TXmlWalk &W)
{
  const auto Kept = std::remove_if(W.Bends.begin(), W.Bends.end(), [](const TXmlBend &B) {
    if (!B.Bend->Text().empty())
      return false;
    delete B.Bend;
    return true;
  });
  W.Bends.erase(Kept, W.Bends.end());
  for (const TXmlBend &B : W.Bends)
    if (B.WithBar)
      B.Bend->SetText("w/bar " + B.Bend->Text());
}

void PlaceBends(TXmlWalk &W)
{
  const int Space = W.LineSpaces(1);
  for (const TXmlBend &Placed : W.Bends) {
    TNvBend &Bend = *Placed.Bend;
    const int Staff = StaffOfByte(Bend.StaffVoice());
    // Half spaces from the top line down to the head.
    const int Steps =
        ClefOffsetAt(*Placed.Measure, Staff, Bend.Start()) + 45 - DiatonicIndex(Placed.Pitch);
    const int Bottom = Steps * Space / 2 - Space / 4;
    // The arrow reaches two spaces over the head, and over the staff.
    const int Top = std::min(Bottom - 2 * Space, -Space);
    Bend.SetYOffset(ClampTo<int16_t>(Bottom));
    Bend.SetHeight(ClampTo<uint16_t>(Bottom - Top));
  }
}

void AddBendHandlers(TXmlHandlerTable &Table)
{
  AddHandler(Table, xeBend, OnBend);
  AddHandler(Table, xeBendAlter, OnBendPart);
  AddHandler(Table, xePreBend, OnBendPart);
  AddHandler(Table, xeRelease, OnBendPart);
  AddHandler(Table, xeWithBar, OnBendPart);
}

} // namespace nv
