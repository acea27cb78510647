// Help topics read from a compiled HTML help file (".chm"): the topic's
// HTML by its path inside the file ("/Introduction.htm").
#pragma once

#include <memory>
#include <optional>
#include <string>

struct chmFile;

namespace nv {

class TChmFile
{
public:
  // An object larger than this is refused (the sizes come from the file).
  static constexpr std::size_t kMaxObjectBytes = 32u << 20;

  // Opens the file; Open() tells whether it could be read as help.
  explicit TChmFile(const std::string &FileName);
  ~TChmFile();
  TChmFile(const TChmFile &) = delete;
  TChmFile &operator=(const TChmFile &) = delete;

  bool Open() const { return FFile != nullptr; }
  // The object's bytes; none when it is missing, too large or cut short.
  std::optional<std::string> Read(const std::string &Path) const;

private:
  chmFile *FFile = nullptr;
};

} // namespace nv
