// The two hands of a piano that a file keeps in two tracks: one part, which
// then gets its grand staff as a one-track piano does (the split key
// decides the staff of each note, and with OneStaff nothing is joined).
//
// Two parts are taken for the hands of one piano when they follow one
// another, come from different tracks, are both of the piano family and
// not drums, and either the tracks are named as the right and the left
// hand (in either order), or they share channel and program, their names
// (when both have one) are one, and their ranges lie apart: the middle of
// the one at least a fifth above the other's, and its lower quarter of keys
// no lower than the other's upper quarter. (A file without program changes
// has every track on the piano: its instruments are told apart by their
// channels and names.)
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "model/import/NvMidiNotation.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

// The highest program of the piano family.
constexpr uint8_t kLastPianoProgram = 7;
constexpr int kFifth = 7;

std::vector<std::string> LowerWords(const std::string &Text)
{
  std::vector<std::string> Words;
  std::string Word;
  for (const char C : Text + ' ') {
    if (std::isalnum(static_cast<unsigned char>(C))) {
      Word += static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    } else if (!Word.empty()) {
      Words.push_back(Word);
      Word.clear();
    }
  }
  return Words;
}

// 1 for a name of the right hand, -1 for the left, 0 for neither.
int HandOfName(const std::string &Name)
{
  for (const std::string &Word : LowerWords(Name)) {
    if (Word == "right" || Word == "rh" || Word == "treble" || Word == "upper")
      return 1;
    if (Word == "left" || Word == "lh" || Word == "bass" || Word == "lower")
      return -1;
  }
  return 0;
}

struct THand
{
  TNvMidiPartLists *Lists = nullptr;
  int Track = -1;
  std::vector<int> Keys; // sorted
  int At(double Share) const
  {
    return Keys[std::min(Keys.size() - 1, static_cast<size_t>(Share * Keys.size()))];
  }
};

THand HandOf(TNvMidiPartLists &Lists)
{
  THand Hand;
  Hand.Lists = &Lists;
  for (const auto &Record : Lists.Finished)
    if (Record->IsNote()) {
      if (Hand.Track < 0)
        Hand.Track = Record->Track;
      Hand.Keys.push_back(Record->Key);
    }
  std::sort(Hand.Keys.begin(), Hand.Keys.end());
  return Hand;
}

bool Piano(const TNvPart &Part)
{
  return Part.Program() <= kLastPianoProgram && Part.Channel() != kDrumChannel;
}

bool RangesApart(const THand &Upper, const THand &Lower)
{
  return Upper.At(0.5) >= Lower.At(0.5) + kFifth && Upper.At(0.25) >= Lower.At(0.75);
}

bool HandsOfOnePiano(const THand &A, const THand &B)
{
  if (A.Track == B.Track || !Piano(*A.Lists->Part) || !Piano(*B.Lists->Part))
    return false;
  const TNvPart &PartA = *A.Lists->Part;
  const TNvPart &PartB = *B.Lists->Part;
  const int NameA = HandOfName(PartA.Name());
  const int NameB = HandOfName(PartB.Name());
  if (NameA != 0 && NameB == -NameA)
    return true;
  const bool OneName = PartA.Name().empty() || PartB.Name().empty() ||
                       LowerWords(PartA.Name()) == LowerWords(PartB.Name());
  return PartA.Channel() == PartB.Channel() && PartA.Program() == PartB.Program() && OneName &&
         (RangesApart(A, B) || RangesApart(B, A));
}

// The words both names begin with ("Piano" of "Piano RH" and "Piano LH").
std::string SharedName(const std::string &A, const std::string &B)
{
  std::istringstream InA(A);
  std::istringstream InB(B);
  std::string Result;
  for (std::string WordA, WordB; InA >> WordA && InB >> WordB;) {
    if (LowerWords(WordA) != LowerWords(WordB))
      break;
    Result += (Result.empty() ? "" : " ") + WordA;
  }
  return Result;
}

} // namespace

void JoinPianoHands(TNvMidiImport &Import)
{
  if (Import.Options().OneStaff)
    return;
  std::vector<THand> Music;
  for (const auto &Lists : Import.Parts())
    if (Lists->Part) {
      THand Hand = HandOf(*Lists);
      if (!Hand.Keys.empty())
        Music.push_back(std::move(Hand));
    }
  for (size_t I = 0; I + 1 < Music.size(); ++I) {
    THand &A = Music[I];
    THand &B = Music[I + 1];
    if (!HandsOfOnePiano(A, B))
      continue;
    TNvMidiPartLists &Into = *A.Lists;
    TNvMidiPartLists &From = *B.Lists;
    Into.Part->SetName(SharedName(Into.Part->Name(), From.Part->Name()));
    for (auto &Record : From.Finished)
      Into.Finished.push_back(std::move(Record));
    From.Finished.clear();
    Into.SecondStaff = Into.SecondStaff || From.SecondStaff;
    delete From.Part;
    From.Part = nullptr;
    ++I;
  }
}

} // namespace nv
