/*
 * Turns a Qt locale into the separators, patterns, names and currency layouts that the runtime's
 * conversions read, and holds the one process-wide copy of them. The constructor fills in English
 * names, then the locale build overwrites what Qt can supply; date and time patterns are
 * translated letter by letter, and currency layouts are deduced from sample amounts. The "C"
 * locale takes a shortcut through the invariant settings. Scoped overrides save the whole shared
 * object, change it in place and put it back on destruction.
 */
#include "platform/rtl/formatsettings.h"

#include <QLocale>
#include <utility>

namespace rtl {

namespace {

// Only ASCII letters can be pattern letters here. Others, such as the year sign in "yyyy年", fall
// through to the literal text, which AppendLiteral quotes because isLetter covers all scripts.
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Appends literal text, quoted when it holds letters or the "/" and ":" the
// formatter would turn into separators.
void AppendLiteral(String& out, const String& literal) {
  if (literal.isEmpty()) {
    return;
  }
  bool needsQuotes = false;
  for (QChar c : literal) {
    if (c.isLetter() || c == u'/' || c == u':' || c == u'"' || c == u'\'') {
      needsQuotes = true;
    }
  }
  if (!needsQuotes) {
    out += literal;
    return;
  }
  // Text holding a double quote is wrapped in single quotes, so that the quote inside does not end
  // the literal early.
  const QChar quote = literal.contains(u'"') ? u'\'' : u'"';
  out += quote;
  out += literal;
  out += quote;
}

// Translates a Qt date or time pattern into FormatDateTime's tokens. The first
// separator character met becomes `separator` and is written as `placeholder`
// ("/" for dates, ":" for times).
String TranslatePattern(const String& pattern, bool isTime, QChar placeholder, QChar& separator,
                        bool& separatorFound) {
  String out;
  String literal;
  const int n = pattern.size();
  int i = 0;
  // Literal characters are gathered and written in one piece, so a run gets a single pair of
  // quotes. It must be flushed before anything else is added to `out`, or text and tokens would
  // change places.
  auto flushLiteral = [&] {
    AppendLiteral(out, literal);
    literal.clear();
  };
  while (i < n) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      // Quoted text; '' inside or alone is one apostrophe.
      int j = i + 1;
      if (j < n && pattern[j] == u'\'') {
        literal += u'\'';
        i = j + 1;
        continue;
      }
      while (j < n) {
        if (pattern[j] == u'\'') {
          if (j + 1 < n && pattern[j + 1] == u'\'') {
            literal += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        literal += pattern[j];
        ++j;
      }
      // An unclosed quote takes the rest of the pattern; `i` then ends one past `n`, which the
      // loop test accepts.
      i = j + 1;
      continue;
    }
    if (IsAsciiLetter(c)) {
      int j = i;
      // Measures the run of one repeated letter, since its length chooses the token: "MMMM" gives
      // a count of 4 and becomes "mmmm".
      while (j < n && pattern[j] == c) {
        ++j;
      }
      const int count = j - i;
      String token;
      switch (c.unicode()) {
        case u'd':
          token = String(qMin(count, 4), u'd');
          break;
        case u'M':
          token = String(qMin(count, 4), u'm');
          break;
        case u'y':
          token = count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
          break;
        case u'h':
        case u'H':
          token = String(qMin(count, 2), u'h');
          break;
        case u'm':
          // Minutes become "n" because "m" already stands for the month in the target tokens:
          // "HH:mm" turns into "hh:nn".
          token = String(qMin(count, 2), u'n');
          break;
        case u's':
          token = String(qMin(count, 2), u's');
          break;
        case u'z':
          token = count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
          break;
        case u'A':
        case u'a':
          token = QStringLiteral("ampm");
          // Qt writes the marker as "AP" or "ap"; the second letter is consumed here, or the next
          // turn would add it as literal text.
          if (j < n && (pattern[j] == u'P' || pattern[j] == u'p')) {
            ++j;
          }
          break;
        case u't':  // time zone: not part of the settings' patterns
          break;
        default:
          literal += String(count, c);
          break;
      }
      // A dropped time zone leaves the token empty, so the literals on both sides of it join: "
      // (t)" leaves " ()" for the clean-up below.
      if (!token.isEmpty()) {
        flushLiteral();
        out += token;
      }
      i = j;
      continue;
    }
    if (c.category() == QChar::Other_Format) {  // direction marks: invisible, unreadable
      ++i;
      continue;
    }
    // Blanks do not qualify as the separator. Once one is found, here or by an earlier call
    // sharing the same two references, other punctuation stays literal. "dd.MM.yyyy" gives
    // "dd/mm/yyyy" with "." as separator.
    if (!c.isSpace() && !separatorFound && (c.isPunct() || c.isSymbol())) {
      separator = c;
      separatorFound = true;
    }
    if (separatorFound && c == separator) {
      flushLiteral();
      out += placeholder;
    } else {
      literal += c;
    }
    ++i;
  }
  flushLiteral();
  if (isTime) {
    // Drop what the removed time zone leaves behind: empty brackets, blanks
    // and a comma at either end.
    String before;
    // Repeats until a pass changes nothing, since removing one pair of brackets can expose another
    // pair or a blank. "hh:nn:ss ()" loses its brackets, then the blank, and ends as "hh:nn:ss".
    while (before != out) {
      before = out;
      out.replace(QStringLiteral("()"), String());
      out.replace(QStringLiteral("[]"), String());
      while (!out.isEmpty() && (out.back().isSpace() || out.back() == u',')) {
        out.chop(1);
      }
      while (!out.isEmpty() && out.front().isSpace()) {
        out.remove(0, 1);
      }
    }
  }
  return out;
}

// Currency layouts are read off the locale's own currency text for 1 and -1.
String CurrencyShape(const QLocale& locale, double value, const String& symbol) {
  // The symbol is replaced before the scan so that a dot or comma inside it is not taken for part
  // of the number. "1,00 €" becomes "1,00 $" and then the shape "1 $".
  String text = locale.toCurrencyString(value, symbol);
  if (!symbol.isEmpty()) {
    text.replace(symbol, QStringLiteral("$"));
  }
  String shape;
  bool digitsDone = false;
  for (QChar c : text) {
    // Digits and number separators together collapse into a single "1", whatever the number of
    // decimals.
    if (c.isDigit() || c == locale.decimalPoint().front() || c == locale.groupSeparator().front()) {
      if (!digitsDone) {
        shape += u'1';
      }
      digitsDone = true;
      continue;
    }
    // Blanks of any width and the U+2212 minus are folded into plain ones, as the shapes compared
    // against hold only ASCII.
    if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F)) {
      shape += u' ';
    } else if (c == QChar(0x2212)) {
      shape += u'-';
    } else {
      shape += c;
    }
  }
  return shape;
}

// Expects `fs` fresh from the constructor: without a symbol, CurrencyString ends up empty while
// the layouts and decimals keep their defaults.
void FillCurrency(TFormatSettings& fs, const QLocale& locale) {
  fs.CurrencyString = locale.currencySymbol(QLocale::CurrencySymbol);
  if (fs.CurrencyString.isEmpty()) {
    return;
  }
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1", "$-1",   "$1-",  "(1$)", "-1$",
                                          "6",    "7",   "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                          "$ -1", "13",  "($ 1)", "(1 $)"};
  const String positive = CurrencyShape(locale, 1.0, fs.CurrencyString);
  for (int i = 0; i < 4; ++i) {
    // The index in the table is the stored code, so the order must match the list in the header. A
    // shape not found leaves the default.
    if (positive == QLatin1String(kPositive[i])) {
      fs.CurrencyFormat = static_cast<Byte>(i);
    }
  }
  const String negative = CurrencyShape(locale, -1.0, fs.CurrencyString);
  for (int i = 0; i < 16; ++i) {
    if (negative == QLatin1String(kNegative[i])) {
      fs.NegCurrFormat = static_cast<Byte>(i);
    }
  }
  // Counts the digits right after the decimal point: "1,00 €" gives 2, and an amount written
  // without a point gives 0.
  const String one = locale.toCurrencyString(1.0, fs.CurrencyString);
  const int point = one.indexOf(locale.decimalPoint());
  int decimals = 0;
  if (point >= 0) {
    for (int i = point + locale.decimalPoint().size(); i < one.size() && one[i].isDigit(); ++i) {
      ++decimals;
    }
  }
  fs.CurrencyDecimals = static_cast<Byte>(decimals);
}

void FillEnglishNames(TFormatSettings& fs) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = QString::fromLatin1(kMonths[i]);
    fs.ShortMonthNames[i] = fs.LongMonthNames[i].left(3);
  }
  for (int i = 0; i < 7; ++i) {
    fs.LongDayNames[i] = QString::fromLatin1(kDays[i]);
    fs.ShortDayNames[i] = fs.LongDayNames[i].left(3);
  }
}

}  // namespace

TFormatSettings::TFormatSettings() { FillEnglishNames(*this); }

TFormatSettings TFormatSettings::Create() { return Create(QLocale::system()); }

TFormatSettings TFormatSettings::Create(const QLocale& locale) {
  if (locale.language() == QLocale::C) {
    // No preference stated: unambiguous numeric dates that read back as written.
    TFormatSettings fs = Invariant();
    // The "/" is a placeholder for DateSeparator, so this pattern writes dates like 2024-03-05.
    fs.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    fs.DateSeparator = u'-';
    fs.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    return fs;
  }
  TFormatSettings fs;
  if (!locale.decimalPoint().isEmpty()) {
    fs.DecimalSeparator = locale.decimalPoint().front();
  }
  if (!locale.groupSeparator().isEmpty()) {
    fs.ThousandSeparator = locale.groupSeparator().front();
  }
  // With a decimal comma, a comma between list items would be ambiguous: "1,5;2" keeps them apart.
  fs.ListSeparator = fs.DecimalSeparator == u',' ? u';' : u',';

  String shortDate = locale.dateFormat(QLocale::ShortFormat);
  // Month names are reduced to numbers in the short date. The longer run is replaced first;
  // otherwise "MMMM" would turn into "MMM".
  if (shortDate.contains(QStringLiteral("MMM"))) {
    shortDate.replace(QStringLiteral("MMMM"), QStringLiteral("MM"))
        .replace(QStringLiteral("MMM"), QStringLiteral("MM"));
  }
  bool found = false;
  QChar separator = u'/';
  fs.ShortDateFormat = TranslatePattern(shortDate, false, u'/', separator, found);
  // A pattern with only blanks between its parts, such as "d MM yyyy", yields no separator, so the
  // numeric form replaces it whole. Setting `found` also keeps the long date from choosing a
  // separator of its own.
  if (!found) {
    fs.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    separator = u'-';
    found = true;
  }
  fs.DateSeparator = separator;
  // Only the short date's separator becomes "/" here; the comma in "dddd, d MMMM yyyy" stays
  // literal unless it is that separator.
  fs.LongDateFormat =
      TranslatePattern(locale.dateFormat(QLocale::LongFormat), false, u'/', separator, found);

  bool timeFound = false;
  QChar timeSeparator = u':';
  fs.ShortTimeFormat = TranslatePattern(locale.timeFormat(QLocale::ShortFormat), true, u':',
                                        timeSeparator, timeFound);
  fs.LongTimeFormat = TranslatePattern(locale.timeFormat(QLocale::LongFormat), true, u':',
                                       timeSeparator, timeFound);
  fs.TimeSeparator = timeSeparator;
  fs.TimeAMString = locale.amText();
  fs.TimePMString = locale.pmText();

  FillCurrency(fs, locale);

  for (int i = 0; i < 12; ++i) {
    fs.LongMonthNames[i] = locale.standaloneMonthName(i + 1, QLocale::LongFormat);
    fs.ShortMonthNames[i] = locale.standaloneMonthName(i + 1, QLocale::ShortFormat);
  }
  for (int i = 0; i < 7; ++i) {
    const int qtDay = i == 0 ? 7 : i;  // Qt counts Monday = 1 .. Sunday = 7
    fs.LongDayNames[i] = locale.standaloneDayName(qtDay, QLocale::LongFormat);
    fs.ShortDayNames[i] = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
  }
  return fs;
}

// Create also starts from these values for the "C" locale, so a change here reaches each field it
// does not set again.
TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings fs;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u':';
  fs.ListSeparator = u',';
  fs.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
  fs.LongDateFormat = QStringLiteral("dddd, dd mmmm yyyy");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  fs.TimeAMString = QStringLiteral("AM");
  fs.TimePMString = QStringLiteral("PM");
  fs.CurrencyString = QString(QChar(0x00A4));
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 0;
  fs.CurrencyDecimals = 2;
  return fs;
}

// Create runs while the static is being initialised, so nothing it calls may call FormatSettings()
// in turn.
TFormatSettings& FormatSettings() {
  // Built once, on first use, by whichever thread comes first.
  static TFormatSettings settings = TFormatSettings::Create();
  return settings;
}

// The initialiser copies the current settings before the body overwrites them; that order is what
// makes restoring possible.
TFormatSettingsOverride::TFormatSettingsOverride(const TFormatSettings& settings)
    : FSaved(FormatSettings()) {
  FormatSettings() = settings;
}

TFormatSettingsOverride::TFormatSettingsOverride(Char decimalSeparator, Char thousandSeparator)
    : FSaved(FormatSettings()) {
  FormatSettings().DecimalSeparator = decimalSeparator;
  FormatSettings().ThousandSeparator = thousandSeparator;
}

// Restores every field, so changes made directly to FormatSettings() within the scope are undone
// too. Nested overrides must end in reverse order, as scopes do.
TFormatSettingsOverride::~TFormatSettingsOverride() { FormatSettings() = std::move(FSaved); }

}  // namespace rtl
