#include "platform/rtl/maskutils.h"

#include <vector>

namespace rtl {

namespace {

enum class MaskKind { Literal, Input, Directive, Field };

struct MaskItem {
  MaskKind kind;
  QChar ch;  // the literal to write
};

// Splits a mask into its positions. The fields ";save;blank" are recognised
// only among the last four characters, so a ";" earlier is a literal.
std::vector<MaskItem> ParseMask(const String& mask, const TFormatSettings& fs, bool& saveLiterals,
                                bool& reverse) {
  const int n = mask.size();
  // Position of the first field separator, if any, in the last four characters.
  int fieldsStart = n;
  for (int i = qMax(0, n - 4); i < n; ++i) {
    if (mask[i] == u';' && !(i > 0 && mask[i - 1] == u'\\')) {
      fieldsStart = i;
      break;
    }
  }
  saveLiterals = true;
  if (fieldsStart < n - 1 && mask[fieldsStart + 1] == u'0') {
    saveLiterals = false;
  }
  reverse = false;
  std::vector<MaskItem> items;
  for (int i = 0; i < fieldsStart; ++i) {
    const QChar c = mask[i];
    if (c == u'\\' && i + 1 < fieldsStart) {
      items.push_back({MaskKind::Literal, mask[i + 1]});
      ++i;
      continue;
    }
    switch (c.unicode()) {
      case u'!':
        reverse = true;
        break;
      case u'>':
      case u'<':
      case u'\\':
        break;
      case u'0':
      case u'9':
      case u'#':
      case u'L':
      case u'l':
      case u'A':
      case u'a':
      case u'C':
      case u'c':
        items.push_back({MaskKind::Input, c});
        break;
      case u'/':
        items.push_back({MaskKind::Literal, fs.DateSeparator});
        break;
      case u':':
        items.push_back({MaskKind::Literal, fs.TimeSeparator});
        break;
      case u'_':
        items.push_back({MaskKind::Literal, u' '});
        break;
      default:
        items.push_back({MaskKind::Literal, c});
        break;
    }
  }
  return items;
}

}  // namespace

String FormatMaskText(const String& editMask, const String& value) {
  return FormatMaskText(editMask, value, FormatSettings());
}

String FormatMaskText(const String& editMask, const String& value,
                      const TFormatSettings& settings) {
  bool saveLiterals = true;
  bool reverse = false;
  const std::vector<MaskItem> items = ParseMask(editMask, settings, saveLiterals, reverse);
  if (items.empty()) {
    return value;
  }
  const int count = static_cast<int>(items.size());
  String out(count, u' ');
  // Walks the mask forwards, or backwards with "!", taking value characters
  // for input positions; a literal consumes the same character of a value
  // that carries its literals.
  const int step = reverse ? -1 : 1;
  int v = reverse ? value.size() - 1 : 0;
  auto valueLeft = [&] { return reverse ? v >= 0 : v < value.size(); };
  for (int k = 0; k < count; ++k) {
    const int i = reverse ? count - 1 - k : k;
    const MaskItem& item = items[static_cast<std::size_t>(i)];
    if (item.kind == MaskKind::Literal) {
      out[i] = item.ch;
      if (saveLiterals && valueLeft() && value[v] == item.ch) {
        v += step;
      }
    } else if (valueLeft()) {
      out[i] = value[v];
      v += step;
    }
  }
  // Characters the mask has no room for are kept rather than lost.
  if (valueLeft()) {
    if (reverse) {
      out.prepend(value.left(v + 1));
    } else {
      out += value.mid(v);
    }
  }
  return out;
}

}  // namespace rtl
