/*
 * Reads registry values and turns failures into errors with fixed texts or into a false result.
 * Every value read goes through `OpenAndQuery`, which strips a root name from the path, opens the
 * key with the calling thread's view and fetches the kind and raw bytes. `ReadTypedValue` and
 * `ReadTextValue` then check the kind and copy the bytes out, and the text and integer readers
 * build on them. The readers ending in `Or` swallow whatever is thrown and hand back the default.
 * The view is the only state kept between calls, one per thread.
 */
#include "support/uclregistry.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/convert.h"
#include "platform/rtl/format.h"
#include "support/uclerrors.h"
#include "support/uclfileutils.h"

namespace support {

namespace {

struct TRootName {
  HKEY Key;
  const char* Long;
  const char* Short;
};

// `StripRootKeyName` tries both names of a row and `RootKeyDisplayName` shows the long one, so
// paths and messages know just the root keys listed here.
constexpr TRootName kRootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKUS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", "HKPD"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
};

thread_local TUclRegistryView tRegistryView = rvDefault;

[[noreturn]] void RaiseOpenKey(HKEY root, const String& key) {
  throw EUclRegistryError(rtl::Format(QStringLiteral("Unable to open key \"%s\\%s\" for read"),
                                      {RootKeyDisplayName(root), key}));
}

[[noreturn]] void RaiseAccessValue(HKEY root, const String& key, const String& name) {
  throw EUclRegistryError(
      rtl::Format(QStringLiteral("Unable to open key \"%s\\%s\" and access value \"%s\""),
                  {RootKeyDisplayName(root), key, name}));
}

[[noreturn]] void RaiseWrongKind(HKEY root, const String& key, const String& name) {
  throw EUclRegistryError(rtl::Format(QStringLiteral("\"%s\\%s\\%s\" is of wrong kind or size"),
                                      {RootKeyDisplayName(root), key, name}));
}

// Opens the key and fetches the value's kind and bytes; raises or gives
// false as the callers' messages say.
bool OpenAndQuery(HKEY root, const String& key, const String& name, bool raise, Cardinal& kind,
                  QByteArray& data) {
  const String relative = StripRootKeyName(root, key);
  reg::TRegistry registry(RegistryViewAccess(reg::KEY_READ));
  registry.SetRootKey(root);
  // A root for which `reg::RootKeyName` gives no name counts as not opened, and the open is not
  // tried. An empty path is passed as "\", the same path that "HKCU\" is stripped down to.
  const bool opened =
      !reg::RootKeyName(root).isEmpty() &&
      registry.OpenKeyReadOnly(relative.isEmpty() ? QStringLiteral("\\") : relative);
  if (!opened) {
    if (raise) RaiseOpenKey(root, key);
    return false;
  }
  unsigned k = REG_NONE;
  if (!registry.ReadValueData(name, k, data)) {
    if (raise) RaiseAccessValue(root, key, name);
    return false;
  }
  kind = k;
  return true;
}

bool KindAllowed(Cardinal kind, std::initializer_list<Cardinal> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

String RootKeyDisplayName(HKEY root) {
  for (const TRootName& r : kRootNames)
    if (r.Key == root) return QString::fromLatin1(r.Long);
  return rtl::Format(QStringLiteral("0x%.8x"), {rtl::Int64(root)});
}

TUclRegistryView RegistryView() { return tRegistryView; }

void SetRegistryView(TUclRegistryView view) { tRegistryView = view; }

Cardinal RegistryViewAccess(Cardinal access) {
  if (tRegistryView == rvDefault || !IsWindows64Bit()) return access;
  // A flag the caller has set wins over the thread's view; adding the other would ask for both
  // views at once.
  if ((access & (KEY_WOW64_64KEY | KEY_WOW64_32KEY)) != 0) return access;
  return access | (tRegistryView == rv32Bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
}

String StripRootKeyName(HKEY root, const String& key) {
  // With HKEY_CURRENT_USER, "\hkcu\Software" loses its first '\', matches the 5-character prefix
  // "HKCU\" without regard to case, and `mid(4)` gives "\Software". The '\' in the prefix keeps
  // "HKCUX\A" from matching; a bare "HKCU" does not match either and comes back as it is.
  String rest = key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key;
  for (const TRootName& r : kRootNames) {
    for (const char* name : {r.Long, r.Short}) {
      const String prefix = QString::fromLatin1(name) + QLatin1Char('\\');
      if (!rest.startsWith(prefix, Qt::CaseInsensitive)) continue;
      if (r.Key != root)
        throw EUclRegistryError(
            rtl::Format(QStringLiteral("\"%s\" does not match RootKey"), {key}));
      return rest.mid(prefix.size() - 1);
    }
  }
  return rest;
}

// `buffer` and `size` are written only on success. A value shorter than `sizeLimit` leaves the
// rest of `buffer` as the caller set it, so callers that read a fixed width must clear it first.
bool ReadTypedValue(HKEY root, const String& key, const String& name, bool raise, void* buffer,
                    Cardinal sizeLimit, std::initializer_list<Cardinal> kinds, Cardinal* size) {
  Cardinal kind = REG_NONE;
  QByteArray data;
  if (!OpenAndQuery(root, key, name, raise, kind, data)) return false;
  if (!KindAllowed(kind, kinds) || Cardinal(data.size()) > sizeLimit) {
    if (raise) RaiseWrongKind(root, key, name);
    return false;
  }
  if (!data.isEmpty()) std::memcpy(buffer, data.constData(), std::size_t(data.size()));
  if (size) *size = Cardinal(data.size());
  return true;
}

bool ReadTextValue(HKEY root, const String& key, const String& name, bool raise, String& text,
                   bool multi) {
  text.clear();
  Cardinal kind = REG_NONE;
  QByteArray data;
  if (!OpenAndQuery(root, key, name, raise, kind, data)) return false;
  const bool allowed = kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_BINARY ||
                       (multi && kind == REG_MULTI_SZ);
  if (!allowed) {
    if (raise) RaiseWrongKind(root, key, name);
    return false;
  }
  // The bytes are taken as 16-bit characters, and an odd last byte is ignored: 5 bytes give 2
  // characters. For REG_MULTI_SZ the NULs between the strings stay in `text`, since just one is
  // removed at the end.
  const auto chars = data.size() / 2;
  text = QString(chars, QChar(0));
  if (chars > 0) std::memcpy(text.data(), data.constData(), std::size_t(chars) * 2);
  // Only a terminating NUL is dropped: a value stored without one keeps its
  // last character.
  if (!text.isEmpty() && text.back() == QChar(0)) text.chop(1);
  return true;
}

bool QueryValueType(HKEY root, const String& key, const String& name, Cardinal& type) {
  type = REG_NONE;
  QByteArray data;
  Cardinal kind = REG_NONE;
  if (!OpenAndQuery(root, key, name, false, kind, data)) return false;
  type = kind;
  return true;
}

String ReadRegistryText(HKEY root, const String& key, const String& name) {
  String text;
  TryReadRegistryText(root, key, name, true, text);
  return text;
}

bool TryReadRegistryText(HKEY root, const String& key, const String& name, bool raise,
                         String& text) {
  return ReadTextValue(root, key, name, raise, text, false);
}

bool TryReadRegistryInteger(HKEY root, const String& key, const String& name, bool raise,
                            Integer& value) {
  Cardinal type = REG_NONE;
  // The result is not checked: a missing key or value leaves `type` at REG_NONE, and the call
  // falls through to `ReadTypedValue`, which fails again and raises or gives false as `raise`
  // asks.
  QueryValueType(root, key, name, type);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const String text = ReadRegistryText(root, key, name);
    rtl::Int64 n = 0;
    if (raise) {
      n = rtl::StrToInt64(text);
    } else if (!rtl::TryStrToInt64(text, n)) {
      return false;
    }
    // Going through unsigned types keeps the low 32 bits: "4294967295" gives -1 and "5000000000"
    // gives 705032704.
    value = Integer(std::uint32_t(std::uint64_t(n)));
    return true;
  }
  // Zeroed because REG_BINARY data may be shorter than four bytes; the bytes not supplied then
  // count as 0, and an empty value reads as 0.
  unsigned char buffer[8] = {};
  if (!ReadTypedValue(root, key, name, raise, buffer, sizeof buffer,
                      {REG_BINARY, REG_DWORD, REG_QWORD}))
    return false;
  // Puts the number together from the lowest byte up, whatever the machine's byte order: 10 02 00
  // 00 gives 0x210, or 528. Bytes 4 to 7 of a longer value are left out.
  std::uint32_t low = 0;
  for (int i = 3; i >= 0; --i) low = (low << 8) | buffer[i];
  value = Integer(low);
  return true;
}

String ReadRegistryTextOr(HKEY root, const String& key, const String& name,
                          const String& defaultValue) {
  // The catch is needed although `raise` is false: `StripRootKeyName` throws regardless of it when
  // the path names another root key.
  try {
    String text;
    if (TryReadRegistryText(root, key, name, false, text)) return text;
  } catch (...) {
  }
  return defaultValue;
}

Integer ReadRegistryIntegerOr(HKEY root, const String& key, const String& name,
                              Integer defaultValue) {
  try {
    Integer value = 0;
    if (TryReadRegistryInteger(root, key, name, false, value)) return value;
  } catch (...) {
  }
  return defaultValue;
}

}  // namespace support
