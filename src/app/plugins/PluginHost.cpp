/*
 * Turns the description files of a folder into menu entries and runs the library behind one of
 * them on request. ReadPluginEntries collects the captions, BuildPluginMenu gives the entries a
 * click that passes the INI name to Run, and RunPlugin reads that INI file afresh, so a click acts
 * on what the file says then. ResolvePluginLibrary decides which file may be loaded. A plug-in
 * sees TNvNotavio as an INvHost, whose table leads to free functions that find the object through
 * HostOf. Its count and the plug-in's together decide whether the library may leave memory.
 */
#include "app/plugins/PluginHost.h"

#include "components/menus/KaMenuItem.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/IniFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace nv {
namespace {

namespace fs = std::filesystem;

std::atomic<int> LiveHosts{0};

TNvNotavio *HostOf(INvHost *Self)
{
  // Plug-ins get the address of the interface, which opens its record.
  return reinterpret_cast<TNvNotavio::TInterface *>(Self)->Object;
}

bool SameGuid(const NvGuid *A, const NvGuid &B)
{
  // Comparing raw bytes works because NvGuid has no padding: 4 + 2 + 2 + 8 = 16 bytes.
  return A && std::memcmp(A, &B, sizeof(NvGuid)) == 0;
}

int32_t HostQueryInterface(INvHost *Self, const NvGuid *Iid, void **Object)
{
  static const NvGuid HostIid = NV_IID_INVHOST;
  static const NvGuid UnknownIid = NV_IID_IUNKNOWN;
  if (!Object)
    return NV_E_NOINTERFACE;
  if (SameGuid(Iid, HostIid) || SameGuid(Iid, UnknownIid)) {
    // The caller receives a reference of its own and must give it back with Release.
    HostOf(Self)->AddRef();
    *Object = Self;
    return NV_OK;
  }
  *Object = nullptr;
  return NV_E_NOINTERFACE;
}

uint32_t HostAddRef(INvHost *Self)
{
  return HostOf(Self)->AddRef();
}

uint32_t HostRelease(INvHost *Self)
{
  return HostOf(Self)->Release();
}

const INvHostVtbl HostVtbl = {HostQueryInterface, HostAddRef, HostRelease};

std::string Caption(const TIniFile &Ini, const std::string &Section, const std::string &Language)
{
  std::string Text = Ini.ReadString(Section, Language, "");
  // A language without a caption falls back to the "ENU" key; if that is missing too, the result
  // is "".
  return Text.empty() ? Ini.ReadString(Section, "ENU", "") : Text;
}

bool IsDescriptionFile(const fs::directory_entry &Entry)
{
  const std::string Name = Entry.path().filename().string();
  // The overload with an error code keeps one unreadable entry from throwing and ending the whole
  // listing.
  std::error_code Ec;
  return Entry.is_regular_file(Ec) && !Name.empty() && Name.front() != '.' &&
         SameText(ExtractFileExt(Name), ".ini");
}

bool Inside(const fs::path &Folder, const fs::path &File)
{
  // Compares whole path elements, not characters, so "/p/Plugins2/a.so" is not inside
  // "/p/Plugins". The result also holds when both paths are equal, which the caller tests
  // separately.
  const auto Mismatch = std::mismatch(Folder.begin(), Folder.end(), File.begin(), File.end());
  return Mismatch.first == Folder.end();
}

} // namespace

TNvNotavio::TNvNotavio() : FInterface{{&HostVtbl}, this}
{
  ++LiveHosts;
}

TNvNotavio::~TNvNotavio()
{
  --LiveHosts;
}

std::uint32_t TNvNotavio::AddRef()
{
  return ++FRefCount;
}

std::uint32_t TNvNotavio::Release()
{
  // The count is kept in a local because the object no longer exists after the delete.
  const std::uint32_t Left = --FRefCount;
  if (Left == 0)
    delete this;
  return Left;
}

int TNvNotavio::LiveCount()
{
  return LiveHosts;
}

std::vector<TPluginEntry> ReadPluginEntries(const std::string &PluginsFolder,
                                            const std::string &Language)
{
  std::vector<std::string> Names;
  std::error_code Ec;
  // With the error code a missing folder gives an empty range instead of an exception.
  for (const auto &Entry : fs::directory_iterator(PluginsFolder, Ec))
    if (IsDescriptionFile(Entry))
      Names.push_back(Entry.path().filename().string());
  // Directory order is unspecified; sorting by name gives the menu a stable order.
  std::sort(Names.begin(), Names.end());

  std::vector<TPluginEntry> Entries;
  for (const std::string &Name : Names) {
    const TIniFile Ini(PluginsFolder + Name);
    TPluginEntry E{Name, Caption(Ini, "Name", Language), Caption(Ini, "Section", Language)};
    if (!E.Caption.empty())
      Entries.push_back(std::move(E));
  }
  return Entries;
}

void BuildPluginMenu(TKaMenuItem &MIPlugins, const std::vector<TPluginEntry> &Entries,
                     const std::function<void(const std::string &IniName)> &Run)
{
  std::vector<TKaMenuItem *> SubMenus;
  for (const TPluginEntry &E : Entries) {
    TKaMenuItem *Parent = &MIPlugins;
    if (!E.Section.empty()) {
      // Searches the sub-menus made during this call, so entries with the same Section caption
      // share one even when they are not neighbours.
      auto It = std::find_if(SubMenus.begin(), SubMenus.end(),
                             [&](TKaMenuItem *S) { return S->Caption() == E.Section; });
      if (It == SubMenus.end()) {
        SubMenus.push_back(MIPlugins.AddItem(E.Section));
        It = SubMenus.end() - 1;
      }
      Parent = *It;
    }
    // The handler holds copies of Run and the name, since it outlives the arguments of this call.
    Parent->AddItem(E.Caption)->OnClick = [Run, IniName = E.IniName](TObject *) { Run(IniName); };
  }
  MIPlugins.SetVisible(MIPlugins.GetCount() > 0);
}

std::string ResolvePluginLibrary(const std::string &PluginsFolder, const std::string &Name)
{
  std::string Relative = Name;
  // Descriptions may write the path with backslashes.
  std::replace(Relative.begin(), Relative.end(), '\\', '/');
  // Refuses rooted names such as "/x.so" and "C:x.dll" before the folder is put in front of them.
  if (Relative.empty() || Relative.front() == '/' || (Relative.size() > 1 && Relative[1] == ':'))
    throw Exception("The plug-in library \"" + Name + "\" must lie in the Plugins folder.");
  const std::string Found = FindFileCaseInsensitive(PluginsFolder + Relative);
  if (Found.empty())
    throw Exception("The plug-in library \"" + Name + "\" is not in the Plugins folder.");
  std::error_code Ec;
  // Canonical paths have ".." and symbolic links resolved, so the test sees where the file really
  // lies: "../x.so" passes the check above but is refused here.
  const fs::path Folder = fs::canonical(PluginsFolder, Ec);
  const fs::path File = fs::canonical(Found, Ec);
  if (Ec || !Inside(Folder, File) || File == Folder)
    throw Exception("The plug-in library \"" + Name + "\" must lie in the Plugins folder.");
  return File.string();
}

void RunPlugin(const std::string &PluginsFolder, const std::string &IniName)
{
  const std::string IniPath =
      PluginsFolder.empty() ? std::string() : FindFileCaseInsensitive(PluginsFolder + IniName);
  if (IniPath.empty())
    throw Exception("The plug-in description \"" + IniName + "\" is gone.");
  const std::string Name = TIniFile(IniPath).ReadString("Library", "Name", "");
  if (Name.empty())
    throw Exception("The plug-in description \"" + IniName + "\" names no library.");

  TDynamicLibrary Library;
  if (!Library.Load(ResolvePluginLibrary(PluginsFolder, Name)))
    throw Exception("The plug-in library \"" + Name +
                    "\" cannot be loaded: " + Library.ErrorText());
  auto Create = reinterpret_cast<NvCreatePluginFunc>(Library.Symbol("CreatePlugin"));
  if (!Create)
    throw Exception("The plug-in library \"" + Name + "\" has no \"CreatePlugin\".");
  INvPlugin *Plugin = Create();
  if (!Plugin || !Plugin->Vtbl)
    throw Exception("The plug-in library \"" + Name + "\" created no plug-in.");

  // Starts with one reference, which belongs to this function and is given back below.
  TNvNotavio *Host = new TNvNotavio;
  int32_t Result = Plugin->Vtbl->SetHost(Plugin, Host->Host());
  if (Result == NV_OK)
    Result = Plugin->Vtbl->Execute(Plugin);
  // The plug-in goes first, because its last Release may be what gives back its reference to the
  // host; only then does the host's count show whether anything is still held.
  const bool PluginGone = Plugin->Vtbl->Release(Plugin) == 0;
  const bool HostGone = Host->Release() == 0;
  // Whatever the plug-in still holds runs its library's code.
  if (!PluginGone || !HostGone)
    Library.Keep();
  Library.Unload();
  // Raised last, so that a failing plug-in has been released like a successful one.
  if (Result != NV_OK)
    throw Exception("The plug-in \"" + IniName + "\" failed (error " + std::to_string(Result) +
                    ").");
}

} // namespace nv
