/*
 * Wraps a chmlib handle that lives as long as the object and reads one object at a time from the
 * help file as a whole string or not at all.
 */
#include "platform/rtl/ChmFile.h"

#include <chm_lib.h>

namespace nv {

TChmFile::TChmFile(const std::string &FileName) : FFile(chm_open(FileName.c_str()))
{
}

TChmFile::~TChmFile()
{
  if (FFile)
    chm_close(FFile);
}

std::optional<std::string> TChmFile::Read(const std::string &Path) const
{
  if (!FFile || Path.size() > CHM_MAX_PATHLEN)
    return std::nullopt;
  chmUnitInfo Info{};
  if (chm_resolve_object(FFile, Path.c_str(), &Info) != CHM_RESOLVE_SUCCESS ||
      Info.length > kMaxObjectBytes)
    return std::nullopt;
  std::string Bytes(std::size_t(Info.length), '\0');
  LONGINT64 Got = chm_retrieve_object(FFile, &Info, reinterpret_cast<unsigned char *>(Bytes.data()),
                                      0, LONGINT64(Info.length));
  // A short read counts as failure, so a truncated topic is never returned.
  if (Got != LONGINT64(Info.length))
    return std::nullopt;
  return Bytes;
}

} // namespace nv
