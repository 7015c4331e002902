// Macro expansion: the macro table, unknown macros and delimiters, the
// overload that tells whether anything changed, the owning form, and the
// version macros with and without version information.
#include "support/uxtranslatestring.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include "platform/rtl/datetime.h"
#include "platform/rtl/fileutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "support/uclfileutils.h"
#include "support/uclfileversion.h"
#include "tests/fixtures/testapp.h"
#include "tests/support/versionblock.h"

using namespace support;

namespace {

// Counts the reads of version information and collects the message boxes.
class Expander : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    // Message boxes are caught here and answered with 1, so no dialog waits for a user during the
    // run.
    ui::SetMessageDlgHook([this](const QString& message, ui::TMsgDlgType type, ui::TMsgDlgButtons) {
      messages << message;
      EXPECT_EQ(type, ui::mtInformation);
      return 1;
    });
    UseBlock(ProgramVersionBlock());
  }
  // Both hooks are global and hold a pointer to this fixture, so they must be removed before it is
  // destroyed.
  void TearDown() override {
    ui::SetMessageDlgHook(nullptr);
    SetVersionInfoSource(nullptr);
  }
  // The source answers for any file name with its own copy of the block. A second call replaces
  // the source but does not reset the count.
  void UseBlock(QByteArray block) {
    SetVersionInfoSource([this, block](const String&) {
      ++reads;
      return block;
    });
  }
  // Derived from the running module, so the tests do not depend on what the test program is
  // called.
  QString programName = rtl::ChangeFileExt(rtl::ExtractFileName(ModuleFilePath()), "");
  int reads = 0;
  QStringList messages;
  // Without an owner there is no form to find. It is new for each test, so no version value read
  // earlier carries over.
  TUxTranslateString t{nullptr};
};

}  // namespace

TEST_F(Expander, EveryMacroOfTheTable) {
  const TUclFileVersionInfo own(ModuleFilePath());
  const QString exe = ModuleFilePath();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // Width and height joined by an x, so 1920 by 1080 gives "1920x1080".
  const auto size = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
  struct Case {
    const char* in;
    QString out;
  };
  // An unknown macro loses its left delimiter and keeps its right one, so "%FOO%x" gives "FOO%x"
  // and, with nothing between them, "a%%b" gives "a%b". Blanks around a macro name are ignored, as
  // is its case.
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"100%", "100%"},
      {"%FOO%x", "FOO%x"},
      {"a%%b", "a%b"},
      {"%APPL_NAME%.cfp", "KorviQM.cfp"},
      {"%COMPANY_NAME%", ""},
      {"%FILEVERSION%", own.FileVersion()},
      {"v%PRODUCTVERSION%", "v" + own.ProductVersion()},
      {"%EXENAME%", exe},
      {"%FileName%", programName},
      {"% FULLDIREXE %/x", rtl::ExcludeTrailingPathDelimiter(rtl::ExtractFilePath(exe)) + "/x"},
      {"%SCREENSIZE%", size(screen->size())},
      {"%DESKTOPSIZE%", size(screen->virtualSize())},
      {"%FORMNAME%|%FORMCAPTION%", "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(t.TranslateString(QString::fromLatin1(c.in)), c.out);
  }
  // Guards the version cases above, which would compare nothing with nothing if the block had no
  // file version.
  EXPECT_FALSE(own.FileVersion().isEmpty());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Expander, DatesAndTimesFollowTheirFormats) {
  // The clock may tick during the expansion, so the result may match the time before or after it,
  // such as 10_59_59 or 11_00_00.
  const auto expect = [&](const QString& in, const QString& format) {
    const QString before = rtl::FormatDateTime(format, rtl::Now());
    const QString got = t.TranslateString(in);
    const QString after = rtl::FormatDateTime(format, rtl::Now());
    EXPECT_TRUE(got == "Log_" + before + ".txt" || got == "Log_" + after + ".txt")
        << got.toStdString();
  };
  expect("Log_%DATE%.txt", "dd_mm_yyyy");
  expect("Log_%date%.txt", "dd_mm_yyyy");
  expect("Log_%TIME%.txt", "hh_nn_ss");
  expect("Log_%DateTime%.txt", "dd_mm_yyyy hh_nn_ss");
  // Checks the shape without FormatDateTime, which the comparisons above rely on for their
  // expected text.
  EXPECT_TRUE(QRegularExpression("^Log_\\d\\d_\\d\\d_\\d{4}\\.txt$")
                  .match(t.TranslateString("Log_%DATE%.txt"))
                  .hasMatch());
  t.SetDateFormat("yyyy");
  expect("Log_%DATE%.txt", "yyyy");
}

TEST_F(Expander, SeparatorsAreSetOnceFromTheFirstFormat) {
  EXPECT_EQ(t.DateSeparator(), QChar(255));
  EXPECT_EQ(t.TimeSeparator(), QChar(255));
  // The combined format leaves both separators alone; only the date format and the time format set
  // their own.
  t.SetDateTimeFormat("yyyy/mm");
  EXPECT_EQ(t.DateSeparator(), QChar(255));
  // The digits are passed over and the dot is taken. From then on the separator is fixed, so the
  // slash of the next format does not replace it.
  t.SetDateFormat("12.mm");
  EXPECT_EQ(t.DateSeparator(), QChar('.'));
  t.SetDateFormat("dd/mm");
  EXPECT_EQ(t.DateSeparator(), QChar('.'));
  t.SetTimeFormat("hh:nn");
  EXPECT_EQ(t.TimeSeparator(), QChar('h'));
}

TEST_F(Expander, ChangedFlagAndAMissingRightDelimiter) {
  // Starts as true, so the check below proves that the call clears the flag and does not just
  // leave it.
  bool changed = true;
  EXPECT_EQ(t.TranslateString("plain", changed), "plain");
  EXPECT_FALSE(changed);
  // The unknown macro's right delimiter opens the next one, which has no
  // right delimiter and so becomes the command "x".
  EXPECT_EQ(t.TranslateString("%FOO%x", changed), "FOOx");
  // The flag tells whether a macro was expanded, not whether the text differs: "%FOO%x" lost both
  // delimiters and still counts as unchanged.
  EXPECT_FALSE(changed);
  EXPECT_EQ(t.TranslateString("x%FILENAME%y", changed), "x" + programName + "y");
  EXPECT_TRUE(changed);
  // Here the text after a lone delimiter is a command of its own.
  EXPECT_EQ(t.TranslateString("a%FILENAME", changed), "a" + programName);
  EXPECT_TRUE(changed);
  // This overload drops the lone delimiter at the end, where the one without the flag returns
  // "100%" as it was.
  EXPECT_EQ(t.TranslateString("100%", changed), "100");
  EXPECT_FALSE(changed);
}

TEST_F(Expander, OtherDelimitersAndTheUsersCommands) {
  t.SetLeftDelimiter("[[");
  t.SetRightDelimiter("]]");
  // A left delimiter with no right one after it stays in the text, here "[[x".
  EXPECT_EQ(t.TranslateString("a[[FILENAME]]b[[x"), "a" + programName + "b[[x");
  EXPECT_EQ(t.TranslateString("%FILENAME%"), "%FILENAME%");
  // With no left delimiter nothing can open a macro, so the text comes back whole although the
  // right one is still set.
  t.SetLeftDelimiter("");
  EXPECT_EQ(t.TranslateString("a[[FILENAME]]"), "a[[FILENAME]]");
  t.SetLeftDelimiter("%");
  t.SetRightDelimiter("%");

  QStringList seen;
  // The handler gets the command trimmed and in capitals, and is asked about built-in macros too.
  // Clearing handled for FILENAME keeps the built-in value out of the result.
  t.OnProcessCommand = [&](rtl::TObject* sender, const String& command, String& result,
                           bool& handled) {
    EXPECT_EQ(sender, &t);
    seen << command;
    if (command == "USER") {
      result = "me";
      handled = true;
    } else if (command == "FILENAME") {
      handled = false;
    }
  };
  // An unhandled command keeps its right delimiter, which then opens the
  // next command ("-").
  EXPECT_EQ(t.TranslateString("%user%-% FileName %-%other%"), "me- FileName -other%");
  // The pieces are "me", "-", " FileName ", "-" and "other%". Each unhandled command passes its
  // right delimiter on, so "-" between two macros is also offered as a command.
  EXPECT_EQ(seen, QStringList({"USER", "FILENAME", "-", "OTHER"}));
}

TEST_F(Expander, TheOwningForm) {
  ui::TForm form(nullptr);
  form.SetName("VudeZezADIzor");
  form.SetCaption("Korvi main");
  // The form is not the direct owner, so the expander has to climb the chain of owners to reach
  // it.
  auto* holder = new rtl::TComponent(&form);                    // owned by the form
  TUxTranslateString* onForm = new TUxTranslateString(holder);  // owned by holder
  EXPECT_EQ(onForm->TranslateString("%FORMNAME%\\cfg"), "VudeZezADIzor\\cfg");
  EXPECT_EQ(onForm->TranslateString("%FORMCAPTION%"), "Korvi main");
  rtl::TComponent loose(nullptr);
  // This chain ends at a component that is not a form, so the macro expands to nothing.
  TUxTranslateString* offForm = new TUxTranslateString(&loose);
  EXPECT_EQ(offForm->TranslateString("[%FORMNAME%]"), "[]");
}

TEST_F(Expander, VersionValuesAreReadOncePerExpander) {
  // One query of the version information asks the source twice (size, data).
  EXPECT_EQ(t.TranslateString("%APPL_NAME%"), "KorviQM");
  EXPECT_EQ(t.TranslateString("%APPL_NAME%/%APPL_NAME%"), "KorviQM/KorviQM");
  // Three uses of the macro cost one query of two reads; the value is kept after the first.
  EXPECT_EQ(reads, 2);
  // Values are kept one by one, so a macro not used before costs a query of its own, but only once
  // for the pair.
  t.TranslateString("%FILEVERSION%%FILEVERSION%");
  EXPECT_EQ(reads, 4);
  // Kept values belong to one expander, so a second one asks again.
  TUxTranslateString other(nullptr);
  other.TranslateString("%APPL_NAME%");
  EXPECT_EQ(reads, 6);
}

TEST_F(Expander, WithoutVersionInformationTheReplacementsAreUsed) {
  UseBlock(QByteArray());
  EXPECT_EQ(t.TranslateString("%APPL_NAME%"), "MyUXCLApplication");
  // Same macro in another case: the kept replacement is used and no second message appears.
  EXPECT_EQ(t.TranslateString("%appl_name%"), "MyUXCLApplication");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0],
            "The Default Root Value \"APPL_NAME\" has been replaced with \"MyUXCLApplication\"."
            "\r\nPlease change the value in the FileVersionInfo Project Properties.");
  EXPECT_EQ(t.TranslateString("%COMPANY_NAME%|%FILEVERSION%|%PRODUCTVERSION%"),
            "MyCompany|0.0.0.0|0.0.0.0");
  // One message for each replaced value: one for the name above and three for the line before.
  EXPECT_EQ(messages.size(), 4);
  // An empty block ends each query after the size, so four values cost four reads and not eight.
  EXPECT_EQ(reads, 4);
}

TEST_F(Expander, AnEmptyProductNameGivesTheProgramsName) {
  using namespace testblock;
  // The product name is present but has no text, which is not the same as missing: the program's
  // own name is used and no replacement is announced.
  UseBlock(Write(
      Root({{"StringFileInfo",
             {},
             0,
             1,
             {{"040904B0", {}, 0, 1, {Text("ProductName", ""), Text("CompanyName", "Acme")}}}}})));
  EXPECT_EQ(t.TranslateString("%APPL_NAME%@%COMPANY_NAME%"), programName + "@Acme");
  EXPECT_TRUE(messages.isEmpty());
}
