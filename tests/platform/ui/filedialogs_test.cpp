// The save dialog as the user answers it: a name typed without extension
// gets the chosen type's, and a typed extension that another type lists
// chooses that type.
#include "platform/ui/filedialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

// Pairs of description and pattern, separated by bars. Types are counted from 1: 1 is xls, 2 is
// ods, 3 is txt.
const char* const kExport = "Microsoft Excel|*.xls|Open Office Calc|*.ods|Text file|*.txt";

struct SuffixCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* filter;
  int index;
  const char* defaultExt;
  const char* suffix;
};

class SaveDialogSuffixes : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(SaveDialogSuffixes, ComeFromTheChosenTypeOrTheDefault) {
  const SuffixCase& c = GetParam();
  EXPECT_EQ(SaveDialogSuffix(QString::fromUtf8(c.filter), c.index, QString::fromUtf8(c.defaultExt)),
            QString::fromUtf8(c.suffix));
}

// The chosen type's first pattern wins, so "*.jpg;*.jpeg" gives "jpg". "*.*" names no extension,
// and index 4 in a list of one has no type; both fall back to the default, whose leading star and
// dot are dropped. With no default either, the suffix is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogSuffixes,
    ::testing::Values(SuffixCase{"SecondType", kExport, 2, "", "ods"},
                      SuffixCase{"FirstPatternOfSeveral", "Pictures|*.jpg;*.jpeg", 1, "", "jpg"},
                      SuffixCase{"DefaultWithStar", "All files|*.*", 1, "*.pdf", "pdf"},
                      SuffixCase{"DefaultWithDot", "", 1, ".rp3", "rp3"},
                      SuffixCase{"IndexBeyondTheList", "Acrobat Reader|*.pdf", 4, "pdf", "pdf"},
                      SuffixCase{"NothingNamed", "All files|*.*", 1, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The last argument is the type chosen so far, returned when nothing matches. Case is ignored, so
// "TXT" finds type 3. In "/d.x/data" the dot belongs to the directory and is no extension.
TEST(SaveDialogTypes, ATypedExtensionChoosesTheTypeThatListsIt) {
  const QString filter = QString::fromLatin1(kExport);
  EXPECT_EQ(FilterIndexOfName(filter, QStringLiteral("/d/data.ods"), 1), 2);
  EXPECT_EQ(FilterIndexOfName(filter, QStringLiteral("/d/data.TXT"), 1), 3);
  EXPECT_EQ(FilterIndexOfName(filter, QStringLiteral("/d/data.xls"), 1), 1);
  // An extension no type lists, or none, keeps the type chosen.
  EXPECT_EQ(FilterIndexOfName(filter, QStringLiteral("/d/data.csv"), 2), 2);
  EXPECT_EQ(FilterIndexOfName(filter, QStringLiteral("/d.x/data"), 3), 3);
}

TEST(SaveDialogTypes, DescriptionsShowTheirPatternsOnce) {
  // The first description already contains its pattern and is not given it again; the second gets
  // "(*.pdf)" added. Types are joined by two semicolons, and patterns within a type by spaces.
  EXPECT_EQ(QtFileFilter(QStringLiteral("Prepared report (*.rp3)|*.rp3|Acrobat Reader|*.pdf")),
            QStringLiteral("Prepared report (*.rp3);;Acrobat Reader (*.pdf)"));
  EXPECT_EQ(QtFileFilter(QStringLiteral("Pictures|*.jpg;*.png")),
            QStringLiteral("Pictures (*.jpg *.png)"));
}

// The real dialog, answered by typing a name into it and pressing Enter.
class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::App(); }

  // Runs the dialog; `type` is typed into its name box once it shows.
  bool Run(TSaveDialog& dialog, const QString& type) {
    bool typed = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // "fileNameEdit" is the object name inside Qt's own file dialog. Until that box is found the
      // timer keeps polling; if it never appeared, nothing would close the dialog.
      auto* edit = shown ? shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!edit) return;
      // Stopped before the key press, so that a later tick cannot type into the dialog again.
      poll.stop();
      edit->setText(type);
      typed = true;
      QTest::keyClick(edit, Qt::Key_Return);
    });
    poll.start();
    const bool chosen = dialog.Execute();
    EXPECT_TRUE(typed);
    return chosen;
  }
  QTemporaryDir Dir;
};

TEST_F(SaveDialogTest, ANameWithoutExtensionGetsTheChosenTypes) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(QString::fromLatin1(kExport));
  dialog.SetInitialDir(Dir.path());
  // Type 2 is ods, so "week" becomes "week.ods".
  dialog.SetFilterIndex(2);
  ASSERT_TRUE(Run(dialog, QStringLiteral("week")));
  EXPECT_EQ(dialog.FileName(), Dir.filePath(QStringLiteral("week.ods")));
  EXPECT_EQ(dialog.FilterIndex(), 2);

  TSaveDialog pdf(nullptr);
  pdf.SetFilter(QStringLiteral("Acrobat Reader|*.pdf"));
  pdf.SetDefaultExt(QStringLiteral("*.pdf"));
  pdf.SetInitialDir(Dir.path());
  ASSERT_TRUE(Run(pdf, QStringLiteral("summary")));
  EXPECT_EQ(pdf.FileName(), Dir.filePath(QStringLiteral("summary.pdf")));
}

// No filter index is set here; the typed "txt" alone moves the dialog to type 3.
TEST_F(SaveDialogTest, ATypedExtensionChoosesItsType) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(QString::fromLatin1(kExport));
  dialog.SetInitialDir(Dir.path());
  ASSERT_TRUE(Run(dialog, QStringLiteral("rows.txt")));
  EXPECT_EQ(dialog.FileName(), Dir.filePath(QStringLiteral("rows.txt")));
  EXPECT_EQ(dialog.FilterIndex(), 3);
}

}  // namespace
