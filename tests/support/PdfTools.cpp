/*
 * Runs the poppler command-line tools as child processes and parses what they produce into fonts,
 * words, text and grey images. Output does the process work for all of them and reports failure as
 * an empty optional, which the callers turn into an empty list, string or image. Text results
 * travel through a pipe, while a page image goes through a temporary file beside the PDF, so
 * renderings of the same PDF must not overlap.
 */
#include "support/PdfTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

extern char **environ;

namespace nv::test {

namespace {

// Runs Args (the program found on the path) and gives what it wrote on its
// standard output; nothing when it could not be run or failed.
std::optional<std::string> Output(const std::vector<std::string> &Args)
{
  int Pipe[2];
  if (pipe(Pipe) != 0)
    return std::nullopt;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  // Discards the tool's messages, so its warnings do not clutter the test's own output.
  posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char *> Argv;
  for (const std::string &A : Args)
    Argv.push_back(const_cast<char *>(A.c_str()));
  // The argument array must end in a null pointer. Its other entries point into Args, which
  // outlives the spawn call.
  Argv.push_back(nullptr);
  pid_t Child = 0;
  const int Spawned = posix_spawnp(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // The parent has to drop its write end before reading; otherwise the pipe never reports its end
  // and the loop below blocks forever.
  close(Pipe[1]);
  std::string Text;
  if (Spawned == 0) {
    std::array<char, 4096> Buffer;
    ssize_t Got;
    // Drains the pipe before waiting for the child. Waiting first could deadlock once the output
    // fills the pipe, with the child blocked on writing.
    while ((Got = read(Pipe[0], Buffer.data(), Buffer.size())) > 0)
      Text.append(Buffer.data(), std::size_t(Got));
  }
  close(Pipe[0]);
  if (Spawned != 0)
    return std::nullopt;
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return std::nullopt;
  return Text;
}

std::string Unescaped(std::string Text)
{
  // The ampersand comes last so text is decoded once: "&amp;lt;" becomes "&lt;", not "<". Moving
  // on by one skips the character just put in.
  for (const auto &[From, To] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t At = 0; (At = Text.find(From, At)) != std::string::npos; At += 1)
      Text.replace(At, std::string(From).size(), To);
  return Text;
}

} // namespace

bool PdfToolsInstalled()
{
  for (const char *Tool : {"pdffonts", "pdftotext", "pdftoppm"})
    if (!Output({Tool, "-v"}))
      return false;
  return true;
}

std::vector<TPdfFont> PdfFonts(const std::string &Pdf)
{
  std::vector<TPdfFont> Fonts;
  const std::optional<std::string> Table = Output({"pdffonts", Pdf});
  if (!Table)
    return Fonts;
  // name, type (one or two words), encoding, emb, sub, uni, object, generation
  const std::regex Row(
      R"(^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  std::istringstream Lines(*Table);
  std::string Line;
  while (std::getline(Lines, Line)) {
    std::smatch M;
    // The title and dashed lines have no yes/no columns, so they drop out here.
    if (!std::regex_match(Line, M, Row))
      continue;
    std::string Name = M[1];
    // A subset tag is six characters and a plus sign: "ABCDEF+DejaVuSans" becomes "DejaVuSans".
    if (Name.size() > 7 && Name[6] == '+')
      Name = Name.substr(7);
    Fonts.push_back({Name, M[2], M[4] == "yes"});
  }
  return Fonts;
}

std::string PdfText(const std::string &Pdf)
{
  return Output({"pdftotext", Pdf, "-"}).value_or("");
}

std::vector<TPdfWord> PdfWords(const std::string &Pdf)
{
  std::vector<TPdfWord> Words;
  const std::string Html = Output({"pdftotext", "-bbox", Pdf, "-"}).value_or("");
  const std::regex Word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  // The iterator refers into Html, so that string must stay alive and unchanged during the loop.
  for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Word); It != std::sregex_iterator();
       ++It) {
    const std::smatch &M = *It;
    Words.push_back(
        {Unescaped(M[5]), std::stod(M[1]), std::stod(M[2]), std::stod(M[3]), std::stod(M[4])});
  }
  return Words;
}

int TGreyImage::DarkPixels(int Left, int Top, int Right, int Bottom) const
{
  int Count = 0;
  // Clips the box to the image, so an oversized box is allowed and an empty image gives 0. On a
  // width of 8, columns -5 to 10 count as 0 to 7.
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Height); ++Y)
    for (int X = std::max(Left, 0); X < std::min(Right, Width); ++X)
      Count += Pixels[std::size_t(Y) * std::size_t(Width) + std::size_t(X)] < 128;
  return Count;
}

TGreyImage PdfPageImage(const std::string &Pdf, int Page, int Dpi)
{
  TGreyImage Image;
  const std::string Prefix = Pdf + ".page";
  const std::string Number = std::to_string(Page);
  if (!Output({"pdftoppm", "-gray", "-r", std::to_string(Dpi), "-f", Number, "-l", Number,
               "-singlefile", Pdf, Prefix}))
    return Image;
  // A binary grey map: "P5", width, height, largest value, one byte a pixel.
  std::ifstream In(Prefix + ".pgm", std::ios::binary);
  std::string Magic;
  int Largest = 0;
  In >> Magic >> Image.Width >> Image.Height >> Largest;
  // Takes exactly one separator byte. Skipping whitespace instead could swallow leading pixels
  // whose values happen to be 10 or 32.
  In.get();
  if (Magic != "P5" || Largest != 255 || Image.Width <= 0 || Image.Height <= 0)
    return TGreyImage{};
  Image.Pixels.resize(std::size_t(Image.Width) * std::size_t(Image.Height));
  In.read(reinterpret_cast<char *>(Image.Pixels.data()), std::streamsize(Image.Pixels.size()));
  if (!In)
    return TGreyImage{};
  std::filesystem::remove(Prefix + ".pgm");
  return Image;
}

} // namespace nv::test
