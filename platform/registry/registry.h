// The registry: a per-user store of keys and values kept in a text file.
//
// The store is the file named by $KORVI_REGISTRY when set, else
// "registry" in the user's configuration folder ($XDG_CONFIG_HOME or
// ~/.config, then "korviqm/"). Nothing is registered unless the file says
// so. The file holds one section per key, named with its root key, and
// the key's values as name=value lines ("@" is the default value):
//
//   [HKEY_CLASSES_ROOT\Excel.Application\CurVer]
//   @=Excel.Application.16
//
// A key exists when it has a section or any section lies below it. Lines
// starting with ';' or '#' are comments. Names compare ignoring case.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace reg {

using rtl::String;

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u, HKEY_CURRENT_USER = 0x80000001u,
               HKEY_LOCAL_MACHINE = 0x80000002u, HKEY_USERS = 0x80000003u;
constexpr unsigned KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F;

// The name of a root key as the store's sections write it; empty for an
// unknown root.
String RootKeyName(HKEY root);
// The store's file as described above.
String RegistryFileName();

// Reads keys and values of the store. This stand-in only reads: opening a
// key that does not exist fails also when creating is asked for.
class TRegistry : public rtl::TObject {
 public:
  explicit TRegistry(unsigned access = KEY_ALL_ACCESS);
  ~TRegistry() override;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY value);
  unsigned Access() const { return FAccess; }
  // The key opened last, without its root ("" when none is open).
  const String& CurrentPath() const { return FCurrentPath; }

  // Opens `key` (relative to the open key unless it starts with '\');
  // false when it does not exist.
  bool OpenKey(const String& key, bool canCreate);
  bool OpenKeyReadOnly(const String& key);
  void CloseKey();
  bool KeyExists(const String& key) const;
  bool ValueExists(const String& name) const;
  // The value of the open key ("" when missing).
  String ReadString(const String& name) const;

 private:
  String FullPath(const String& key) const;
  void Load();
  HKEY FRootKey = HKEY_CURRENT_USER;
  unsigned FAccess;
  String FCurrentPath;
  bool FOpen = false;
  // Lower-cased "ROOT\path" of every section, with its values.
  std::map<String, std::map<String, String>> FKeys;
};

}  // namespace reg
