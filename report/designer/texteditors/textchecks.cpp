/*
 * Holds the text rules behind the editor windows, free of any control. One group finds bracketed
 * expressions and splits their delimiters, one checks formats and expressions, and one builds and
 * checks aggregate calls. The checks return an empty string for success and otherwise the message
 * to show.
 */
#include "report/designer/texteditors/textchecks.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "report/designer/texteditors/textstrings.h"
#include "report/model/displayformat.h"
#include "report/model/utils.h"

namespace rpt {

// Both halves must be present or both fall back to square brackets: "<%,%>" gives "<%" and "%>",
// while ",]" and "[" give "[" and "]". The first comma splits, so a later one stays in the closing
// half.
void rptSplitDelimiters(const String& delimiters, String& open, String& close) {
  const int comma = delimiters.indexOf(QLatin1Char(','));
  open = comma > 0 ? delimiters.left(comma) : String();
  close = comma > 0 ? delimiters.mid(comma + 1) : String();
  if (open.isEmpty() || close.isEmpty()) {
    open = QStringLiteral("[");
    close = QStringLiteral("]");
  }
}

// Returns the expressions in text order with their delimiters. Repeated ones are kept, so "[a]
// [a]" gives two entries.
QList<String> rptFindExpressions(const String& text, const String& delimiters) {
  String open, close;
  rptSplitDelimiters(delimiters, open, close);
  QList<String> result;
  String rest = text;
  while (true) {
    const int at = rest.indexOf(open);
    if (at < 0) break;
    int endPos = 0;
    const String inner = rptGetBracketedText(rest, open, close, at + 1, endPos);
    // No closing delimiter: nothing more to find.
    if (endPos <= at + 1 || rest.mid(endPos - close.size(), close.size()) != close) break;
    result << open + inner + close;
    // Cutting out the match lets the next search start from the front. In "x[a]y" the match begins
    // at 1 and endPos is 4, so three characters go and "xy" remains. The check above ensures that
    // something is removed, so the loop ends.
    rest.remove(at, endPos - at);
  }
  return result;
}

namespace {

// The number conversions of a printf-style pattern ("%%" is a percent sign).
int CountConversions(const String& pattern) {
  // "%2.2f%%" counts as one conversion; a lone percent sign at the end counts too.
  int count = 0;
  for (int i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != QLatin1Char('%')) continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('%')) {
      ++i;
      continue;
    }
    ++count;
  }
  return count;
}

String Filled(const char* name, const String& value) {
  String text = rptTextEditorStr(name);
  text.replace(QLatin1String("%s"), value);
  return text;
}

}  // namespace

String rptCheckFormat(const TrptFormat& format) {
  const String& s = format.FormatStr();
  switch (format.Kind()) {
    case fkText:
      return String();
    case fkNumeric: {
      if (s.trimmed().isEmpty()) return rptTextEditorStr("teEmptyFormat");
      // A pattern with '#' or a leading '0', such as "#,##0.00", is accepted without a trial; the
      // others must be printf-style.
      if (s.contains(QLatin1Char('#')) || s.startsWith(QLatin1Char('0'))) return String();
      if (CountConversions(s) != 1) return Filled("teBadNumberFormat", s);
      try {
        // Whole-number conversions take the value as an integer.
        const int at = s.indexOf(QLatin1Char('%'));
        // The first letter after the percent sign picks the trial value: "%2.2f" is tried with
        // 1234.5, "%d" with the integer 1234. A pattern the formatter rejects throws and is
        // reported as bad.
        QChar type;
        for (int i = at + 1; i < s.size() && type.isNull(); ++i)
          if (s[i].isLetter()) type = s[i].toLower();
        if (type == QLatin1Char('d') || type == QLatin1Char('u') || type == QLatin1Char('x'))
          rtl::Format(s, {rtl::Int64(1234)});
        else
          rtl::Format(s, {1234.5});
      } catch (const rtl::Exception&) {
        return Filled("teBadNumberFormat", s);
      }
      return String();
    }
    case fkDateTime:
      return s.trimmed().isEmpty() ? rptTextEditorStr("teEmptyFormat") : String();
    case fkBoolean:
      // The two texts are split by a comma, so "No,Yes" passes and "Yes" alone does not.
      return s.contains(QLatin1Char(',')) ? String() : Filled("teBadBooleanFormat", s);
  }
  return String();
}

String rptCheckExpression(const String& expression) {
  // Holds the brackets still open, innermost last. "([)]" fails at the round closer because the
  // square one was opened later. Brackets inside quotes are skipped.
  String stack;
  QChar quote;
  for (const QChar c : expression) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
      stack.append(c);
    } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
      const QChar opening = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
      if (stack.isEmpty() || stack.back() != opening) return rptTextEditorStr("teUnbalanced");
      stack.chop(1);
    }
  }
  if (!quote.isNull() || !stack.isEmpty()) return rptTextEditorStr("teUnbalanced");
  return String();
}

String rptBareFieldReference(const String& expression) {
  // Counting the opening brackets keeps <a."x">+<b."y"> whole; it also starts and ends with angle
  // brackets but is no single reference.
  if (expression.startsWith(QLatin1Char('<')) && expression.endsWith(QLatin1Char('>')) &&
      expression.count(QLatin1Char('<')) == 1)
    return expression.mid(1, expression.size() - 2);
  return expression;
}

String rptAggregateExpression(const TrptAggregateChoice& c) {
  // The switches add up as bits: invisible 1, running total 2, both 3. Zero is left out of the
  // call.
  const int flags = (c.CountInvisible ? 1 : 0) + (c.RunningTotal ? 2 : 0);
  const String flagsText = flags ? QStringLiteral(",") + String::number(flags) : String();
  if (c.Function == QLatin1String("COUNT"))
    return QStringLiteral("COUNT(") + c.Band + flagsText + QStringLiteral(")");
  String result = c.Function + QStringLiteral("(");
  if (!c.Expression.isEmpty())
    result += c.Expression;
  else
    result += QStringLiteral("<") + c.DataSet + QStringLiteral(".\"") + c.DataField +
              QStringLiteral("\">");
  // The flags come after the band in the argument list, so without a band they are not written.
  if (!c.Band.isEmpty()) result += QStringLiteral(",") + c.Band + flagsText;
  return result + QStringLiteral(")");
}

String rptCheckAggregate(const TrptAggregateChoice& c) {
  // COUNT uses the band alone, so its expression and field are not examined.
  if (c.Function == QLatin1String("COUNT"))
    return c.Band.isEmpty() ? rptTextEditorStr("teNeedBand") : String();
  if (c.Expression.trimmed().isEmpty() && (c.DataSet.isEmpty() || c.DataField.isEmpty()))
    return rptTextEditorStr("teNeedArgument");
  return rptCheckExpression(c.Expression);
}

}  // namespace rpt
