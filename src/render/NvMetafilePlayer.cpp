// Metafile playing (see NvMetafilePlayer.h).
#include "render/NvMetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureDecoders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "render/NvObjectPictures.h"

namespace nv {

namespace {

// The most objects a metafile's table holds and the deepest saved state.
constexpr size_t kMaxObjects = 4096;
constexpr size_t kMaxSavedStates = 64;

constexpr const char *kBadRecord = "Metafile record is not valid";

// Checked little-endian reads that raise EInvalidGraphic.
struct TBytes : picture::TByteView
{
  explicit TBytes(std::span<const uint8_t> Bytes) : TByteView(Bytes, kBadRecord) {}
};

// The pixels of a DIB whose header and colour table (Info) and pixels
// (Bits) stand apart.
TRgbaBuffer DecodeDib(std::span<const uint8_t> Info, std::span<const uint8_t> Bits)
{
  if (uint64_t(Info.size()) + Bits.size() > uint64_t(kMaxPictureBytes))
    throw EInvalidGraphic(kBadRecord);
  std::vector<uint8_t> Dib(Info.begin(), Info.end());
  Dib.insert(Dib.end(), Bits.begin(), Bits.end());
  return picture::DecodeDib(Dib, Info.size(), false, kBadRecord);
}

void DrawPixels(TCanvas &Canvas, const TRect &Dest, TRgbaBuffer Pixels)
{
  const TRect Box{std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom),
                  std::max(Dest.Left, Dest.Right), std::max(Dest.Top, Dest.Bottom)};
  if (!Box.IsEmpty() && !Pixels.Empty())
    Canvas.StretchDraw(Box, TPixelGraphic(std::move(Pixels)));
}

enum class TObjectKind
{
  None,
  Pen,
  Brush,
  Font,
  Other
};

// A metafile's logical font: its height in logical units (negative the
// character height, positive the cell height), escapement, weight, slant
// and face.
struct TLogFont
{
  double Height = 0;
  int Escapement = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::string Face;
};

struct TObjectEntry
{
  TObjectKind Kind = TObjectKind::None;
  TPenData Pen;
  double PenWidth = 0; // logical units
  TBrushData Brush;
  TLogFont Font;
};

TPenStyle PenStyleOf(uint32_t Style)
{
  switch (Style & 0x0F) {
  case 1:
    return psDash;
  case 2:
    return psDot;
  case 3:
    return psDashDot;
  case 4:
    return psDashDotDot;
  case 5:
    return psClear;
  default:
    return psSolid;
  }
}

TBrushData BrushOf(uint32_t Style, TColor Color, uint32_t Hatch)
{
  TBrushData Brush;
  Brush.Color = Color & 0xFFFFFF;
  if (Style == 0)
    Brush.Style = bsSolid;
  else if (Style == 2 && Hatch <= 5)
    Brush.Style = static_cast<TBrushStyle>(bsHorizontal + Hatch);
  else
    Brush.Style = bsClear; // hollow, and the pattern brushes we do not draw
  return Brush;
}

// The state of a metafile being played: the mapping from logical units to
// the canvas, the object table and the selected pen and brush.
class TPlayer
{
public:
  TPlayer(TCanvas &Canvas, const TRect &Dest, bool Windows) : C(Canvas), FDest(Dest), FWmf(Windows)
  {
    Kept.Pen = Canvas.Pen().Data();
    Kept.Brush = Canvas.Brush().Data();
    Kept.Font = Canvas.Font().Data();
    Kept.Align = Canvas.TextAlign();
    S.Brush.Color = clWhite;
  }
  ~TPlayer()
  {
    C.Pen().SetData(Kept.Pen);
    C.Brush().SetData(Kept.Brush);
    C.Font().SetData(Kept.Font);
    C.SetTextAlign(Kept.Align);
  }

  // Mapping.
  struct TMap
  {
    int Mode = 1; // MM_TEXT
    double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
    double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  };
  struct TState
  {
    TMap Map;
    TPenData Pen;
    double PenWidth = 0;
    TBrushData Brush;
    TPoint Position;
    TLogFont Font;
    TColor TextColor = clBlack;
    TColor BackColor = clWhite;
    bool OpaqueText = true;
    unsigned TextAlign = 0;
  };
  TState S;
  // The reference box that fills the destination (enhanced metafiles: the
  // frame on the reference device).
  double RefLeft = 0, RefTop = 0, RefWidth = 1, RefHeight = 1;

  double DeviceX(double X) const
  {
    const TMap &M = S.Map;
    return Axis(X, M.WinOrgX, M.WinExtX, M.VpOrgX, M.VpExtX, FDest.Left, FDest.Width(), RefLeft,
                RefWidth);
  }
  double DeviceY(double Y) const
  {
    const TMap &M = S.Map;
    return Axis(Y, M.WinOrgY, M.WinExtY, M.VpOrgY, M.VpExtY, FDest.Top, FDest.Height(), RefTop,
                RefHeight);
  }
  TPoint Device(double X, double Y) const { return TPoint{Whole(DeviceX(X)), Whole(DeviceY(Y))}; }
  TRect DeviceRect(double L, double T, double R, double B) const
  {
    const TPoint A = Device(L, T), Z = Device(R, B);
    return TRect{std::min(A.X, Z.X), std::min(A.Y, Z.Y), std::max(A.X, Z.X), std::max(A.Y, Z.Y)};
  }
  TRect DeviceBox(double X, double Y, double W, double H) const
  {
    const TPoint A = Device(X, Y), Z = Device(X + W, Y + H);
    return TRect{A.X, A.Y, Z.X, Z.Y};
  }

  // Objects.
  void SetTableSize(size_t Count)
  {
    Objects.resize(std::min(Count, kMaxObjects));
    for (uint32_t I = 0; I < Objects.size(); ++I)
      Free.insert(I);
  }
  TObjectEntry *Slot(uint32_t Index) { return Index < Objects.size() ? &Objects[Index] : nullptr; }
  // A new object at the lowest free slot (the older format's rule), found
  // without walking the table.
  TObjectEntry *FreeSlot(TObjectKind Kind)
  {
    if (Free.empty())
      return nullptr;
    TObjectEntry &E = Objects[*Free.begin()];
    Free.erase(Free.begin());
    E.Kind = Kind;
    return &E;
  }
  void Delete(uint32_t Index)
  {
    if (Index < Objects.size()) {
      Objects[Index] = TObjectEntry{};
      Free.insert(Index);
    }
  }
  void Select(const TObjectEntry &E)
  {
    if (E.Kind == TObjectKind::Pen) {
      S.Pen = E.Pen;
      S.PenWidth = E.PenWidth;
    } else if (E.Kind == TObjectKind::Brush) {
      S.Brush = E.Brush;
    } else if (E.Kind == TObjectKind::Font) {
      S.Font = E.Font;
    }
  }
  void SelectStock(uint32_t Index)
  {
    static constexpr TColor Greys[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040, clBlack};
    if (Index <= 4)
      S.Brush = TBrushData{Greys[Index], bsSolid};
    else if (Index == 5)
      S.Brush.Style = bsClear;
    else if (Index == 6 || Index == 7) {
      S.Pen = TPenData{Index == 6 ? clWhite : clBlack, 1, psSolid};
      S.PenWidth = 0;
    } else if (Index == 8)
      S.Pen.Style = psClear;
  }
  void Save()
  {
    if (Saved.size() < kMaxSavedStates)
      Saved.push_back(S);
  }
  void Restore(int Level)
  {
    // Level -n goes n states back; a positive level names a saved state.
    size_t Target =
        Level < 0
            ? (size_t(-int64_t(Level)) <= Saved.size() ? Saved.size() - size_t(-int64_t(Level))
                                                       : Saved.size())
            : (size_t(Level) >= 1 && size_t(Level) <= Saved.size() ? size_t(Level) - 1
                                                                   : Saved.size());
    if (Target >= Saved.size())
      return;
    S = Saved[Target];
    Saved.resize(Target);
  }

  // Figures in the selected pen and brush.
  void Apply(bool Fill)
  {
    TPenData Pen = S.Pen;
    // A pen wider than the picture paints nothing more of it.
    const int Widest = std::max(std::abs(FDest.Width()), std::abs(FDest.Height()));
    Pen.Width = std::clamp(Whole(std::fabs(DeviceX(S.PenWidth) - DeviceX(0))), 0, Widest);
    C.Pen().SetData(Pen);
    TBrushData Brush = S.Brush;
    if (!Fill)
      Brush.Style = bsClear;
    C.Brush().SetData(Brush);
  }
  void Polyline(const std::vector<TPoint> &P)
  {
    if (P.size() < 2 || S.Pen.Style == psClear)
      return;
    Apply(false);
    C.Polyline(P);
  }
  void Polygon(const std::vector<TPoint> &P)
  {
    if (P.size() < 2)
      return;
    Apply(true);
    C.Polygon(P);
  }
  void Bezier(const std::vector<TPoint> &P)
  {
    if (P.size() < 4 || S.Pen.Style == psClear)
      return;
    Apply(false);
    C.PolyBezier(P);
  }
  void LineTo(TPoint To)
  {
    Polyline({Device(S.Position.X, S.Position.Y), Device(To.X, To.Y)});
    S.Position = To;
  }
  void Rectangle(const TRect &R)
  {
    Apply(true);
    C.Rectangle(R);
  }
  void Ellipse(const TRect &R)
  {
    Apply(true);
    C.Ellipse(R);
  }
  void RoundRect(const TRect &R, int W, int H)
  {
    Apply(true);
    C.RoundRect(R.Left, R.Top, R.Right, R.Bottom, W, H);
  }
  // The text colour, background colour, background mode and alignment, set
  // by the records of Codes (in that order) with their value at At: the
  // colours a 32-bit word, the others a 16-bit one. False for other records.
  bool TextState(uint32_t Type, const uint32_t (&Codes)[4], const TBytes &R, uint64_t At)
  {
    const auto Which = std::find(std::begin(Codes), std::end(Codes), Type) - std::begin(Codes);
    if (Which == 4)
      return false;
    const uint32_t Value = Which < 2 ? R.U32(At) : R.U16(At);
    if (Which == 0)
      S.TextColor = static_cast<TColor>(Value);
    else if (Which == 1)
      S.BackColor = static_cast<TColor>(Value);
    else if (Which == 2)
      S.OpaqueText = Value != 1; // 1 transparent, 2 opaque
    else
      S.TextAlign = Value;
    return true;
  }

  // Text at a logical point in the selected font, the text colour and
  // alignment, on its background when the mode is opaque.
  void Text(double X, double Y, const std::string &Utf8)
  {
    if (Utf8.empty())
      return;
    TFontData Font;
    Font.Name = S.Font.Face.empty() ? "Arial" : S.Font.Face;
    const double Scale = std::fabs(DeviceY(1) - DeviceY(0));
    Font.Height = std::clamp(Whole(S.Font.Height * Scale), -4096, 4096);
    if (Font.Height == 0)
      Font.Height = -std::max(1, Whole(12 * Scale)); // the platform's default size
    Font.Orientation = S.Font.Escapement;
    Font.Color = S.TextColor & 0xFFFFFF;
    if (S.Font.Bold)
      Font.Style.Include(fsBold);
    if (S.Font.Italic)
      Font.Style.Include(fsItalic);
    if (S.Font.Underline)
      Font.Style.Include(fsUnderline);
    if (S.Font.StrikeOut)
      Font.Style.Include(fsStrikeOut);
    C.Font().SetData(Font);
    C.Brush().SetData(S.OpaqueText ? TBrushData{S.BackColor & 0xFFFFFF, bsSolid}
                                   : TBrushData{clWhite, bsClear});
    // Left, right or centred, and top, bottom or baseline: the canvas's own
    // flags; updating the current position is not played.
    C.SetTextAlign(S.TextAlign & (TA_CENTER | TA_BASELINE));
    const TPoint P = Device(X, Y);
    C.TextOut(P.X, P.Y, Utf8);
  }

  // An arc (Kind 0), a chord (1) or a pie (2) of the ellipse in the
  // logical box, between the directions of two logical points.
  void ArcFigure(int Kind, double L, double T, double R, double B, double X3, double Y3, double X4,
                 double Y4)
  {
    if (Kind == 0 && S.Pen.Style == psClear)
      return;
    const TRect Box = DeviceRect(L, T, R, B);
    const TPoint Start = Device(X3, Y3), End = Device(X4, Y4);
    Apply(Kind != 0);
    if (Kind == 0)
      C.Arc(Box.Left, Box.Top, Box.Right, Box.Bottom, Start.X, Start.Y, End.X, End.Y);
    else if (Kind == 1)
      C.Chord(Box.Left, Box.Top, Box.Right, Box.Bottom, Start.X, Start.Y, End.X, End.Y);
    else
      C.Pie(Box.Left, Box.Top, Box.Right, Box.Bottom, Start.X, Start.Y, End.X, End.Y);
  }

  void Pixels(const TRect &R, TRgbaBuffer Image) { DrawPixels(C, R, std::move(Image)); }
  int Length(double X, double Y) const
  {
    return Whole(std::hypot(DeviceX(X) - DeviceX(0), DeviceY(Y) - DeviceY(0)));
  }

  std::vector<TObjectEntry> Objects;

private:
  std::set<uint32_t> Free;
  static double NonZero(double V) { return V == 0 ? 1 : V; }
  // One coordinate from logical units to the canvas: a Windows metafile's
  // window fills the destination; an enhanced metafile maps through its
  // viewport onto the reference device, whose frame fills the destination.
  double Axis(double V, double WinOrg, double WinExt, double VpOrg, double VpExt, int DestOrg,
              int DestSize, double RefOrg, double RefSize) const
  {
    if (FWmf)
      return DestOrg + (V - WinOrg) * DestSize / NonZero(WinExt);
    const bool Scaled = S.Map.Mode == 7 || S.Map.Mode == 8;
    const double D = Scaled ? (V - WinOrg) * VpExt / NonZero(WinExt) + VpOrg : V - WinOrg + VpOrg;
    return DestOrg + (D - RefOrg) * DestSize / NonZero(RefSize);
  }
  static int Whole(double V) { return static_cast<int>(std::lround(std::clamp(V, -1e7, 1e7))); }

  TCanvas &C;
  TRect FDest;
  bool FWmf;
  struct
  {
    TPenData Pen;
    TBrushData Brush;
    TFontData Font;
    unsigned Align = 0;
  } Kept;
  std::vector<TState> Saved;
};

// --- Enhanced metafiles ---

std::vector<TPoint> EmfPoints(const TPlayer &P, const TBytes &B, uint64_t At, uint32_t Count,
                              bool Short)
{
  const uint64_t Step = Short ? 4 : 8;
  B.Need(At, uint64_t(Count) * Step);
  std::vector<TPoint> Points;
  Points.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I) {
    const uint64_t Q = At + I * Step;
    Points.push_back(Short ? P.Device(B.I16(Q), B.I16(Q + 2)) : P.Device(B.I32(Q), B.I32(Q + 4)));
  }
  return Points;
}

// A record's DIB: the header and colour table, the pixels, each by offset and
// size inside the record.
TRgbaBuffer EmfDib(const TBytes &R, uint64_t InfoAt)
{
  const uint32_t OffInfo = R.U32(InfoAt), SizeInfo = R.U32(InfoAt + 4);
  const uint32_t OffBits = R.U32(InfoAt + 8), SizeBits = R.U32(InfoAt + 12);
  if (SizeInfo == 0)
    return {};
  return DecodeDib(R.Sub(OffInfo, SizeInfo), R.Sub(OffBits, SizeBits));
}

void PlayEmfRecord(TPlayer &P, uint32_t Type, const TBytes &R)
{
  static constexpr uint32_t TextStates[] = {24, 25, 18, 22};
  if (P.TextState(Type, TextStates, R, 8))
    return;
  switch (Type) {
  case 3: // polygon
  case 4: // polyline
  case 2: // Bezier
  case 86:
  case 87:
  case 85: {
    const bool Short = Type >= 85;
    const uint32_t Count = R.U32(24);
    const std::vector<TPoint> Points = EmfPoints(P, R, 28, Count, Short);
    if (Type == 3 || Type == 86)
      P.Polygon(Points);
    else if (Type == 4 || Type == 87)
      P.Polyline(Points);
    else
      P.Bezier(Points);
    break;
  }
  case 6: // polyline to and Bezier to, from the current position
  case 5:
  case 89:
  case 88: {
    const bool Short = Type >= 88;
    const uint32_t Count = R.U32(24);
    std::vector<TPoint> Points{P.Device(P.S.Position.X, P.S.Position.Y)};
    const std::vector<TPoint> More = EmfPoints(P, R, 28, Count, Short);
    Points.insert(Points.end(), More.begin(), More.end());
    if (Type == 6 || Type == 89)
      P.Polyline(Points);
    else
      P.Bezier(Points);
    if (Count > 0) {
      const uint64_t Last = 28 + uint64_t(Count - 1) * (Short ? 4 : 8);
      P.S.Position =
          Short ? TPoint{R.I16(Last), R.I16(Last + 2)} : TPoint{R.I32(Last), R.I32(Last + 4)};
    }
    break;
  }
  case 8: // poly-polygon and poly-polyline
  case 7:
  case 91:
  case 90: {
    const bool Short = Type >= 90;
    const uint32_t Polys = R.U32(24), Count = R.U32(28);
    R.Need(32, uint64_t(Polys) * 4);
    const std::vector<TPoint> All = EmfPoints(P, R, 32 + uint64_t(Polys) * 4, Count, Short);
    size_t Next = 0;
    for (uint32_t I = 0; I < Polys; ++I) {
      const uint32_t N = R.U32(32 + uint64_t(I) * 4);
      if (N > All.size() - Next)
        throw EInvalidGraphic(kBadRecord);
      const std::vector<TPoint> One(All.begin() + Next, All.begin() + Next + N);
      Next += N;
      if (Type == 8 || Type == 91)
        P.Polygon(One);
      else
        P.Polyline(One);
    }
    break;
  }
  case 9: // window extent, window origin, viewport extent, viewport origin
  case 10:
  case 11:
  case 12: {
    TPlayer::TMap &M = P.S.Map;
    double *const Pairs[][2] = {{&M.WinExtX, &M.WinExtY},
                                {&M.WinOrgX, &M.WinOrgY},
                                {&M.VpExtX, &M.VpExtY},
                                {&M.VpOrgX, &M.VpOrgY}};
    *Pairs[Type - 9][0] = R.I32(8);
    *Pairs[Type - 9][1] = R.I32(12);
    break;
  }
  case 17: // map mode
    P.S.Map.Mode = static_cast<int>(R.U32(8));
    break;
  case 27: // move to
    P.S.Position = TPoint{R.I32(8), R.I32(12)};
    break;
  case 54: // line to
    P.LineTo(TPoint{R.I32(8), R.I32(12)});
    break;
  case 33:
    P.Save();
    break;
  case 34:
    P.Restore(R.I32(8));
    break;
  case 37: { // select object
    const uint32_t Index = R.U32(8);
    if (Index & 0x80000000u)
      P.SelectStock(Index & 0x7FFFFFFFu);
    else if (TObjectEntry *E = P.Slot(Index))
      P.Select(*E);
    break;
  }
  case 40: // delete object
    P.Delete(R.U32(8));
    break;
  case 38: // pen
    if (TObjectEntry *E = P.Slot(R.U32(8))) {
      E->Kind = TObjectKind::Pen;
      E->Pen = TPenData{static_cast<TColor>(R.U32(24) & 0xFFFFFF), 1, PenStyleOf(R.U32(12))};
      E->PenWidth = R.I32(16);
    }
    break;
  case 95: // extended pen
    if (TObjectEntry *E = P.Slot(R.U32(8))) {
      E->Kind = TObjectKind::Pen;
      E->Pen = TPenData{static_cast<TColor>(R.U32(40) & 0xFFFFFF), 1, PenStyleOf(R.U32(28))};
      E->PenWidth = R.U32(32);
    }
    break;
  case 39: // brush
    if (TObjectEntry *E = P.Slot(R.U32(8))) {
      E->Kind = TObjectKind::Brush;
      E->Brush = BrushOf(R.U32(12), static_cast<TColor>(R.U32(16)), R.U32(20));
    }
    break;
  case 82: // a font: LOGFONTW after its slot
    if (TObjectEntry *E = P.Slot(R.U32(8))) {
      E->Kind = TObjectKind::Font;
      std::u16string Face;
      for (uint64_t I = 0; I < 32 && R.Has(40 + 2 * I, 2) && R.U16(40 + 2 * I); ++I)
        Face.push_back(char16_t(R.U16(40 + 2 * I)));
      E->Font = TLogFont{double(R.I32(12)), R.I32(20),     R.I32(28) >= 600, R.U8(32) != 0,
                         R.U8(33) != 0,     R.U8(34) != 0, Utf16ToUtf8(Face)};
    }
    break;
  case 84: { // wide text: its reference point, characters and their offset
    const uint32_t Count = R.U32(44), Offset = R.U32(48);
    R.Need(Offset, uint64_t(Count) * 2);
    P.Text(R.I32(36), R.I32(40), Utf16LEToUtf8(R.Sub(Offset, uint64_t(Count) * 2)));
    break;
  }
  case 49: // palettes and pattern brushes take their slots
  case 93:
  case 94:
    if (TObjectEntry *E = P.Slot(R.U32(8)))
      E->Kind = TObjectKind::Other;
    break;
  case 42: // ellipse, rectangle, rounded rectangle
  case 43:
  case 44: {
    const TRect Box = P.DeviceRect(R.I32(8), R.I32(12), R.I32(16), R.I32(20));
    if (Type == 42)
      P.Ellipse(Box);
    else if (Type == 43)
      P.Rectangle(Box);
    else
      P.RoundRect(Box, P.Length(R.I32(24), 0), P.Length(0, R.I32(28)));
    break;
  }
  case 45: // arc, chord, pie: the box, then the start and end points
  case 46:
  case 47:
    P.ArcFigure(int(Type) - 45, R.I32(8), R.I32(12), R.I32(16), R.I32(20), R.I32(24), R.I32(28),
                R.I32(32), R.I32(36));
    break;
  case 81: // stretched DIB bits
    P.Pixels(P.DeviceBox(R.I32(24), R.I32(28), R.I32(72), R.I32(76)), EmfDib(R, 48));
    break;
  case 76: // bit-block copies that carry a bitmap
  case 77:
    if (R.Size() >= 100)
      P.Pixels(P.DeviceBox(R.I32(24), R.I32(28), R.I32(32), R.I32(36)), EmfDib(R, 84));
    break;
  default:
    break; // text, clipping, paths, palettes: not played
  }
}

// --- Windows metafiles ---

std::vector<TPoint> WmfPoints(const TPlayer &P, const TBytes &B, uint64_t At, uint32_t Count)
{
  B.Need(At, uint64_t(Count) * 4);
  std::vector<TPoint> Points;
  Points.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I)
    Points.push_back(P.Device(B.I16(At + 4 * I), B.I16(At + 4 * I + 2)));
  return Points;
}

// One record's parameters start at 6; most list their values last first.
void PlayWmfRecord(TPlayer &P, uint16_t Function, const TBytes &R)
{
  auto W = [&](int Index) { return R.I16(6 + 2 * uint64_t(Index)); };
  static constexpr uint32_t TextStates[] = {0x0209, 0x0201, 0x0102, 0x012E};
  if (P.TextState(Function, TextStates, R, 6))
    return;
  auto Ansi = [](std::span<const uint8_t> Chars) {
    return CodePageToUtf8(
        std::string_view(reinterpret_cast<const char *>(Chars.data()), Chars.size()));
  };
  switch (Function) {
  case 0x020B: // window origin and extent: y, x
    P.S.Map.WinOrgY = W(0);
    P.S.Map.WinOrgX = W(1);
    break;
  case 0x020C:
    P.S.Map.WinExtY = W(0);
    P.S.Map.WinExtX = W(1);
    break;
  case 0x0214: // move to
    P.S.Position = TPoint{W(1), W(0)};
    break;
  case 0x0213: // line to
    P.LineTo(TPoint{W(1), W(0)});
    break;
  case 0x0324: // polygon, polyline
  case 0x0325: {
    const std::vector<TPoint> Points = WmfPoints(P, R, 8, uint16_t(W(0)));
    if (Function == 0x0324)
      P.Polygon(Points);
    else
      P.Polyline(Points);
    break;
  }
  case 0x0538: { // poly-polygon
    const uint32_t Polys = uint16_t(W(0));
    uint64_t At = 8 + 2 * uint64_t(Polys);
    for (uint32_t I = 0; I < Polys; ++I) {
      const uint32_t N = uint16_t(W(1 + int(I)));
      P.Polygon(WmfPoints(P, R, At, N));
      At += 4 * uint64_t(N);
    }
    break;
  }
  case 0x041B: // rectangle, ellipse: bottom, right, top, left
  case 0x0418: {
    const TRect Box = P.DeviceRect(W(3), W(2), W(1), W(0));
    if (Function == 0x041B)
      P.Rectangle(Box);
    else
      P.Ellipse(Box);
    break;
  }
  case 0x0817: // arc, chord, pie: end, start, then the box, last first
  case 0x0830:
  case 0x081A:
    P.ArcFigure(Function == 0x0817   ? 0
                : Function == 0x0830 ? 1
                                     : 2,
                W(7), W(6), W(5), W(4), W(3), W(2), W(1), W(0));
    break;
  case 0x061C: // rounded rectangle: corner height, width, then the box
    P.RoundRect(P.DeviceRect(W(5), W(4), W(3), W(2)), P.Length(W(1), 0), P.Length(0, W(0)));
    break;
  case 0x001E:
    P.Save();
    break;
  case 0x0127:
    P.Restore(W(0));
    break;
  case 0x02FA: // pen: style, width, colour
    if (TObjectEntry *E = P.FreeSlot(TObjectKind::Pen)) {
      E->Pen = TPenData{static_cast<TColor>(R.U32(12) & 0xFFFFFF), 1, PenStyleOf(R.U16(6))};
      E->PenWidth = W(1);
    }
    break;
  case 0x02FC: // brush: style, colour, hatch
    if (TObjectEntry *E = P.FreeSlot(TObjectKind::Brush))
      E->Brush = BrushOf(R.U16(6), static_cast<TColor>(R.U32(8)), R.U16(12));
    break;
  case 0x02FB: // a font: LOGFONT with an 8-bit face name
    if (TObjectEntry *E = P.FreeSlot(TObjectKind::Font)) {
      std::string Face;
      for (uint64_t I = 0; I < 32 && R.Has(24 + I, 1) && R.U8(24 + I); ++I)
        Face.push_back(char(R.U8(24 + I)));
      E->Font = TLogFont{double(W(0)),  W(2),          W(4) >= 600,         R.U8(16) != 0,
                         R.U8(17) != 0, R.U8(18) != 0, CodePageToUtf8(Face)};
    }
    break;
  case 0x0521: { // text: count, the characters (to an even length), y, x
    const uint16_t Count = uint16_t(W(0));
    const uint64_t After = 8 + (uint64_t(Count) + 1) / 2 * 2;
    P.Text(R.I16(After + 2), R.I16(After), Ansi(R.Sub(8, Count)));
    break;
  }
  case 0x0A32: { // text with options: y, x, count, options, [rectangle], characters
    const uint16_t Count = uint16_t(W(2)), Options = uint16_t(W(3));
    const uint64_t At = (Options & 0x0006) ? 22 : 14;
    P.Text(W(1), W(0), Ansi(R.Sub(At, Count)));
    break;
  }
  case 0x00F7: // palettes, regions and pattern brushes take slots
  case 0x06FF:
  case 0x01F9:
  case 0x0142:
    P.FreeSlot(TObjectKind::Other);
    break;
  case 0x012D:
    if (TObjectEntry *E = P.Slot(uint16_t(W(0))))
      P.Select(*E);
    break;
  case 0x01F0:
    P.Delete(uint16_t(W(0)));
    break;
  case 0x0F43: { // stretched DIB: rop (2 words), usage, source box, destination box, DIB
    const TRect Dest = P.DeviceBox(W(10), W(9), W(8), W(7));
    P.Pixels(Dest, DecodePackedDib(R.Sub(28, R.Size() - 28)));
    break;
  }
  case 0x0B41: { // stretched DIB block: rop (2 words), source box, destination box, DIB
    if (R.Size() <= 26)
      break; // no bitmap: a fill, not played
    const TRect Dest = P.DeviceBox(W(9), W(8), W(7), W(6));
    P.Pixels(Dest, DecodePackedDib(R.Sub(26, R.Size() - 26)));
    break;
  }
  default:
    break;
  }
}

} // namespace

void PlayEnhancedMetafile(TCanvas &Canvas, const TRect &Dest, std::span<const uint8_t> Bytes)
{
  const TBytes B(Bytes);
  TPlayer P(Canvas, Dest, false);
  try {
    if (B.U32(0) != 1 || B.U32(40) != 0x464D4520)
      return;
    // The frame (hundredths of a millimetre) on the reference device.
    const double DevX = B.I32(72), DevY = B.I32(76), MmX = B.I32(80), MmY = B.I32(84);
    if (DevX > 0 && DevY > 0 && MmX > 0 && MmY > 0) {
      const double Fx = DevX / (MmX * 100), Fy = DevY / (MmY * 100);
      P.RefLeft = B.I32(24) * Fx;
      P.RefTop = B.I32(28) * Fy;
      P.RefWidth = (double(B.I32(32)) - B.I32(24)) * Fx;
      P.RefHeight = (double(B.I32(36)) - B.I32(28)) * Fy;
    } else {
      P.RefLeft = B.I32(8);
      P.RefTop = B.I32(12);
      P.RefWidth = double(B.I32(16)) - B.I32(8);
      P.RefHeight = double(B.I32(20)) - B.I32(12);
    }
    P.SetTableSize(B.U16(56));
    uint64_t At = 0;
    while (B.Has(At, 8)) {
      const uint32_t Type = B.U32(At), Size = B.U32(At + 4);
      if (Size < 8 || Size % 4 || !B.Has(At, Size))
        return;
      if (Type == 14) // end of file
        return;
      PlayEmfRecord(P, Type, TBytes(B.Sub(At, Size)));
      At += Size;
    }
  } catch (const EInvalidGraphic &) {
  }
}

void PlayWindowsMetafile(TCanvas &Canvas, const TRect &Dest, std::span<const uint8_t> Bytes,
                         const TRect &Window)
{
  const TBytes B(Bytes);
  TPlayer P(Canvas, Dest, true);
  try {
    uint64_t At = 0;
    if (B.U32(0) == 0x9AC6CDD7) {
      P.S.Map.WinOrgX = B.I16(6);
      P.S.Map.WinOrgY = B.I16(8);
      P.S.Map.WinExtX = double(B.I16(10)) - B.I16(6);
      P.S.Map.WinExtY = double(B.I16(12)) - B.I16(8);
      At = 22;
    } else {
      P.S.Map.WinOrgX = Window.Left;
      P.S.Map.WinOrgY = Window.Top;
      P.S.Map.WinExtX = Window.Width();
      P.S.Map.WinExtY = Window.Height();
    }
    const uint16_t HeaderWords = B.U16(At + 2);
    if (HeaderWords != 9)
      return;
    P.SetTableSize(B.U16(At + 10));
    At += 18;
    while (B.Has(At, 6)) {
      const uint64_t Size = uint64_t(B.U32(At)) * 2;
      const uint16_t Function = B.U16(At + 4);
      if (Function == 0 || Size < 6 || !B.Has(At, Size))
        return;
      PlayWmfRecord(P, Function, TBytes(B.Sub(At, Size)));
      At += Size;
    }
  } catch (const EInvalidGraphic &) {
  }
}

TRgbaBuffer DecodePackedDib(std::span<const uint8_t> Dib)
{
  return picture::DecodeDib(Dib, 0, false, "Bitmap is not valid");
}

} // namespace nv
