// The test-only writer of the older native documents; see the header.
#include "support/OldDocumentWriter.h"

#include <algorithm>

#include "platform/rtl/ExtendedFloat.h"
#include "support/RecordWriter.h"

namespace nv::test {

namespace {

// Low byte first, growing the record with zeros when the field ends past it: 0x0123 at offset 2
// gives 0x23, then 0x01. Higher bits of Value are dropped, and a negative one keeps its two's
// complement low half.
void Put16(TBytes &B, size_t Offset, int Value)
{
  if (B.size() < Offset + 2)
    B.resize(Offset + 2, 0);
  B[Offset] = uint8_t(Value);
  B[Offset + 1] = uint8_t(Value >> 8);
}

void Put8(TBytes &B, size_t Offset, int Value)
{
  if (B.size() < Offset + 1)
    B.resize(Offset + 1, 0);
  B[Offset] = uint8_t(Value);
}

// The low half goes first, so the four bytes are little-endian like those of Put16.
void Put32(TBytes &B, size_t Offset, uint32_t Value)
{
  Put16(B, Offset, int(Value & 0xFFFF));
  Put16(B, Offset + 2, int(Value >> 16));
}

// Ticks in old units of a version (8 ticks per unit below 848).
int Old(uint16_t Version, int Ticks)
{
  // The division drops the remainder: 128 ticks are 32 units from 848 on and 16 below, but 4 ticks
  // below 848 become 0. Tests that expect a time back need multiples of the unit.
  return Ticks / (Version < 848 ? 8 : 4);
}

void Extended(TRecordWriter &W, double Value)
{
  const TExtendedBytes Bytes = DoubleToExtended(Value);
  W.Bytes(Bytes);
}

// The count is a single byte, so Bytes may hold at most 255.
void Blob(TRecordWriter &W, const TBytes &Bytes)
{
  W.U8(uint8_t(Bytes.size())).Bytes(Bytes);
}

// Marker, length (Wide: 32-bit) counted from the marker, then Body.
void Marked(TRecordWriter &W, uint8_t Marker, bool Wide, const TBytes &Body, uint32_t Override = 0)
{
  // The length covers the marker and the length field itself: a body of 10 bytes gives 13 in the
  // narrow form and 15 in the wide one. An Override of 0 means the true length, so a false length
  // of 0 cannot be asked for.
  const uint32_t Length = Override ? Override : uint32_t(Body.size() + 1 + (Wide ? 4 : 2));
  W.U8(Marker);
  if (Wide)
    W.U32(Length);
  else
    W.U16(uint16_t(Length));
  W.Bytes(Body);
}

// Field N is written when the header version is above N, so version 33 writes fields 0 to 32 and
// version 10 ends after the page fields. Nothing in the stream names a field, so the order of
// these steps is the format.
void WriteHeader(TRecordWriter &W, const TOldHeader &H)
{
  W.U16(H.Version);
  // The cursor takes gates 0 to 3, one field each: a version 2 header holds only the page and the
  // part.
  const int32_t Cursor[] = {H.CursorPage, H.CursorPart, H.CursorMeasure, H.CursorPosition};
  for (uint16_t Gate = 0; Gate < 4; ++Gate)
    if (H.Version > Gate)
      W.I32(Cursor[Gate]);
  const auto Gate = [&H](uint16_t N) { return H.Version > N; };
  if (Gate(4))
    W.U16(0);
  if (Gate(5))
    W.I32(H.Tempo);
  if (Gate(6))
    W.U16(H.Metrix);
  if (Gate(7))
    W.I32(H.Zoom);
  if (Gate(8))
    W.U16(H.TimeWord);
  if (Gate(9)) {
    // The page fields are gated by a version of their own, independent of the header's: 6 writes
    // the six lengths and nothing more, 11 writes them all.
    const uint16_t P = H.PageVersion;
    W.U16(P);
    const double Lengths[] = {H.Width, H.Height, H.Top, H.Left, H.Right, H.Bottom};
    for (uint16_t I = 0; I < 6; ++I)
      if (P > I)
        Extended(W, Lengths[I]);
    if (P > 6)
      W.U16(H.Orientation);
    if (P > 7)
      W.U16(H.Paper);
    if (P > 8)
      W.U16(H.Ruler);
    if (P > 9)
      W.U16(H.PageMetrix);
    if (P > 10)
      Extended(W, H.Interval);
  }
  if (Gate(10))
    W.U8(0);
  if (Gate(11))
    W.U16(H.PieceSignature);
  if (Gate(12)) {
    // Only the number of entries is stored, not their sizes, so each entry must already have the
    // size the reader works out for itself.
    W.U16(uint16_t(H.Skipped.size()));
    for (const TBytes &B : H.Skipped)
      W.Bytes(B);
  }
  if (Gate(13))
    W.U8(H.Spread);
  if (Gate(14))
    W.U8(H.Justify);
  if (Gate(15))
    W.ShortString(H.Composer);
  if (Gate(16))
    W.StringList(H.Strings);
  if (Gate(17))
    W.U8(H.FillerBarlines);
  if (Gate(18))
    W.U8(H.MeasureNumbers);
  if (Gate(19))
    W.I32(H.Scale);
  if (Gate(20))
    W.U8(H.FillerSystems);
  if (Gate(21))
    W.U8(H.Join);
  if (Gate(22))
    W.I32(H.FirstMeasure);
  if (Gate(23))
    W.U8(0);
  if (Gate(24)) {
    W.U16(uint16_t(H.NoteHeads.size()));
    for (const TOldNoteHead &Head : H.NoteHeads) {
      // Three 16-bit values stand at offsets 0, 4 and 8, which just fills the 10 bytes; the two
      // bytes after each of the first two stay 0.
      TBytes Values(10, 0);
      for (size_t I = 0; I < 3; ++I)
        Put16(Values, 4 * I, Head.Values[I]);
      Blob(W, Values);
      W.ShortString(Head.Name);
      W.U16(1);
      Blob(W, {'='});
      W.ShortString("");
      W.StringList(Head.Glyphs);
    }
  }
  if (Gate(25))
    W.U8(H.AlignA);
  if (Gate(26))
    W.U8(H.AlignB);
  if (Gate(27))
    W.I32(H.AlignM);
  if (Gate(28)) {
    W.U16(uint16_t(H.Percussion.size()));
    for (const auto &[Bytes, Name] : H.Percussion) {
      Blob(W, TBytes(Bytes.begin(), Bytes.end()));
      W.ShortString(Name);
    }
  }
  if (Gate(29))
    W.U8(H.TimeStyle);
  if (Gate(30))
    W.ShortString(H.Rights);
  if (Gate(31))
    W.I32(H.TempoScale);
  if (Gate(32))
    W.I32(H.JoinK);
}

// The document's version decides most of the layout. The measure's own version is always stored
// but matters only below 640, where it gates clef and key and the time is left out; from 640 on
// all three are written whatever it says.
TBytes MeasureBody(const TOldDocument &D, const TOldMeasure &M)
{
  const uint16_t V = D.EffectiveVersion();
  return Written([&](TRecordWriter &W) {
    W.U16(M.Version);
    if (V >= 640) {
      Blob(W, M.Clef);
      Blob(W, M.Key);
      Blob(W, M.Time);
    } else {
      if (M.Version > 0)
        Blob(W, M.Clef);
      if (M.Version > 1)
        Blob(W, M.Key);
    }
    if (V >= 853)
      W.U8(0).I32(0);
    W.U16(uint16_t(M.Notes.size()));
    for (const TOldMeasure::TNote &Note : M.Notes) {
      Blob(W, Note.Bytes);
      const uint8_t Code = Note.Bytes.empty() ? 0 : Note.Bytes[0];
      // A record starting with 28 or 29 stands alone, without even the counts, so anything in its
      // Attached or Effects is dropped. Steps 0 to 6 are encoded as 21 to 27 and do not run into
      // this.
      if (Code == 28 || Code == 29)
        continue;
      W.U16(uint16_t(Note.Attached.size()));
      for (const TOldRecord &R : Note.Attached) {
        Blob(W, R.Bytes);
        W.Bytes(R.After);
      }
      if (V >= 816) {
        W.U16(uint16_t(Note.Effects.size()));
        for (const TBytes &E : Note.Effects)
          Blob(W, E);
      }
    }
    // This tests the first byte, not the version: a 0xFA document has no rest list at all, not
    // even a count of 0, and Rests set in it are not written.
    if (D.First == 0xF5) {
      W.U16(uint16_t(M.Rests.size()));
      for (const TOldMeasure::TRest &Rest : M.Rests) {
        Blob(W, Rest.Bytes);
        if (V >= 640) {
          W.U16(uint16_t(Rest.Attached.size()));
          for (const TBytes &A : Rest.Attached)
            Blob(W, A);
        }
      }
    }
    W.U16(uint16_t(M.Others.size()));
    for (const TOldRecord &R : M.Others) {
      Blob(W, R.Bytes);
      W.Bytes(R.After);
    }
  });
}

TBytes StaffBody(const TOldDocument &D, const TOldStaff &S)
{
  return Written([&](TRecordWriter &W) {
    const uint16_t V = S.Version;
    W.U16(V);
    if (V > 0)
      W.U16(S.Lines);
    if (V > 1)
      W.U8(0);
    if (V > 2)
      W.I32(S.Program);
    if (V > 3)
      W.ShortString("staff");
    if (V > 4)
      W.I32(S.Channel);
    if (V > 5)
      W.U8(S.FirstByte);
    if (V > 6)
      W.U8(0);
    if (V > 7)
      W.I32(S.Volume);
    if (V > 8)
      W.I32(S.Pan);
    // The measure count is written for every staff version. Measures use the narrow 16-bit length,
    // so a measure body must stay within 65532 bytes.
    W.U16(uint16_t(S.Measures.size()));
    for (const TOldMeasure &M : S.Measures)
      Marked(W, 0xFD, false, MeasureBody(D, M));
  });
}

// Two versions work together here: the part's own decides which fields exist, the document's
// decides how the rows among them are laid out.
TBytes PartBody(const TOldDocument &D, const TOldPart &P)
{
  const uint16_t Doc = D.EffectiveVersion();
  return Written([&](TRecordWriter &W) {
    const uint16_t V = P.Version;
    W.U16(V);
    if (V > 0)
      W.I32(P.Program);
    if (V > 1)
      W.ShortString(P.Name);
    if (V > 2)
      W.I32(P.Channel);
    if (V > 3)
      W.U8(P.Mute);
    if (V > 4)
      W.I32(0);
    if (V > 5) {
      W.U16(uint16_t(P.Rows.size()));
      if (Doc >= 853)
        W.U8(17);
      for (const TOldRow &R : P.Rows) {
        const auto Header = [&] { W.I32(R.Left).I32(R.Right).I32(R.Third); };
        if (Doc >= 640) {
          Header();
          if (Doc >= 853)
            W.U8(R.SpacingSet).U8(R.FixedInterval).U8(R.SpacingKind).U8(R.PerSystem).U8(0);
          W.U16(uint16_t(R.StaffOffsets.size()));
          for (int32_t O : R.StaffOffsets)
            W.I32(O);
        } else {
          // Below 640 a row has exactly three offsets, without a count and ahead of its positions.
          // Offsets of 10 and 20 are written as 10, 20, 0; a fourth would be dropped.
          for (size_t I = 0; I < 3; ++I)
            W.I32(I < R.StaffOffsets.size() ? R.StaffOffsets[I] : 0);
          Header();
        }
      }
    }
    if (V > 6)
      W.U16(0);
    if (V > 7)
      W.U8(P.BraceKind);
    if (V > 8)
      W.WordList(P.Split);
    if (V > 9)
      W.U8(0);
    if (V > 10)
      W.I32(P.Volume);
    if (V > 11)
      W.I32(P.Pan);
    W.U16(uint16_t(P.Staves.size()));
    // An absent staff still counts and leaves a single 0 where the marker would be, so the staves
    // after it keep their index.
    for (const TOldStaff &S : P.Staves)
      if (S.Present)
        Marked(W, 0xFC, true, StaffBody(D, S));
      else
        W.U8(0);
    W.U16(uint16_t(P.Columns.size()));
    for (const auto &Marks : P.Columns) {
      W.U16(uint16_t(Marks.size()));
      // Column marks and page objects carry 16-bit sizes, so unlike the records written by Blob
      // they may exceed 255 bytes.
      for (const TBytes &Mark : Marks)
        W.U16(uint16_t(Mark.size())).Bytes(Mark);
    }
    W.U16(uint16_t(P.PageObjects.size()));
    for (const TOldRecord &R : P.PageObjects)
      W.U16(uint16_t(R.Bytes.size())).Bytes(R.Bytes).Bytes(R.After);
  });
}

} // namespace

// Bodies are built from the inside out, measure, staff, then part, because each length stands
// before the bytes it counts. A 0xFA document stores neither signature nor version; its layout
// follows 768 whatever D.Version holds.
TBytes WriteOldDocumentBytes(const TOldDocument &D)
{
  TRecordWriter W;
  W.U8(D.First);
  if (D.First != 0xFA)
    W.ShortString(D.Signature).U16(D.Version);
  WriteHeader(W, D.Header);
  W.U16(uint16_t(D.Parts.size()));
  for (const TOldPart &P : D.Parts)
    if (P.Present)
      Marked(W, 0xFB, true, PartBody(D, P), P.LengthOverride);
    else
      W.U8(0);
  return W.Data();
}

TMemoryStream WriteOldDocument(const TOldDocument &Document)
{
  return TMemoryStream(WriteOldDocumentBytes(Document));
}

TOldPart OldPart(std::vector<TOldStaff> Staves)
{
  TOldPart Part;
  Part.Staves = std::move(Staves);
  return Part;
}

TOldStaff OldStaff(std::vector<TOldMeasure> Measures)
{
  TOldStaff Staff;
  Staff.Measures = std::move(Measures);
  return Staff;
}

// ------------------------------------------------------------- encoders

TBytes OldNoteRecord(uint16_t V, const TOldNoteFields &N)
{
  // The two layouts keep the same fields at different offsets. Below 850 start, value and length
  // are single bytes, so they hold at most 255 units: 2040 ticks below 848, 1020 at 848 and 849.
  TBytes B(V >= 850 ? 21 : 18, 0);
  Put8(B, 0, N.Step + 21);
  Put8(B, 1, N.Octave);
  const int Head = N.HeadKind >= 0 ? N.HeadKind : 0;
  if (V >= 850) {
    Put16(B, 14, Old(V, N.Start));
    Put16(B, 2, Old(V, N.Value));
    Put16(B, 12, Old(V, N.Length));
    // From 850 the play offset is a sign bit and a 7-bit size: -20 ticks are 5 units, stored as
    // 0x85. Sizes above 127 units, or 508 ticks, wrap.
    const int Play = Old(V, N.PlayOffset < 0 ? -N.PlayOffset : N.PlayOffset);
    Put8(B, 11, (Play & 127) | (N.PlayOffset < 0 ? 128 : 0));
    Put16(B, 9, Old(V, N.PlayLength));
    Put8(B, 8, N.Velocity);
    Put8(B, 16, N.Voice);
    Put8(B, 20, Head);
    // A normal head and head kind 0 both store 0 here; the 0x10 flag written next tells them
    // apart.
    Put8(B, 17, N.HeadKind >= 0 ? 0x10 : 0);
    // Bit 7 is the stem and bits 4 to 6 the tremolo: stem down with tremolo 3 gives 0xB0.
    Put8(B, 7, (N.StemDown ? 0x80 : 0) | ((N.Tremolo & 7) << 4));
    Put8(B, 6, N.Chord);
  } else {
    Put8(B, 11, Old(V, N.Start));
    Put8(B, 2, Old(V, N.Value));
    Put8(B, 10, Old(V, N.Length));
    // Here the offset is a plain two's complement byte, not sign and size: -16 ticks below 848 are
    // -2 units, stored as 0xFE.
    Put8(B, 15, Old(V, N.PlayOffset));
    Put16(B, 8, Old(V, N.PlayLength));
    Put8(B, 6, N.Velocity);
    Put8(B, 12, N.Voice);
    Put8(B, 13, Head);
    Put8(B, 17, N.HeadKind >= 0 ? 0x10 : 0);
    Put8(B, 5, (N.StemDown ? 0x80 : 0) | ((N.Tremolo & 7) << 4));
    Put8(B, 4, N.Chord);
  }
  return B;
}

TBytes OldRestRecord(uint16_t V, const TOldRestFields &R)
{
  TBytes B(V >= 850 ? 13 : 9, 0);
  B[0] = 1;
  if (V >= 850) {
    Put16(B, 3, Old(V, R.Start));
    Put16(B, 1, Old(V, R.Value));
    Put16(B, 7, Old(V, R.Length));
    Put8(B, 12, R.Voice);
  } else {
    Put8(B, 2, Old(V, R.Start));
    Put8(B, 1, Old(V, R.Value));
    Put8(B, 5, Old(V, R.Length));
    Put8(B, 8, R.Voice);
  }
  return B;
}

TBytes OldMarkRecord(uint16_t V, const TOldMarkFields &M)
{
  TBytes B(8, 0);
  B[0] = M.Code;
  // Marks change layout at 852, not at 850 like notes and rests. The start grows to two bytes
  // there, which moves every later field up by one.
  const bool New = V >= 852;
  if (New)
    Put16(B, 1, Old(V, M.Start));
  else
    Put8(B, 1, Old(V, M.Start));
  // A clef stores only its start and Kind; Value, Octave and Step are ignored.
  if (M.Code == 20) {
    Put8(B, New ? 3 : 2, M.Kind);
    return B;
  }
  // Code 131 keeps its value as given, while the other codes take ticks and store units: 128
  // becomes 32 at version 880.
  Put16(B, New ? 3 : 2, M.Code == 131 ? M.Value : Old(V, M.Value));
  Put8(B, New ? 6 : 5, M.Octave);
  Put8(B, New ? 5 : 4, M.Step);
  return B;
}

TOldRecord OldTupletRecord(uint16_t V, int Start, uint8_t N, int Value, uint8_t Voice, int8_t Y,
                           const TBytes &Durations)
{
  // F is the offset of the first field after the start. With a two-byte start the fields end
  // exactly at byte 6; with a one-byte start the last byte stays 0. Durations are not converted,
  // so callers give them in old units.
  TBytes B(7, 0);
  B[0] = 140;
  size_t F = 2;
  if (V >= 852) {
    Put16(B, 1, Old(V, Start));
    F = 3;
  } else {
    Put8(B, 1, Old(V, Start));
  }
  Put8(B, F, N);
  Put8(B, F + 1, Old(V, Value));
  Put8(B, F + 2, Voice);
  Put8(B, F + 3, uint8_t(Y));
  return {B,
          Written([&](TRecordWriter &W) { W.U16(uint16_t(Durations.size())).Bytes(Durations); })};
}

TOldRecord OldLyricRecord(uint16_t V, int Start, const std::vector<std::string> &Lines, int Octave,
                          int Step)
{
  TBytes B(16, 0);
  B[0] = 240;
  const bool New = V >= 852;
  if (New)
    Put16(B, 1, Old(V, Start));
  else
    Put8(B, 1, Old(V, Start));
  Put8(B, New ? 3 : 2, 12);
  Put8(B, New ? 6 : 5, Octave);
  Put8(B, New ? 5 : 4, Step);
  Put32(B, 8, 0x123456);
  return {B, Written([&](TRecordWriter &W) { W.ShortString("Arial").StringList(Lines); })};
}

TOldRecord OldChordRecord(uint16_t V, int Start, const std::string &Text)
{
  TBytes B(16, 0);
  B[0] = 51;
  // From 880 the text sits inside a counted sub-record and the start moves to offset 5. Below that
  // the start is at 6, two bytes wide even before 852, and the second string appears only from
  // 816.
  if (V >= 880) {
    Put16(B, 5, Old(V, Start));
    Put32(B, 8, 0xFF);
    return {B, Written([&](TRecordWriter &W) {
              W.U16(1);
              Blob(W, {0, 1, 0, 0, 0});
              W.ShortString(Text);
              Blob(W, {7, 0, 0});
              W.ShortString("Arial");
            })};
  }
  Put16(B, 6, Old(V, Start));
  Put32(B, 9, 0xFF);
  Put8(B, 14, 1);
  return {B, Written([&](TRecordWriter &W) {
            W.ShortString(Text);
            if (V >= 816)
              W.ShortString("Arial");
          })};
}

TBytes OldBendRecord(uint16_t V, int Start, int X1, int X2, int X3, int Y1)
{
  TBytes B(16, 0);
  B[0] = 230;
  const bool New = V >= 852;
  if (New)
    Put16(B, 1, Old(V, Start));
  else
    Put8(B, 1, Old(V, Start));
  // X1, Y1 and X2 follow each other as 16-bit values, then two bytes stay 0 before X3.
  const size_t X = New ? 6 : 5;
  Put16(B, X, X1);
  Put16(B, X + 4, X2);
  Put16(B, X + 8, X3);
  Put16(B, X + 2, Y1);
  Put8(B, New ? 5 : 4, 4);
  return B;
}

TOldRecord OldTieRecord(uint8_t Code, uint16_t Staff, uint16_t Measure, uint16_t Note,
                        uint8_t StartX, uint8_t EndX)
{
  return {{Code, StartX, EndX},
          Written([&](TRecordWriter &W) { W.U16(Staff).U16(Measure).U16(Note); })};
}

TOldRecord OldGraceRecord(uint16_t V, uint8_t Byte1, int Value,
                          const std::vector<std::array<int, 3>> &Notes)
{
  // The value and the note starts are divided by 4 at every version, without Old: 32 ticks give 8.
  // The version only moves the bytes inside each note, at 864.
  return {{120, Byte1, uint8_t(Value / 4)}, Written([&](TRecordWriter &W) {
            W.U16(uint16_t(Notes.size()));
            for (const auto &[Octave, Step, Start] : Notes) {
              TBytes G(10, 0);
              Put8(G, 1, Step);
              Put8(G, 2, Octave);
              if (V >= 864) {
                Put16(G, 4, Start / 4);
                Put8(G, 8, 80);
              } else {
                Put8(G, 9, Start / 4);
                Put8(G, 3, 80);
              }
              Blob(W, G);
              W.U16(0);
            }
          })};
}

TBytes OldTempoMark(uint16_t V, int Start, uint16_t Bpm, uint8_t Code)
{
  TBytes B(8, 0);
  B[0] = 'c';
  if (V >= 852) {
    Put16(B, 1, Old(V, Start));
    Put8(B, 3, Code);
  } else {
    Put8(B, 1, Old(V, Start));
    // Below 851 the code is stored halved, so 6 becomes 3 and an odd code loses its lowest bit.
    Put8(B, 2, V < 851 ? Code / 2 : Code);
  }
  Put16(B, 4, Bpm);
  return B;
}

} // namespace nv::test
