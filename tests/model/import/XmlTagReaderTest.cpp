// The MusicXML tag reader: the record stream (depths, attributes, texts,
// mixed content), comments, quoting, references and text decoding, the
// check of the first record, the nesting bound, stray end tags, chunk
// boundaries, and every file of the shared MusicXML suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/import/NvXmlTables.h"
#include "model/import/NvXmlTags.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

std::span<const uint8_t> Bytes(std::string_view Xml)
{
  return {reinterpret_cast<const uint8_t *>(Xml.data()), Xml.size()};
}

TNvTagList Read(std::string_view Xml)
{
  TMemoryStream Stream(Bytes(Xml).data(), Xml.size());
  return ReadMusicXMLTags(Stream);
}

// One entry per record, " | " between them: the depth, "@" for an
// attribute, the name, and "=" with the text when it has one.
std::string Dump(const std::vector<TNvTag> &Tags)
{
  std::string Out;
  for (const TNvTag &Tag : Tags) {
    if (!Out.empty())
      Out += " | ";
    Out += std::to_string(Tag.Depth) + " " + (Tag.Attribute ? "@" : "") + Tag.Name;
    if (!Tag.Text.empty())
      Out += "=" + Tag.Text;
  }
  return Out;
}

std::string Records(std::string_view Xml)
{
  return Dump(Read(Xml).Tags);
}

// Raw bytes and the text they decode to, in character content and in a
// double-quoted value alike.
struct TTextCase
{
  const char *Raw;
  const char *Text;
};

void ExpectDecoded(std::span<const TTextCase> Cases)
{
  for (const TTextCase &Case : Cases) {
    SCOPED_TRACE(Case.Raw);
    const TNvTagList List = Read(std::string("<t v=\"") + Case.Raw + "\">" + Case.Raw + "</t>");
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Tags[0].Text, Case.Text);
    EXPECT_EQ(List.Tags[1].Text, Case.Text);
  }
}

// Call raises EMusicXMLError with Message.
template <typename TCall> void ExpectMusicXMLError(TCall Call, const std::string &Message)
{
  try {
    Call();
    ADD_FAILURE() << "no error";
  } catch (const EMusicXMLError &E) {
    EXPECT_EQ(E.Message(), Message);
  }
}

struct TRecordCase
{
  const char *Xml;
  const char *Records;
  int32_t Depth; // the open levels after the input
};

void ExpectRecords(std::span<const TRecordCase> Cases)
{
  for (const TRecordCase &Case : Cases) {
    SCOPED_TRACE(Case.Xml);
    TNvTagReader Reader;
    Reader.Feed(Bytes(Case.Xml));
    EXPECT_EQ(Dump(Reader.Tags()), Case.Records);
    EXPECT_EQ(Reader.Depth(), Case.Depth);
    for (const TNvTag &Tag : Reader.Tags())
      EXPECT_FALSE(Tag.EndTag);
  }
}

TEST(XmlTagReader, GivesOneRecordPerElementAndAttribute)
{
  const TRecordCase Cases[] = {
      // An attribute of a self-closing element stands one deeper; the
      // depth returns afterwards.
      {R"(<note><tie type="start"/></note>)", "0 note | 1 tie | 2 @type=start", 0},
      {"<pitch><step>C</step><octave>4</octave></pitch>", "0 pitch | 1 step=C | 1 octave=4", 0},
      {R"(<kind text="m7" halign="center">minor-seventh</kind>)",
       "0 kind=minor-seventh | 1 @text=m7 | 1 @halign=center", 0},
      // Mixed content: the element keeps the last run; the first run went
      // to the record of the tag that followed it, then that tag's own.
      {"<words>Allegro <b>ma</b> non troppo</words>", "0 words= non troppo | 1 b=ma", 0},
      {"<a>x<b/>y</a>", "0 a | 1 b=x", 0},
      // Text after a self-closing tag is not read; after an end tag it is.
      {"<a><b>1</b>tail</a>", "0 a=tail | 1 b=1", 0},
      // Bytes 13, 10 and 9 never enter a text or value; blanks do.
      {"<t v=\"a\tb\">a\r\n\tb c</t>", "0 t=ab c | 1 @v=ab", 0},
      // Attributes on several lines, blanks before ">" and "/>", an end
      // tag with a blank.
      {"<tuplet bracket=\"yes\"\n        number=\"1\" type=\"start\"/>",
       "0 tuplet | 1 @bracket=yes | 1 @number=1 | 1 @type=start", 0},
      {R"(<step >C</step><print new-system="yes" /><b>t</b >)",
       "0 step=C | 0 print | 1 @new-system=yes | 0 b=t", 0},
      // An end tag closes the innermost open element, names without case.
      {"<a><a>x</a>y</a>", "0 a=y | 1 a=x", 0},
      {"<Step>C</STEP>", "0 Step=C", 0},
      // An end tag that names an element further out closes it and those
      // inside it; the inner ones get no text.
      {"<a><b>x</a>", "0 a | 1 b", 0},
      // Values in single quotes are values too; each kind of quote ends only
      // its own value, and the tag still closes.
      {"<a b='1'>x</a>", "0 a=x | 1 @b=1", 0},
      {"<a><b c='1' d=\"2\"/><e f='a/b'/></a>", "0 a | 1 b | 2 @c=1 | 2 @d=2 | 1 e | 2 @f=a/b", 0},
      {"<a b='say \"hi\"' c=\"it's\"/>", "0 a | 1 @b=say \"hi\" | 1 @c=it's", 0},
      // A value without its closing quote ends at ">".
      {R"(<a b="1>x</a>)", "0 a | 1 @b=1", 0},
      // The declaration is a record like an element with attributes, and
      // stays open; a document-type declaration closes at its first "/".
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise "
       "version=\"4.0\"></score-partwise>",
       "0 ?xml | 1 @version=1.0 | 1 @encoding=UTF-8 | 1 score-partwise | 2 @version=4.0", 1},
      {R"(<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd"><score-partwise/>)",
       "0 !DOCTYPE | 1 @score-partwise PUBLIC \"- | 0 score-partwise", 0},
  };
  ExpectRecords(Cases);
}

TEST(XmlTagReader, KeepsTheGreatestDepth)
{
  const TNvTagList List = Read(R"(<a><b><c d="1"/></b></a><e/>)");
  EXPECT_EQ(Dump(List.Tags), "0 a | 1 b | 2 c | 3 @d=1 | 0 e");
  EXPECT_EQ(List.MaxDepth, 3);
}

TEST(XmlTagReader, StrayEndTagsNeverTakeTheDepthBelowZero)
{
  TNvTagReader Reader;
  Reader.Feed(Bytes("</x></y><a>t</a>u</z></w><b/><c>v</c>"));
  EXPECT_EQ(Dump(Reader.Tags()), "0 a=t | 0 b | 0 c=v");
  EXPECT_EQ(Reader.Depth(), 0);
  EXPECT_EQ(Reader.MaxDepth(), 1);

  // More end tags than open levels: the extra ones close nothing, not even
  // the declaration's level.
  TNvTagReader Unbalanced;
  Unbalanced.Feed(Bytes("<?xml?><a></a></a></a></a><b>t</b>"));
  EXPECT_EQ(Dump(Unbalanced.Tags()), "0 ?xml? | 1 a | 1 b=t");
  EXPECT_EQ(Unbalanced.Depth(), 1);
  EXPECT_EQ(Unbalanced.Take().TagDamageCount, 3);
}

// One stray, missing or misspelt end tag must not shift the rest of the
// file a level up (that lost every note after it), and is reported with
// the line of its first case.
TEST(XmlTagReader, EndTagsCloseTheElementTheyName)
{
  struct TCase
  {
    const char *Xml;
    const char *Records;
    int32_t Depth;
    int Mismatches;
    const char *First;
  };
  const TCase Cases[] = {
      {"<key><fifths>0</fifths><mode>major</mode></key><time/>",
       "0 key | 1 fifths=0 | 1 mode=major | 0 time", 0, 0, ""},
      // "<mode>" lost: its end tag is stray.
      {"<key><fifths>0</fifths>major</mode></key><time/>", "0 key | 1 fifths=0 | 0 time", 0, 1,
       "line 1: the end tag \"</mode>\" closes no open element"},
      // "</key>" lost: the attributes' end tag closes the key too.
      {"<attributes><key><fifths>0</fifths></attributes><time/>",
       "0 attributes | 1 key | 2 fifths=0 | 0 time", 0, 1,
       "line 1: \"<key>\" is not closed before \"</attributes>\""},
      // A misspelt end tag closes nothing; the note's end tag closes both.
      {"<note><pitch><step>C</step></pich></note><note/>", "0 note | 1 pitch | 2 step=C | 0 note",
       0, 2, "line 1: the end tag \"</pich>\" closes no open element"},
      // A comment whose end was lost runs on to the next comment's end: the
      // start of that comment inside it is damage.
      {"<a><!-- one =\n<b>x</b><!-- two --><c/></a>", "0 a | 1 c", 0, 1,
       "line 2: a comment holds the start of another comment: its own end is lost"},
      {"<a><!-- <b> and -- are text here --><c/></a>", "0 a | 1 c", 0, 0, ""},
      // Lines count from 1, in texts and between tags alike.
      {"<a>\n<b>x\ny</b>\n</c>\n</a>", "0 a | 1 b=xy", 0, 1,
       "line 4: the end tag \"</c>\" closes no open element"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Xml);
    TNvTagReader Reader;
    Reader.Feed(Bytes(Case.Xml));
    EXPECT_EQ(Dump(Reader.Tags()), Case.Records);
    EXPECT_EQ(Reader.Depth(), Case.Depth);
    const TNvTagList List = Reader.Take();
    EXPECT_EQ(List.TagDamageCount, Case.Mismatches);
    EXPECT_EQ(List.FirstTagDamage, Case.First);
  }
}

TEST(XmlTagReader, BoundsTheNestingDepth)
{
  std::string Xml;
  for (int I = 0; I < kMaxTagDepth; ++I)
    Xml += "<a>";
  Xml += "<b/>";
  const TNvTagList Deepest = Read(Xml);
  EXPECT_EQ(Deepest.MaxDepth, kMaxTagDepth);
  EXPECT_EQ(Deepest.Tags.back().Depth, kMaxTagDepth);

  for (const std::string &Deeper : {Xml + "<a>", Xml + "<c d=\"1\"/>"}) {
    ExpectMusicXMLError([&] { Read(Deeper); }, "MusicXML elements nest deeper than 256 levels");
  }
}

TEST(XmlTagReader, SkipsCommentsUpToTheirEnd)
{
  const TRecordCase Cases[] = {
      {"<a><!-- a b --><b/></a>", "0 a | 1 b", 0},
      {"<a><!--x--><b/></a>", "0 a | 1 b", 0},
      {"<a><!----><b/></a>", "0 a | 1 b", 0},
      {"<a><!-- Dynamics, put inside <notations> tags --><b/></a>", "0 a | 1 b", 0},
      {"<a><!--> still a comment -- - --><b/></a>", "0 a | 1 b", 0},
      {"<a><!-- a --->b</a>", "0 a=b", 0},
      // The text around a comment stays together.
      {"<t>ab<!-- c -->cd</t>", "0 t=abcd", 0},
      {"<a><!-- never closed <b/></a>", "0 a", 1},
  };
  ExpectRecords(Cases);
}

TEST(XmlTagReader, DecodesPredefinedEntitiesAndCharacterReferences)
{
  const TTextCase Cases[] = {
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&#65;&#x42;&#X43;&#0068;", "ABCD"},
      {"&#233;t&#xE9;", "\xC3\xA9t\xC3\xA9"},
      {"&#x1D11E;", "\xF0\x9D\x84\x9E"},
      {"a&#10;b&#9;c", "a\nb\tc"},
      // Numbers that name no XML character.
      {"&#0;&#xD800;&#1114112;&#99999999999999999999;",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Anything else stays as written.
      {"&nbsp; &copy; &AMP; &e;", "&nbsp; &copy; &AMP; &e;"},
      {"&#; &#x; &#12 &#x4G; & amp; &amp", "&#; &#x; &#12 &#x4G; & amp; &amp"},
      // Decoded once.
      {"&amp;apos;", "&apos;"},
  };
  ExpectDecoded(Cases);
}

TEST(XmlTagReader, NeverReadsBeyondTheDocument)
{
  test::TempDir Dir;
  {
    std::ofstream(Dir / "secret.txt") << "SECRET-MARKER";
    std::ofstream(Dir / "ext.dtd") << "<!ENTITY leak \"SECRET-MARKER\">";
  }
  const std::string Url = "file://" + Dir.Path().string();
  const std::string Xml = "<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE score-partwise SYSTEM \"" +
                          Url +
                          "/ext.dtd\" [\n"
                          "  <!ENTITY leak SYSTEM \"" +
                          Url +
                          "/secret.txt\">\n"
                          "  <!ENTITY bomb \"&leak;&leak;&leak;&leak;\">\n"
                          "]>\n"
                          "<score-partwise><work><work-title>&leak;&bomb;</work-title></work>"
                          "</score-partwise>";
  const TNvTagList List = Read(Xml);
  const auto Title = std::find_if(List.Tags.begin(), List.Tags.end(),
                                  [](const TNvTag &Tag) { return Tag.Name == "work-title"; });
  ASSERT_NE(Title, List.Tags.end());
  EXPECT_EQ(Title->Text, "&leak;&bomb;");
  for (const TNvTag &Tag : List.Tags) {
    EXPECT_EQ(Tag.Name.find("SECRET"), std::string::npos);
    EXPECT_EQ(Tag.Text.find("SECRET"), std::string::npos);
  }
  EXPECT_GT(FindScorePartwise(List), 0);
}

TEST(XmlTagReader, DecodesUtf8AndReadsOtherBytesAsWindows1252)
{
  const TTextCase Cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x86\x93",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x86\x93"},
      {"Gr\xFC\xDF"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
      // Mixed, a sequence cut short, an overlong form, a surrogate.
      {"\xC3\xBC\xFC", "\xC3\xBC\xC3\xBC"},
      {"a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      // A byte without a character in Windows-1252.
      {"\x81", "\xEF\xBF\xBD"},
  };
  ExpectDecoded(Cases);
  EXPECT_EQ(Records("<t\xE9 a=\"1\"/>"), "0 t\xC3\xA9 | 1 @a=1");
}

TEST(XmlTagReader, FirstRecordMustBeTheXmlDeclarationOrTheScore)
{
  const struct
  {
    const char *Xml;
    bool Passes;
  } Cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise/>", true},
      {"<?xml?><score-partwise/>", true},
      {"<?XML version=\"1.0\"?>", true},
      {"<?xml\n  version=\"1.0\"?>", true},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><score-partwise/>", true},
      {"<!-- written by hand --><?xml version=\"1.0\"?>", true},
      {"<score-partwise version=\"4.0\"/>", true},
      {"<score-timewise version=\"4.0\"/>", false},
      {"", false},
      {"no markup at all", false},
      {"<?xml-stylesheet href=\"a.xsl\"?><?xml version=\"1.0\"?>", false},
      {"<?xmlx?>", false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Xml);
    const TNvTagList List = Read(Case.Xml);
    if (Case.Passes) {
      EXPECT_NO_THROW(CheckXMLDeclaration(List));
      continue;
    }
    ExpectMusicXMLError([&] { CheckXMLDeclaration(List); }, "This is not MusicXML file!");
  }
}

TEST(XmlTagReader, FindsTheFirstScorePartwiseElement)
{
  const std::string Decl = "<?xml version=\"1.0\"?>";
  const TNvTagList Full =
      Read(Decl + R"(<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN")"
                  R"( "http://www.musicxml.org/dtds/partwise.dtd">)"
                  "<score-partwise version=\"4.0\"><part-list/></score-partwise>");
  const int Root = FindScorePartwise(Full);
  ASSERT_GT(Root, 0);
  EXPECT_EQ(Full.Tags[Root].Name, "score-partwise");
  EXPECT_FALSE(Full.Tags[Root].Attribute);

  // A document-type declaration without "/" leaves an attribute of that
  // name; the walk starts at the element.
  const TNvTagList Short =
      Read(Decl + "<!DOCTYPE score-partwise><SCORE-PARTWISE\n></SCORE-PARTWISE>");
  EXPECT_EQ(Dump(Short.Tags),
            "0 ?xml | 1 @version=1.0 | 1 !DOCTYPE | 2 @score-partwise | 2 SCORE-PARTWISE");
  EXPECT_EQ(FindScorePartwise(Short), 4);

  EXPECT_EQ(FindScorePartwise(Read(Decl + "<score-timewise/>")), -1);
  // A document without declaration opens with the element.
  EXPECT_EQ(FindScorePartwise(Read("<score-partwise/>")), 0);
  EXPECT_EQ(FindScorePartwise(Read("")), -1);
}

// The same document behind padding of every length that puts each of its
// bytes on the chunk boundary gives the same records, as does feeding it a
// byte at a time.
TEST(XmlTagReader, ChunkBoundariesChangeNothing)
{
  const std::string Body =
      "<score-partwise version=\"4.0\"><part id=\"P1\"><measure number=\"1\">"
      "<note><pitch><step>C</step><octave>4</octave></pitch><tie type=\"start\"/></note>"
      "<direction><words>Gr\xC3\xBC\xC3\x9F"
      "e &amp; &#x1D11E; \xE9</words></direction>"
      "<!-- a > b --><lyric number=\"1\"><text>la</text></lyric>"
      "<print new-system=\"yes\" /></measure ></part></score-partwise>";
  const std::string Decl = "<?xml version=\"1.0\"?>";
  const auto Document = [&](size_t Pad) {
    return Decl + "<!--" + std::string(Pad, 'x') + "-->" + Body;
  };
  const std::string Expected = Records(Document(0));
  ASSERT_NE(Expected.find("words=Gr\xC3\xBC\xC3\x9F"
                          "e & \xF0\x9D\x84\x9E \xC3\xA9"),
            std::string::npos);

  const size_t Prefix = Decl.size() + 7;
  for (size_t Pad = kTagChunkSize - Prefix - Body.size(); Pad <= kTagChunkSize - Prefix; ++Pad)
    ASSERT_EQ(Records(Document(Pad)), Expected) << "padding " << Pad;

  TNvTagReader Bytewise;
  for (const char C : Document(0)) {
    const auto Byte = static_cast<uint8_t>(C);
    Bytewise.Feed({&Byte, 1});
  }
  EXPECT_EQ(Dump(Bytewise.Tags()), Expected);
}

// A text or value keeps its first kMaxTagText bytes (line breaks do not
// count), short of a UTF-8 sequence the cut would split, and says it was cut.
TEST(XmlTagReader, BoundsTheLengthOfOneText)
{
  struct TCase
  {
    const char *Name;
    std::string Content;
    size_t Kept;
    bool Cut;
  };
  const std::string Full(kMaxTagText, 'a');
  const std::string Ue = "\xC3\xBC";
  const TCase Cases[] = {
      {"exactly the limit", Full, kMaxTagText, false},
      {"line breaks beside it", "\r\n" + Full + "\n\t", kMaxTagText, false},
      {"one byte over", Full + "b", kMaxTagText, true},
      {"a sequence across the cut", Full.substr(1) + Ue + "tail", kMaxTagText - 1, true},
      {"a sequence ending at the cut", Full.substr(2) + Ue + "tail", kMaxTagText, true},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const bool Attribute : {false, true}) {
      const std::string Xml = Attribute ? "<a b=\"" + Case.Content + "\"/>"
                                        : "<words>" + Case.Content + "</words><next/>";
      const TNvTagList List = Read(Xml);
      ASSERT_GE(List.Count(), 2);
      const TNvTag &Tag = List.Tags[Attribute ? 1 : 0];
      EXPECT_EQ(Tag.Text.size(), Case.Kept);
      EXPECT_EQ(List.TextCut, Case.Cut);
      // Byte by byte, the same.
      TNvTagReader Bytewise;
      for (const char C : Xml) {
        const auto Byte = static_cast<uint8_t>(C);
        Bytewise.Feed({&Byte, 1});
      }
      EXPECT_EQ(Dump(Bytewise.Tags()), Dump(List.Tags));
    }
  }
}

TEST(XmlTagReader, RecordsGrowAtMostWithTheInput)
{
  for (const std::string_view Unit : {"< a/", "<a/>", "<></>", "<a =\"\" =\"\"/>", "<!-- -->"}) {
    std::string Xml;
    while (Xml.size() < 20000)
      Xml += Unit;
    const TNvTagList List = Read(Xml);
    EXPECT_LE(static_cast<size_t>(List.Count()), Xml.size() / 2 + 1) << Unit;
    EXPECT_LE(List.MaxDepth, 1) << Unit;
  }
}

// A stream whose size promises more than it delivers.
class TShortStream : public TStream
{
public:
  explicit TShortStream(std::string_view Data) : FData(Data) {}
  int64_t Read(void *Buffer, int64_t Count) override
  {
    const int64_t N = std::clamp<int64_t>(static_cast<int64_t>(FData.size()) - FPosition, 0, Count);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return N;
  }
  int64_t Write(const void *, int64_t) override { return 0; }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
  {
    FPosition = SeekTarget(Offset, Origin, FPosition, Size());
    return FPosition;
  }
  int64_t Size() override { return int64_t{1} << 40; }

private:
  std::string_view FData;
  int64_t FPosition = 0;
};

TEST(XmlTagReader, StopsWhereTheStreamEnds)
{
  TShortStream Stream("<?xml?><a>t</a>");
  const TNvTagList List = ReadMusicXMLTags(Stream);
  EXPECT_EQ(Dump(List.Tags), "0 ?xml? | 1 a=t");
}

// ------------------------------------------------------------- the suite

std::vector<std::filesystem::path> SuiteFiles()
{
  std::vector<std::filesystem::path> Files;
  const std::string Corpus = test::CorpusDir();
  if (Corpus.empty() || !std::filesystem::is_directory(Corpus + "/musicxml-suite"))
    return Files;
  for (const auto &Entry : std::filesystem::directory_iterator(Corpus + "/musicxml-suite"))
    if (Entry.path().extension() == ".xml")
      Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  return Files;
}

bool IsInteger(std::string_view Text)
{
  Text = TrimXmlText(Text);
  if (Text.starts_with('-'))
    Text.remove_prefix(1);
  return !Text.empty() &&
         std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

TEST(XmlTagReaderCorpus, ReadsEveryFileOfTheMusicXMLSuite)
{
  const std::vector<std::filesystem::path> Files = SuiteFiles();
  if (Files.empty())
    GTEST_SKIP() << "the MusicXML suite is not there (NV_CORPUS_DIR/musicxml-suite)";
  for (const std::filesystem::path &File : Files) {
    SCOPED_TRACE(File.filename().string());
    TFileStream Stream(File.string(), fmOpenRead);
    TNvTagList List;
    ASSERT_NO_THROW(List = ReadMusicXMLTags(Stream));
    EXPECT_NO_THROW(CheckXMLDeclaration(List));
    const int Root = FindScorePartwise(List);
    ASSERT_GT(Root, 0);

    // Everything opened inside the score is closed again.
    TMemoryStream Whole;
    Whole.LoadFromFile(File.string());
    TNvTagReader Reader;
    Reader.Feed({Whole.Memory(), static_cast<size_t>(Whole.Size())});
    EXPECT_EQ(Reader.Depth(), List.Tags[Root].Depth);
    EXPECT_EQ(Reader.Tags().size(), List.Tags.size());

    // Texts reach the elements they belong to.
    for (const TNvTag &Tag : List.Tags) {
      EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(Tag.Text)), Tag.Text) << Tag.Name;
      if (Tag.Attribute)
        continue;
      switch (XmlElementCode(Tag.Name)) {
      case xeStep:
        EXPECT_EQ(TrimXmlText(Tag.Text).size(), 1u);
        EXPECT_NE(std::string_view("CDEFGAB").find(TrimXmlText(Tag.Text)), std::string_view::npos)
            << Tag.Text;
        break;
      case xeOctave:
      case xeDuration:
      case xeDivisions:
        EXPECT_TRUE(IsInteger(Tag.Text)) << Tag.Name << " " << Tag.Text;
        break;
      default:
        break;
      }
    }
  }
}

TEST(XmlTagReaderCorpus, KeepsNonAsciiTexts)
{
  const std::string Corpus = test::CorpusDir();
  const std::string File = Corpus + "/musicxml-suite/31a-Directions.xml";
  if (Corpus.empty() || !std::filesystem::exists(File))
    GTEST_SKIP() << "the MusicXML suite is not there (NV_CORPUS_DIR/musicxml-suite)";
  TFileStream Stream(File, fmOpenRead);
  const TNvTagList List = ReadMusicXMLTags(Stream);
  EXPECT_TRUE(std::any_of(List.Tags.begin(), List.Tags.end(), [](const TNvTag &Tag) {
    return Tag.Name == "text" && Tag.Text == "reh. A\xE2\x86\x93";
  }));
}

} // namespace
} // namespace nv
