// A private temporary folder for a test, removed with everything in it when
// the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace nv::test {

class TempDir
{
public:
  TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  ~TempDir();

  const std::filesystem::path &Path() const { return FPath; }
  // The path of name inside the folder.
  std::string operator/(const std::string &name) const { return (FPath / name).string(); }

private:
  std::filesystem::path FPath;
};

} // namespace nv::test
