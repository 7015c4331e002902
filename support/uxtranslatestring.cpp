/*
 * Expands delimited commands such as %DATE% or %EXENAME% inside a string. Both TranslateString
 * overloads run Translate, which cuts the input at the delimiters, hands each command to
 * ExpandMacro and joins the results in order. ExpandMacro answers from the clock, the module path,
 * the owning form or the screen, then lets OnProcessCommand see the outcome. Values read from the
 * module's version information go through VersionValue, which keeps them in the component after
 * the first request.
 */
#include "support/uxtranslatestring.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/rtl/datetime.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/format.h"
#include "platform/rtl/published.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "support/uclerrors.h"
#include "support/uclfileutils.h"
#include "support/uclfileversion.h"
#include "support/uclstrings.h"

namespace support {

namespace {

// Marks a separator nobody has set yet; the format setters fill a separator only while it holds
// this value.
constexpr char16_t kUnset = 255;

// Gives kUnset for an empty or all-digit format, so the separator still counts as unset at the
// next assignment.
rtl::Char FirstNonDigit(const String& format) {
  for (QChar c : format)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return c;
  return QChar(kUnset);
}

// Directory and extension are both dropped: "/opt/app/tool.exe" gives "tool".
String ProgramBaseName() {
  return rtl::ChangeFileExt(rtl::ExtractFileName(ModuleFilePath()), String());
}

String SizeText(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Null without a QGuiApplication, as in a console program, so callers must be ready for no screen.
QScreen* PrimaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
             ? QGuiApplication::primaryScreen()
             : nullptr;
}

// Climbs the owner chain rather than testing only the direct owner, so a component nested in other
// components still finds its nearest form. Null when no owner is a form.
ui::TCustomForm* OwningForm(const rtl::TComponent* expander) {
  for (rtl::TComponent* c = expander->Owner(); c != nullptr; c = c->Owner())
    if (auto* form = dynamic_cast<ui::TCustomForm*>(c)) return form;
  return nullptr;
}

}  // namespace

RTL_CLASS_INFO(TUxTranslateString, rtl::TComponent)

void TUxTranslateString::DescribeClass(rtl::TClassBuilder<TUxTranslateString>& c) {
  c.Property("DateFormat", &TUxTranslateString::DateFormat, &TUxTranslateString::SetDateFormat);
  c.Property("DateSeparator", &TUxTranslateString::DateSeparator,
             &TUxTranslateString::SetDateSeparator);
  c.Property("DateTimeFormat", &TUxTranslateString::DateTimeFormat,
             &TUxTranslateString::SetDateTimeFormat);
  c.Property("LeftDelimiter", &TUxTranslateString::LeftDelimiter,
             &TUxTranslateString::SetLeftDelimiter);
  c.Property("RightDelimiter", &TUxTranslateString::RightDelimiter,
             &TUxTranslateString::SetRightDelimiter);
  c.Property("TimeFormat", &TUxTranslateString::TimeFormat, &TUxTranslateString::SetTimeFormat);
  c.Property("TimeSeparator", &TUxTranslateString::TimeSeparator,
             &TUxTranslateString::SetTimeSeparator);
  c.Property("OnProcessCommand", &TUxTranslateString::OnProcessCommand);
}

// The formats are set directly, not through their setters, so both separators stay unset until a
// format or separator is assigned.
TUxTranslateString::TUxTranslateString(rtl::TComponent* owner)
    : rtl::TComponent(owner),
      FDateFormat(QStringLiteral("dd_mm_yyyy")),
      FDateSeparator(kUnset),
      FTimeSeparator(kUnset),
      FDateTimeFormat(QStringLiteral("dd_mm_yyyy hh_nn_ss")),
      FLeftDelimiter(QStringLiteral("%")),
      FRightDelimiter(QStringLiteral("%")),
      FTimeFormat(QStringLiteral("hh_nn_ss")) {}

TUxTranslateString::~TUxTranslateString() = default;

void TUxTranslateString::SetDateFormat(const String& value) {
  FDateFormat = value;
  if (FDateSeparator == QChar(kUnset)) FDateSeparator = FirstNonDigit(value);
}

void TUxTranslateString::SetTimeFormat(const String& value) {
  FTimeFormat = value;
  if (FTimeSeparator == QChar(kUnset)) FTimeSeparator = FirstNonDigit(value);
}

String TUxTranslateString::TranslateString(const String& inString) {
  return Translate(inString, nullptr);
}

// The flag is cleared first, so it reports this call alone. Passing it also changes how Translate
// treats a command with no right delimiter.
String TUxTranslateString::TranslateString(const String& inString, bool& changed) {
  changed = false;
  return Translate(inString, &changed);
}

// Each pass removes at least the left delimiter from s, so the loop ends. Expanded values go
// straight to the result and are not scanned again, so a macro inside a value stays as text.
String TUxTranslateString::Translate(const String& inString, bool* changed) {
  // Without delimiters nothing can be a macro.
  if (FLeftDelimiter.isEmpty() || FRightDelimiter.isEmpty()) return inString;
  String s = inString;
  String result;
  while (!s.isEmpty()) {
    const auto left = s.indexOf(FLeftDelimiter);
    if (left < 0) {
      result += s;
      break;
    }
    result += s.left(left);
    s.remove(0, left + FLeftDelimiter.size());
    auto right = s.indexOf(FRightDelimiter);
    if (right < 0) {
      // For "%DATE" the call without a flag returns the text unchanged; the call with one takes
      // the rest of the string as the command and expands it.
      if (changed == nullptr) {
        result += FLeftDelimiter + s;
        break;
      }
      right = s.size();
    }
    const String command = s.left(right);
    String value;
    if (ExpandMacro(command, value)) {
      result += value;
      // The end of the string may have stood in for the right delimiter, hence the limit to the
      // remaining length.
      s.remove(0, std::min<qsizetype>(s.size(), right + FRightDelimiter.size()));
      if (changed) *changed = true;
    } else {
      result += command;
      // The right delimiter is left in s because, when both delimiters are equal, it may open the
      // next macro: in "%x%DATE%" with x unknown, "%DATE%" remains and is expanded.
      s.remove(0, right);
    }
  }
  return result;
}

// Each macro has its own handled flag and cache, and "which" selects the field to read.
String TUxTranslateString::VersionValue(bool& handled, String& cache, const String& command,
                                        const String& replacement, int which) {
  if (handled) return cache;
  try {
    const TUclFileVersionInfo info(ModuleFilePath());
    switch (which) {
      case 0:
        cache = info.ProductName();
        // Only the product name has a fallback for an empty field; the other fields may come back
        // empty.
        if (cache.isEmpty()) cache = ProgramBaseName();
        break;
      case 1:
        cache = info.CompanyName();
        break;
      case 2:
        cache = info.FileVersion();
        break;
      default:
        cache = info.ProductVersion();
        break;
    }
  } catch (const EUclFileVersionInfoError&) {
    // Reached when the version information cannot be read. As the flag is set afterwards, the
    // message appears once per macro and component, and later calls return the replacement
    // silently.
    ui::MessageDlg(
        rtl::Format(QStringLiteral("The Default Root Value \"%0:s\" has been replaced with "
                                   "\"%1:s\"."),
                    {command, replacement}) +
            QStringLiteral("\r\nPlease change the value in the FileVersionInfo Project "
                           "Properties."),
        ui::mtInformation, {ui::mbOK});
    cache = replacement;
  }
  handled = true;
  return cache;
}

bool TUxTranslateString::ExpandMacro(const String& command, String& value) {
  // Case and surrounding spaces are ignored, so "% date %" works like "%DATE%".
  const String cmd = StrToUpper(command).trimmed();
  bool handled = true;
  if (cmd == QLatin1String("APPL_NAME")) {
    value = VersionValue(FAppNameHandled, FAppName, cmd, QStringLiteral("MyUXCLApplication"), 0);
  } else if (cmd == QLatin1String("COMPANY_NAME")) {
    value = VersionValue(FCompanyNameHandled, FCompanyName, cmd, QStringLiteral("MyCompany"), 1);
  } else if (cmd == QLatin1String("FILEVERSION")) {
    value = VersionValue(FFileVersionHandled, FFileVersion, cmd, QStringLiteral("0.0.0.0"), 2);
  } else if (cmd == QLatin1String("PRODUCTVERSION")) {
    value =
        VersionValue(FProductVersionHandled, FProductVersion, cmd, QStringLiteral("0.0.0.0"), 3);
  } else if (cmd == QLatin1String("DATE")) {
    // Every command reads the clock itself, so DATE and TIME in one string can fall on either side
    // of midnight; DATETIME takes both from one reading.
    value = rtl::FormatDateTime(FDateFormat, rtl::Now());
  } else if (cmd == QLatin1String("TIME")) {
    value = rtl::FormatDateTime(FTimeFormat, rtl::Now());
  } else if (cmd == QLatin1String("DATETIME")) {
    value = rtl::FormatDateTime(FDateTimeFormat, rtl::Now());
  } else if (cmd == QLatin1String("EXENAME")) {
    value = ModuleFilePath();
  } else if (cmd == QLatin1String("FILENAME")) {
    value = ProgramBaseName();
  } else if (cmd == QLatin1String("FULLDIREXE")) {
    // The result has no trailing delimiter, so a template must supply its own before a file name.
    value = rtl::ExcludeTrailingPathDelimiter(rtl::ExtractFilePath(ModuleFilePath()));
  } else if (cmd == QLatin1String("FORMNAME")) {
    const ui::TCustomForm* form = OwningForm(this);
    value = form ? form->Name() : String();
  } else if (cmd == QLatin1String("FORMCAPTION")) {
    const ui::TCustomForm* form = OwningForm(this);
    value = form ? form->Caption() : String();
  } else if (cmd == QLatin1String("SCREENSIZE")) {
    QScreen* screen = PrimaryScreen();
    value = SizeText(screen ? screen->size() : QSize(0, 0));
  } else if (cmd == QLatin1String("DESKTOPSIZE")) {
    QScreen* screen = PrimaryScreen();
    // Spans the whole virtual desktop: two 1920x1080 screens side by side give "3840x1080", where
    // SCREENSIZE gives "1920x1080".
    value = SizeText(screen ? screen->virtualSize() : QSize(0, 0));
  } else {
    handled = false;
  }
  // Called for built-in commands too, with value and handled already filled in, and with the
  // trimmed upper-case command rather than the text as written.
  if (OnProcessCommand) OnProcessCommand(this, cmd, value, handled);
  return handled;
}

}  // namespace support
