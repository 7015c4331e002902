// A script XML tree written out on one line, for comparing trees in tests:
// name{text}(children...) for the whole tree.
#pragma once

#include <QString>

#include "report/script/scriptxml.h"

namespace sc {

inline String DumpXml(const TscXMLItem& item) {
  String s = item.Name();
  if (!item.Text().isEmpty()) s += QLatin1Char('{') + item.Text() + QLatin1Char('}');
  if (item.Count() > 0) {
    s += QLatin1Char('(');
    for (int i = 0; i < item.Count(); ++i) {
      if (i > 0) s += QLatin1Char(' ');
      s += DumpXml(*item.Items(i));
    }
    s += QLatin1Char(')');
  }
  return s;
}

}  // namespace sc
