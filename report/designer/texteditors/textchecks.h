// What the text editors check and build without a window: the bracketed
// expressions of a text, a display format checked before it is stored, an
// expression checked for unclosed brackets and quotes, the aggregate call
// the system-text editor builds, and a single field reference taken out of
// its angle brackets.
#pragma once

#include <QList>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

// The opening and closing delimiters of a text object's
// ExpressionDelimiters ("[,]" by default; an empty or malformed value gives
// the square brackets).
void rptSplitDelimiters(const String& delimiters, String& open, String& close);

// The bracketed expressions of a text in order, each with its delimiters.
QList<String> rptFindExpressions(const String& text, const String& delimiters);

// Why the format cannot be stored (empty when it can): a number format
// needs exactly one number conversion or a picture pattern, a Boolean one
// the two texts separated by a comma, a date format some text.
String rptCheckFormat(const TrptFormat& format);

// Why the expression is not complete (empty when it is): a bracket opened
// and not closed, a closing bracket without an opening one, or a quote not
// closed.
String rptCheckExpression(const String& expression);

// "<ds."field">" (exactly one "<", at the start, and ">" at the end) gives
// ds."field"; any other text stays as it is.
String rptBareFieldReference(const String& expression);

// The aggregate call of the system-text editor: F(argument[,band[,flags]])
// and COUNT(band[,flags]); flags is 1 for invisible bands counted plus 2
// for a running total. The argument is `expression` when it is not empty,
// else <dataset."field">.
struct TrptAggregateChoice {
  String Function;  // SUM, MIN, MAX, AVG or COUNT
  String DataSet;
  String DataField;
  String Expression;
  String Band;
  bool CountInvisible = false;
  bool RunningTotal = false;
};
String rptAggregateExpression(const TrptAggregateChoice& choice);
// Why the choice makes no call (empty when it does): COUNT without a band,
// or another function without an expression and a dataset field.
String rptCheckAggregate(const TrptAggregateChoice& choice);

}  // namespace rpt
