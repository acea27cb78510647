// A shared library loaded by its full path, never by a bare name that the
// system's loader would search for.
#pragma once

#include <string>

namespace nv {

class TDynamicLibrary
{
public:
  TDynamicLibrary() = default;
  ~TDynamicLibrary(); // unloads unless Keep() was called
  TDynamicLibrary(const TDynamicLibrary &) = delete;
  TDynamicLibrary &operator=(const TDynamicLibrary &) = delete;

  // Loads the library at FullPath (which must be absolute); false with
  // ErrorText() when it cannot be loaded.
  bool Load(const std::string &FullPath);
  bool Loaded() const { return FHandle != nullptr; }
  // The address of an exported symbol (nullptr when absent).
  void *Symbol(const char *Name) const;
  void Unload();
  // Leaves the library mapped for the rest of the run: code of it may still
  // be reached through objects that outlive their use.
  void Keep();
  const std::string &ErrorText() const { return FError; }

private:
  void *FHandle = nullptr;
  std::string FError;
};

} // namespace nv
