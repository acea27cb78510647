// The model-to-JSON dump: one function per container and per item class, in
// the order of the data model's fields. Add a field where its class is
// dumped; add a class to kItemDumpers.
#include "nvtool/ModelDump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "model/items/NvItem.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvPlayInstruction.h"
#include "model/items/NvSoundItems.h"
#include "model/items/NvUserSymbols.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "nvtool/JsonWriter.h"
#include "platform/graphics/Picture.h"

namespace nv::tool {

// ------------------------------------------------------------- helpers

std::string HexText(std::span<const uint8_t> Bytes)
{
  // Each byte splits into two indexes into this table, high nibble first: 0xA5 gives 10 and 5, so
  // the text gains "a5". The digits have to stay lowercase, because expected texts are compared
  // with the result.
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Text;
  // Two characters a byte is the exact final size, so the appends below need no further
  // allocation. An empty span returns an empty string.
  Text.reserve(2 * Bytes.size());
  for (const uint8_t B : Bytes) {
    Text += Digits[B >> 4];
    Text += Digits[B & 15];
  }
  return Text;
}

// Hashing continues from the state left by earlier calls, so feeding data in pieces gives the same
// hash as feeding it in one go. An empty span changes nothing. Returning the object lets a caller
// build, feed and pass a hash in one expression.
TFnv1a &TFnv1a::Add(std::span<const uint8_t> Bytes)
{
  for (const uint8_t B : Bytes) {
    // The byte is mixed in before the multiplication; that order is what makes this FNV-1a rather
    // than FNV-1, whose hashes differ. The product wraps modulo 2 to the power 64, which is well
    // defined for the unsigned state and part of the algorithm.
    FHash ^= B;
    FHash *= 0x100000001b3ULL;
  }
  return *this;
}

// Gives pixel words a fixed byte order, so a picture hashes the same on a host of either
// endianness.
TFnv1a &TFnv1a::AddU32(uint32_t Value)
{
  // Shifts pick the bytes by value instead of reading the word's memory: 0x11223344 is hashed as
  // 44, 33, 22, 11.
  const uint8_t Bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                            uint8_t(Value >> 24)};
  return Add(Bytes);
}

std::string TFnv1a::Hex() const
{
  // Sixteen digits and the terminating zero.
  char Buffer[17];
  // The zero padding keeps the width at sixteen even when the top bits are clear: a state of 0x1f
  // prints as fourteen zeros and "1f".
  std::snprintf(Buffer, sizeof Buffer, "%016" PRIx64, FHash);
  return Buffer;
}

namespace {

// Size and hash come in separately because Picture hashes its pixels word by word and has no
// single span of bytes to hand over. The caller has already written the key; this writes only the
// value.
void Payload(TJsonWriter &W, uint64_t Size, const TFnv1a &Hash)
{
  W.BeginObject(TJsonWriter::jlInline).Field("size", Size).Field("fnv1a", Hash.Hex()).EndObject();
}

} // namespace

// Hashes the whole span with a fresh state. The temporary hash lives until the call to Payload
// ends, so passing the reference that Add returns is valid. An empty payload gives size 0 and the
// untouched start value, "cbf29ce484222325".
void DumpPayload(TJsonWriter &W, std::span<const uint8_t> Bytes)
{
  Payload(W, Bytes.size(), TFnv1a().Add(Bytes));
}

namespace {

using TLayout = TJsonWriter::TLayout;

// An array of numbers on one line.
template <class TRange> void Numbers(TJsonWriter &W, std::string_view Key, const TRange &Values)
{
  W.Key(Key).BeginArray(TJsonWriter::jlInline);
  // Elements are widened to a signed 64-bit integer before writing, so a byte of 64 comes out as
  // the number 64 and not as a character, and signed words keep their sign.
  for (const auto V : Values)
    W.Int(static_cast<int64_t>(V));
  W.EndArray();
}

// Writes the strings in list order. Empty strings are kept as elements, so a position in the array
// equals the index in the list; an empty list still writes its key with an empty array.
void Strings(TJsonWriter &W, std::string_view Key, const TStringList &List)
{
  W.Key(Key).BeginArray();
  for (int I = 0; I < List.Count(); ++I)
    W.String(List.Strings(I));
  W.EndArray();
}

// Meant for short blocks whose bytes should be readable in the dump, so that a comparison shows
// which byte differs. Large data goes through DumpPayload instead, where only size and hash
// appear.
void Hex(TJsonWriter &W, std::string_view Key, std::span<const uint8_t> Bytes)
{
  W.Field(Key, HexText(Bytes));
}

// Dumps a plain item list. Every entry is dereferenced without a check, so the list must hold no
// null pointers; ItemsOf below is the variant that tolerates them. DumpItem may come back here for
// nested lists, so the depth of the output follows the nesting of the model.
void Items(TJsonWriter &W, std::string_view Key, const TNvItemList &List)
{
  W.Key(Key).BeginArray();
  for (const TNvItem *Item : List)
    DumpItem(W, *Item);
  W.EndArray();
}

// The items of a container that answers ItemCount and GetItem.
template <class TContainer>
void ItemsOf(TJsonWriter &W, std::string_view Key, const TContainer &Container)
{
  // A null answer from GetItem is skipped without a placeholder, so the array can be shorter than
  // ItemCount and a position in it need not equal the item's index.
  W.Key(Key).BeginArray();
  for (int I = 0; I < Container.ItemCount(); ++I)
    if (const TNvItem *Item = Container.GetItem(I))
      DumpItem(W, *Item);
  W.EndArray();
}

// The model offers only a non-const accessor for a few lists; the dump
// reads them and changes nothing.
template <class T> T &Unconst(const T &Object)
{
  // No copy is made: the caller gets the same object with const removed. Use it only to reach an
  // accessor for reading, since writing through it to an object that was defined const is
  // undefined behaviour.
  return const_cast<T &>(Object);
}

// The key is written in both cases, with null for a missing instruction, so marks and lyrics have
// the same set of keys whether or not they carry one.
void PlayInstruction(TJsonWriter &W, const TNvPlayInstruction *Play)
{
  W.Key("playInstruction");
  if (!Play) {
    W.Null();
    return;
  }
  W.BeginObject(TJsonWriter::jlInline)
      .Field("kind", Play->Kind)
      .Field("target", Play->Target)
      .Field("value", Play->Value)
      .Field("label", Play->Label)
      .EndObject();
}

// The stored picture kind (256 bitmap .. 260 metafile) of a graphic.
uint16_t PictureKindCode(TGraphicKind Kind)
{
  // Without a default label, a compiler that checks switches over enumerations can point out a
  // graphic kind that was added but has no case here.
  switch (Kind) {
  case TGraphicKind::Bitmap:
    return pkBitmap;
  case TGraphicKind::Gif:
    return pkGif;
  case TGraphicKind::Jpeg:
    return pkJpeg;
  case TGraphicKind::Icon:
    return pkIcon;
  case TGraphicKind::Metafile:
    return pkMetafile;
  }
  // Reached only by a value that matches no case. Zero lies outside the range of stored kinds, so
  // it cannot be mistaken for one of them.
  return 0;
}

// null without a graphic; the decoded pixels of raster kinds are hashed as
// 0xAARRGGBB words, little-endian, rows top first.
void Picture(TJsonWriter &W, std::string_view Key, const TPicture &Picture)
{
  // The key goes out before the test for a graphic, so each path below has to supply exactly one
  // value for it: null or an object.
  W.Key(Key);
  const TGraphic *Graphic = Picture.Graphic();
  if (!Graphic) {
    W.Null();
    return;
  }
  W.BeginObject(TJsonWriter::jlInline)
      .Field("kind", PictureKindCode(Graphic->Kind()))
      .Field("width", Graphic->Width())
      .Field("height", Graphic->Height());
  // The two branches describe different things: a metafile is hashed over its data bytes, a raster
  // picture over its decoded pixels. Raster files that are encoded differently but decode to the
  // same pixels therefore get the same hash. A graphic of neither class keeps only kind, width and
  // height.
  if (const auto *Metafile = dynamic_cast<const TMetafile *>(Graphic)) {
    W.Field("enhanced", Metafile->Enhanced())
        .Field("mmWidth", Metafile->MMWidth())
        .Field("mmHeight", Metafile->MMHeight())
        .Key("data");
    // Supplies the value for the "data" key that ends the chain above; nothing may be written
    // between the two.
    DumpPayload(W, Metafile->Data());
  } else if (const auto *Raster = dynamic_cast<const TRasterGraphic *>(Graphic)) {
    const TRgbaBuffer &Image = Raster->Image();
    TFnv1a Hash;
    // Each row is fetched through Row, so the loop does not assume that rows lie next to each
    // other in memory. The nesting order, Y outside and X inside, is part of the hash; swapping
    // the loops would change it for nearly every picture.
    for (int Y = 0; Y < Image.Height(); ++Y)
      for (int X = 0; X < Image.Width(); ++X)
        Hash.AddU32(Image.Row(Y)[X]);
    W.Key("pixels");
    // Four bytes a pixel, matching what AddU32 feeds to the hash: a 2 by 3 image reports 24. Both
    // factors are widened first, because 50000 by 50000 pixels makes 10000000000 bytes, more than
    // 32 bits can hold.
    Payload(W, uint64_t(Image.Width()) * uint64_t(Image.Height()) * 4, Hash);
  }
  W.EndObject();
}

// ------------------------------------------------------------- items

void DumpNote(TJsonWriter &W, const TNvNote &N)
{
  // Like the other item dumpers, this one adds to an object that DumpItem has already opened with
  // "type" and "class" and closes afterwards. It must not open or close that object itself.
  W.Field("pitch", N.Pitch())
      .Field("start", N.Start())
      .Field("value", N.Value())
      .Field("length", N.Length())
      .Field("playOffset", N.PlayOffset())
      .Field("playLength", N.PlayLength())
      .Field("velocity", N.Velocity())
      .Field("staffVoice", N.StaffVoice())
      .Field("headKind", N.HeadKind())
      .Field("stemLength", N.StemLength())
      .Field("flags", N.Flags())
      .Field("beamEnclosure", N.BeamFlags())
      .Field("color", N.Color())
      .Field("tablatureString", N.TabString())
      .Field("tablatureFret", N.TabFret())
      .Field("musicFontIndex", N.FontIndex())
      .Field("size", N.Size())
      .Field("stemColor", N.StemColor())
      .Field("fontStyle", N.FontStyle())
      .Field("fontName", N.FontName());
  // Attached items go back through DumpItem, so each appears as a complete object with its own
  // type, class and fields.
  ItemsOf(W, "items", N);
}

// Fields that a rest shares with a note use the same keys as in DumpNote, so a reader of the dump
// can handle both alike. Keep the two in step when adding a shared field.
void DumpPause(TJsonWriter &W, const TNvPause &R)
{
  W.Field("start", R.Start())
      .Field("value", R.Value())
      .Field("length", R.Length())
      .Field("staffVoice", R.StaffVoice())
      .Field("verticalOffset", R.VerticalOffset())
      .Field("flags", R.Flags())
      .Field("color", R.Color())
      .Field("musicFontIndex", R.FontIndex())
      .Field("size", R.Size())
      .Field("fontStyle", R.FontStyle())
      .Field("fontName", R.FontName());
  ItemsOf(W, "items", R);
}

void DumpVorschlag(TJsonWriter &W, const TNvVorschlag &G)
{
  W.Field("start", G.Start())
      .Field("staffVoice", G.StaffVoice())
      .Field("flags", G.Flags())
      .Field("graceLength", G.GraceLength())
      .Field("spacing", G.Spacing())
      .Field("xShift", G.XShift());
  // The grace notes come from the group's own list through Items, so null entries are not allowed
  // there. Each TNvNote in it is written with the full set of note fields.
  Items(W, "notes", G.Items());
}

void DumpLiga(TJsonWriter &W, const TNvLiga &L)
{
  W.Field("span", L.Span())
      .Field("endStaffVoice", L.EndStaffVoice())
      .Field("flags", L.Flags())
      .Field("startXOffset", L.StartX())
      .Field("startYOffset", L.StartY())
      .Field("endXOffset", L.EndX())
      .Field("endYOffset", L.EndY());
  // The model hands out the control words one index at a time; collecting them in an array lets
  // Numbers write them on one line. They are signed, so negative values stay negative.
  const int16_t Control[4] = {L.Control(0), L.Control(1), L.Control(2), L.Control(3)};
  Numbers(W, "curveControlWords", Control);
  W.Field("color", L.Color());
}

void DumpEffect(TJsonWriter &W, const TNvEffect &E)
{
  W.Field("pitch", E.Pitch())
      .Field("start", E.Start())
      .Field("length", E.Length())
      .Field("velocity", E.Velocity())
      .Field("accidental", E.Accidental())
      .Field("originCode", E.Origin());
}

void DumpMark(TJsonWriter &W, const TNvMark &M)
{
  // All kinds of mark write the same keys, including "voltaLabel" and "wordList", whatever the
  // kind is. What a value means for a given kind is left to the reader of the dump.
  W.Field("kind", M.Kind())
      .Field("start", M.Start())
      .Field("value", M.Value())
      .Field("flags", M.Flags())
      .Field("xOffset", M.XOffset())
      .Field("yOffset", M.YOffset())
      .Field("rise", M.Rise())
      .Field("staffVoice", M.StaffVoice())
      .Field("size", M.Size())
      .Field("color", M.Color())
      .Field("lineStyle", M.LineStyle())
      .Field("musicFontIndex", M.FontIndex())
      .Field("rightExtension", M.RightExtension())
      .Field("textOffset", M.TextOffset())
      .Field("fontStyle", M.FontStyle())
      .Field("fontName", M.FontName())
      .Field("voltaLabel", M.Label());
  Numbers(W, "wordList", M.Words());
  PlayInstruction(W, M.PlayInstruction());
}

void DumpLyric(TJsonWriter &W, const TNvLyric &L)
{
  // The cached width and height are dumped with the rest, so two models that differ only in these
  // values give different texts.
  W.Field("start", L.Start())
      .Field("staffVoice", L.StaffVoice())
      .Field("flags", L.Flags())
      .Field("xOffset", L.XOffset())
      .Field("yOffset", L.YOffset())
      .Field("fontSize", L.FontSize())
      .Field("fontStyle", L.FontStyle())
      .Field("color", L.Color())
      .Field("rotationAngle", L.Angle())
      .Field("cachedWidth", L.CachedWidth())
      .Field("cachedHeight", L.CachedHeight())
      .Field("lyricLine", L.LyricLine());
  Strings(W, "lines", L.Lines());
  W.Field("fontName", L.FontName());
  PlayInstruction(W, L.PlayInstruction());
}

void DumpChord(TJsonWriter &W, const TNvChord &C)
{
  W.Field("start", C.Start())
      .Field("xOffset", C.XOffset())
      .Field("yOffset", C.YOffset())
      .Field("staffVoice", C.StaffVoice())
      .Field("color", C.Color())
      .Field("fontSize", C.FontSize())
      .Field("fontStyle", C.FontStyle());
  // The runs stay in the order of the model, each as an object on its own line, so a change in one
  // run touches one line of the dump.
  W.Key("runs").BeginArray();
  for (const TNvChordRun &Run : C.Runs())
    W.BeginObject(TJsonWriter::jlInline)
        .Field("fontStyle", Run.Style())
        .Field("follows", Run.Follows())
        .Field("level", Run.Level())
        .Field("text", Run.Text)
        .EndObject();
  W.EndArray();
  Hex(W, "structure", C.Structure());
  W.Field("fontName", C.FontName());
}

void DumpFrame(TJsonWriter &W, const TNvFrame &F)
{
  W.Field("start", F.Start())
      .Field("staffVoice", F.StaffVoice())
      .Field("stringCount", F.StringCount())
      .Field("fretCount", F.FretCount())
      .Field("firstFret", F.FirstFret())
      .Field("color", F.Color());
  // The block is written in full as hex, not as a hash, beside the fields read through the
  // accessors, so a difference can be traced to a byte.
  Hex(W, "rawBlock", F.RawBlock());
  Numbers(W, "perFretBytes", F.FretValues());
  W.Key("stringEntries").BeginArray();
  for (const TNvFrame::TStringEntry &Entry : F.StringEntries())
    W.BeginObject(TJsonWriter::jlInline).Field("mark", Entry[1]).Field("row", Entry[2]).EndObject();
  W.EndArray();
  W.Field("fontName", F.FontName());
}

void DumpBend(TJsonWriter &W, const TNvBend &B)
{
  W.Field("bendKind", B.BendKind())
      .Field("start", B.Start())
      .Field("firstWidth", B.FirstWidth())
      .Field("secondWidth", B.SecondWidth())
      .Field("thirdWidth", B.ThirdWidth())
      .Field("height", B.Height())
      .Field("xOffset", B.XOffset())
      .Field("yOffset", B.YOffset())
      .Field("staffVoice", B.StaffVoice())
      .Field("size", B.Size())
      .Field("color", B.Color())
      .Field("fontStyle", B.FontStyle())
      .Field("fontName", B.FontName())
      .Field("secondText", B.Text());
}

// x, y, width and height: the box at the start of most page objects.
template <class TObject> void PageBox(TJsonWriter &W, const TObject &O)
{
  // A template, because it needs only the four accessors and no common base class. The keys go
  // straight into the item's object, not into a nested one.
  W.Field("x", O.X()).Field("y", O.Y()).Field("width", O.Width()).Field("height", O.Height());
}

void DumpText(TJsonWriter &W, const TNvText &T)
{
  PageBox(W, T);
  W.Field("page", T.Page())
      .Field("flags", T.Flags())
      .Field("fontSize", T.FontSize())
      .Field("fontStyle", T.FontStyle())
      .Field("color", T.Color())
      .Field("angle", T.Angle())
      .Field("placementCode", T.Placement())
      .Field("fontName", T.FontName());
  Strings(W, "lines", T.Lines());
  W.Field("linkText", T.LinkText());
}

void DumpImage(TJsonWriter &W, const TNvImage &I)
{
  PageBox(W, I);
  W.Field("page", I.Page()).Field("flags", I.Flags());
  Picture(W, "picture", I.Picture());
  W.Field("text", I.Text());
}

void DumpLine(TJsonWriter &W, const TNvLine &L)
{
  // A line is described by its two end points, so it does not use PageBox and has no "x", "y",
  // "width" or "height" keys.
  W.Field("x1", L.X1())
      .Field("y1", L.Y1())
      .Field("x2", L.X2())
      .Field("y2", L.Y2())
      .Field("page", L.Page())
      .Field("lineEnds", L.LineEnds())
      .Field("penWidth", L.PenWidth())
      .Field("color", L.Color())
      .Field("penStyle", L.PenStyle());
}

// Pen and brush of rectangles and arcs.
template <class TFigure> void PenAndBrush(TJsonWriter &W, const TFigure &F)
{
  W.Field("penWidth", F.PenWidth())
      .Field("penColor", F.PenColor())
      .Field("penStyle", F.PenStyle())
      .Field("brushColor", F.BrushColor())
      .Field("brushStyle", F.BrushStyle());
}

void DumpRectangle(TJsonWriter &W, const TNvRectangle &R)
{
  PageBox(W, R);
  W.Field("page", R.Page()).Field("flags", R.Flags());
  PenAndBrush(W, R);
}

void DumpArc(TJsonWriter &W, const TNvArc &A)
{
  PageBox(W, A);
  // These two points come in addition to the box written above; an arc needs both to be described
  // fully.
  W.Field("x3", A.X3())
      .Field("y3", A.Y3())
      .Field("x4", A.X4())
      .Field("y4", A.Y4())
      .Field("page", A.Page())
      .Field("flags", A.Flags());
  PenAndBrush(W, A);
}

void DumpPageMark(TJsonWriter &W, const TNvPageMark &P)
{
  PageBox(W, P);
  W.Field("kind", P.Kind())
      .Field("page", P.Page())
      .Field("format", P.Format())
      .Field("fontSize", P.FontSize())
      .Field("fontStyle", P.FontStyle())
      .Field("color", P.Color())
      .Field("angle", P.Angle())
      .Field("numberOffset", P.NumberOffset())
      .Field("alignment", P.Alignment())
      .Field("fontName", P.FontName());
}

void DumpMIDIEvent(TJsonWriter &W, const TNvMIDIEvent &E)
{
  // "dataLength" is the accessor's own answer and is not computed from the bytes written next, so
  // a disagreement between the two would show in the dump.
  W.Field("tick", E.Tick()).Field("dataLength", E.DataLength());
  Hex(W, "data", E.Data());
}

void DumpSound(TJsonWriter &W, const TNvSound &S)
{
  // The chain ends with an open key on purpose: DumpPayload writes the value that belongs to
  // "audio".
  W.Field("audioFormat", S.Format()).Field("start", S.Start()).Key("audio");
  DumpPayload(W, S.Audio().Bytes());
}

void DumpOleObject(TJsonWriter &W, const TNvOleObject &O)
{
  PageBox(W, O);
  W.Field("page", O.Page()).Field("flags", O.Flags()).Key("object");
  const TOleContainer &Container = O.Container();
  // The "object" key is already out, so an empty container must still write a value. Returning
  // early is fine here because DumpItem closes the item's object.
  if (!Container.HasObject()) {
    W.Null();
    return;
  }
  W.BeginObject(TJsonWriter::jlInline).Field("drawAspect", Container.DrawAspect()).Key("storage");
  DumpPayload(W, Container.Storage());
  W.EndObject();
}

using TItemDumper = void (*)(TJsonWriter &, const TNvItem &);

// Gives each typed dumper the one signature that the table can store. The dumper is a template
// argument, so every instantiation is an ordinary function without state. The static_cast does no
// check: it is valid because FindItemDumper picks an entry only when the item's class is exactly
// T.
template <class T, void (*Dump)(TJsonWriter &, const T &)>
void DumpAs(TJsonWriter &W, const TNvItem &Item)
{
  Dump(W, static_cast<const T &>(Item));
}

// Pairs a class with its dumper. The type information is held by reference because std::type_info
// cannot be copied; the objects that typeid yields last until the program ends, so the reference
// stays valid.
struct TItemDumperEntry
{
  const std::type_info &Class;
  TItemDumper Dump;
};

// The dumper of each item class, found by the item's exact class.
const TItemDumperEntry kItemDumpers[] = {
    {typeid(TNvNote), DumpAs<TNvNote, DumpNote>},
    {typeid(TNvPause), DumpAs<TNvPause, DumpPause>},
    {typeid(TNvVorschlag), DumpAs<TNvVorschlag, DumpVorschlag>},
    {typeid(TNvLiga), DumpAs<TNvLiga, DumpLiga>},
    {typeid(TNvEffect), DumpAs<TNvEffect, DumpEffect>},
    {typeid(TNvMark), DumpAs<TNvMark, DumpMark>},
    {typeid(TNvLyric), DumpAs<TNvLyric, DumpLyric>},
    {typeid(TNvChord), DumpAs<TNvChord, DumpChord>},
    {typeid(TNvFrame), DumpAs<TNvFrame, DumpFrame>},
    {typeid(TNvBend), DumpAs<TNvBend, DumpBend>},
    {typeid(TNvText), DumpAs<TNvText, DumpText>},
    {typeid(TNvImage), DumpAs<TNvImage, DumpImage>},
    {typeid(TNvLine), DumpAs<TNvLine, DumpLine>},
    {typeid(TNvRectangle), DumpAs<TNvRectangle, DumpRectangle>},
    {typeid(TNvArc), DumpAs<TNvArc, DumpArc>},
    {typeid(TNvPageMark), DumpAs<TNvPageMark, DumpPageMark>},
    {typeid(TNvMIDIEvent), DumpAs<TNvMIDIEvent, DumpMIDIEvent>},
    {typeid(TNvSound), DumpAs<TNvSound, DumpSound>},
    {typeid(TNvOleObject), DumpAs<TNvOleObject, DumpOleObject>},
};

// A linear search that compares the item's dynamic type. A class derived from a listed one does
// not match its base's entry: it gets null, and DumpItem then writes the raw record until the
// class has an entry of its own.
TItemDumper FindItemDumper(const TNvItem &Item)
{
  for (const TItemDumperEntry &Entry : kItemDumpers)
    if (Entry.Class == typeid(Item))
      return Entry.Dump;
  return nullptr;
}

} // namespace

// The single entry for items at any depth. It owns the braces and the first two keys, and the
// dumper found for the class fills in the rest. A dumper must therefore close whatever it opens,
// or EndObject here would end the wrong level. Containers, notes and grace groups call back into
// this function for their nested items.
void DumpItem(TJsonWriter &W, const TNvItem &Item)
{
  W.BeginObject().Field("type", Item.ItemType()).Field("class", Item.ClassName());
  if (const TItemDumper Dump = FindItemDumper(Item))
    Dump(W, Item);
  else
    Hex(W, "record", Item.Record());
  W.EndObject();
}

// ------------------------------------------------------------- containers

namespace {

// Used by both parts and pieces. The arrays become direct keys of the caller's open object, so the
// caller must not use these names for anything else.
void Spacing(TJsonWriter &W, const TNvSpacingArrays &S)
{
  Numbers(W, "staffLineSpace", S.StaffLineSpace);
  Numbers(W, "systemIndent", S.SystemIndent);
  Numbers(W, "systemRightAdjust", S.SystemRightAdjust);
  Numbers(W, "columnExtraWidth", S.ColumnExtraWidth);
  Numbers(W, "systemAlign", S.SystemAlign);
}

// The MIDI settings that parts and voices share.
template <std::size_t N> void ChannelSettings(TJsonWriter &W, const TNvChannelObject<N> &O)
{
  // The template parameter is deduced from the base class of the part or voice, so one body serves
  // both sizes of channel object. Like Spacing, it writes into the object that the caller has
  // opened.
  W.Field("program", O.Program())
      .Field("channel", O.Channel())
      .Field("volume", O.Volume())
      .Field("pan", O.Pan())
      .Field("mute", O.Mute())
      .Field("bank", O.Bank());
}

// A voice in its own staff's list with its fields; a guest (a cross-staff
// voice of another staff) as where it belongs.
void DumpVoice(TJsonWriter &W, const TNvStaff &Staff, const TNvVoice &V)
{
  // Staves are compared by address, not by index. A voice 1 of staff 0 that also sits in staff 1
  // is written in full under staff 0 and as guest {"staff": 0, "voice": 1} under staff 1. Without
  // this test its settings would appear twice and look like two separate voices.
  if (V.Staff() != &Staff) {
    W.BeginObject(TJsonWriter::jlInline)
        .Key("guest")
        .BeginObject()
        .Field("staff", V.Staff()->GetIndex())
        .Field("voice", V.GetIndex(V.Staff()))
        .EndObject()
        .EndObject();
    return;
  }
  W.BeginObject();
  ChannelSettings(W, V);
  W.Field("visible", V.Visible()).Key("secondStaff");
  // The other end of the guest entry: the index of the second staff and the voice's position in
  // that staff's list. A voice that stays in its own staff writes null.
  if (const TNvStaff *Second = V.SecondStaff())
    W.BeginObject(TJsonWriter::jlInline)
        .Field("staff", Second->GetIndex())
        .Field("position", V.GetIndex(Second))
        .EndObject();
  else
    W.Null();
  W.EndObject();
}

void DumpStaff(TJsonWriter &W, const TNvStaff &S)
{
  W.BeginObject()
      .Field("mute", S.Mute())
      .Field("lineCount", S.LineCount())
      .Field("tablature", S.Tablature())
      .Field("fretCount", S.FretCount())
      .Field("barlineGroup", S.BarlineGroup())
      .Field("sizePercent", S.SizePercent())
      .Field("showStems", S.ShowStems())
      .Field("restVoice", S.RestVoice());
  // A document stores one tuning byte per line.
  const size_t StringCount = std::min<size_t>(S.LineCount(), TNvStaff::MaxStrings);
  // The span covers the first StringCount bytes of the tuning array. The limit of MaxStrings holds
  // the count down for a staff with more lines than that; a staff without lines writes an empty
  // array.
  Numbers(W, "tuning", std::span<const uint8_t>(S.Tuning().data(), StringCount));
  W.Key("voices").BeginArray();
  // VoiceCount includes guests from other staves, which DumpVoice tells apart, so array positions
  // match the indexes in the staff's list. Each index below the count must yield a voice, because
  // the result is dereferenced unchecked.
  for (int I = 0; I < S.VoiceCount(); ++I)
    DumpVoice(W, S, *S.GetVoice(I));
  W.EndArray().EndObject();
}

void DumpMeasure(TJsonWriter &W, const TNvMeasure &M)
{
  W.BeginObject()
      .Field("beamMode", M.BeamMode())
      .Field("beamOverride", M.BeamOverride())
      .Field("flags", M.Flags())
      .Field("pageBreaks", M.PageBreaks())
      .Field("systemBreak", M.SystemBreak());
  Numbers(W, "tickSpacing", M.TickSpacing());
  // StaffFlags is one of the accessors that exist only for non-const objects; the values are read
  // and left as they are.
  Numbers(W, "staffFlags", Unconst(M).StaffFlags());
  ItemsOf(W, "items", M);
  W.EndObject();
}

void DumpColumn(TJsonWriter &W, const TNvColumn &C)
{
  // The column's time signature goes out as the plain number that the accessor answers, not as a
  // text such as "3/4".
  W.BeginObject()
      .Field("pageBreaks", C.PageBreaks())
      .Field("systemBreak", C.SystemBreak())
      .Field("timeSignature", C.TimeSignature())
      .Field("barlineWidth", C.BarlineWidth())
      .Field("barlinePenStyle", C.BarlinePenStyle())
      .Field("endSpacing", C.EndSpacing());
  Numbers(W, "tickSpacing", C.TickSpacing());
  ItemsOf(W, "items", C);
  W.EndObject();
}

void DumpPart(TJsonWriter &W, const TNvPart &P)
{
  // Opens a bare object without a key, because a part is an element of the piece's "parts" array.
  // The helpers called below add their keys to this same object.
  W.BeginObject().Field("name", P.Name());
  ChannelSettings(W, P);
  W.Field("minPages", P.MinPages()).Field("staffDistance", P.StaffDistance());
  Spacing(W, P.Spacing());
  W.Key("transpositions").BeginArray();
  // Each transposition takes one line, in the order of the model. A part without any still writes
  // an empty array.
  for (const TNvTransposition &T : P.Transpositions())
    W.BeginObject(TJsonWriter::jlInline)
        .Field("word0", T.Word0)
        .Field("semitones", T.Semitones)
        .EndObject();
  W.EndArray().Field("vstName", P.VstName());
  Hex(W, "extraBytes", Unconst(P).ExtraBytes());
  W.Key("staves").BeginArray();
  for (int I = 0; I < P.StaffCount(); ++I)
    DumpStaff(W, *P.GetStaff(I));
  W.EndArray().Key("measures").BeginArray();
  // Measures are written by position without an index of their own, so a reader pairs a measure
  // with its column by its place in the array.
  for (int I = 0; I < P.MeasureCount(); ++I)
    DumpMeasure(W, *P.GetMeasure(I));
  W.EndArray();
  ItemsOf(W, "pageObjects", P);
  W.EndObject();
}

void DumpPiece(TJsonWriter &W, const TNvPiece &P)
{
  // As with parts, no key is written here: the caller has the "pieces" array open. The parts come
  // first and the columns after them, each array in index order.
  W.BeginObject()
      .Field("title", P.Title())
      .Field("tempo", P.Tempo())
      .Field("timeSignature", P.TimeSignature())
      .Field("standAlone", P.StandAlone())
      .Field("standAlonePage", P.StandAlonePage())
      .Field("standAloneX", P.StandAloneX())
      .Field("standAloneY", P.StandAloneY());
  Spacing(W, P.Spacing());
  Numbers(W, "hideEmpty", P.HideEmpty());
  W.Key("parts").BeginArray();
  for (int I = 0; I < P.PartCount(); ++I)
    DumpPart(W, *P.GetPart(I));
  W.EndArray().Key("columns").BeginArray();
  for (int I = 0; I < P.ColumnCount(); ++I)
    DumpColumn(W, *P.GetColumn(I));
  W.EndArray().EndObject();
}

void DumpPage(TJsonWriter &W, const TNvPage &P)
{
  // Unlike the dumpers for parts and pieces, this one writes its own key, since the page setup
  // occurs once as a member of the score's object.
  W.Key("page").BeginObject().Field("color", P.Color());
  // The lengths share one accessor, so a table of selector and key replaces a chain of calls. The
  // order of the rows is the order of the keys in the dump; a new length needs only a row here.
  static constexpr std::pair<TNvPageLength, const char *> Lengths[] = {
      {TNvPageLength::Width, "width"},
      {TNvPageLength::Height, "height"},
      {TNvPageLength::TopMargin, "topMargin"},
      {TNvPageLength::LeftMargin, "leftMargin"},
      {TNvPageLength::RightMargin, "rightMargin"},
      {TNvPageLength::BottomMargin, "bottomMargin"},
      {TNvPageLength::Interval, "interval"},
      {TNvPageLength::LineSpace, "lineSpace"},
  };
  for (const auto &[Length, Key] : Lengths)
    W.Field(Key, P.Tenths(Length)); // tenths of a millimetre, as stored
  // Enumerations are cast to an integer so that their numbers are written. Reordering the
  // enumerators of such a type would therefore change the dump.
  W.Field("orientation", static_cast<uint8_t>(P.Orientation()))
      .Field("paperSize", static_cast<uint8_t>(P.PaperSize()))
      .Field("metrix", static_cast<uint8_t>(P.Metrix()))
      .Field("book", P.Book())
      .Field("turn", P.Turn())
      .Field("autoSize", P.AutoSize())
      .Key("brush")
      .BeginObject(TJsonWriter::jlInline)
      .Field("color", P.Brush().Color())
      .Field("style", static_cast<int>(P.Brush().Style()))
      .EndObject();
  // Called while the page object is still open, so "picture" becomes a member of "page"; it is
  // null when the page has no graphic.
  Picture(W, "picture", P.Picture());
  W.EndObject();
}

void DumpSettings(TJsonWriter &W, const TNvScore &S)
{
  // The settings get an object of their own, while DumpScoreFields and DumpTables below write
  // directly into the score's object.
  W.Key("settings")
      .BeginObject()
      .Field("scale", S.Scale())
      .Field("optimization", S.Optimization())
      .Field("noteInterval", S.NoteInterval())
      .Field("stemLength", S.StemLength())
      .Field("viewStyle", static_cast<uint8_t>(S.ViewStyle()))
      .Field("align", S.Align())
      .Field("autoJoin", S.AutoJoin())
      .Field("justifyFull", S.JustifyFull())
      .Field("spreadPages", S.SpreadPages())
      .Field("printFillerBarlines", S.PrintFillerBarlines())
      .Field("printFillerSystems", S.PrintFillerSystems())
      .Field("printMeasureNumbers", S.PrintMeasureNumbers())
      .Field("minPages", S.MinPages())
      .Field("frontPages", S.FrontPages())
      .Field("layoutDistance", S.LayoutDistance())
      .Field("minColumnWidth", S.MinColumnWidth())
      .Field("firstTickSpace", S.FirstTickSpace())
      .Field("minContentWidth", S.MinContentWidth())
      .Field("lastTickSpace", S.LastTickSpace())
      .Field("blobSize", S.BlobSize())
      .Field("timeSpace", S.TimeSpace())
      .Field("clefSpace", S.ClefSpace())
      .Field("keySpace", S.KeySpace())
      .Field("startSpace", S.StartSpace())
      .Field("stemExtra", S.StemExtra())
      .Field("accidentalSpace", S.AccidentalSpace())
      .Field("layoutFlags", S.LayoutFlags())
      .Field("systemDistance", S.SystemDistance())
      .Field("staffLineWidth", S.StaffLineWidth())
      .Field("stemWidth", S.StemWidth())
      .Field("beamWidth", S.BeamWidth())
      .Field("tupletLineWidth", S.TupletLineWidth())
      .EndObject();
}

void DumpScoreFields(TJsonWriter &W, const TNvScore &S)
{
  // Some of these are public data members and others are accessors; both are read the same way.
  // The keys land at the top level of the document, so they must not clash with those of
  // DumpTables or DumpScore.
  W.Field("composer", S.Composer).Field("poet", S.Poet).Field("rights", S.Rights);
  Strings(W, "stringList", Unconst(S).StringList());
  W.Field("autoPages", S.AutoPages)
      .Field("autoEffect", S.AutoEffect)
      .Field("autoVelocity", S.AutoVelocity)
      .Field("autoLyric", S.AutoLyric())
      .Field("autoFillMeasure", static_cast<uint8_t>(S.AutoFillMeasure))
      .Field("autoMeasure", S.AutoMeasure())
      .Field("autoMeasureExtra", S.AutoMeasureExtra)
      .Field("pages", S.Pages())
      .Field("documentVersion", S.DocumentVersion)
      .Field("addState", static_cast<uint8_t>(S.AddState()))
      .Field("maxUndo", S.MaxUndo())
      .Field("newMarkColor", S.NewMarkColor)
      .Field("newMarkFontIndex", S.NewMarkFont);
  Strings(W, "musicFonts", S.MusicFonts());
  W.Field("currentMusicFont", S.CurrentMusicFont()).Field("fontScale", S.FontScale());
  W.Key("textFonts").BeginArray();
  // The string list carries an integer tag beside each string, so name and tag at the same index
  // belong together and are written as one object.
  for (int I = 0; I < S.TextFonts().Count(); ++I)
    W.BeginObject(TJsonWriter::jlInline)
        .Field("name", S.TextFonts().Strings(I))
        .Field("tag", S.TextFonts().Tags(I))
        .EndObject();
  W.EndArray()
      .Field("noteNames", S.NoteNames())
      .Field("flazholetName", S.FlazholetName())
      .Field("frameOrientation", static_cast<uint8_t>(S.FrameOrientation()))
      .Field("tabulatureStyle", static_cast<uint8_t>(S.TabulatureStyle()))
      .Field("insertName", S.InsertName())
      .Field("overwriteName", S.OverwriteName());
}

void DumpTables(TJsonWriter &W, const TNvScore &S)
{
  W.Key("percussionKits").BeginArray();
  // The kit's data is turned into hex inside the chain, which gives the same text as the Hex
  // helper but keeps the kit on one line. An entry of the map below refers to a kit by its index,
  // so the order of this array matters.
  for (const TNvPercussionKit &Kit : S.PercussionKits())
    W.BeginObject(TJsonWriter::jlInline)
        .Field("name", Kit.Name)
        .Field("data", HexText(Kit.Data))
        .Field("fontFace", Kit.FontFace)
        .EndObject();
  W.EndArray().Key("percussionMap").BeginArray();
  for (const TNvPercussionEntry &Entry : S.PercussionMap())
    W.BeginObject(TJsonWriter::jlInline)
        .Field("soundingKey", Entry.SoundingKey())
        .Field("kitIndex", Entry.Kit())
        .Field("notatedStep", Entry.NotatedStep())
        .Field("inUse", Entry.InUse())
        .Field("name", Entry.Name)
        .EndObject();
  W.EndArray().Key("userSymbols").BeginArray();
  const TStringList &Symbols = S.UserSymbols();
  for (int I = 0; I < Symbols.Count(); ++I) {
    W.BeginObject().Field("name", Symbols.Strings(I));
    // The symbol hangs on the list entry as an attached object. The cast yields null when there is
    // none or when it is of another class; the entry then keeps only its name, so the positions of
    // later symbols do not shift.
    if (const auto *Symbol = dynamic_cast<const TNvUserSymbol *>(Symbols.Objects(I))) {
      W.Field("width", Symbol->Width()).Field("height", Symbol->Height());
      // The symbol's drawing objects are ordinary items and pass through DumpItem, just like those
      // in a measure or on a page.
      Items(W, "objects", Symbol->Objects());
    }
    W.EndObject();
  }
  W.EndArray().Key("opaqueBlock");
  // Writes the value of the "opaqueBlock" key left open above. A change inside the block shows as
  // a new hash, without telling which bytes changed.
  DumpPayload(W, S.Blob());
}

} // namespace

// Walks the model from the outside in, and all the helpers add to the one object opened here.
// Their order fixes the order of keys in the text, so moving a call changes the output that tests
// compare, even though the JSON would mean the same.
void DumpScore(TJsonWriter &W, const TNvScore &Score)
{
  W.BeginObject();
  DumpSettings(W, Score);
  DumpScoreFields(W, Score);
  DumpTables(W, Score);
  DumpPage(W, Score.Page());
  W.Key("pieces").BeginArray();
  for (int I = 0; I < Score.PieceCount(); ++I)
    DumpPiece(W, *Score.GetPiece(I));
  W.EndArray();
  // These are the objects attached to the score itself; those of a part are written under the same
  // key inside that part.
  ItemsOf(W, "pageObjects", Score);
  W.EndObject();
}

// Each call uses a writer of its own, so no state is carried from one dump to the next. The text
// is taken only after DumpScore has closed the outer object.
std::string ScoreJson(const TNvScore &Score)
{
  TJsonWriter W;
  DumpScore(W, Score);
  return W.Text();
}

} // namespace nv::tool
