// The nvtool executable as tests and benchmarks run it: exit status, what
// goes to standard output and what to standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/ModelDump.h"
#include "platform/gui/Application.h"
#include "platform/midi/MidiSynth.h"
#include "platform/rtl/Threads.h"
#include "support/DocumentWriter.h"
#include "support/MidiFileWriter.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace {

// Runs programs through the shell and checks their exit status, standard output and standard
// error. RunProgram quotes the words of the command, sends both streams to the files "out" and
// "err" of the test's folder and reads them back into a TRun; the next run in that folder
// overwrites the files, so a result has to be read before it. Most expectations are texts and
// statuses, but the dump is compared with what the same functions give inside the test process.
// The last test starts no program and calls RunReporting directly.
struct TRun
{
  // Exit statuses lie between 0 and 255, so -1 cannot be mistaken for one.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Within single quotes the shell takes every character as it is except the quote itself, so a
// quote closes the string, adds an escaped quote and opens the string again: it's becomes
// 'it'\''s'. Paths with spaces, such as "no such score.sfd", stay one argument this way.
std::string ShellQuoted(const std::string &Text)
{
  std::string Quoted = "'";
  for (const char C : Text)
    Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// Reads in binary mode because PNG files go through here too. A file that cannot be opened gives
// an empty string, the same as an empty file, so callers that compare two files must also check
// that they are not empty.
std::string ReadFile(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// Runs Program with Args, its output captured in files of Dir.
TRun RunProgram(const std::string &Program, const nv::test::TempDir &Dir,
                const std::vector<std::string> &Args)
{
  std::string Command = ShellQuoted(Program);
  for (const std::string &Arg : Args)
    Command += ' ' + ShellQuoted(Arg);
  Command += " >" + ShellQuoted(Dir / "out") + " 2>" + ShellQuoted(Dir / "err");
  const int Raw = std::system(Command.c_str());
  TRun Run;
  // Raw is a wait status and not an exit status, so it has to be unpacked. A program ended by a
  // signal gives -1 here, or 128 plus the signal number if the shell reports it; neither passes
  // for the 0, 1 or 2 that the tests expect.
  Run.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
  Run.Out = ReadFile(Dir / "out");
  Run.Err = ReadFile(Dir / "err");
  return Run;
}

TRun RunNvtool(const nv::test::TempDir &Dir, const std::vector<std::string> &Args)
{
  return RunProgram(NV_NVTOOL_PATH, Dir, Args);
}

std::string WriteGeneratedDocument(const nv::test::TempDir &Dir)
{
  const std::string Path = Dir / "generated.sfd";
  const std::vector<uint8_t> Bytes = nv::test::WriteDocument(nv::test::GeneratedDocument(2, 4));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a child process opens it.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  return Path;
}

TEST(NvtoolProcessTest, DumpPrintsTheModelOfTheLoadedDocument)
{
  nv::test::TempDir Dir;
  const std::string Path = WriteGeneratedDocument(Dir);

  // The expected text is made by loading and dumping the same file in this process, so the test
  // shows that the executable prints exactly that text, with nothing before or after it.
  nv::TNvScore Score;
  nv::tool::LoadDocument(Score, Path);
  ASSERT_EQ(Score.PieceCount(), 1);
  const TRun Run = RunNvtool(Dir, {"dump", Path});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Run.Out, nv::tool::ScoreJson(Score));
}

// The sound libraries are the sound modules' alone: a run that does not
// sound maps none of them. The tool's front, which prints the usage, links
// no toolkit either.
TEST(NvtoolProcessTest, TheToolAndTheProgramLinkNoSoundLibrary)
{
  nv::test::TempDir Dir;
  // ldd lists the libraries that other libraries bring in as well, so an indirect link to a sound
  // library is found too. The names are searched as parts of the text and match whatever version
  // suffix follows.
  const auto Libraries = [&Dir](const std::string &File) {
    const TRun Run = RunProgram("ldd", Dir, {File});
    EXPECT_EQ(Run.Status, 0) << File << ": " << Run.Err;
    return Run.Out;
  };
  const char *const SoundLibraries[] = {"libasound", "libfluidsynth", "libavcodec",
                                        "libavformat", "libswresample", "libsndfile",
                                        "libpulse", "libjack", "libSDL2"};
  const std::string Front = Libraries(NV_NVTOOL_PATH);
  EXPECT_EQ(Front.find("libQt"), std::string::npos) << Front;
  for (const std::string File : {NV_NVTOOL_PATH, NV_NVTOOL_RUN_PATH, NV_PROGRAM_PATH}) {
    const std::string Linked = Libraries(File);
    for (const char *Library : SoundLibraries)
      EXPECT_EQ(Linked.find(Library), std::string::npos) << File << " links " << Library;
  }
  const std::string Sound = Libraries(nv::test::ProgramDir() + "/NvSound.so");
  EXPECT_NE(Sound.find("libfluidsynth"), std::string::npos) << Sound;
  EXPECT_NE(Sound.find("libavcodec"), std::string::npos) << Sound;
  // The device lists of the program's start map ALSA alone.
  const std::string Devices = Libraries(nv::test::ProgramDir() + "/NvDevices.so");
  EXPECT_NE(Devices.find("libasound"), std::string::npos) << Devices;
  // The same list serves for the device module, with the one library it may link passed over.
  for (const char *Library : SoundLibraries) {
    if (std::string(Library) != "libasound") {
      EXPECT_EQ(Devices.find(Library), std::string::npos) << "the device module links " << Library;
    }
  }
}

TEST(NvtoolProcessTest, WithoutTheSoundModuleOnlyWhatSoundsFailsAndSaysWhy)
{
  if (nv::DefaultSoundFontPath().empty())
    GTEST_SKIP() << "no General MIDI SoundFont installed";
  nv::test::TempDir Dir;
  const std::string Tool = Dir / "nvtool";
  // The copy stands alone in an empty folder, and the messages expected below name nvtool-run and
  // NvSound.so in that folder. What the test copies there therefore decides which parts the tool
  // can find.
  std::filesystem::copy_file(NV_NVTOOL_PATH, Tool);
  const std::string Path = WriteGeneratedDocument(Dir);

  TRun Run = RunProgram(Tool, Dir, {"--help"});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  // The front alone prints the usage but cannot run a command.
  Run = RunProgram(Tool, Dir, {"perform", Path});
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("nvtool: cannot start \"" + Dir.Path().string() + "/nvtool-run\": "),
            std::string::npos)
      << Run.Err;
  // With the runner beside the tool but still no sound module, perform can list its messages, and
  // only the request for a WAV file has to load the module and fail.
  std::filesystem::copy_file(NV_NVTOOL_RUN_PATH, Dir / "nvtool-run");
  Run = RunProgram(Tool, Dir, {"perform", Path});
  EXPECT_EQ(Run.Status, 0) << "what only records messages needs no sound: " << Run.Err;
  EXPECT_NE(Run.Out.find("\"bytes\""), std::string::npos) << Run.Out;
  Run = RunProgram(Tool, Dir, {"perform", Path, "--wav", Dir / "out.wav"});
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("The sound module \"" + Dir.Path().string() + "/NvSound.so\" cannot be loaded ("),
            std::string::npos)
      << Run.Err;
}

// A display platform without fonts gives the toolkit's placeholder font,
// which has no tables: the pages are drawn without text, not a crash.
TEST(NvtoolProcessTest, APlatformWithoutFontsStillPaints)
{
  nv::test::TempDir Dir;
  const std::string Path = WriteGeneratedDocument(Dir);
  for (const char *Command : {"render", "pdf"}) {
    const std::string Out = Dir / (std::string("out.") + Command);
    // Running through env sets the variable for the child alone and leaves the environment of the
    // test process as it was.
    const TRun Run =
        RunProgram("env", Dir, {"QT_QPA_PLATFORM=minimal", NV_NVTOOL_PATH, Command, Path, Out});
    EXPECT_EQ(Run.Status, 0) << Command << ": " << Run.Err;
    EXPECT_TRUE(std::filesystem::exists(Out)) << Command;
  }
}

// The tool sets fontconfig to the folders of the faces pages use; the pages
// come out as under the machine's whole configuration, and a configuration
// the user names is the one read.
TEST(NvtoolProcessTest, TheToolsFontConfigurationKeepsThePagesAndYieldsToTheUsers)
{
  const std::string Machine = "/etc/fonts/fonts.conf";
  if (!std::filesystem::exists(Machine) || !nv::test::PdfToolsInstalled())
    GTEST_SKIP() << "no system font configuration or no poppler tools";
  nv::test::TempDir Dir;
  // The generated document comes first and is there even without the corpus; the last run of the
  // test uses it again as Files[0].
  std::vector<std::string> Files = {WriteGeneratedDocument(Dir)};
  // Words in the serif face, and part names and brackets over 25 staves.
  if (const std::string Corpus = nv::test::CorpusDir(); !Corpus.empty())
    for (const char *Name : {"31d-Directions-Compounds.xml", "41c-StaffGroups.xml"})
      Files.push_back(Corpus + "/musicxml-suite/" + Name);
  for (const std::string &File : Files) {
    std::string Png[2], Text[2];
    std::vector<std::vector<uint8_t>> Page(2);
    std::vector<std::string> Fonts[2];
    // Round 0 names the machine's configuration in FONTCONFIG_FILE; round 1 removes both
    // variables, so that the tool's own setting applies. Removing inherited values matters in both
    // rounds, since a variable set by whoever runs the tests would otherwise decide the outcome.
    // The results are kept by round and compared after the loop.
    for (int Own = 0; Own < 2; ++Own) {
      const std::string Out = Dir / ("out" + std::to_string(Own));
      std::vector<std::string> Env = {"-u", "FONTCONFIG_PATH", "FONTCONFIG_FILE=" + Machine};
      if (Own)
        Env = {"-u", "FONTCONFIG_PATH", "-u", "FONTCONFIG_FILE"};
      // The order is fixed by env: its options, then the assignments, then the program and its
      // arguments.
      Env.push_back(NV_NVTOOL_PATH);
      for (const char *Command : {"render", "pdf"}) {
        std::vector<std::string> Args = Env;
        Args.insert(Args.end(), {Command, File, Out + '.' + Command});
        const TRun Run = RunProgram("env", Dir, Args);
        ASSERT_EQ(Run.Status, 0) << File << ' ' << Command << ": " << Run.Err;
      }
      Png[Own] = ReadFile(Out + ".render");
      Text[Own] = nv::test::PdfText(Out + ".pdf");
      Page[Own] = nv::test::PdfPageImage(Out + ".pdf", 1, 72).Pixels;
      for (const nv::test::TPdfFont &Font : nv::test::PdfFonts(Out + ".pdf"))
        Fonts[Own].push_back(Font.Name + ' ' + Font.Type + (Font.Embedded ? " embedded" : ""));
      // Sorting leaves the order in which the PDF lists its fonts out of the comparison.
      std::sort(Fonts[Own].begin(), Fonts[Own].end());
    }
    // Two files that could not be read would be equal as empty strings, so the second is checked
    // for content first. The comparison after it uses EXPECT_TRUE and not EXPECT_EQ, which keeps
    // the binary data out of a failure message.
    EXPECT_FALSE(Png[1].empty()) << File;
    EXPECT_TRUE(Png[0] == Png[1]) << File << ": the rendered page differs";
    EXPECT_FALSE(Page[1].empty()) << File;
    EXPECT_TRUE(Page[0] == Page[1]) << File << ": the printed page differs";
    EXPECT_EQ(Text[0], Text[1]) << File;
    EXPECT_EQ(Fonts[0], Fonts[1]) << File;
  }

  const std::string Users = Dir / "user.conf";
  // The unknown element makes fontconfig complain with the name of the file, and that message is
  // the proof that the user's file was read. The render has to succeed all the same.
  std::ofstream(Users) << "<fontconfig><no-such-element/></fontconfig>\n";
  const TRun Run = RunProgram(
      "env", Dir, {"FONTCONFIG_FILE=" + Users, NV_NVTOOL_PATH, "render", Files[0], Dir / "u.png"});
  EXPECT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_NE(Run.Err.find(Users), std::string::npos) << "fontconfig did not read it: " << Run.Err;
}

TEST(NvtoolProcessTest, FileThatCannotBeOpenedExitsOneWithTheMessage)
{
  nv::test::TempDir Dir;
  // The spaces in the name also show that the path reaches the tool as one argument, because the
  // message is expected to quote it whole.
  const std::string Missing = Dir / "no such score.sfd";
  const TRun Missed = RunNvtool(Dir, {"dump", Missing});
  EXPECT_EQ(Missed.Status, 1);
  EXPECT_EQ(Missed.Out, "");
  EXPECT_NE(Missed.Err.find("Cannot open file \"" + Missing + "\""), std::string::npos)
      << Missed.Err;

  // A folder cannot be opened as a document either.
  const TRun Folder = RunNvtool(Dir, {"dump", Dir.Path().string()});
  EXPECT_EQ(Folder.Status, 1);
  EXPECT_EQ(Folder.Out, "");
  EXPECT_NE(Folder.Err.find("Cannot open file"), std::string::npos) << Folder.Err;
}

TEST(NvtoolProcessTest, FileThatIsNoDocumentExitsOneWithAMessage)
{
  nv::test::TempDir Dir;
  const std::string Path = Dir / "text.sfd";
  std::ofstream(Path) << "not a score";
  const TRun Run = RunNvtool(Dir, {"dump", Path});
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Out, "");
  EXPECT_FALSE(Run.Err.empty());
}

TEST(NvtoolProcessTest, ImportThatLeavesOutPartOfTheFileExitsOneWithItsMessage)
{
  // A MIDI file cut inside its track: the import keeps the music up to the
  // cut and says the file is cut short; the command fails with that message.
  nv::test::TempDir Dir;
  const std::string Path = Dir / "cut.mid";
  nv::test::MidiBytes File = nv::test::MidiHeaderChunk(0, 1, 96);
  nv::test::Append(File, nv::test::MidiChunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C},
                                             0xFFFFFFFF));
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char *>(File.data()), std::streamsize(File.size()));
  for (const char *Command : {"dump", "render"}) {
    SCOPED_TRACE(Command);
    std::vector<std::string> Args{Command, Path};
    // render gets an output path as well, so that its failure comes from the import and not from
    // the arguments.
    if (std::string(Command) == "render")
      Args.push_back(Dir / "cut.png");
    const TRun Run = RunNvtool(Dir, Args);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    EXPECT_NE(Run.Err.find("The MIDI file is cut short"), std::string::npos) << Run.Err;
  }
}

TEST(NvtoolProcessTest, WrongArgumentsExitTwoWithTheUsage)
{
  nv::test::TempDir Dir;
  // The cases are no command, a missing file, one argument too many and an unknown command. Only
  // the first element spells out its type; the loop takes the type of the list from it, and the
  // plain braces convert to that.
  for (const std::vector<std::string> &Args :
       {std::vector<std::string>{}, {"dump"}, {"dump", "a", "b"}, {"frobnicate"}}) {
    const TRun Run = RunNvtool(Dir, Args);
    EXPECT_EQ(Run.Status, 2) << Args.size();
    EXPECT_EQ(Run.Out, "");
    EXPECT_NE(Run.Err.find("usage: nvtool"), std::string::npos) << Run.Err;
  }
  const TRun Help = RunNvtool(Dir, {"help"});
  EXPECT_EQ(Help.Status, 0);
  EXPECT_NE(Help.Out.find("dump FILE"), std::string::npos) << Help.Out;
}

// Whatever fails, the command answers failure with the message on one line:
// raised, out of memory, or handed to the application instead of raised (a
// layout after the load, a page that failed to paint, reported through a
// queued call).
TEST(NvtoolProcessTest, EveryFaultFailsTheCommand)
{
  using namespace nv;
  // HandleException gets no exception as an argument, so the message is thrown and caught first:
  // inside the catch block it is the current exception. Nothing leaves the function, so the caller
  // goes on as if no fault had happened.
  const auto HandOn = [](const char *Message) {
    try {
      throw Exception(Message);
    } catch (...) {
      Application().HandleException(nullptr);
    }
  };
  struct TCase
  {
    const char *Name;
    std::function<int()> Body;
    int Status;
    // The beginning of the expected text, not all of it; empty means that nothing may be written.
    std::string Err;
  };
  const TCase Cases[] = {
      {"success", [] { return tool::kExitOk; }, tool::kExitOk, ""},
      {"raised", []() -> int { throw Exception("Bad page"); }, tool::kExitFailed, "Bad page\n"},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, tool::kExitFailed,
       "Not enough memory to finish the command"},
      {"handed on",
       [&] {
         // The body answers success after the fault was handed on, so the expected failure shows
         // that a reported fault outweighs the returned status.
         HandOn("Layout failed");
         return tool::kExitOk;
       },
       tool::kExitFailed, "Layout failed\n"},
      {"queued",
       [&] {
         // The fault arrives through the queue while the body itself answers kExitOk. The expected
         // failure holds only if the queued call is run before RunReporting returns.
         TThread::ForceQueue([&] { HandOn("Paint failed"); });
         return tool::kExitOk;
       },
       tool::kExitFailed, "Paint failed\n"},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::ostringstream Err;
    EXPECT_EQ(tool::RunReporting(Err, Case.Body), Case.Status);
    // Only as many characters are compared as the case names. For the success case that is zero
    // characters, which would match any text, so the next check requires both to be empty or both
    // not.
    EXPECT_EQ(Err.str().substr(0, Case.Err.size()), Case.Err);
    EXPECT_EQ(Err.str().empty(), Case.Err.empty());
    EXPECT_FALSE(Application().OnException) << "the application's handler is given back";
  }
}

} // namespace
