// Reads of registry values with their error texts.
//
// The registry is the program's per-user, file-backed registry
// (platform/registry): keys and values as its file describes them, read the
// way the system's registry is read. Root keys are known by a long and a
// short name; a key path may begin with one of them (after an optional
// leading '\'), which must then name the root key passed. Values are typed
// as the store's file writes them (text, dword:, hex:, hex(n):).
//
// Routines ending in `Or` take a default and never raise. The others raise
// `EUclRegistryError` when asked to (or always, for `ReadRegistryText`).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/registry/registry.h"
#include "platform/rtl/ustring.h"

namespace support {

using reg::HKEY;
using rtl::Cardinal;
using rtl::Integer;
using rtl::String;

inline constexpr HKEY HKEY_CLASSES_ROOT = reg::HKEY_CLASSES_ROOT;
inline constexpr HKEY HKEY_CURRENT_USER = reg::HKEY_CURRENT_USER;
inline constexpr HKEY HKEY_LOCAL_MACHINE = reg::HKEY_LOCAL_MACHINE;
inline constexpr HKEY HKEY_USERS = reg::HKEY_USERS;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Value kinds (the store's numbers).
using reg::REG_BINARY;
using reg::REG_DWORD;
using reg::REG_EXPAND_SZ;
using reg::REG_MULTI_SZ;
using reg::REG_NONE;
using reg::REG_QWORD;
using reg::REG_SZ;

// Access flags choosing the 64-bit or 32-bit view of the registry.
inline constexpr Cardinal KEY_WOW64_64KEY = 0x0100;
inline constexpr Cardinal KEY_WOW64_32KEY = 0x0200;

// The long name of a root key ("HKEY_CURRENT_USER"), or "0x%.8x" of any
// other handle.
String RootKeyDisplayName(HKEY root);

// The registry view of the calling thread (initially `rvDefault`).
enum TUclRegistryView { rvDefault, rvNative, rv32Bit, rv64Bit };
TUclRegistryView RegistryView();
void SetRegistryView(TUclRegistryView view);
// `access` with the view flag of the calling thread's view added: on a
// 64-bit system KEY_WOW64_64KEY for the native and 64-bit views and
// KEY_WOW64_32KEY for the 32-bit view, unless `access` already holds one of
// them; nothing on a 32-bit system or with the default view. (The store has
// a single view; the flag is carried, not acted on.)
Cardinal RegistryViewAccess(Cardinal access);

// `key` without a leading '\' and a leading root name; the result keeps the
// '\' that followed the root name. A root name that is not `root`'s raises
// `EUclRegistryError` "\"<key>\" does not match RootKey".
String StripRootKeyName(HKEY root, const String& key);

// Opens `key` for reading and reads value `name` ("" for the key's default
// value) into `buffer` when its kind is one of `kinds` and its size is at
// most `sizeLimit` bytes; `size` receives its size. Failures raise with
// `raise`, else give false.
bool ReadTypedValue(HKEY root, const String& key, const String& name, bool raise, void* buffer,
                    Cardinal sizeLimit, std::initializer_list<Cardinal> kinds,
                    Cardinal* size = nullptr);
// Reads a text value (REG_SZ, REG_EXPAND_SZ, REG_BINARY, and REG_MULTI_SZ
// with `multi`) into `text` without its terminating NUL; `text` is empty
// after any failure.
bool ReadTextValue(HKEY root, const String& key, const String& name, bool raise, String& text,
                   bool multi);
// The kind of a value (0 first); true when the key opens and the value
// exists.
bool QueryValueType(HKEY root, const String& key, const String& name, Cardinal& type);

// A text value; raises on every failure.
String ReadRegistryText(HKEY root, const String& key, const String& name);
bool TryReadRegistryText(HKEY root, const String& key, const String& name, bool raise,
                         String& text);
// A number: texts (REG_SZ, REG_EXPAND_SZ) are converted as 64-bit integers,
// other values read as REG_BINARY, REG_DWORD or REG_QWORD of up to 8 bytes;
// `value` gets the low 32 bits. Bad text raises `EConvertError` with
// `raise`, else gives false.
bool TryReadRegistryInteger(HKEY root, const String& key, const String& name, bool raise,
                            Integer& value);
String ReadRegistryTextOr(HKEY root, const String& key, const String& name,
                          const String& defaultValue);
Integer ReadRegistryIntegerOr(HKEY root, const String& key, const String& name,
                              Integer defaultValue);

}  // namespace support
