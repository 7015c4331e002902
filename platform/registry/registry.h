// The registry: keys and values as the system lists them, with a per-user
// store kept in a text file.
//
// What the system lists comes first: the keys programs of this process
// register (RegisterProcessKey; an automation server lists its program
// name) and the document classes the desktop's programs answer for
// (desktopclasses.h). The store's file then adds keys and values, and
// overrides or removes the listed ones.
//
// The file is the one named by $KORVI_REGISTRY when set, else "registry"
// in the user's configuration folder ($XDG_CONFIG_HOME or ~/.config, then
// "korviqm/"). It holds one section per key, named with its root key, and
// the key's values as name=value lines ("@" is the default value):
//
//   [HKEY_CLASSES_ROOT\Excel.Application\CurVer]
//   @=Excel.Application.16
//
// A section named with a leading '-' removes the key and all keys below it
// from what is listed before it ([-HKEY_CLASSES_ROOT\Excel.Application]).
// A key exists when it has a section or any section lies below it. Lines
// starting with ';' or '#' are comments. Names compare ignoring case. In
// key paths '/' stands for '\', and a run of separators counts as one.
//
// A value is text (REG_SZ) unless it is written in one of the typed forms
// of the system's registry export files:
//   name=dword:0000000c        a 32-bit number in hexadecimal (REG_DWORD)
//   name=hex:01,02,ff          bytes (REG_BINARY)
//   name=hex(b):0c,00,00,00,00,00,00,00   bytes of the kind given in
//                              hexadecimal (here REG_QWORD; hex(2) is
//                              REG_EXPAND_SZ, hex(7) REG_MULTI_SZ, texts
//                              as UTF-16LE bytes)
// `ReadString` gives the value as written; `ReadValueData` its kind and bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace reg {

using rtl::String;

using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u, HKEY_CURRENT_USER = 0x80000001u,
               HKEY_LOCAL_MACHINE = 0x80000002u, HKEY_USERS = 0x80000003u;
constexpr unsigned KEY_READ = 0x20019, KEY_WRITE = 0x20006, KEY_ALL_ACCESS = 0xF003F;
// Kinds of values.
constexpr unsigned REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4,
                   REG_MULTI_SZ = 7, REG_QWORD = 11;

// The name of a root key as the store's sections write it; empty for an
// unknown root.
String RootKeyName(HKEY root);
// The store's file as described above.
String RegistryFileName();

// Lists `key` below `root` with `values` for every registry object of this
// process made afterwards, as if the system listed it, until it is
// unregistered.
void RegisterProcessKey(HKEY root, const String& key, const std::map<String, String>& values = {});
// Takes back the key and the keys below it.
void UnregisterProcessKey(HKEY root, const String& key);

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
  // The kind and bytes of a value of the open key as the system hands them
  // out (a text as UTF-16LE with its terminating NUL, a REG_DWORD as 4
  // little-endian bytes); false when the value is missing or its typed form
  // is malformed.
  bool ReadValueData(const String& name, unsigned& kind, QByteArray& data) const;

 private:
  using TValues = std::map<String, String>;
  using TKeys = std::map<String, TValues>;
  String FullPath(const String& key) const;
  void Load();
  // The listed keys `full` touches, the desktop's looked up on first need.
  const TKeys& Listed(const String& full) const;
  bool Removed(const String& full) const;
  bool Exists(const String& full) const;
  // The value `name` of key `full`, null when missing.
  const String* Value(const String& full, const String& name) const;
  HKEY FRootKey = HKEY_CURRENT_USER;
  unsigned FAccess;
  String FCurrentPath;
  bool FOpen = false;
  // Lower-cased "ROOT\path" of every section of the file, with its values.
  TKeys FKeys;
  // The same of the keys listed before the file, and the keys it removes.
  mutable TKeys FListed;
  mutable bool FDesktopRead = false;
  std::vector<String> FRemoved;
};

}  // namespace reg
