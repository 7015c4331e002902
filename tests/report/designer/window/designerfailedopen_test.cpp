// A template that does not load, opened in the designer: the emptied report
// it leaves keeps no file name, so a later Save asks for one and writes over
// neither the damaged file nor the file the report had before.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/actnlist.h"
#include "platform/ui/filedialogs.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/widgets/filedialogtransport.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// Answers each file dialog with `file` (cancels when it is empty), counting
// them.
class FileDialogReply {
 public:
  explicit FileDialogReply(QString file) : FFile(std::move(file)) {
    FOld = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      ++Shown;
      if (FFile.isEmpty()) return false;
      d.SetFileName(FFile);
      return true;
    });
  }
  ~FileDialogReply() { ui::SetFileDialogHook(std::move(FOld)); }
  FileDialogReply(const FileDialogReply&) = delete;
  FileDialogReply& operator=(const FileDialogReply&) = delete;
  int Shown = 0;

 private:
  QString FFile;
  ui::TFileDialogHook FOld;
};

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FailedOpenTest : public DesignerTest {
 protected:
  static void SetUpTestSuite() {
    DesignerTest::SetUpTestSuite();
    // Open and Save go through the file dialog's transport, as in the
    // program.
    static const bool registered = (rptRegisterFileDialogTransport(), true);
    (void)registered;
  }
  QTemporaryDir Dir;
};

TEST_F(FailedOpenTest, SaveAfterAFailedOpenAsksForANameAndWritesOverNoFile) {
  ASSERT_TRUE(Dir.isValid());
  const QString damaged = Dir.filePath(QStringLiteral("damaged.re3"));
  const QByteArray damagedBytes("<?xml version=\"1.0\"?><TrptReport><TrptReportPage Name=\"X\" <<");
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damagedBytes);
  }
  const struct {
    const char* Name;
    bool Named;          // the report was saved under another file first
    bool ThroughDialog;  // File > Open, else by name (recent files)
  } cases[] = {
      {"unnamed, Open", false, true},
      {"named, Open", true, true},
      {"unnamed, by name", false, false},
      {"named, by name", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetReport();
    const QString mine = Dir.filePath(QStringLiteral("mine.re3"));
    QFile::remove(mine);
    if (c.Named) {
      Report->SaveToFile(mine);
      ASSERT_EQ(Report->FileName(), mine);
    }
    const QByteArray mineBytes = Contents(mine);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Messages.clear();
    if (c.ThroughDialog) {
      FileDialogReply open(damaged);
      designer->OpenCmd->Execute();
      EXPECT_EQ(open.Shown, 1);
    } else {
      designer->Document().LoadFile(damaged, false);
    }
    EXPECT_FALSE(Messages.isEmpty()) << "the failed open is told";
    EXPECT_EQ(Report->FindObject(QStringLiteral("Memo1")), nullptr);
    EXPECT_TRUE(Report->FileName().isEmpty()) << Report->FileName().toStdString();

    // The user adds to the emptied report and saves: asked for a name,
    // cancelled, nothing written.
    designer->SetModified(true);
    {
      FileDialogReply save{QString()};
      designer->SaveCmd->Execute();
      EXPECT_EQ(save.Shown, 1) << "Save asks for a name";
    }
    EXPECT_EQ(Contents(damaged), damagedBytes);
    EXPECT_EQ(Contents(mine), mineBytes);
    Answer = rptIdNo;
    designer->Close();
    Settle();
  }
}

}  // namespace
