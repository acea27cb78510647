/*
 * Checks how a language file relabels forms and supplies their message strings. A TKaLanguage
 * reads the file chosen by a code, and the translator on each test form registers with it, takes
 * the texts of the form's record and answers GetString. Most tests put a file into a temporary
 * folder, load it and then create a dialog, which is relabelled while it is being made. The files
 * are either fixtures or raw records built byte by byte for the limits. The language object is
 * also known globally, so the order in which it and the forms come and go is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include "components/text/KaLanguage.h"
#include "components/text/LanguageTestForms.h"
#include "components/text/RawLanguageFile.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

namespace fs = std::filesystem;
using test::TFFileEditor;
using test::TFTestDialog;
using test::TRawRecord;

// The files that the program's writer made from the tests' texts.
fs::path WriterMade(const std::string &Code)
{
  return fs::path(NV_TEST_LANGUAGE_FIXTURES) / ("Test." + Code + ".lrf");
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> BytesOf(const fs::path &File)
{
  std::ifstream In(File, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), {});
}

// Members are destroyed in reverse order, so the language goes before the folder it reads from and
// before the component that owns it. Keep Language last.
class Languages : public ::testing::Test
{
protected:
  void SetUp() override { MakeLanguage(); }

  // A test that calls this again must reset Language first. make_unique builds the new object
  // before the old one is released, and a second language on the same owner throws.
  void MakeLanguage()
  {
    Language = std::make_unique<TKaLanguage>(&MainForm);
    Language->SetFileBase(Dir / "NotavioPressa");
  }
  // The language file of a code, as the program folder holds it.
  std::string FileOf(const std::string &Code) const
  {
    return Dir / ("NotavioPressa." + Code + ".lrf");
  }
  // The two codes may differ, so a fixture can be installed under another language's name. A file
  // already there is replaced.
  void Install(const std::string &Code, const std::string &FixtureCode)
  {
    fs::copy_file(WriterMade(FixtureCode), FileOf(Code), fs::copy_options::overwrite_existing);
  }
  void Write(const std::string &Code, const std::vector<std::uint8_t> &Bytes)
  {
    std::ofstream(FileOf(Code), std::ios::binary)
        .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  }
  // A raw record for the test dialog, loaded as language "RAW".
  void LoadRaw(const TRawRecord &Record)
  {
    // A failed ASSERT below leaves only this helper, and the calling test goes on.
    Write("RAW", test::LanguageFileOf(test::OneFormBlock("FTestDialog", Record)));
    ASSERT_TRUE(Language->LoadLanguage("RAW"));
  }
  std::unique_ptr<TFTestDialog> Dialog()
  {
    // The form has no owner, so the unique_ptr alone frees it.
    return std::unique_ptr<TFTestDialog>(CreateForm<TFTestDialog>(nullptr));
  }

  TComponent MainForm{nullptr};
  test::TempDir Dir;
  std::unique_ptr<TKaLanguage> Language;
};

TEST_F(Languages, AWriterMadeFileRelabelsAFormAndGivesItsStrings)
{
  Install("ENU", "ENU");
  ASSERT_TRUE(Language->LoadLanguage("ENU"));
  // Made after the load: the form gets its texts during creation, with no call to ApplyLanguage.
  const auto Form = Dialog();

  EXPECT_EQ(Form->Caption(), "Choose a language");
  EXPECT_EQ(Form->Ok->Caption(), "Accept");
  EXPECT_EQ(Form->Title->Caption(), "  Title kept with its blanks  ") << "inside a panel";
  EXPECT_EQ(Form->Tracks->Column(0).Caption(), "Track");
  EXPECT_EQ(Form->Tracks->Column(1).Caption(), "Column 2");
  EXPECT_EQ(Form->Tracks->Column(5).Caption(), "Volume");
  EXPECT_EQ(Form->Tracks->Header->Caption(), "All tracks");
  EXPECT_EQ(Form->Kinds->Items().Text(), "First kind\nSecond kind\n");
  EXPECT_EQ(Form->NameEdit->Hint(), "Your name\nas the score shows it");
  // A font entry gives the font its face, charset and size; the label's
  // bold red stays.
  const TFont &Font = Form->Text->Font();
  // The entry sets three properties of the font. Colour and style are not in it and must survive,
  // so the font is changed in place rather than replaced.
  EXPECT_EQ(Font.Name(), "Times New Roman");
  EXPECT_EQ(Font.Charset(), 238);
  EXPECT_EQ(Font.Size(), 12);
  EXPECT_EQ(Font.Color(), clRed);
  EXPECT_EQ(Font.Style(), TFontStyles{fsBold});

  // Names, bounds, unknown components, indexes beside the columns and
  // values of the wrong kind reach nothing.
  EXPECT_EQ(Form->Name(), "FTestDialog");
  EXPECT_EQ(Form->Ok->Name(), "BBOk");
  EXPECT_EQ(Form->Ok->Left(), 10);
  // Columns 0 and 5 were relabelled above; the four between them keep their built-in captions, and
  // no column is added for an index out of range.
  for (int I = 1; I < 5; ++I)
    EXPECT_EQ(Form->Tracks->Column(I).Caption(), "Column " + std::to_string(I + 1));
  EXPECT_EQ(Form->Tracks->Columns.Count(), 6);
  EXPECT_EQ(Form->Names->Items().Text(), "Name\n");
  EXPECT_EQ(Form->Text->Caption(), "Text");
  EXPECT_EQ(Form->Title->Hint(), "Title hint");

  // An empty string in the file keeps its place: index 2 gives nothing, yet index 3 still finds
  // its own text. An index of -1 gives an empty string rather than an error.
  const struct
  {
    int Index;
    const char *Text;
  } Strings[] = {{0, "Do you want to save the changes?"},
                 {1, "Question"},
                 {2, ""},
                 {3, "After a gap"},
                 {4, ""},
                 {-1, ""}};
  for (const auto &S : Strings)
    EXPECT_EQ(Form->Translator->GetString(S.Index), S.Text) << S.Index;
}

TEST_F(Languages, RecordsAreFoundByTheWholeNameWithCase)
{
  Install("ENU", "ENU");
  ASSERT_TRUE(Language->LoadLanguage("ENU"));
  // The names are chosen to share beginnings. FTest is the start of FTestDialog, and Fa differs
  // from the start of FAbout only by case, so a search that stops early or ignores case finds the
  // wrong record.
  for (const char *Name : {"FTestDialog", "FTest", "FFileEditor", "FAbout", "Fa"})
    EXPECT_TRUE(Language->FindFormRecord(Name)) << Name;
  for (const char *Name : {"ffileeditor", "FTes", "FTestDialogs", "F", "", "FZ", "FAboutX"})
    EXPECT_FALSE(Language->FindFormRecord(Name)) << Name;

  // Every copy of the document tab finds its record through FormName.
  std::unique_ptr<TFFileEditor> First(CreateForm<TFFileEditor>(nullptr));
  // The second copy gets a numbered name to keep names unique, and no record has that name. It
  // stays untranslated until FormName names the record to use.
  std::unique_ptr<TFFileEditor> Second(CreateForm<TFFileEditor>(nullptr));
  EXPECT_EQ(First->Caption(), "Score");
  EXPECT_EQ(Second->Name(), "FFileEditor_1");
  EXPECT_EQ(Second->Caption(), "Built-in");
  EXPECT_EQ(Second->Translator->GetString(0), "");
  Second->Translator->SetFormName("FFileEditor");
  Second->Translator->ApplyLanguage();
  EXPECT_EQ(Second->Caption(), "Score");
  EXPECT_EQ(Second->Translator->GetString(0), "Reload the file?");
  // GetString looks the record up by the present FormName, so a wrong case takes effect at once,
  // without ApplyLanguage.
  Second->Translator->SetFormName("ffileeditor");
  EXPECT_EQ(Second->Translator->GetString(0), "");
}

TEST_F(Languages, TextsAreDecodedWithTheLanguagesCodePage)
{
  Install("RUS", "RUS");
  ASSERT_TRUE(Language->LoadLanguage("RUS"));
  const auto Form = Dialog();
  // The file holds one byte per letter in code page 1251; the expected text is in the encoding of
  // this source, so both sides agree only after conversion.
  EXPECT_EQ(Form->Caption(), "Выбор языка");
  EXPECT_EQ(Form->Translator->GetString(0), "Сохранить изменения?");
}

TEST_F(Languages, AMissingOrRefusedFileChangesNothingAndSaysSo)
{
  // Before any file: the built-in texts, no strings.
  EXPECT_FALSE(Language->LoadLanguage("ENU"));
  EXPECT_FALSE(Language->FileLoaded());
  auto Form = Dialog();
  EXPECT_EQ(Form->Caption(), "Test dialog");
  EXPECT_EQ(Form->Translator->GetString(0), "");

  Install("ENU", "ENU");
  EXPECT_TRUE(Language->LoadLanguage("ENU"));
  EXPECT_EQ(Form->Caption(), "Choose a language");
  EXPECT_TRUE(Language->LanguageFileRead());
  int Changes = 0;
  // From here on both events are counted. SetLanguage raises them; the failing LoadLanguage calls
  // further down raise neither, which is why Changes goes only from 1 to 2 by the end.
  Language->OnLanguageChange = [&](TObject *Sender) {
    EXPECT_EQ(Sender, Language.get());
    ++Changes;
  };
  std::vector<std::string> Missing;
  Language->OnLanguageMissing = [&](TObject *Sender) {
    EXPECT_EQ(Sender, Language.get());
    // Holds because only one language is found missing in this test, and that before any change
    // was reported.
    EXPECT_EQ(Changes, 0) << "told before the change";
    Missing.push_back(Language->Language());
  };

  // A language without a file: the shell is told, the code is the chosen
  // one and the texts in force stay.
  Language->SetLanguage("DEU");
  EXPECT_EQ(Missing, std::vector<std::string>{"DEU"});
  EXPECT_FALSE(Language->LanguageFileRead());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Language->Language(), "DEU");
  EXPECT_EQ(Form->Caption(), "Choose a language");
  EXPECT_EQ(Form->Translator->GetString(1), "Question");
  EXPECT_FALSE(Language->LoadLanguage("DEU"));

  // A file of another format, a file cut inside its header, an empty tree.
  std::vector<std::uint8_t> Wrong = BytesOf(WriterMade("RUS"));
  // The file begins with a two-byte length, low byte first, then a header string of that length,
  // then the format byte. A length of 05 00 would put the format at 2 + 5 = 7.
  const std::size_t FormatAt = 2 + Wrong[0] + 256 * Wrong[1];
  ASSERT_EQ(Wrong[FormatAt], 0x10);
  Wrong[FormatAt] = 0x11;
  Write("RUS", Wrong);
  const std::vector<std::uint8_t> Russian = BytesOf(WriterMade("RUS"));
  // Keeps the format byte and a single byte after it, so the header begins correctly but is not
  // complete.
  Write("PLK", std::vector<std::uint8_t>(Russian.begin(), Russian.begin() + FormatAt + 2));
  Write("ITA", test::LanguageFileOf({}));
  for (const char *Code : {"RUS", "PLK", "ITA"}) {
    EXPECT_FALSE(Language->LoadLanguage(Code)) << Code;
    EXPECT_EQ(Form->Caption(), "Choose a language") << Code;
  }
  // Refused files leave the English one in force, so a file still counts as loaded.
  // LanguageFileRead, by contrast, tells how the last choice went.
  EXPECT_TRUE(Language->FileLoaded());

  // The same code again, in another case: nothing is loaded, no event.
  Language->SetLanguage("ENU");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Missing.size(), 1u);
  EXPECT_TRUE(Language->LanguageFileRead());
  // The caption serves as a marker: if the same code were applied again, it would be overwritten.
  Form->SetCaption("Mine");
  Language->SetLanguage("enu");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Form->Caption(), "Mine");

  // Embedded resources: the program has none.
  Language->SetInner(true);
  EXPECT_FALSE(Language->LoadFile());
}

TEST_F(Languages, TheEnglishFileStandsInForAMissingFirstLanguage)
{
  Install("ENU", "ENU");
  // The result is false even though English texts are now in use, and the code stays the chosen
  // one. A caller that wants to know whether the language itself was found must go by the result.
  EXPECT_FALSE(Language->LoadLanguage("DEU"));
  EXPECT_EQ(Language->Language(), "DEU");
  const auto Form = Dialog();
  EXPECT_EQ(Form->Caption(), "Choose a language");
  EXPECT_EQ(Form->Translator->GetString(0), "Do you want to save the changes?");

  // Once a language is read, a missing one keeps it, not the English.
  Install("RUS", "RUS");
  EXPECT_TRUE(Language->LoadLanguage("RUS"));
  EXPECT_FALSE(Language->LoadLanguage("PLK"));
  EXPECT_EQ(Form->Caption(), "Выбор языка");
}

TEST_F(Languages, ACutFileLeavesTheBuiltInTextsOfTheRecordItCuts)
{
  const std::vector<std::uint8_t> Whole = BytesOf(WriterMade("ENU"));
  // A cut that keeps the dialog's record whole relabels all of it; any
  // shorter one none of it.
  int Relabelled = 0, Kept = 0;
  // Steps of 7 keep the number of dialogs down; LanguageFileTest tries every length. The language
  // is made anew each time, since one that had already read a file would keep its texts when the
  // next cut is refused.
  for (std::size_t Length = 0; Length < Whole.size(); Length += 7) {
    Language.reset();
    MakeLanguage();
    Write("CUT", std::vector<std::uint8_t>(Whole.begin(), Whole.begin() + Length));
    Language->LoadLanguage("CUT");
    const auto Form = Dialog();
    const bool First = Form->Caption() != "Test dialog";
    const bool Last = Form->NameEdit->Hint() != "";
    // Two entries of the same record must agree: both changed or both built-in. One without the
    // other would mean a half applied record.
    EXPECT_EQ(First, Last) << "cut at " << Length;
    (First ? Relabelled : Kept)++;
    // The results are not checked; the calls must only come back without failing, whatever the cut
    // left of the strings.
    Form->Translator->GetString(0);
    Form->Translator->GetString(3);
  }
  EXPECT_GT(Relabelled, 0);
  EXPECT_GT(Kept, 0);
}

TEST_F(Languages, TheWalkStopsAtATooLongTextAndSkipsValuelessTypes)
{
  // One byte over the limit and exactly at it: 1024 bytes are still accepted.
  const std::string Long(1025, 'x');
  const std::string Longest(1024, 'y');
  struct TCase
  {
    const char *What;
    TRawRecord Record;
    const char *Caption, *Ok, *Title;
  };
  // Expected are the captions of the form, the OK button and the title; "Test dialog", "OK" and
  // "Title" are the built-in ones. A text that is too long ends the walk, but what came before
  // stays applied. A stated count that does not fit rejects the whole record, even its good
  // entries. A setter that throws costs only its own entry.
  const TCase Cases[] = {
      {"a string of 1025 bytes third",
       TRawRecord()
           .Text("Caption", "one")
           .Text("BBOk.Caption", "two")
           .Text("LTitle.Caption", Long)
           .Text("EName.Hint", "four"),
       "one", "two", "Title"},
      {"a list line of 1025 bytes second",
       TRawRecord()
           .Text("Caption", "one")
           .Lines("CBKinds.Items", {"a", Long})
           .Text("BBOk.Caption", "three"),
       "one", "OK", "Title"},
      {"a font name of 1025 bytes first",
       TRawRecord().Font("MText.Font", Long, 0, 8).Text("Caption", "two"), "Test dialog", "OK",
       "Title"},
      {"types without values between",
       TRawRecord()
           .Text("Caption", "one")
           .Typed("BBOk.Caption", 7)
           .Typed("Caption", 0)
           .Text("BBOk.Caption", "two", 10)
           .Text("LTitle.Caption", Longest),
       "one", "two", Longest.c_str()},
      {"1025 entries stated", TRawRecord().Text("Caption", "one").StatedCount(1025), "Test dialog",
       "OK", "Title"},
      {"more entries stated than the section holds",
       TRawRecord().Text("Caption", "one").Text("BBOk.Caption", "two").StatedCount(3),
       "Test dialog", "OK", "Title"},
      {"a refusing setter between",
       TRawRecord()
           .Text("Caption", "one")
           .Text("PStrict.Strict", "bad")
           .Text("BBOk.Caption", "two"),
       "one", "two", "Title"},
  };
  for (const TCase &C : Cases) {
    // LoadLanguage reads the file again although the code is still "RAW", whereas SetLanguage
    // would skip a code already set. The dialog must be new for each case, so that it starts from
    // its built-in texts.
    LoadRaw(C.Record);
    const auto Form = Dialog();
    EXPECT_EQ(Form->Caption(), C.Caption) << C.What;
    EXPECT_EQ(Form->Ok->Caption(), C.Ok) << C.What;
    EXPECT_EQ(Form->Title->Caption(), C.Title) << C.What;
    // The list with a line too long is not filled in part: its good first line "a" must not appear
    // either.
    EXPECT_EQ(Form->Kinds->Items().Text(), "Kind\n") << C.What;
    EXPECT_EQ(Form->NameEdit->Hint(), "") << C.What;
    EXPECT_EQ(Form->Strict->Strict(), "strict") << C.What;
  }
}

TEST_F(Languages, MessageStringsOfARawRecord)
{
  // Unlike the walk over properties, a string that is too long does not end the search: string 1
  // is empty, yet string 2 behind it is still found.
  LoadRaw(
      TRawRecord().String("zero").String(std::string(1025, 'x')).String(std::string(1024, 'y')));
  const auto Form = Dialog();
  EXPECT_EQ(Form->Translator->GetString(0), "zero");
  EXPECT_EQ(Form->Translator->GetString(1), "") << "longer than 1024 bytes";
  EXPECT_EQ(Form->Translator->GetString(2), std::string(1024, 'y'));
  EXPECT_EQ(Form->Translator->GetString(3), "");
}

TEST_F(Languages, TranslatorsJoinTheLanguageAndLeaveItWithTheirForms)
{
  Install("ENU", "ENU");
  // Made before the language: queued, then registered when it comes.
  Language.reset();
  EXPECT_EQ(GlobalLanguage(), nullptr);
  // With no language about, the translator has nobody to register with. It waits, and the next
  // language to be made takes it in, as the count of 1 below shows.
  auto Early = Dialog();
  EXPECT_EQ(Early->Caption(), "Test dialog");
  MakeLanguage();
  EXPECT_EQ(GlobalLanguage(), Language.get());
  EXPECT_EQ(Language->FormCount(), 1);
  auto Late = Dialog();
  EXPECT_EQ(Language->FormCount(), 2);
  ASSERT_TRUE(Language->LoadLanguage("ENU"));
  EXPECT_EQ(Early->Caption(), "Choose a language");
  EXPECT_EQ(Late->Caption(), "Choose a language");
  // The translator signs off when its form dies. Otherwise the next language change would reach a
  // form that is gone.
  Late.reset();
  EXPECT_EQ(Language->FormCount(), 1);

  // One language a form; a second one elsewhere is not the global one, and
  // its end leaves the global one alone.
  EXPECT_THROW(
      try { TKaLanguage Twin(&MainForm); } catch (const KaLanguageException &E) {
        // The message is checked inside the handler, and the exception is thrown on so that
        // EXPECT_THROW can still check its type.
        EXPECT_EQ(E.Message(), "Component TKaLanguage already exists on that form");
        throw;
      },
      KaLanguageException);
  TComponent Elsewhere(nullptr);
  // Made and destroyed at once, on an owner that has no language yet, so the constructor does not
  // throw.
  std::make_unique<TKaLanguage>(&Elsewhere).reset();
  EXPECT_EQ(GlobalLanguage(), Language.get());
  EXPECT_THROW(
      try { TKaFormLanguage Orphan(nullptr); } catch (const KaLanguageException &E) {
        EXPECT_EQ(E.Message(), "Owner is not defined or wrong");
        throw;
      },
      KaLanguageException);
}

TEST_F(Languages, ANewLanguageChangesOnlyWhatItsFileLists)
{
  Install("ENU", "ENU");
  Install("RUS", "RUS");
  ASSERT_TRUE(Language->LoadLanguage("ENU"));
  const auto Form = Dialog();
  // The Russian file has no entry for the button, so the English text stays on it. Strings are
  // looked up in the file in force and do not carry over.
  Language->SetLanguage("RUS");
  EXPECT_EQ(Form->Caption(), "Выбор языка");
  EXPECT_EQ(Form->Ok->Caption(), "Accept") << "not back to the built-in text";
  EXPECT_EQ(Form->Translator->GetString(1), "") << "the strings are the new file's";
}

TEST_F(Languages, AnEmptyTranslatorCodeSetsNothingUntilACodeIsGiven)
{
  Install("ENU", "ENU");
  ASSERT_TRUE(Language->LoadLanguage("ENU"));
  const auto Form = Dialog();
  Form->SetCaption("Own");
  // While the translator's own code is empty, ApplyLanguage leaves the form alone. The caption
  // "Own" would show any relabelling.
  Form->Translator->SetLanguage("");
  Form->Translator->ApplyLanguage();
  EXPECT_EQ(Form->Caption(), "Own");
  EXPECT_EQ(Form->Translator->GetString(1), "Question") << "strings do not depend on it";
  Form->Translator->SetExLanguage("ENU");
  EXPECT_EQ(Form->Caption(), "Own") << "ExLanguage only stores";
  // Cleared once more, so that the next call goes from no code to a given one. That step relabels
  // the form, and the case of the code does not matter.
  Form->Translator->SetLanguage("");
  Form->Translator->SetLanguage("enu");
  EXPECT_EQ(Form->Caption(), "Choose a language");
}

TEST_F(Languages, AutoLoadReadsTheFileForTheFirstFormAndOnReading)
{
  Install("ENU", "ENU");
  // Switching AutoLoad on reads nothing by itself; the first form to register sets it off.
  Language->SetAutoLoad(true);
  EXPECT_FALSE(Language->FileLoaded());
  const auto Form = Dialog(); // AddForm loads and relabels at once
  EXPECT_TRUE(Language->FileLoaded());
  EXPECT_EQ(Form->Caption(), "Choose a language");

  // Reading the language's code loads a file not loaded yet.
  Language.reset();
  MakeLanguage();
  // No code was set on this new object: ENU is its default, and asking for it is what loads the
  // file. The check of FileLoaded must therefore come after.
  EXPECT_EQ(Language->Language(), "ENU");
  EXPECT_TRUE(Language->FileLoaded());
  // Stored values applied with AutoLoad off load nothing.
  Language.reset();
  MakeLanguage();
  // Between BeginLoading and Loaded the setters only store, as when a form's saved properties are
  // read. Loaded then acts on the values together, so their order does not matter.
  Language->BeginLoading();
  Language->SetLanguage("ENU");
  Language->Loaded();
  EXPECT_FALSE(Language->FileLoaded());
  Language->BeginLoading();
  Language->SetAutoLoad(true);
  Language->Loaded();
  EXPECT_TRUE(Language->FileLoaded());
}

} // namespace
} // namespace nv
