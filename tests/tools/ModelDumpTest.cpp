// The model dump of the developer tool: a score built in code dumps to the
// checked-in expected text; every item class the factory makes has its own
// dumper; payloads appear as size and hash; an item of a class without a
// dumper shows its record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "model/items/NvItem.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvSoundItems.h"
#include "model/items/NvUserSymbols.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "nvtool/JsonWriter.h"
#include "nvtool/ModelDump.h"
#include "support/PageItemWriters.h"
#include "support/PictureWriter.h"
#include "support/RecordWriter.h"
#include "tools/ExpectedFile.h"

namespace nv::tool {
namespace {

template <class T> T *Make(uint8_t Type, TNvItemOwner *Owner)
{
  auto *Item = dynamic_cast<T *>(CreateItemOfKind(Type, Owner));
  EXPECT_NE(Item, nullptr) << "type " << int(Type);
  return Item;
}

// A small score: one piece of two parts. The first part has two staves, the
// second voice of staff 0 crossing into staff 1, and one measure with a note
// (an accidental and a tie attached), a rest, a grace group and a lyric with
// a play instruction; the second part has an empty measure and a page mark
// for its part view. The piece's first column holds a tempo mark; the score
// has a text block and a sound on its pages, a percussion kit and map entry,
// a user symbol and an opaque block.
std::unique_ptr<TNvScore> MakeSmallScore()
{
  auto Score = std::make_unique<TNvScore>();
  Score->Composer = "J. S. Bach";
  Score->StringList().Add("kept");
  Score->Blob() = {1, 2, 3};

  TNvPercussionKit Kit;
  Kit.Name = "Kit \"A\"";
  Kit.Data[6] = 0x4F;
  Kit.Data[8] = 100;
  Kit.FontFace = "Orlenza Symbols";
  Score->PercussionKits().push_back(Kit);
  TNvPercussionEntry Entry;
  Entry.Bytes = {36, 0, 58, 0, 1};
  Entry.Name = "Bass drum";
  Score->PercussionMap().push_back(Entry);

  auto *Symbol = new TNvUserSymbol;
  Symbol->SetWidth(64);
  Symbol->SetHeight(32);
  Make<TNvLine>(itLine, Symbol)->SetX2(64);
  Score->UserSymbols().AddObject("Logo", Symbol);

  TNvPiece *Piece = Score->AddPiece();
  Piece->SetTitle("Invention");
  Piece->Block().SetU16(4, 90);
  Piece->Block().SetU16(6, 0x0404);
  Piece->Spacing().SystemIndent = {16};

  TNvPart *Piano = Piece->AddPart();
  Piano->SetName("Piano");
  Piano->SetChannel(1);
  TNvStaff *Upper = Piano->AddStaff();
  TNvStaff *Lower = Piano->AddStaff();
  Lower->Block().SetU8(3, 22);
  Upper->AddVoice();
  Upper->AddVoice()->SetSecondStaff(Lower);
  Lower->AddVoice()->SetVolume(100);
  Piano->Transpositions().push_back({0, -12});

  TNvMeasure *Measure = Piano->AddMeasure();
  Measure->TickSpacing() = {0, 128};
  auto *Note = Make<TNvNote>(itNote, Measure);
  Note->SetPitch(0x52);
  Note->SetValue(128);
  Note->SetLength(128);
  Note->SetFontName("Arial");
  auto *Sharp = Make<TNvMark>(itAccidental, Note);
  Sharp->SetKind(2);
  auto *Tie = Make<TNvLiga>(itLiga, Note);
  Tie->SetFlags(TNvLiga::lfTie);
  Tie->SetSpan(128);
  Tie->SetControl(3, -8);
  auto *Rest = Make<TNvPause>(itRest, Measure);
  Rest->SetStart(128);
  Rest->SetValue(128);
  Rest->SetLength(128);
  Rest->SetStaffVoice(MakeStaffVoice(0, 1));
  auto *Grace = Make<TNvVorschlag>(itVorschlag, Measure);
  Grace->SetStart(256);
  Grace->SetFlags(TNvVorschlag::gfSlashed);
  Make<TNvNote>(itNote, Grace)->SetValue(64);
  auto *Lyric = Make<TNvLyric>(itWords, Measure);
  Lyric->Lines().Add("D.C. al Fine");
  auto Jump = std::make_unique<TNvPlayInstruction>();
  Jump->Kind = piJump;
  Jump->Label = "Fine";
  Lyric->SetPlayInstruction(std::move(Jump));

  TNvPart *Bass = Piece->AddPart();
  Bass->SetName("Bass");
  Bass->AddStaff()->AddVoice();
  Bass->AddMeasure();
  Make<TNvPageMark>(itPageMark, Bass)->SetPage(2);

  TNvColumn *Column = Piece->AddColumn();
  Column->Block().SetU16(14, 0x0404);
  auto *Tempo = Make<TNvMark>(itTempo, Column);
  Tempo->SetKind(2);
  Tempo->SetValue(90);

  auto *Title = Make<TNvText>(itText, Score.get());
  Title->Lines().Add("Invention");
  Title->SetPage(1);
  const uint8_t Audio[] = {'a', 'b', 'c'};
  Make<TNvSound>(itSound, Score.get())->Audio().WriteBuffer(Audio, sizeof Audio);
  return Score;
}

TEST(ModelDumpTest, ScoreBuiltInCodeDumpsToTheExpectedText)
{
  const std::unique_ptr<TNvScore> Score = MakeSmallScore();
  ExpectMatchesFile(ScoreJson(*Score), "small_score.json");
}

TEST(ModelDumpTest, DumpDependsOnTheModelAlone)
{
  // Two scores built alike dump alike: no addresses, counters or order of
  // allocation leak into the text.
  EXPECT_EQ(ScoreJson(*MakeSmallScore()), ScoreJson(*MakeSmallScore()));
}

std::string ItemJson(const TNvItem &Item)
{
  TJsonWriter W;
  DumpItem(W, Item);
  return W.Text();
}

TEST(ModelDumpTest, EveryItemClassHasItsOwnDumper)
{
  for (int Code = 0; Code < 256; ++Code) {
    const TNvItemClass Class = ItemClassOfKind(uint8_t(Code));
    if (Class == TNvItemClass::None)
      continue;
    const std::unique_ptr<TNvItem> Item(CreateItemOfKind(uint8_t(Code), nullptr));
    ASSERT_NE(Item, nullptr) << Code;
    const std::string Text = ItemJson(*Item);
    EXPECT_NE(Text.find("\"type\": " + std::to_string(Code) + ",\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find(std::string("\"class\": \"") + ItemClassName(Class) + "\""),
              std::string::npos)
        << Text;
    EXPECT_EQ(Text.find("\"record\""), std::string::npos)
        << "type " << Code << " falls back to its raw record:\n"
        << Text;
  }
}

// An item of a class that has no dumper.
class TStrayItem : public TNvItem
{
public:
  TStrayItem() : TNvItem(nullptr)
  {
    SetRecordSize(3);
    SetItemType(99);
    SetU8(0, 0x0A);
    SetU8(1, 0xFF);
  }
};

TEST(ModelDumpTest, ItemOfAClassWithoutDumperShowsItsRecord)
{
  EXPECT_EQ(ItemJson(TStrayItem()), R"({
  "type": 99,
  "class": "TStrayItem",
  "record": "0aff00"
}
)");
}

TEST(ModelDumpTest, PayloadsAppearAsSizeAndHash)
{
  EXPECT_EQ(TFnv1a().Hex(), "cbf29ce484222325");
  const uint8_t A[] = {'a'};
  EXPECT_EQ(TFnv1a().Add(A).Hex(), "af63dc4c8601ec8c");

  TNvSound Sound(nullptr);
  const uint8_t Audio[] = {'a', 'b', 'c'};
  Sound.Audio().WriteBuffer(Audio, sizeof Audio);
  EXPECT_NE(ItemJson(Sound).find(R"("audio": {"size": 3, "fnv1a": "e71fa2190541574b"})"),
            std::string::npos)
      << ItemJson(Sound);

  // Raster pictures hash their decoded pixels: equal images agree, others differ.
  const auto PictureJson = [](uint32_t Marker) {
    TNvImage Image(nullptr);
    Image.Picture().LoadGraphic(
        TGraphicKind::Bitmap,
        test::MakeBmp(test::MakeTestImage(3, 2, MakeArgb(255, 255, 255), Marker), 24));
    return ItemJson(Image);
  };
  const std::string Red = PictureJson(MakeArgb(255, 0, 0));
  EXPECT_NE(Red.find(R"("picture": {"kind": 256, "width": 3, "height": 2, "pixels": {"size": 24,)"),
            std::string::npos)
      << Red;
  EXPECT_EQ(Red, PictureJson(MakeArgb(255, 0, 0)));
  EXPECT_NE(Red, PictureJson(MakeArgb(0, 0, 255)));

  TNvImage Metafile(nullptr);
  Metafile.Picture().LoadGraphic(TGraphicKind::Metafile, test::MakeEmf(2540, 1270));
  EXPECT_NE(ItemJson(Metafile).find(R"("kind": 260, "width": 96, "height": 48, "enhanced": true,)"),
            std::string::npos)
      << ItemJson(Metafile);

  // An embedded object: its aspect and its storage, never the bytes.
  TNvOleObject Ole(nullptr);
  EXPECT_NE(ItemJson(Ole).find("\"object\": null"), std::string::npos);
  const std::vector<uint8_t> Storage = test::MakeCompoundFile(1024);
  test::TRecordWriter Container;
  Container.U32(TOleContainer::kStreamSignature)
      .U32(1)
      .U32(uint32_t(Storage.size()))
      .Bytes(Storage);
  TMemoryStream Stream = Container.Stream();
  Ole.Container().LoadFromStream(Stream);
  ASSERT_TRUE(Ole.Container().HasObject());
  const std::string OleText = ItemJson(Ole);
  EXPECT_NE(OleText.find(R"("object": {"drawAspect": 1, "storage": {"size": 1024, "fnv1a": ")" +
                         TFnv1a().Add(Storage).Hex() + "\"}}"),
            std::string::npos)
      << OleText;
  EXPECT_EQ(OleText.find("d0cf11e0"), std::string::npos) << "no payload bytes in the dump";
}

} // namespace
} // namespace nv::tool
