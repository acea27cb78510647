// Font files, their tables, the face substitution table and the resolution of
// a logical font to a face and a scale.
#include "platform/graphics/FontFaces.h"

#include "platform/graphics/DocumentFonts.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Numeric.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

// The toolkit's font database keeps fontconfig's configuration and pattern
// caches for the whole run in blocks that LeakSanitizer cannot reach, and its
// X platform keeps a D-Bus connection the same way; they are not ours to free. (One definition for
// the program: add patterns here.)
extern "C" const char *__lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

namespace nv {

namespace {

// Big-endian reads from a font table; reads past its end give 0.
class TTable
{
public:
  explicit TTable(QByteArray Bytes) : FBytes(std::move(Bytes)) {}
  bool Has(int Offset, int Length) const { return Offset >= 0 && Offset + Length <= FBytes.size(); }
  int U16(int Offset) const
  {
    if (!Has(Offset, 2))
      return 0;
    const auto *P = reinterpret_cast<const unsigned char *>(FBytes.constData()) + Offset;
    return (P[0] << 8) | P[1];
  }
  int I16(int Offset) const { return std::int16_t(std::uint16_t(U16(Offset))); }

private:
  QByteArray FBytes;
};

// A family and its four style files (regular, bold, italic, bold italic);
// an empty name means the regular file serves that style.
struct TFamilyFiles
{
  const char *Family;
  const char *Folder;
  const char *Files[4];
};

constexpr const char *LiberationFolder = "/usr/share/fonts/truetype/liberation2/";
constexpr const char *UrwFolder = "/usr/share/fonts/opentype/urw-base35/";
constexpr const char *DefaultFamily = "Liberation Sans";

const TFamilyFiles TextFamilies[] = {
    {"Liberation Sans",
     LiberationFolder,
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Serif",
     LiberationFolder,
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Mono",
     LiberationFolder,
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    // A chancery italic with one style only.
    {"Z003", UrwFolder, {"Z003-MediumItalic.otf", "", "", ""}},
    {"C059", UrwFolder, {"C059-Roman.otf", "C059-Bold.otf", "C059-Italic.otf", "C059-BdIta.otf"}},
};

// Faces the documents name, by the family that stands in for each. Modern
// No. 20 is a high-contrast modern serif with vertical stress and ball
// terminals; Century (C059) comes from the same modern lineage and keeps that
// look, where Times would only match its narrowness.
const std::pair<const char *, const char *> Substitutes[] = {
    {"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"}, {"Monotype Corsiva", "Z003"},
    {"Modern No. 20", "C059"},          {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},      {"Verdana", "Liberation Sans"},
};

const TFamilyFiles &TextFamily(const std::string &Name)
{
  std::string Family = DefaultFamily;
  for (const TFamilyFiles &F : TextFamilies)
    if (SameText(F.Family, Name))
      return F;
  for (const auto &[Face, Substitute] : Substitutes)
    if (SameText(Face, Name))
      Family = Substitute;
  for (const TFamilyFiles &F : TextFamilies)
    if (Family == F.Family)
      return F;
  return TextFamilies[0];
}

int StyleIndex(TFontStyles Style)
{
  return (Style.Contains(fsBold) ? 1 : 0) + (Style.Contains(fsItalic) ? 2 : 0);
}

// Bumped whenever a name may come to mean another face.
std::atomic<unsigned> FaceGeneration{0};

// Every face loaded so far, by file. Faces are never freed while the program
// runs (a replaced music font is kept), so a resolved font stays valid.
class TFaceRegistry
{
public:
  static TFaceRegistry &Instance()
  {
    // Deliberately never destroyed: its font engines must not be freed after
    // the application object, which may go first at exit.
    static TFaceRegistry *Registry = new TFaceRegistry;
    return *Registry;
  }

  TFaceChoice Find(const std::string &Name, TFontStyles Style)
  {
    std::lock_guard Lock(FMutex);
    // Every text asks for its face by name: the answers are kept per name and
    // style, a few hundred at most (names come from documents).
    auto &Known = FChoices[StyleIndex(Style)];
    if (const auto It = Known.find(Name); It != Known.end())
      return It->second;
    const TFaceChoice Choice = Choose(Name, Style);
    if (Known.size() >= MaxChoices)
      Known.clear();
    Known.emplace(Name, Choice);
    return Choice;
  }

  bool RegisterMusic(const std::string &Folder)
  {
    std::lock_guard Lock(FMutex);
    for (auto &Known : FChoices)
      Known.clear();
    FMusicFolder = Folder;
    bool All = true;
    for (const char *File : {MusicFontFile, JazzMusicFontFile}) {
      const std::string Path = IncludeTrailingPathDelimiter(Folder) + File;
      // Read the file again: it may have been rebuilt since.
      auto It = FFaces.find(Path);
      if (It != FFaces.end()) {
        if (It->second)
          FRetired.push_back(std::move(It->second));
        FFaces.erase(It);
      }
      All = Load(Path) != nullptr && All;
    }
    return All;
  }

  static const char *MusicFile(const std::string &Name)
  {
    if (SameText(Name, MusicFaceName))
      return MusicFontFile;
    if (SameText(Name, JazzMusicFaceName))
      return JazzMusicFontFile;
    return nullptr;
  }

private:
  static constexpr std::size_t MaxChoices = 256;

  TFaceChoice Choose(const std::string &Name, TFontStyles Style)
  {
    if (const char *File = MusicFile(Name)) {
      if (TFontFace *Face = Load(IncludeTrailingPathDelimiter(MusicFolder()) + File)) {
        Face->SetByteCodes();
        return {Face, true};
      }
      return {Default(Style), true};
    }
    const TFamilyFiles &Family = TextFamily(Name);
    if (TFontFace *Face = LoadStyle(Family, Style))
      return {Face, false};
    return {Default(Style), false};
  }

  const std::string &MusicFolder()
  {
    if (!FMusicFolder)
      FMusicFolder = ProgramDir();
    return *FMusicFolder;
  }

  // The music fonts are read whole (RegisterMusic reads them again, as they
  // may be rebuilt in place); the text faces, the machine's, are mapped.
  TFontFace *Load(const std::string &Path, bool MapFile = false)
  {
    auto It = FFaces.find(Path);
    if (It == FFaces.end())
      It = FFaces.emplace(Path, TFontFace::LoadFile(Path, MapFile)).first;
    return It->second.get();
  }

  TFontFace *LoadStyle(const TFamilyFiles &Family, TFontStyles Style)
  {
    const char *File = Family.Files[StyleIndex(Style)];
    if (*File)
      if (TFontFace *Face = Load(std::string(Family.Folder) + File, true))
        return Face;
    return Load(std::string(Family.Folder) + Family.Files[0], true);
  }

  TFontFace *Default(TFontStyles Style)
  {
    if (TFontFace *Face = LoadStyle(TextFamilies[0], Style))
      return Face;
    if (!FSystemDefault)
      FSystemDefault = TFontFace::SystemDefault();
    return FSystemDefault.get();
  }

  std::mutex FMutex;
  std::unordered_map<std::string, TFaceChoice> FChoices[4]; // by StyleIndex
  std::optional<std::string> FMusicFolder;
  std::map<std::string, std::unique_ptr<TFontFace>> FFaces;
  std::vector<std::unique_ptr<TFontFace>> FRetired;
  std::unique_ptr<TFontFace> FSystemDefault;
};

void RequireApplication()
{
  if (!QGuiApplication::instance())
    throw Exception("Fonts need the application object (EnsureGuiRuntime)");
}

// Visits the code points of a text: byte codes for music faces, else UTF-8
// (a malformed sequence gives U+FFFD per byte).
template <typename F> void ForEachCode(const std::string &Text, bool ByteCodes, F &&Visit)
{
  if (ByteCodes || std::all_of(Text.begin(), Text.end(), [](char C) { return (C & 0x80) == 0; })) {
    for (unsigned char B : Text)
      Visit(char32_t(B));
    return;
  }
  const std::u16string Units = Utf8ToUtf16(Text);
  for (std::size_t I = 0; I < Units.size(); ++I) {
    const char16_t U = Units[I];
    if (U >= 0xD800 && U < 0xDC00 && I + 1 < Units.size()) {
      Visit(0x10000 + ((char32_t(U) - 0xD800) << 10) + (Units[++I] - 0xDC00));
      continue;
    }
    Visit(char32_t(U));
  }
}

} // namespace

int TFaceTables::Advance(std::uint32_t Glyph) const
{
  if (Advances.empty())
    return 0;
  return Glyph < Advances.size() ? Advances[Glyph] : Advances.back();
}

TFontFace::TFontFace(const QRawFont &Raw, const QByteArray &File)
    : FRaw(Raw), FFile(File), FFamily(Raw.familyName().toStdString())
{
  FLowGlyphs.fill(NoGlyphYet);
  TFaceTables &T = FTables;
  const TTable Head(Raw.fontTable("head"));
  const TTable Hhea(Raw.fontTable("hhea"));
  const TTable Os2(Raw.fontTable("OS/2"));
  const TTable Post(Raw.fontTable("post"));
  const TTable Maxp(Raw.fontTable("maxp"));
  const TTable Hmtx(Raw.fontTable("hmtx"));

  const int Units = Head.U16(18);
  T.UnitsPerEm = Units >= 16 && Units <= 16384 ? Units : 2048;
  T.HheaAscender = Hhea.I16(4);
  T.HheaDescender = Hhea.I16(6);
  T.HheaLineGap = Hhea.I16(8);
  T.MaxAdvance = Hhea.U16(10);

  // Advance widths: one per long metric, the last repeated for the rest.
  const int Glyphs = Maxp.U16(4);
  int LongMetrics = Hhea.U16(34);
  while (LongMetrics > 0 && !Hmtx.Has((LongMetrics - 1) * 4, 2))
    --LongMetrics;
  for (int G = 0; G < LongMetrics; ++G)
    T.Advances.push_back(std::uint16_t(Hmtx.U16(G * 4)));
  if (LongMetrics > 0)
    T.Advances.resize(std::max(Glyphs, LongMetrics), T.Advances.back());

  long long Sum = 0, Count = 0;
  for (std::uint16_t A : T.Advances)
    if (A > 0) {
      Sum += A;
      ++Count;
    }
  const int MeanAdvance = Count > 0 ? int(Sum / Count) : T.UnitsPerEm / 2;

  if (Os2.Has(0, 78)) {
    T.AvgCharWidth = Os2.I16(2);
    T.WeightClass = Os2.U16(4);
    T.StrikeoutSize = Os2.I16(26);
    T.StrikeoutPosition = Os2.I16(28);
    T.Italic = (Os2.U16(62) & 1) != 0;
    T.WinAscent = Os2.U16(74);
    T.WinDescent = Os2.U16(76);
  } else {
    T.WinAscent = T.HheaAscender;
    T.WinDescent = -T.HheaDescender;
  }
  if (T.WinAscent + T.WinDescent <= 0) {
    T.WinAscent = T.UnitsPerEm * 4 / 5;
    T.WinDescent = T.UnitsPerEm / 5;
  }
  if (T.AvgCharWidth <= 0)
    T.AvgCharWidth = MeanAdvance;
  if (T.MaxAdvance <= 0)
    T.MaxAdvance =
        T.Advances.empty() ? T.UnitsPerEm : *std::max_element(T.Advances.begin(), T.Advances.end());
  T.UnderlinePosition = Post.I16(8);
  T.UnderlineThickness = Post.I16(10);
  if (T.UnderlineThickness <= 0)
    T.UnderlineThickness = std::max(1, T.UnitsPerEm / 20);
  if (T.UnderlinePosition == 0)
    T.UnderlinePosition = -T.UnitsPerEm / 10;
  if (T.StrikeoutSize <= 0)
    T.StrikeoutSize = T.UnderlineThickness;
  if (T.StrikeoutPosition <= 0)
    T.StrikeoutPosition = T.UnitsPerEm / 4;
  FRaw.setPixelSize(T.UnitsPerEm);
}

std::unique_ptr<TFontFace> TFontFace::LoadFile(const std::string &Path, bool MapFile)
{
  RequireApplication();
  auto File = std::make_unique<QFile>(QString::fromStdString(Path));
  if (!File->open(QIODevice::ReadOnly))
    return nullptr;
  // Mapped, not read: only the tables the faces read come into memory, from
  // the page cache, and they cost no fresh pages. (A file replaced on disk
  // keeps its mapping, but one rewritten in place would change under the
  // face; one that cannot be mapped is read.)
  const qint64 Size = File->size();
  const uchar *Mapped = MapFile && Size > 0 ? File->map(0, Size) : nullptr;
  const QByteArray Data =
      Mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(Mapped), Size)
             : File->readAll();
  if (Data.isEmpty())
    return nullptr;
  QRawFont Raw(Data, 16.0, QFont::PreferNoHinting);
  if (!Raw.isValid() || Raw.fontTable("head").size() < 20)
    return nullptr;
  std::unique_ptr<TFontFace> Face(new TFontFace(Raw, Data));
  if (Mapped)
    Face->FMappedFile = std::move(File);
  return Face;
}

void TFontFace::RegisterWithToolkit()
{
  if (FRegistered || FFile.isEmpty())
    return;
  // The toolkit keeps a view of the bytes, a mapped file's too: faces (and
  // so their mappings) are never freed while the program runs (the registry).
  QFontDatabase::addApplicationFontFromData(FFile);
  FRegistered = true;
}

std::unique_ptr<TFontFace> TFontFace::SystemDefault()
{
  RequireApplication();
  QFont Font;
  Font.setHintingPreference(QFont::PreferNoHinting);
  Font.setPixelSize(16);
  const QRawFont Raw = QRawFont::fromFont(Font);
  // A platform without real fonts answers a placeholder engine with no
  // tables (and no family: asking for it crashes the toolkit).
  if (!Raw.isValid() || Raw.fontTable("head").size() < 20)
    return nullptr;
  return std::unique_ptr<TFontFace>(new TFontFace(Raw, QByteArray()));
}

std::uint32_t TFontFace::GlyphFor(char32_t Code)
{
  // The first 256 codes (every byte code, most text) by table.
  if (Code < FLowGlyphs.size() && FLowGlyphs[Code] != NoGlyphYet)
    return FLowGlyphs[Code];
  const auto It = FGlyphs.find(Code);
  if (It != FGlyphs.end())
    return It->second;
  const QString S = QString::fromUcs4(&Code, 1);
  const QList<quint32> Indexes = FRaw.glyphIndexesForString(S);
  const std::uint32_t Glyph = Indexes.isEmpty() ? 0 : Indexes.front();
  if (Code < FLowGlyphs.size())
    FLowGlyphs[Code] = Glyph;
  else
    FGlyphs.emplace(Code, Glyph);
  return Glyph;
}

void TFontFace::LoadLowGlyphs()
{
  // One look-up for them all, where GlyphFor takes one each.
  std::array<QChar, 256> Codes;
  for (std::size_t Code = 0; Code < Codes.size(); ++Code)
    Codes[Code] = QChar(char16_t(Code));
  std::array<quint32, 256> Glyphs{};
  int Count = int(Glyphs.size());
  if (!FRaw.glyphIndexesForChars(Codes.data(), int(Codes.size()), Glyphs.data(), &Count) ||
      Count != int(Glyphs.size()))
    return;
  for (std::size_t Code = 0; Code < Glyphs.size(); ++Code)
    if (FLowGlyphs[Code] == NoGlyphYet)
      FLowGlyphs[Code] = Glyphs[Code];
}

const QPainterPath &TFontFace::GlyphPath(std::uint32_t Glyph)
{
  auto It = FPaths.find(Glyph);
  if (It == FPaths.end())
    It = FPaths.emplace(Glyph, FRaw.pathForGlyph(Glyph)).first;
  return It->second;
}

const QRawFont *TFontFace::DocumentFont(double PixelSize)
{
  // Texts in a row mostly share their size (every note head of a page).
  if (FLastDocumentSize && FLastDocumentSize->first == PixelSize)
    return FLastDocumentSize->second;
  if (!FDocument && FFile.isEmpty())
    FDocument = FRaw;
  if (!FDocument && FByteCodes) {
    LoadLowGlyphs();
    std::array<std::uint32_t, 256> Glyphs;
    for (char32_t Code = 0; Code < Glyphs.size(); ++Code)
      Glyphs[Code] = GlyphFor(Code);
    FDocument = nv::DocumentFont(FRaw, FFile, &Glyphs);
  }
  if (!FDocument)
    FDocument = nv::DocumentFont(FRaw, FFile);
  if (!FDocument->isValid())
    return nullptr;
  auto It = FDocumentSizes.find(PixelSize);
  if (It == FDocumentSizes.end()) {
    // A document uses a handful of sizes.
    if (FDocumentSizes.size() >= 64)
      FDocumentSizes.clear();
    QRawFont Sized = *FDocument;
    Sized.setPixelSize(PixelSize);
    It = FDocumentSizes.emplace(PixelSize, Sized).first;
  }
  const QRawFont *Sized = It->second.isValid() ? &It->second : nullptr;
  FLastDocumentSize = std::pair(PixelSize, Sized);
  return Sized;
}

int TResolvedFont::Ascent() const
{
  return Face ? Vertical(Face->Tables().WinAscent) : 0;
}

int TResolvedFont::Descent() const
{
  return Face ? Vertical(Face->Tables().WinDescent) : 0;
}

int TResolvedFont::Vertical(int Units) const
{
  return MulDiv(Units, ScaleNum, ScaleDen);
}

int TResolvedFont::Horizontal(int Units) const
{
  return MulDiv(Units, WidthNum, WidthDen);
}

double TResolvedFont::PixelSize() const
{
  return Face ? double(Face->Tables().UnitsPerEm) * ScaleNum / ScaleDen : 0.0;
}

double TResolvedFont::HorizontalStretch() const
{
  return (double(WidthNum) / WidthDen) / (double(ScaleNum) / ScaleDen);
}

TFaceChoice FindFace(const std::string &Name, TFontStyles Style)
{
  RequireApplication();
  return TFaceRegistry::Instance().Find(Name, Style);
}

std::string SubstituteFace(const std::string &Face)
{
  if (IsMusicFace(Face))
    return SameText(Face, MusicFaceName) ? MusicFaceName : JazzMusicFaceName;
  return TextFamily(Face).Family;
}

bool IsMusicFace(const std::string &Face)
{
  return TFaceRegistry::MusicFile(Face) != nullptr;
}

std::string ResolveFontFamily(const std::string &Face, TFontStyles Style)
{
  const TFaceChoice Choice = FindFace(Face, Style);
  if (!Choice.Face)
    return {};
  Choice.Face->RegisterWithToolkit();
  return Choice.Face->Family();
}

bool RegisterMusicFonts(const std::string &Folder)
{
  RequireApplication();
  const bool All = TFaceRegistry::Instance().RegisterMusic(Folder);
  FaceGeneration.fetch_add(1, std::memory_order_release);
  return All;
}

namespace {

TResolvedFont ResolveAnew(const TFontData &Font)
{
  constexpr int Largest = 100000; // pixels; keeps every scaled length within 32 bits
  TResolvedFont R;
  const TFaceChoice Choice = FindFace(Font.Name, Font.Style);
  R.Face = Choice.Face;
  R.ByteCodes = Choice.Music || Font.Charset == SYMBOL_CHARSET;
  if (!R.Face)
    return R;
  const TFaceTables &T = R.Face->Tables();
  const int PixelsPerInch = Font.PixelsPerInch > 0 ? std::min(Font.PixelsPerInch, 100000) : 96;
  int Height = std::clamp(Font.Height, -Largest, Largest);
  if (Height == 0)
    Height = -MulDiv(12, PixelsPerInch, 72);
  if (Height < 0) {
    R.ScaleNum = -Height;
    R.ScaleDen = T.UnitsPerEm;
  } else {
    R.ScaleNum = Height;
    R.ScaleDen = T.WinAscent + T.WinDescent;
  }
  R.WidthNum = R.ScaleNum;
  R.WidthDen = R.ScaleDen;
  const int Width = std::min(std::abs(std::max(Font.Width, -Largest)), Largest);
  if (Width > 0) {
    R.WidthNum = Width;
    R.WidthDen = T.AvgCharWidth;
  }
  return R;
}

// Whether two fonts resolve alike: the same face by name and style, the
// same size and stretch (the colour, escapement and the other styles do not
// matter to it).
bool SameResolution(const TFontData &A, const TFontData &B)
{
  return A.Height == B.Height && A.Width == B.Width && A.PixelsPerInch == B.PixelsPerInch &&
         A.Charset == B.Charset && StyleIndex(A.Style) == StyleIndex(B.Style) && A.Name == B.Name;
}

// The fonts this thread resolved last: a page asks for a handful of fonts
// many thousand times, so they are kept, a few at a time.
class TRecentFonts
{
public:
  TResolvedFont Resolve(const TFontData &Font)
  {
    const unsigned Generation = FaceGeneration.load(std::memory_order_acquire);
    if (Generation != FGeneration) {
      FCount = 0;
      FGeneration = Generation;
    }
    for (std::size_t I = 0; I < FCount; ++I)
      if (SameResolution(FEntries[I].Font, Font))
        return FEntries[I].Resolved;
    const TResolvedFont R = ResolveAnew(Font);
    TEntry &E = FCount < FEntries.size() ? FEntries[FCount++] : FEntries[FNext++ % FEntries.size()];
    E.Font = Font;
    E.Resolved = R;
    return R;
  }

private:
  struct TEntry
  {
    TFontData Font;
    TResolvedFont Resolved;
  };
  std::array<TEntry, 8> FEntries;
  std::size_t FCount = 0;
  std::size_t FNext = 0;
  unsigned FGeneration = 0;
};

} // namespace

TResolvedFont ResolveFont(const TFontData &Font)
{
  thread_local TRecentFonts Recent;
  return Recent.Resolve(Font);
}

void LayoutText(const TResolvedFont &Font, const std::string &Text, TGlyphLayout &L)
{
  L.Glyphs.clear();
  L.X.clear();
  L.Width = 0;
  if (!Font.Face)
    return;
  L.Glyphs.reserve(Text.size());
  L.X.reserve(Text.size());
  ForEachCode(Text, Font.ByteCodes, [&](char32_t Code) {
    const std::uint32_t Glyph = Font.Face->GlyphFor(Code);
    L.Glyphs.push_back(Glyph);
    L.X.push_back(L.Width);
    L.Width += Font.Horizontal(Font.Face->Tables().Advance(Glyph));
  });
}

TGlyphLayout LayoutText(const TResolvedFont &Font, const std::string &Text)
{
  TGlyphLayout L;
  LayoutText(Font, Text, L);
  return L;
}

int LayoutWidth(const TResolvedFont &Font, const std::string &Text)
{
  int Width = 0;
  if (Font.Face)
    ForEachCode(Text, Font.ByteCodes, [&](char32_t Code) {
      Width += Font.Horizontal(Font.Face->Tables().Advance(Font.Face->GlyphFor(Code)));
    });
  return Width;
}

std::vector<std::string> TextFaceFolders()
{
  std::vector<std::string> Folders;
  for (const TFamilyFiles &F : TextFamilies)
    if (std::find(Folders.begin(), Folders.end(), F.Folder) == Folders.end())
      Folders.emplace_back(F.Folder);
  return Folders;
}

std::vector<std::string> TextFaceFiles()
{
  std::vector<std::string> Files;
  for (const TFamilyFiles &F : TextFamilies)
    for (const char *File : F.Files)
      if (*File)
        Files.push_back(std::string(F.Folder) + File);
  return Files;
}

std::string DefaultFaceFile()
{
  return std::string(TextFamilies[0].Folder) + TextFamilies[0].Files[0];
}

QFont ToQFont(const TFontData &Font)
{
  const TResolvedFont R = ResolveFont(Font);
  if (R.Face)
    R.Face->RegisterWithToolkit();
  QFont Q(R.Face ? QString::fromStdString(R.Face->Family()) : QString());
  Q.setPixelSize(std::max(1, int(R.PixelSize() + 0.5)));
  Q.setBold(Font.Style.Contains(fsBold));
  Q.setItalic(Font.Style.Contains(fsItalic));
  Q.setUnderline(Font.Style.Contains(fsUnderline));
  Q.setStrikeOut(Font.Style.Contains(fsStrikeOut));
  Q.setHintingPreference(QFont::PreferNoHinting);
  Q.setKerning(false);
  return Q;
}

} // namespace nv
