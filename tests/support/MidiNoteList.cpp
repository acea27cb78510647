/*
 * Reads a Standard MIDI File, bare or inside a RIFF wrapper, into a flat list of played notes in
 * ticks of 128 to the quarter. MidiPlayedNotes walks the chunks and hands each track to a Track
 * reader, which pairs note-ons with their ends and appends finished notes to one shared list,
 * sorted by start at the end. The division applies to the tracks after its header, so the header
 * must come first. Damaged lengths are cut to the data at hand, so that the notes before and after
 * them can still be read.
 */
#include "support/MidiNoteList.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace nv::test {

namespace {

// The caller must make sure that four bytes exist at At; Is() checks this for itself.
uint32_t Word32(std::span<const uint8_t> B, size_t At, bool Big)
{
  return Big ? uint32_t(B[At]) << 24 | uint32_t(B[At + 1]) << 16 | uint32_t(B[At + 2]) << 8 |
                   B[At + 3]
             : uint32_t(B[At + 3]) << 24 | uint32_t(B[At + 2]) << 16 | uint32_t(B[At + 1]) << 8 |
                   B[At];
}

bool Is(std::span<const uint8_t> B, size_t At, const char *Id)
{
  return At + 4 <= B.size() && std::memcmp(&B[At], Id, 4) == 0;
}

// The SMF inside a RIFF wrapper, or the file itself.
std::span<const uint8_t> Unwrapped(std::span<const uint8_t> File)
{
  if (!Is(File, 0, "RIFF") || !Is(File, 8, "RMID"))
    return File;
  for (size_t At = 12; At + 8 <= File.size();) {
    const size_t Length = std::min<size_t>(Word32(File, At + 4, false), File.size() - At - 8);
    if (Is(File, At, "data"))
      return File.subspan(At + 8, Length);
    // Chunks are padded to even length: one of 5 bytes at offset 12 puts the next at 12 + 8 + 5 +
    // 1 = 26.
    At += 8 + Length + (Length & 1);
  }
  // A wrapper without a data chunk gives an empty span and so no notes.
  return {};
}

class Track
{
public:
  // A division of 0 is raised to 1, because Ticks() divides by it.
  Track(std::span<const uint8_t> Bytes, int Index, int Division, std::vector<MidiPlayedNote> &Out)
      : B(Bytes), Index(Index), Division(std::max(Division, 1)), Out(Out)
  {
  }

  void Read()
  {
    while (P < B.size()) {
      const uint64_t Delta = Number();
      // Both limits stop the track before End moves, so notes still sounding end at the last
      // accepted time.
      if (Delta > 100'000'000)
        break;
      Time += Delta;
      if (Ticks() > (int64_t{1} << 27))
        break;
      End = Ticks();
      if (P >= B.size() || !Event())
        break;
    }
    // Notes never released end where reading stopped.
    for (auto &[Key, Note] : Sounding)
      Finish(Note, End);
  }

private:
  // Rounds Time x 128 / Division to the nearest tick. At division 480, time 2 gives (512 + 480) /
  // 960 = 1 and time 1 gives 0. Converting the absolute time keeps rounding errors from adding up.
  int64_t Ticks() const { return (static_cast<int64_t>(Time) * 256 + Division) / (2 * Division); }

  // Bytes 81 48 give 1 x 128 + 72 = 200. A number longer than four bytes is read to its end but
  // counts as 0x0FFFFFFF, which as a delta time exceeds the limit in Read() and ends the track.
  uint64_t Number()
  {
    uint64_t Value = 0;
    for (int N = 0; P < B.size(); ++N) {
      const uint8_t Byte = B[P++];
      if (N < 4)
        Value = (Value << 7) | (Byte & 0x7F);
      else
        Value = 0x0FFFFFFF;
      if (!(Byte & 0x80))
        break;
    }
    return Value;
  }

  void Skip(uint64_t Count) { P += static_cast<size_t>(std::min<uint64_t>(Count, B.size() - P)); }

  void Finish(const MidiPlayedNote &Note, int64_t At)
  {
    MidiPlayedNote Done = Note;
    Done.Duration = At - Note.Tick;
    Out.push_back(Done);
  }

  void NoteEnds(int Channel, int Key)
  {
    const auto It = Sounding.find({Channel, Key});
    if (It == Sounding.end())
      return;
    Finish(It->second, End);
    Sounding.erase(It);
  }

  // False when the track ends inside the event.
  bool Event()
  {
    const uint8_t First = B[P];
    if (First == 0xFF) {
      if (P + 2 > B.size())
        return false;
      // Status is left alone, so running status continues after a meta event. End-of-track gets no
      // special case; reading goes on to the end of the chunk.
      P += 2;
      Skip(Number());
      return true;
    }
    if (First == 0xF0 || First == 0xF7) {
      ++P;
      const uint64_t Length = Number();
      if (Length <= B.size() - P) {
        Skip(Length);
      } else {
        // The stated length overruns the track, so the end is searched for: just past the next F7,
        // or else one byte before the next status byte, which leaves that byte to be read as the
        // delta time. With a status byte at 15 and P at 10, P becomes 14.
        size_t Q = P;
        while (Q < B.size() && B[Q] != 0xF7)
          ++Q;
        if (Q < B.size()) {
          P = Q + 1;
        } else {
          Q = P;
          while (Q < B.size() && B[Q] < 0x80)
            ++Q;
          P = Q == B.size() ? Q : std::max(P, Q - 1);
        }
      }
      return true;
    }
    if (First & 0x80) {
      Status = First;
      ++P;
      const int SystemData = First == 0xF2 ? 2 : (First == 0xF1 || First == 0xF3) ? 1 : 0;
      for (int N = 0; N < SystemData && P < B.size() && B[P] < 0x80; ++N)
        ++P;
    }
    // Without a channel status nothing more is consumed here. The loop still advances, since
    // Number() takes at least one byte each round.
    if (Status < 0x80 || Status >= 0xF0)
      return true;
    const int Kind = Status & 0xF0;
    const int Length = Kind == 0xC0 || Kind == 0xD0 ? 1 : 2;
    if (P + static_cast<size_t>(Length) > B.size())
      return false;
    const int Channel = Status & 0x0F;
    const int Key = B[P] & 0x7F;
    const int Velocity = Length == 2 ? B[P + 1] & 0x7F : 0;
    P += static_cast<size_t>(Length);
    // A repeated note-on ends the sounding note first; otherwise the assignment below would
    // overwrite it and lose it. Velocity 0 only ends the note.
    if (Kind == 0x80 || Kind == 0x90)
      NoteEnds(Channel, Key);
    if (Kind == 0x90 && Velocity > 0)
      Sounding[{Channel, Key}] = MidiPlayedNote{Index, Channel, Key, End, 0};
    return true;
  }

  std::span<const uint8_t> B;
  int Index;
  int Division;
  std::vector<MidiPlayedNote> &Out;
  size_t P = 0;
  uint64_t Time = 0;
  int64_t End = 0;
  uint8_t Status = 0;
  std::map<std::pair<int, int>, MidiPlayedNote> Sounding;
};

} // namespace

std::vector<MidiPlayedNote> MidiPlayedNotes(std::span<const uint8_t> File)
{
  std::vector<MidiPlayedNote> Notes;
  const std::span<const uint8_t> Smf = Unwrapped(File);
  int Division = 1;
  int Tracks = 0;
  for (size_t At = 0; At + 8 <= Smf.size();) {
    const size_t Left = Smf.size() - At - 8;
    const uint32_t Stated = Word32(Smf, At + 4, true);
    const bool Header = Is(Smf, At, "MThd");
    // A header that claims more than is left counts as 6 bytes, so the next chunk is still found
    // 14 bytes on.
    const size_t Length =
        Header && Stated > Left ? std::min<size_t>(6, Left) : std::min<size_t>(Stated, Left);
    const std::span<const uint8_t> Data = Smf.subspan(At + 8, Length);
    if (Header && Data.size() >= 6) {
      // For example, E7 28 means 256 - 231 = 25 frames of 40 ticks, so the division is 1000 / 2 =
      // 500.
      const int Word = Data[4] << 8 | Data[5];
      // A time-code division counts frames times ticks for half a second.
      Division = Word & 0x8000 ? (256 - (Word >> 8)) * (Word & 0xFF) / 2 : Word;
    } else if (Is(Smf, At, "MTrk")) {
      Track(Data, Tracks++, Division, Notes).Read();
    }
    At += 8 + Length;
  }
  // Tracks deliver notes in the order they end. The stable sort puts them by start and keeps the
  // delivery order among equal ticks.
  std::stable_sort(Notes.begin(), Notes.end(),
                   [](const auto &A, const auto &C) { return A.Tick < C.Tick; });
  return Notes;
}

} // namespace nv::test
