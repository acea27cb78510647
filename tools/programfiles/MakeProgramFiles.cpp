// Writes the program files that the build makes into the program folder:
//   nvprogramfiles PROGRAM_FOLDER
// gives PROGRAM_FOLDER/Templates/test.mid, PROGRAM_FOLDER/DemoFiles/examples.sfd and
// PROGRAM_FOLDER/About.bmp.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programfiles/AboutPicture.h"
#include "programfiles/ExampleDocument.h"
#include "programfiles/TestPiece.h"

namespace {

// Creates missing parent folders, replaces an existing file and returns whether all bytes were
// written. An error from creating the folders is not examined here, as opening the file then fails
// and is reported below.
bool WriteFile(const std::filesystem::path &Path, const std::vector<uint8_t> &Bytes)
{
  std::error_code Error;
  std::filesystem::create_directories(Path.parent_path(), Error);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  // Closing before the test flushes the buffer, so a write that fails only then, as on a full
  // disk, is noticed.
  Out.close();
  if (!Out) {
    std::fprintf(stderr, "nvprogramfiles: cannot write %s\n", Path.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: nvprogramfiles PROGRAM_FOLDER\n");
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  // WriteFile stands to the left of && below, so the remaining files are still written after one
  // has failed.
  bool Ok = WriteFile(Folder / "Templates" / "test.mid", nv::programfiles::TestPieceFile());
  Ok = WriteFile(Folder / "DemoFiles" / "examples.sfd", nv::programfiles::ExampleDocumentFile()) &&
       Ok;
  Ok = WriteFile(Folder / "About.bmp", nv::programfiles::AboutPictureFile()) && Ok;
  return Ok ? 0 : 1;
}
