// Font files registered for documents under families of their own.
#include "platform/graphics/DocumentFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace nv {

namespace {

std::uint32_t U32(const QByteArray &B, qsizetype At)
{
  const auto *P = reinterpret_cast<const unsigned char *>(B.constData()) + At;
  return std::uint32_t(P[0]) << 24 | std::uint32_t(P[1]) << 16 | std::uint32_t(P[2]) << 8 | P[3];
}

int U16(const QByteArray &B, qsizetype At)
{
  const auto *P = reinterpret_cast<const unsigned char *>(B.constData()) + At;
  return P[0] << 8 | P[1];
}

void PutU16(QByteArray &B, int V)
{
  B.append(char(V >> 8 & 0xFF)).append(char(V & 0xFF));
}

void SetU32(QByteArray &B, qsizetype At, std::uint32_t V)
{
  for (int I = 0; I < 4; ++I)
    B[At + I] = char(V >> (24 - 8 * I) & 0xFF);
}

// The sum of the table's big-endian words, the last padded with zeros.
std::uint32_t TableChecksum(const QByteArray &Table)
{
  const qsizetype Whole = Table.size() & ~qsizetype(3);
  std::uint32_t Sum = 0;
  qsizetype At = 0;
  // Two words a step (a copy's tables come to hundreds of kilobytes).
  for (; At + 8 <= Whole; At += 8) {
    const quint64 Pair = qFromBigEndian<quint64>(Table.constData() + At);
    Sum += std::uint32_t(Pair >> 32) + std::uint32_t(Pair);
  }
  for (; At < Whole; At += 4)
    Sum += U32(Table, At);
  for (qsizetype At = Whole; At < Table.size(); ++At)
    Sum += std::uint32_t(std::uint8_t(Table[At])) << (24 - 8 * (At - Whole));
  return Sum;
}

constexpr std::uint32_t Tag(const char (&Name)[5])
{
  return std::uint32_t(std::uint8_t(Name[0])) << 24 | std::uint32_t(std::uint8_t(Name[1])) << 16 |
         std::uint32_t(std::uint8_t(Name[2])) << 8 | std::uint8_t(Name[3]);
}

constexpr int FamilyName = 1;
constexpr int TypographicFamily = 16;
constexpr int WwsFamily = 21;

struct TNameRecord
{
  int Platform, Encoding, Language, Name;
  QByteArray Text;
};

// The family in a record's encoding: UTF-16BE for Unicode and Windows,
// single bytes for the rest (the family is ASCII).
QByteArray EncodedFamily(int Platform, const std::string &Family)
{
  QByteArray Text;
  for (char C : Family) {
    if (Platform == 0 || Platform == 3)
      Text.append('\0');
    Text.append(C);
  }
  return Text;
}

// A 'name' table in which the family records say Family and the
// typographic and WWS families, which would take precedence, are gone;
// empty when Name is malformed.
QByteArray RenamedNameTable(const QByteArray &Name, const std::string &Family)
{
  if (Name.size() < 6)
    return {};
  const int Count = U16(Name, 2);
  const int Strings = U16(Name, 4);
  if (6 + 12 * qsizetype(Count) > Name.size())
    return {};
  std::vector<TNameRecord> Records;
  bool HasFamily = false;
  for (int I = 0; I < Count; ++I) {
    const qsizetype At = 6 + 12 * qsizetype(I);
    TNameRecord R{U16(Name, At), U16(Name, At + 2), U16(Name, At + 4), U16(Name, At + 6), {}};
    const qsizetype Length = U16(Name, At + 8), Offset = Strings + qsizetype(U16(Name, At + 10));
    // Records in the language tags of a format 1 table are left out with them.
    if (R.Name == TypographicFamily || R.Name == WwsFamily || R.Language >= 0x8000)
      continue;
    if (R.Name == FamilyName) {
      R.Text = EncodedFamily(R.Platform, Family);
      HasFamily = true;
    } else {
      if (Offset + Length > Name.size())
        return {};
      R.Text = Name.mid(Offset, Length);
    }
    Records.push_back(std::move(R));
  }
  if (!HasFamily)
    Records.push_back({3, 1, 0x409, FamilyName, EncodedFamily(3, Family)});
  std::stable_sort(Records.begin(), Records.end(), [](const TNameRecord &A, const TNameRecord &B) {
    return std::tie(A.Platform, A.Encoding, A.Language, A.Name) <
           std::tie(B.Platform, B.Encoding, B.Language, B.Name);
  });
  QByteArray Table, Texts;
  PutU16(Table, 0);
  PutU16(Table, int(Records.size()));
  PutU16(Table, 6 + 12 * int(Records.size()));
  for (const TNameRecord &R : Records) {
    if (Texts.size() + R.Text.size() > 0xFFFF)
      return {};
    for (int V :
         {R.Platform, R.Encoding, R.Language, R.Name, int(R.Text.size()), int(Texts.size())})
      PutU16(Table, V);
    Texts.append(R.Text);
  }
  return Table + Texts;
}

} // namespace

namespace {

// A character map of one Unicode subtable that maps U+F000 + code to the
// code's glyph, for the 256 byte codes, and nothing else.
QByteArray SymbolCharacterMap(const std::array<std::uint32_t, 256> &Glyphs)
{
  // One run of codes from U+F000 (a trimmed table, format 6): a look-up is
  // one subtraction, and the PDF writer looks up every code of the plane.
  QByteArray Subtable;
  for (int V : {6, 10 + 2 * 256, 0, 0xF000, 256})
    PutU16(Subtable, V); // format, length, language, first code, codes
  for (const std::uint32_t Glyph : Glyphs)
    PutU16(Subtable, Glyph <= 0xFFFF ? int(Glyph) : 0);
  QByteArray Table;
  for (int V : {0, 1, 3, 1})
    PutU16(Table, V); // version, one subtable: Windows, Unicode BMP
  Table.append(char(0)).append(char(0)).append(char(0)).append(char(12));
  return Table + Subtable;
}

void PutU32(QByteArray &B, std::uint32_t V)
{
  PutU16(B, int(V >> 16));
  PutU16(B, int(V & 0xFFFF));
}

// The glyph of every code of the Basic Multilingual Plane by a well-formed
// format 4 subtable (segments in order, each within the table); empty when
// it is not one.
std::vector<std::uint16_t> Format4Glyphs(const QByteArray &Subtable)
{
  if (Subtable.size() < 14 || U16(Subtable, 0) != 4)
    return {};
  const int Segments = U16(Subtable, 6) / 2;
  const qsizetype Ends = 14, Starts = Ends + 2 * qsizetype(Segments) + 2;
  const qsizetype Deltas = Starts + 2 * qsizetype(Segments);
  const qsizetype RangeOffsets = Deltas + 2 * qsizetype(Segments);
  if (Segments == 0 || RangeOffsets + 2 * qsizetype(Segments) > Subtable.size())
    return {};
  std::vector<std::uint16_t> Glyphs(0x10000, 0);
  int Previous = -1;
  for (int I = 0; I < Segments; ++I) {
    const int End = U16(Subtable, Ends + 2 * I), Start = U16(Subtable, Starts + 2 * I);
    const int Delta = U16(Subtable, Deltas + 2 * I);
    const qsizetype RangeOffset = U16(Subtable, RangeOffsets + 2 * I);
    if (Start > End || Start <= Previous || RangeOffset % 2 != 0)
      return {};
    Previous = End;
    for (int Code = Start; Code <= End; ++Code) {
      int Glyph = (Code + Delta) & 0xFFFF;
      if (RangeOffset != 0) {
        const qsizetype At = RangeOffsets + 2 * I + RangeOffset + 2 * qsizetype(Code - Start);
        if (At + 2 > Subtable.size())
          return {};
        Glyph = U16(Subtable, At);
        if (Glyph != 0)
          Glyph = (Glyph + Delta) & 0xFFFF;
      }
      Glyphs[Code] = std::uint16_t(Glyph);
    }
  }
  return Glyphs;
}

// The character map Cmap as one table from the first mapped code to the
// last (format 10), the same glyph for every code: a look-up is one
// subtraction, where a segmented map is searched, and the PDF writer looks
// up every code of the plane for each font it embeds. Empty when Cmap is not
// a Unicode map of the plane alone in one form: only format 4 Unicode
// subtables, all alike, besides a Macintosh one (which is not read when a
// Unicode one is there).
QByteArray DirectCharacterMap(const QByteArray &Cmap, int GlyphCount)
{
  if (Cmap.size() < 4 || U16(Cmap, 0) != 0)
    return {};
  const int Count = U16(Cmap, 2);
  if (4 + 8 * qsizetype(Count) > Cmap.size())
    return {};
  QByteArray Unicode;
  for (int I = 0; I < Count; ++I) {
    const qsizetype At = 4 + 8 * qsizetype(I);
    const int Platform = U16(Cmap, At), Encoding = U16(Cmap, At + 2);
    if (Platform == 1 && Encoding == 0)
      continue;
    if (!(Platform == 0 && Encoding == 3) && !(Platform == 3 && Encoding == 1))
      return {};
    const qsizetype Offset = U32(Cmap, At + 4);
    if (Offset + 4 > Cmap.size())
      return {};
    const QByteArray Subtable = Cmap.mid(Offset, U16(Cmap, Offset + 2));
    if (!Unicode.isEmpty() && Subtable != Unicode)
      return {};
    Unicode = Subtable;
  }
  const std::vector<std::uint16_t> Glyphs = Format4Glyphs(Unicode);
  // A glyph the font lacks is none, as the rasteriser reads it.
  const auto Mapped = [GlyphCount](int G) { return G != 0 && G < GlyphCount; };
  const auto First = std::find_if(Glyphs.begin(), Glyphs.end(), Mapped);
  if (First == Glyphs.end())
    return {};
  const auto Last = std::find_if(Glyphs.rbegin(), Glyphs.rend(), Mapped);
  const std::uint32_t Start = std::uint32_t(First - Glyphs.begin());
  const std::uint32_t Codes = std::uint32_t(Last.base() - First);
  QByteArray Table;
  for (int V : {0, 1, 3, 1})
    PutU16(Table, V); // version, one subtable: Windows, Unicode BMP
  PutU32(Table, 12);
  for (int V : {10, 0})
    PutU16(Table, V); // format, reserved
  for (std::uint32_t V : {20 + 2 * Codes, 0u, Start, Codes})
    PutU32(Table, V); // length, language, first code, codes
  // Tens of thousands of codes: written in place.
  const qsizetype Header = Table.size();
  Table.resize(Header + 2 * qsizetype(Codes));
  char *Out = Table.data() + Header;
  for (auto G = First; G != Last.base(); ++G) {
    const int Glyph = *G < GlyphCount ? *G : 0;
    *Out++ = char(Glyph >> 8);
    *Out++ = char(Glyph & 0xFF);
  }
  return Table;
}

// A table of a font to make anew from the one the font has. An empty result
// fails the copy, or keeps the table as it is when the edit is optional;
// the table must be there unless the edit is optional. Without Make the
// table is left with no bytes, which readers take as no table at all.
struct TTableEdit
{
  std::uint32_t Name;
  std::function<QByteArray(const QByteArray &)> Make;
  bool Optional = false;
};

// One record of a font's table directory, where the record stands in the
// file and where its table does.
struct TTableRecord
{
  std::uint32_t Name;
  qsizetype Record, Offset, Length;
};

// The table records of the font File in their order; none when the
// directory or any table it places lies outside the file.
std::vector<TTableRecord> TableDirectory(const QByteArray &File)
{
  if (File.size() < 12)
    return {};
  const int Tables = U16(File, 4);
  if (12 + 16 * qsizetype(Tables) > File.size())
    return {};
  std::vector<TTableRecord> Records;
  Records.reserve(std::size_t(Tables));
  for (int I = 0; I < Tables; ++I) {
    const qsizetype Record = 12 + 16 * qsizetype(I);
    const qsizetype Offset = U32(File, Record + 8), Length = U32(File, Record + 12);
    if (Offset > File.size() || Length > File.size() - Offset)
      return {};
    Records.push_back({U32(File, Record), Record, Offset, Length});
  }
  return Records;
}

// The bytes of the font File's table Name, in place, through its read
// directory Tables (empty when it has none).
QByteArray TableOf(const QByteArray &File, const std::vector<TTableRecord> &Tables,
                   std::uint32_t Name)
{
  for (const TTableRecord &Table : Tables)
    if (Table.Name == Name)
      return QByteArray::fromRawData(File.constData() + Table.Offset, Table.Length);
  return {};
}

// Writes the TrueType glyph In (Length bytes) to Out with its instructions
// left out (the glyph's own program; a composite's after its components),
// its outline byte for byte as it was, and gives the bytes written: at most
// Length; -1 when the glyph is malformed.
qsizetype WriteWithoutInstructions(const QByteArray &In, qsizetype Length, char *Out)
{
  if (Length == 0)
    return 0;
  if (Length < 10)
    return -1;
  const int Contours = std::int16_t(U16(In, 0));
  if (Contours >= 0) {
    const qsizetype Count = 10 + 2 * qsizetype(Contours);
    if (Count + 2 > Length || Count + 2 + U16(In, Count) > Length)
      return -1;
    const qsizetype Outline = Count + 2 + U16(In, Count);
    std::memcpy(Out, In.constData(), std::size_t(Count));
    Out[Count] = Out[Count + 1] = 0;
    std::memcpy(Out + Count + 2, In.constData() + Outline, std::size_t(Length - Outline));
    return Count + 2 + Length - Outline;
  }
  constexpr int WordArguments = 0x1, Scale = 0x8, MoreComponents = 0x20, XYScale = 0x40,
                TwoByTwo = 0x80, HasInstructions = 0x100;
  std::memcpy(Out, In.constData(), std::size_t(Length));
  bool Instructed = false;
  qsizetype At = 10;
  for (bool More = true; More;) {
    if (At + 4 > Length)
      return -1;
    const int Flags = U16(In, At);
    Instructed = Instructed || (Flags & HasInstructions) != 0;
    Out[At] = char((Flags & ~HasInstructions) >> 8);
    At += 4 + ((Flags & WordArguments) ? 4 : 2) +
          ((Flags & TwoByTwo) ? 8 : (Flags & XYScale) ? 4 : (Flags & Scale) ? 2 : 0);
    More = (Flags & MoreComponents) != 0;
  }
  if (At > Length)
    return -1;
  return Instructed ? At : Length;
}

// The 'glyf' and 'loca' tables of a TrueType font without the glyphs'
// instructions.
struct TUninstructedGlyphs
{
  QByteArray Glyf, Loca; // empty when the font's are malformed or missing
};

TUninstructedGlyphs WithoutInstructions(const QByteArray &File, int GlyphCount)
{
  const std::vector<TTableRecord> Tables = TableDirectory(File);
  const QByteArray Head = TableOf(File, Tables, Tag("head"));
  const QByteArray Glyf = TableOf(File, Tables, Tag("glyf"));
  const QByteArray Loca = TableOf(File, Tables, Tag("loca"));
  if (Head.size() < 54 || Glyf.isEmpty() || GlyphCount <= 0)
    return {};
  const bool Short = U16(Head, 50) == 0; // offsets in words, else in bytes
  const qsizetype Entry = Short ? 2 : 4;
  const qsizetype Entries = qsizetype(GlyphCount) + 1;
  if (Loca.size() < Entry * Entries)
    return {};
  const auto Offset = [&](int Glyph) -> qsizetype {
    return Short ? 2 * qsizetype(U16(Loca, 2 * qsizetype(Glyph)))
                 : qsizetype(U32(Loca, 4 * qsizetype(Glyph)));
  };
  // Both written in place: thousands of glyphs. Each glyph takes at most
  // its old length and one byte of padding, which short offsets (in words)
  // need.
  TUninstructedGlyphs Out;
  Out.Glyf = QByteArray(Glyf.size() + GlyphCount, Qt::Uninitialized);
  Out.Loca = QByteArray(Entry * Entries, Qt::Uninitialized);
  char *Glyphs = Out.Glyf.data();
  char *Offsets = Out.Loca.data();
  qsizetype At = 0;
  const auto PutOffset = [&](int Glyph) {
    const std::uint32_t V = Short ? std::uint32_t(At / 2) : std::uint32_t(At);
    for (qsizetype I = 0; I < Entry; ++I)
      Offsets[Entry * Glyph + I] = char(V >> (8 * (Entry - 1 - I)) & 0xFF);
  };
  for (int Glyph = 0; Glyph < GlyphCount; ++Glyph) {
    const qsizetype Start = Offset(Glyph), End = Offset(Glyph + 1);
    if (Start > End || End > Glyf.size())
      return {};
    PutOffset(Glyph);
    const qsizetype Written = WriteWithoutInstructions(
        QByteArray::fromRawData(Glyf.constData() + Start, End - Start), End - Start,
        Glyphs + At);
    if (Written < 0)
      return {};
    At += Written;
    if (At % 2 != 0)
      Glyphs[At++] = 0;
  }
  PutOffset(GlyphCount);
  Out.Glyf.truncate(At);
  return Out;
}

// The sfnt font File with the tables that Edits name made anew (empty: File
// is malformed, not one sfnt font, or a required edit failed). The copy is
// written once, into a block of its final size: fonts are large, and fresh
// memory costs a page fault per page.
QByteArray WithTables(const QByteArray &File, const std::vector<TTableEdit> &Edits)
{
  if (File.size() < 12)
    return {};
  const std::uint32_t Version = U32(File, 0);
  if (Version != 0x00010000 && Version != Tag("OTTO") && Version != Tag("true"))
    return {};
  const std::vector<TTableRecord> Tables = TableDirectory(File);
  if (Tables.empty())
    return {};
  const qsizetype Directory = 12 + 16 * qsizetype(Tables.size());
  // Each table in its order, the ones made anew, every table on a 4-byte
  // boundary; the directory as it was, with their places and sizes.
  std::vector<std::optional<QByteArray>> Made(Tables.size());
  std::vector<bool> Done(Edits.size(), false);
  qsizetype Size = Directory;
  for (std::size_t I = 0; I < Tables.size(); ++I) {
    const qsizetype Offset = Tables[I].Offset, Length = Tables[I].Length;
    qsizetype Written = Length;
    for (std::size_t E = 0; E < Edits.size(); ++E) {
      const TTableEdit &Edit = Edits.begin()[E];
      if (Edit.Name != Tables[I].Name)
        continue;
      if (!Edit.Make) {
        Done[E] = true;
        Written = 0;
        Made[I] = QByteArray();
        break;
      }
      QByteArray Table = Edit.Make(QByteArray::fromRawData(File.constData() + Offset, Length));
      if (Table.isEmpty() && !Edit.Optional)
        return {};
      Done[E] = true;
      if (!Table.isEmpty()) {
        Written = Table.size();
        Made[I] = std::move(Table);
      }
      break;
    }
    Size += (Written + 3) & ~qsizetype(3);
  }
  for (std::size_t E = 0; E < Edits.size(); ++E)
    if (!Done[E] && !Edits.begin()[E].Optional)
      return {};
  QByteArray Out(Size, Qt::Uninitialized);
  std::memcpy(Out.data(), File.constData(), std::size_t(Directory));
  qsizetype At = Directory;
  for (std::size_t I = 0; I < Tables.size(); ++I) {
    const qsizetype Record = Tables[I].Record;
    const char *Table = File.constData() + Tables[I].Offset;
    qsizetype Length = Tables[I].Length;
    if (const std::optional<QByteArray> &New = Made[I]) {
      Table = New->constData();
      Length = New->size();
      SetU32(Out, Record + 4, TableChecksum(*New));
      SetU32(Out, Record + 12, std::uint32_t(Length));
    }
    SetU32(Out, Record + 8, std::uint32_t(At));
    std::memcpy(Out.data() + At, Table, std::size_t(Length));
    const qsizetype Padded = (Length + 3) & ~qsizetype(3);
    std::memset(Out.data() + At + Length, 0, std::size_t(Padded - Length));
    At += Padded;
  }
  return Out;
}

TTableEdit FamilyNameEdit(const std::string &Family)
{
  return {Tag("name"), [Family](const QByteArray &Name) { return RenamedNameTable(Name, Family); }};
}

TTableEdit SymbolMapEdit(const std::array<std::uint32_t, 256> &Glyphs)
{
  return {Tag("cmap"), [&Glyphs](const QByteArray &) { return SymbolCharacterMap(Glyphs); }};
}

// A table given as made beforehand (empty: kept as it is).
TTableEdit MadeEdit(std::uint32_t Name, const QByteArray &Table)
{
  return {Name, [&Table](const QByteArray &) { return Table; }, true};
}

// The edits that take a TrueType font's hinting out: the glyphs without
// their instructions, and the programs and values those instructions use
// left empty. The PDF writer takes each glyph's outline at one pixel per
// font unit, where hinting moves no point and the interpreter runs for
// nothing; the font keeps its maximum instruction size, so the rasteriser
// does not hint the bare glyphs by its own rules instead. Nothing changes
// when the glyphs cannot be read (Glyphs empty).
std::vector<TTableEdit> UnhintedEdits(const TUninstructedGlyphs &Glyphs)
{
  if (Glyphs.Glyf.isEmpty())
    return {};
  return {MadeEdit(Tag("glyf"), Glyphs.Glyf), MadeEdit(Tag("loca"), Glyphs.Loca),
          {Tag("fpgm"), nullptr, true},
          {Tag("prep"), nullptr, true},
          {Tag("cvt "), nullptr, true}};
}

TTableEdit DirectMapEdit(int GlyphCount, bool Optional)
{
  return {Tag("cmap"),
          [GlyphCount](const QByteArray &Cmap) { return DirectCharacterMap(Cmap, GlyphCount); },
          Optional};
}

} // namespace

QByteArray WithFamilyName(const QByteArray &File, const std::string &Family)
{
  return WithTables(File, {FamilyNameEdit(Family)});
}

QByteArray WithSymbolCharacterMap(const QByteArray &File,
                                  const std::array<std::uint32_t, 256> &Glyphs)
{
  return WithTables(File, {SymbolMapEdit(Glyphs)});
}

QByteArray WithDirectCharacterMap(const QByteArray &File, int GlyphCount)
{
  return WithTables(File, {DirectMapEdit(GlyphCount, false)});
}

namespace {

// The glyphs of a font, by its 'maxp' table (0 without one).
int GlyphCount(const QRawFont &Font)
{
  const QByteArray Maxp = Font.fontTable("maxp");
  return Maxp.size() >= 6 ? U16(Maxp, 4) : 0;
}

} // namespace

QRawFont DocumentFont(const QRawFont &Loaded, const QByteArray &File,
                      const std::array<std::uint32_t, 256> *ByteCodeGlyphs)
{
  if (!Loaded.isValid())
    return {};
  // The licence bits: restricted, bitmaps only, or no subsetting (the
  // writer embeds subsets only).
  const QByteArray Os2 = Loaded.fontTable("OS/2");
  const int Embedding = Os2.size() >= 10 ? U16(Os2, 8) : 0;
  if ((Embedding & 0xF) == 2 || (Embedding & 0x0300) != 0)
    return {};
  static int Serial = 0;
  const std::string Family = "Notavio Document Face " + std::to_string(++Serial);
  std::vector<TTableEdit> Edits = {FamilyNameEdit(Family)};
  TUninstructedGlyphs Uninstructed;
  if (ByteCodeGlyphs) {
    Edits.push_back(SymbolMapEdit(*ByteCodeGlyphs));
  } else {
    // A map of another form than the direct one's source stays as it is.
    Edits.push_back(DirectMapEdit(GlyphCount(Loaded), true));
    Uninstructed = WithoutInstructions(File, GlyphCount(Loaded));
    for (TTableEdit &Edit : UnhintedEdits(Uninstructed))
      Edits.push_back(std::move(Edit));
    // A document draws glyphs by number at positions of our own: the
    // substitution, positioning and kerning tables go unread, and the copy
    // is the shorter without them (a text face's are a fifth of its file).
    for (const std::uint32_t Layout : {Tag("GPOS"), Tag("GSUB"), Tag("GDEF"), Tag("kern")})
      Edits.push_back({Layout, nullptr, true});
  }
  const QByteArray Copy = WithTables(File, Edits);
  const int Id = QFontDatabase::addApplicationFontFromData(Copy);
  if (Id < 0)
    return {};
  QFont Font(QString::fromStdString(Family));
  Font.setWeight(QFont::Weight(Loaded.weight()));
  Font.setStyle(Loaded.style());
  Font.setPixelSize(int(Loaded.unitsPerEm()));
  Font.setHintingPreference(QFont::PreferNoHinting);
  Font.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont Raw = QRawFont::fromFont(Font);
  // The same glyphs under the same numbers as the file's.
  const bool Same = Raw.isValid() && Raw.familyName() == Font.family() &&
                    Raw.fontTable("head") == Loaded.fontTable("head") &&
                    Raw.fontTable("maxp") == Loaded.fontTable("maxp");
  if (!Same) {
    QFontDatabase::removeApplicationFont(Id);
    return {};
  }
  return Raw;
}

} // namespace nv
