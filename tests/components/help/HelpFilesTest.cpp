/*
 * Checks how help files, either containers with an index or single XML topics in a folder, turn
 * into a flat list of nodes. The containers come from THelpFileWriter, some with bytes or markers
 * spoiled on purpose, and mostly go through a temporary folder to Load, which returns the nodes
 * for comparison as joined text or as a list of images. Tests that need the index itself, or the
 * limits of one build, drive THelpContainer and THelpBuild on a memory stream instead. Bad input
 * is expected to give fewer nodes, not an error.
 */
#include <gtest/gtest.h>

#include "components/help/HelpFiles.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "support/HelpFileWriter.h"
#include "support/TempDir.h"

#include <fstream>
#include <string>
#include <vector>

namespace nv::test {
namespace {

// Holds the result of one load. The pointers from Images() belong to Nodes, so keep the TLoaded in
// a local for as long as they are used.
struct TLoaded
{
  THelpNodes Nodes;
  bool ContainerMode = false;
  int Highest = 0;

  // The texts of the nodes that have one, joined by "|".
  std::string Texts() const
  {
    // A node without text, such as a picture, adds no separator either, so "a|b" can also stand
    // for two texts with an image between them.
    std::string S;
    for (const auto &N : Nodes)
      if (!N->Text.empty())
        S += (S.empty() ? "" : "|") + N->Text;
    return S;
  }
  std::vector<const THelpNode *> Images() const
  {
    std::vector<const THelpNode *> Out;
    for (const auto &N : Nodes)
      if (N->Kind == THelpNodeKind::Image)
        Out.push_back(N.get());
    return Out;
  }
};

// With no topics named, the loader picks what to show. A load that fails shows up as empty text,
// which is how the tests below recognise it.
TLoaded Load(const std::string &File, const std::vector<std::string> &Topics = {},
             unsigned CodePage = kDefaultCodePage)
{
  TLoaded L;
  TFont Font;
  LoadHelpFile(File, Topics, CodePage, Font, L.Nodes, L.Highest, L.ContainerMode);
  return L;
}

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete before it is loaded.
void WriteText(const std::string &File, const std::string &Text)
{
  std::ofstream(File, std::ios::binary) << Text;
}

// The order matters: "beta" is written first but sorts after "Alpha", so tests can tell file order
// from index order, and the test with a far offset patches "beta" as the first entry.
THelpFileWriter TwoTopics()
{
  THelpFileWriter W;
  W.AddTopic("beta", "<xml>Second topic</xml>");
  W.AddTopic("Alpha", "<xml>First topic</xml>");
  return W;
}

TEST(HelpContainer, ShowsTheFirstTopicOrTheNamedOnesInOrder)
{
  TempDir Dir;
  TwoTopics().SaveToFile(Dir / "help.xcf");
  // With no name given, the first topic of the sorted index shows: Alpha, although beta was
  // written first.
  EXPECT_EQ(Load(Dir / "help.xcf").Texts(), "First topic");
  EXPECT_TRUE(Load(Dir / "help.xcf").ContainerMode);
  EXPECT_EQ(Load(Dir / "help.xcf", {"BETA", "alpha"}).Texts(), "Second topic|First topic");
  // An unknown name gives nothing; it does not fall back to the first topic.
  EXPECT_EQ(Load(Dir / "help.xcf", {"gamma"}).Texts(), "");
  // The extension is matched without case; others and missing files load nothing.
  TwoTopics().SaveToFile(Dir / "HELP2.XCF");
  EXPECT_EQ(Load(Dir / "HELP2.XCF").Texts(), "First topic");
  TwoTopics().SaveToFile(Dir / "help.bin");
  EXPECT_EQ(Load(Dir / "help.bin").Texts(), "");
  EXPECT_EQ(Load(Dir / "missing.xcf").Texts(), "");
}

TEST(HelpContainer, IndexesAreSortedWithoutCaseAndKeepTheFirstOfEqualNames)
{
  THelpFileWriter W;
  W.AddTopic("Intro", "<xml>first intro</xml>");
  W.AddTopic("INTRO", "<xml>second intro</xml>");
  W.AddTopic("about", "<xml>about</xml>");
  const std::vector<std::uint8_t> Bytes = W.Bytes();
  TMemoryStream S(Bytes);
  THelpContainer C(S);
  // Three topics were written, but INTRO equals Intro without case, so the later one is left out
  // of the index.
  ASSERT_EQ(C.Topics().size(), 2u);
  EXPECT_EQ(C.Topics()[0].Name, "about");
  EXPECT_EQ(C.Topics()[1].Name, "Intro");
  EXPECT_EQ(C.FindTopic("intro"), 1);
  // A trailing blank counts as part of the name.
  EXPECT_EQ(C.FindTopic("Intro "), -1);
}

TEST(HelpContainer, DamagedIndexesAndRecords)
{
  TempDir Dir;
  THelpFileWriter NoMarker = TwoTopics();
  // A wrong index marker costs the whole container, although the topic records themselves are
  // intact.
  NoMarker.TopicIndexMarker = 0xF1;
  NoMarker.SaveToFile(Dir / "nomarker.xcf");
  EXPECT_EQ(Load(Dir / "nomarker.xcf").Texts(), "");

  THelpFileWriter NotATopic = TwoTopics();
  // Here the index is sound and finds the topics, but the records it points to are refused.
  NotATopic.TopicRecordMarker = 0x00;
  NotATopic.SaveToFile(Dir / "norecord.xcf");
  EXPECT_EQ(Load(Dir / "norecord.xcf").Texts(), "");

  // Offsets past the end: the topic is skipped, the reader goes on.
  std::vector<std::uint8_t> Bytes = TwoTopics().Bytes();
  // The first entry ("beta", at byte 3) gets an offset far past the end.
  Bytes[3 + 2 + 4] = 0xFF;
  // 3 + 2 + 4 passes the start of the entry, two bytes and the four letters of "beta", so the
  // offset takes bytes 9 to 12. With 0xFF at 9 and 0x7F at 12, read low byte first, it is at least
  // 0x7F0000FF.
  Bytes[3 + 2 + 4 + 3] = 0x7F;
  std::ofstream(Dir / "far.xcf", std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  EXPECT_EQ(Load(Dir / "far.xcf", {"beta", "alpha"}).Texts(), "First topic");
}

// Cuts the file at each possible length and loads the topics that the index still offers. Shorter
// files carry no expectations of their own: the test passes if reading them neither crashes nor
// throws.
TEST(HelpContainer, EveryTruncationLoadsWhatIsSound)
{
  THelpFileWriter W = TwoTopics();
  W.AddTopic("Pics", "<xml><image>a</image><embed>beta</embed></xml>");
  W.AddPicture("a", SmallBmp(6, 5, 0x3060C0), 256);
  const std::vector<std::uint8_t> Bytes = W.Bytes();
  TFont Font;
  // The bound is inclusive, so the last round reads the whole file and can check the full counts.
  for (size_t Length = 0; Length <= Bytes.size(); ++Length) {
    TMemoryStream S(Bytes.data(), Length);
    THelpContainer C(S);
    THelpNodes Nodes;
    int Highest = 0;
    THelpBuild B(Nodes, Font, Highest, &C);
    for (int I = 0; I < int(C.Topics().size()); ++I)
      C.LoadIndexedTopic(I, B);
    if (Length == Bytes.size()) {
      EXPECT_EQ(C.Topics().size(), 3u);
      EXPECT_EQ(C.Pictures().size(), 1u);
    }
  }
}

TEST(HelpContainer, PicturesOfEachKindAndTheRecordsThatGiveNone)
{
  TempDir Dir;
  THelpFileWriter W;
  // The order of the image tags fixes the indexes used below: 0 to 2 decode, 3 to 5 have a record
  // that gives no image, and 6 has no record. "GIF" finds "gif", so picture names ignore case.
  W.AddTopic("Pictures", "<xml><image>bmp</image><image>GIF</image><image>jpeg</image>"
                         "<image>v2</image><image>t300</image><image>cut</image>"
                         "<image>missing</image></xml>");
  W.AddPicture("bmp", SmallBmp(10, 8, 0xFF0000), 256);
  W.AddPicture("gif", SmallGif(12, 9, 0x00FF00), 257);
  W.AddPicture("jpeg", SmallJpeg(16, 11, 0x0000FF), 258);
  W.AddPicture("v2", SmallBmp(4, 4, 0), 256, 2);
  W.AddPicture("t300", SmallBmp(4, 4, 0), 300);
  // Only the two letters that open a bitmap file and two more bytes, so decoding has to fail.
  W.AddPicture("cut", std::vector<std::uint8_t>{'B', 'M', 1, 2}, 256);
  W.SaveToFile(Dir / "pics.xcf");
  const TLoaded Loaded = Load(Dir / "pics.xcf");
  const std::vector<const THelpNode *> Images = Loaded.Images();
  ASSERT_EQ(Images.size(), 7u);
  const int Sizes[3][2] = {{10, 8}, {12, 9}, {16, 11}};
  for (int I = 0; I < 3; ++I) {
    // ASSERT ends the test on a null picture; an EXPECT would go on to dereference it.
    ASSERT_TRUE(Images[size_t(I)]->Picture) << I;
    EXPECT_EQ(Images[size_t(I)]->Picture->Width(), Sizes[I][0]) << I;
    EXPECT_EQ(Images[size_t(I)]->Picture->Height(), Sizes[I][1]) << I;
  }
  // Another version or type, or bytes that do not decode: an empty picture.
  for (int I = 3; I < 6; ++I) {
    ASSERT_TRUE(Images[size_t(I)]->Picture) << I;
    EXPECT_TRUE(Images[size_t(I)]->Picture->Empty()) << I;
  }
  // A name without a record leaves the pointer null, unlike the empty picture of a record that
  // cannot be used.
  EXPECT_FALSE(Images[6]->Picture);

  // Without a picture index the topics still show, without pictures.
  W.WritePictureIndex = false;
  // Only the flag differs from the first save, so the seven image nodes are still expected, now
  // all with null pictures.
  W.SaveToFile(Dir / "nopics.xcf");
  const TLoaded L = Load(Dir / "nopics.xcf");
  ASSERT_EQ(L.Images().size(), 7u);
  for (const THelpNode *N : L.Images())
    EXPECT_FALSE(N->Picture);
}

TEST(HelpContainer, EmbeddedTopicsAndTheirGuards)
{
  TempDir Dir;
  THelpFileWriter W;
  W.AddTopic("Main", "<xml>main <embed>Part</embed> tail <embed>Intro </embed> end</xml>");
  W.AddTopic("Part", "<xml>part</xml>");
  W.AddTopic("Self", "<xml>self <embed>self</embed> after</xml>");
  W.AddTopic("Ping", "<xml>ping <embed>Pong</embed></xml>");
  W.AddTopic("Pong", "<xml>pong <embed>Ping</embed></xml>");
  W.SaveToFile(Dir / "embed.xcf");
  // No topic is called Intro, so that embed adds nothing and the text after it still follows.
  EXPECT_EQ(Load(Dir / "embed.xcf", {"Main"}).Texts(), "main|part|tail|end");
  EXPECT_EQ(Load(Dir / "embed.xcf", {"Self"}).Texts(), "self|after");
  // Pong's embed of Ping is skipped because Ping is already being built; without that guard the
  // two would embed each other without end.
  EXPECT_EQ(Load(Dir / "embed.xcf", {"Ping"}).Texts(), "ping|pong");

  // An embedded record that is no topic stops the embedding topic there.
  std::vector<std::uint8_t> Bytes = W.Bytes();
  TMemoryStream S(Bytes);
  THelpContainer C(S);
  const int Part = C.FindTopic("Part");
  // The record's marker is at the topic's offset. The index still finds Part, but the spoiled
  // record ends Main at once, so "tail" and "end" are lost, whereas an unknown name or a loop is
  // merely skipped.
  Bytes[C.Topics()[size_t(Part)].Offset] = 0x00;
  std::ofstream(Dir / "stop.xcf", std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  EXPECT_EQ(Load(Dir / "stop.xcf", {"Main"}).Texts(), "main");
}

TEST(HelpContainer, TopicsAndTheirNamesAreReadInTheCodePageOfTheirLanguage)
{
  struct TCase
  {
    unsigned CodePage;
    const char *Name;
    const char *Text;
  };
  const TCase Cases[] = {
      {1251, "Введение", "Нотный стан"},
      {1250, "Wstęp", "Łódź: pięciolinia"},
      {1252, "Einführung", "Notenschlüssel"},
  };
  TempDir Dir;
  for (const TCase &C : Cases) {
    THelpFileWriter W;
    W.AddTopic(Utf8ToCodePage(C.Name, C.CodePage),
               Utf8ToCodePage(std::string("<xml>") + C.Text + "</xml>", C.CodePage));
    // Text in UTF-8 stays so, whatever the page.
    W.AddTopic("Plain", "<xml>Grüße, Привет</xml>");
    W.SaveToFile(Dir / "help.xcf");
    // The topic is asked for by its UTF-8 name although the file stores it in the code page, so
    // this passes only if names in the index are converted as well as texts.
    EXPECT_EQ(Load(Dir / "help.xcf", {C.Name, "Plain"}, C.CodePage).Texts(),
              std::string(C.Text) + "|Grüße, Привет")
        << C.CodePage;
  }
}

TEST(HelpContainer, EmbedsThatFanOutEndWithinWhatOneLoadMayBuild)
{
  // Each topic embeds the next ten times: 10^8 builds without a bound.
  THelpFileWriter W;
  // Builds T0 to T8. The inner loop also tests I < 8, so T8 is a leaf without embeds.
  for (int I = 0; I <= 8; ++I) {
    std::string Text = "<xml>t" + std::to_string(I);
    for (int K = 0; I < 8 && K < 10; ++K)
      Text += " <embed>T" + std::to_string(I + 1) + "</embed>";
    W.AddTopic("T" + std::to_string(I), Text + "</xml>");
  }
  TempDir Dir;
  W.SaveToFile(Dir / "fan.xcf");
  const TLoaded L = Load(Dir / "fan.xcf", {"T0"});
  // Each built topic adds one text node, so the count is T0 itself plus the embeds allowed for one
  // load.
  ASSERT_EQ(L.Nodes.size(), std::size_t(kMaxLoadEmbeds) + 1);
  // Embeds are built depth first: the first path runs down to T8, then its sibling T8 follows. Ten
  // names of two letters and nine bars make 29 characters.
  EXPECT_EQ(L.Texts().substr(0, 29), "t0|t1|t2|t3|t4|t5|t6|t7|t8|t8");

  // The bytes of tagged text are bounded the same way.
  const std::vector<std::uint8_t> Bytes = W.Bytes();
  TMemoryStream S(Bytes);
  THelpContainer C(S);
  THelpNodes Nodes;
  TFont Font;
  int Highest = 0;
  THelpBuild B(Nodes, Font, Highest, &C);
  // T7 starts with "<xml>t7", 7 bytes, and each embed after it takes 18 with its blank. So 40
  // bytes hold the first embed, up to byte 25, and 15 bytes of the second, enough to include its
  // topic name.
  B.TextBytesLeft = 40;
  ASSERT_TRUE(C.LoadIndexedTopic(C.FindTopic("T7"), B));
  EXPECT_EQ(B.TextBytesLeft, 0);
  // The topic's first 40 bytes hold two embeds, which find nothing left.
  ASSERT_EQ(Nodes.size(), 1u);
  EXPECT_EQ(Nodes[0]->Text, "t7");
}

TEST(HelpFolder, ASingleTopicWithItsSideFiles)
{
  TempDir Dir;
  std::filesystem::create_directory(Dir.Path() / "help");
  const std::string Folder = (Dir.Path() / "help").string() + "/";
  const std::vector<std::uint8_t> Bmp = SmallBmp(7, 6, 0x808000);
  // Saved as Pic.BMP but asked for as pic.bmp, so side files have to be found without regard to
  // case, even where the file system tells them apart.
  std::ofstream(Folder + "Pic.BMP", std::ios::binary)
      .write(reinterpret_cast<const char *>(Bmp.data()), std::streamsize(Bmp.size()));
  WriteText(Folder + "part.xml", "<xml>side part</xml>");
  WriteText(Folder + "loop.xml", "<xml>loop <embed>loop.xml</embed></xml>");
  WriteText(Dir / "outside.xml", "<xml>outside</xml>");
  // outside.xml really exists one folder up, so its absence from the result shows that a path
  // leaving the topic's folder is refused, not that the file is missing. loop.xml embeds itself
  // and may appear only once.
  WriteText(Folder + "topic.xml", "<xml>top <image>pic.bmp</image><image>../x.bmp</image>"
                                  "<embed>part.xml</embed><embed>../outside.xml</embed>"
                                  "<embed>loop.xml</embed> end</xml>");
  const TLoaded L = Load(Folder + "topic.xml");
  EXPECT_FALSE(L.ContainerMode);
  EXPECT_EQ(L.Texts(), "top|side part|loop|end");
  ASSERT_EQ(L.Images().size(), 2u);
  ASSERT_TRUE(L.Images()[0]->Picture);
  EXPECT_EQ(L.Images()[0]->Picture->Width(), 7);
  EXPECT_FALSE(L.Images()[1]->Picture);
}

} // namespace
} // namespace nv::test
