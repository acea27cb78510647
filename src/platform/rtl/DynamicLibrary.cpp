/*
 * Owns at most one dlopen handle, closed by Unload or the destructor.
 */
#include "platform/rtl/DynamicLibrary.h"

#include <dlfcn.h>

namespace nv {

TDynamicLibrary::~TDynamicLibrary()
{
  Unload();
}

bool TDynamicLibrary::Load(const std::string &FullPath)
{
  // Runs before the path check, so a failed Load also leaves no library held.
  Unload();
  FError.clear();
  // A name without "/" would make the loader search its own path list.
  if (FullPath.empty() || FullPath.front() != '/') {
    FError = "not a full path: " + FullPath;
    return false;
  }
  // RTLD_NOW makes unresolved functions fail here, not at their first call.
  FHandle = dlopen(FullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char *Why = dlerror();
    FError = Why ? Why : "unknown error";
  }
  return FHandle != nullptr;
}

void *TDynamicLibrary::Symbol(const char *Name) const
{
  return FHandle ? dlsym(FHandle, Name) : nullptr;
}

void TDynamicLibrary::Unload()
{
  if (FHandle)
    dlclose(FHandle);
  FHandle = nullptr;
}

void TDynamicLibrary::Keep()
{
  // Forgets the handle without dlclose; Loaded and Symbol then find nothing.
  FHandle = nullptr;
}

} // namespace nv
