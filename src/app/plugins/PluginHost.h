// The Plugins menu: entries described by "Plugins/*.ini" in the program
// folder, each running a plug-in library for the length of one click.
#pragma once

#include "app/plugins/NvPlugin.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace nv {

class TKaMenuItem;

// One description file: the menu caption and the optional sub-menu caption
// in the language of the run.
struct TPluginEntry
{
  std::string IniName; // without folder
  std::string Caption;
  std::string Section; // "" for an entry right under the Plugins menu
};

// The descriptions of PluginsFolder (with its trailing "/") in name order;
// files without a caption, hidden files and folders are left out, and a
// missing folder gives none.
std::vector<TPluginEntry> ReadPluginEntries(const std::string &PluginsFolder,
                                            const std::string &Language);

// Fills MIPlugins with the entries (one sub-menu per Section caption), each
// clicking into Run with its INI name, and shows MIPlugins exactly when it
// has children.
void BuildPluginMenu(TKaMenuItem &MIPlugins, const std::vector<TPluginEntry> &Entries,
                     const std::function<void(const std::string &IniName)> &Run);

// The full path of the library that a description names, which must lie
// inside PluginsFolder; raises Exception with the reason otherwise.
std::string ResolvePluginLibrary(const std::string &PluginsFolder, const std::string &Name);

// Runs the plug-in of the description IniName: load, CreatePlugin, SetHost,
// Execute, Release, unload. A missing or bad description, a library that
// cannot be loaded or lacks "CreatePlugin", and an error code of the plug-in
// raise Exception, after the plug-in was released and its library unloaded.
void RunPlugin(const std::string &PluginsFolder, const std::string &IniName);

// The host object handed to plug-ins: reference counting only. It starts
// with the reference of its creator, so a plug-in that borrows it with an
// AddRef and a Release inside SetHost does not free it.
class TNvNotavio
{
public:
  // What plug-ins hold: the C interface, followed by its object.
  struct TInterface
  {
    INvHost Interface;
    TNvNotavio *Object;
  };

  TNvNotavio();
  INvHost *Host() { return &FInterface.Interface; }
  std::uint32_t AddRef();
  std::uint32_t Release(); // frees the object at 0

  // Objects alive (for the tests and the run's leak check).
  static int LiveCount();

private:
  ~TNvNotavio();
  TInterface FInterface;
  std::atomic<std::uint32_t> FRefCount{1};
};

} // namespace nv
