// Stem lengths of beamed notes: the two end stems set the beam's height and
// slope, the stems between them reach the beam. Lengths are pixels at
// 96 dpi (the stem length byte of a note).
//
// The beam slopes by the ends' distance less a little (none for long groups
// and steps), never against the notes; a note between the ends that comes
// closer to the beam than the nearer end lengthens both ends. Stems between
// the ends follow the sloped beam: each reaches the line between the end
// stems' tips, taken in proportion to its time between theirs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/notation/NvNotationShared.h"
#include "model/score/NvPage.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

using namespace notation;

// A group whose up and down stems lie farther apart than this puts its beam
// half-way between them.
constexpr int kMixedBeamGap = 20;
// Page lengths above this many tenths of a millimetre are not lengths.
constexpr double kLongestLength = 100000.0;

// Round(Value) for page lengths from documents; a length that is not a
// finite, sane number counts as 0.
int RoundLength(double Value)
{
  if (!std::isfinite(Value) || std::fabs(Value) > kLongestLength)
    return 0;
  return static_cast<int>(Round(Value));
}

struct TGeometry
{
  int HalfSpace = 0;    // f: half a staff space in pixels
  int TabHalfSpace = 0; // the same on tablature staves
  int StaffGap = 0;     // G: from one staff of a cross-staff voice to the next
  int StemLength = 0;   // d
  const TNvClefLookup *Clefs = nullptr;
};

struct TBeamNote
{
  TNvNote *Note = nullptr;
  int Clef = 0;     // offset of the clef in force
  int Y = 0;        // head position with the staff gap, for mixed groups
  int Y0 = 0;       // head position on its own staff
  int Position = 0; // diatonic steps above the clef's reference
  int Tick = 0;     // from the start of the group's measure
  bool Down = false;
};

bool SameChord(const TNvNote &A, const TNvNote &B)
{
  return A.Start() == B.Start() && A.Length() == B.Length();
}

TBeamNote Describe(TNvMeasure &Measure, TNvNote &Note, const TGeometry &Geometry, int MeasureLength)
{
  TBeamNote B;
  B.Note = &Note;
  TNvMeasure *Owner = Note.OwnerMeasure();
  const TNvMeasure &Home = Owner ? *Owner : Measure;
  B.Clef = Geometry.Clefs && *Geometry.Clefs
               ? (*Geometry.Clefs)(Home, Note.VoiceAddress.Staff, Note.Start())
               : ClefOffsetAt(Home, Note.VoiceAddress.Staff, Note.Start());
  const int Diatonic = DiatonicIndex(Note.Pitch());
  B.Y0 = Geometry.HalfSpace * (B.Clef - Diatonic);
  B.Y = Geometry.HalfSpace * (B.Clef - Diatonic + 64);
  if (const TNvVoice *Voice = VoiceOf(Measure, Note.VoiceAddress))
    if (const TNvStaff *Second = Voice->SecondStaff())
      if (StaffOfByte(Note.StaffVoice()) ==
          std::max(Voice->Staff()->GetIndex(), Second->GetIndex()))
        B.Y += Geometry.StaffGap;
  B.Position = Diatonic - B.Clef;
  B.Tick = Note.Start() + (Owner && Owner != &Measure ? MeasureLength : 0);
  B.Down = (Note.Flags() & TNvNote::nfStemDown) != 0;
  return B;
}

void ShapeGroup(TNvMeasure &Measure, const TNvBeamGroupRange &Range, const TGeometry &Geometry,
                int MeasureLength)
{
  const std::vector<TNvItem *> &List = Measure.BeamList();
  const int Last = std::min(Range.Last, static_cast<int>(List.size()) - 1);
  std::vector<TBeamNote> Notes;
  for (int I = Range.First; I <= Last; ++I)
    if (TNvNote *Note = AsNote(List[static_cast<size_t>(I)]))
      Notes.push_back(Describe(Measure, *Note, Geometry, MeasureLength));
  if (Notes.empty())
    return;

  int Low = std::numeric_limits<int>::min();  // lowest down-stem head
  int High = std::numeric_limits<int>::max(); // highest up-stem head
  bool AnyUp = false;
  bool AnyDown = false;
  for (const TBeamNote &B : Notes) {
    if (B.Down) {
      Low = std::max(Low, B.Y);
      AnyDown = true;
    } else {
      High = std::min(High, B.Y);
      AnyUp = true;
    }
  }

  // The end notes: a chord's stem starts at its far head.
  int R = 0;
  int S = static_cast<int>(Notes.size()) - 1;
  if ((Notes[0].Note->Flags() & TNvNote::nfChord) && !Notes[0].Down)
    while (R + 1 < S && SameChord(*Notes[R + 1].Note, *Notes[0].Note))
      ++R;
  if ((Notes[S].Note->Flags() & TNvNote::nfChord) && Notes[S].Down) {
    const TNvNote &End = *Notes[static_cast<size_t>(S)].Note;
    while (S - 1 > R && SameChord(*Notes[S - 1].Note, End))
      --S;
  }
  auto SetLength = [](const TBeamNote &B, int Length) { B.Note->SetStemLength(ClampByte(Length)); };

  if (AnyUp && AnyDown && std::abs(Low - High) > kMixedBeamGap) {
    const int Middle = (Low + High) / 2;
    for (int I = R; I <= S; ++I)
      SetLength(Notes[static_cast<size_t>(I)], std::abs(Notes[static_cast<size_t>(I)].Y - Middle));
    return;
  }

  const TBeamNote &First = Notes[static_cast<size_t>(R)];
  const TBeamNote &End = Notes[static_cast<size_t>(S)];
  const TNvStaff *Staff = StaffOf(Measure, First.Note->VoiceAddress.Staff);
  const bool Tablature = Staff && Staff->Tablature() != 0;
  const int F = Tablature ? Geometry.TabHalfSpace : Geometry.HalfSpace;
  auto PositionOf = [Tablature](const TBeamNote &B) {
    return Tablature ? 2 * B.Note->TabString() : B.Position;
  };
  const int W = PositionOf(First);
  const int A = PositionOf(End);
  const bool Up = !First.Down;
  const int D = Geometry.StemLength;

  int LengthR = D;
  int LengthS = D;
  const int B = std::abs(W - A);
  const int K = S - R + 1;
  const int C = (K >= 4 || B == 1) ? 0 : (K < 3 ? 1 : 2);
  // The end farther from the beam (the lower one under stems up) gets
  // longer; a level beam stays level.
  const int Rise = F * std::max(0, B - C);
  if (W != A) {
    if ((W < A) == Up)
      LengthR = Rise + LengthS;
    else
      LengthS = Rise + LengthR;
  }
  // The end nearer the beam, and notes between that come closer still.
  const bool NearerIsR = W == A || (W > A) == Up;
  const int P = NearerIsR ? W : A;
  const int LengthD = NearerIsR ? LengthR : LengthS;
  int Extra = 0;
  for (int I = R + 1; I < S; ++I) {
    const int Q = PositionOf(Notes[static_cast<size_t>(I)]);
    if (Up ? Q <= P : Q >= P)
      continue;
    const int Distance = F * std::abs(Q - P);
    if (LengthD - Distance < D)
      Extra = std::max(Extra, Distance + D - LengthD);
  }
  LengthR += Extra;
  LengthS += Extra;
  SetLength(First, LengthR);
  SetLength(End, LengthS);

  // Tips in head coordinates (y grows downwards).
  const int TipR = Up ? First.Y0 - LengthR : First.Y0 + LengthR;
  const int TipS = Up ? End.Y0 - LengthS : End.Y0 + LengthS;
  const int Span = End.Tick - First.Tick;
  for (int I = R + 1; I < S; ++I) {
    const TBeamNote &Inner = Notes[static_cast<size_t>(I)];
    const int Tip =
        Span > 0 ? TipR + static_cast<int>(int64_t(TipS - TipR) * (Inner.Tick - First.Tick) / Span)
                 : TipR;
    SetLength(Inner, Up ? Inner.Y0 - Tip : Tip - Inner.Y0);
  }
}

} // namespace

void BeamGeometry(TNvMeasure &Measure, int Group, const TNvClefLookup &Clefs)
{
  const TNvScore *Score = ScoreOf(Measure);
  if (!Score)
    return;
  // Page lengths in tenths of a millimetre, whatever unit the page shows.
  const TNvPage &Page = Score->Page();
  const double LineSpace = Page.Tenths(TNvPageLength::LineSpace);
  TGeometry Geometry;
  Geometry.HalfSpace = RoundLength(LineSpace * 96 / 254 / 2);
  Geometry.TabHalfSpace = RoundLength(LineSpace * 96 * 13 / 254 / 20);
  Geometry.StaffGap =
      RoundLength(Page.Tenths(TNvPageLength::Interval) * 96 / 254) + 8 * Geometry.HalfSpace;
  Geometry.StemLength = ClampByte(Score->StemLength());
  Geometry.Clefs = &Clefs;
  const int MeasureLength = MeasureTimeInForce(Measure).Length;

  const std::vector<TNvBeamGroupRange> Ranges = BeamGroupRanges(Measure);
  for (size_t G = 1; G < Ranges.size(); ++G)
    if ((Group == 0 || static_cast<int>(G) == Group) && Ranges[G].First >= 0)
      ShapeGroup(Measure, Ranges[G], Geometry, MeasureLength);
}

} // namespace nv
