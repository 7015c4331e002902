// Exporting prepared pages: a test filter driven page by page through the
// file-dialog transport (the dialog answered by the test) writes its file;
// page ranges, suppressed page headers and footers, a failing start, a
// cancelled dialog and a stop are each seen in what the filter was given.
#include "report/engine/exportloop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "platform/ui/filedialogs.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/exportdestination.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/widgets/filedialogtransport.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/engine/preparedpages.h"

using namespace rpt;

namespace {

// Writes one line per call it gets: start, each page, each object (a text
// object's first line, else its class) and finish.
class TLogExportFilter : public TrptCustomExportFilter {
 public:
  using TrptCustomExportFilter::TrptCustomExportFilter;

  bool Start() override {
    Log << QStringLiteral("start");
    if (FailStart) return false;
    FTransport = IOTransport() ? IOTransport() : DefaultIOTransport();
    FStream = FTransport->GetStream(FileName());
    return FStream != nullptr;
  }
  void StartPage(TrptComponent*, int index) override {
    Log << QStringLiteral("page %1").arg(index + 1);
  }
  void ExportObject(TrptComponent* obj) override {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(obj);
    Log << (memo ? memo->Text().section(QStringLiteral("\r\n"), 0, 0) : obj->ClassName());
    if (memo) MemoWidths.push_back(memo->Width());
    TrptComponent* page = obj;
    while (page->Parent()) page = page->Parent();
    MostHeld = std::max(MostHeld, int(page->AllObjects().size()));
    if (StopAfter && ++FObjects == StopAfter)
      static_cast<TrptReport*>(Report())->SetTerminated(true);
  }
  void FinishPage(TrptComponent*, int) override { Log << QStringLiteral("end page"); }
  void Finish() override {
    Log << QStringLiteral("finish");
    if (!FStream) return;
    const QByteArray bytes = Log.join(QLatin1Char('\n')).toUtf8();
    FStream->Write(bytes.constData(), bytes.size());
    FTransport->FinishStream(FStream);
    FStream = nullptr;
  }
  void AbortExport() override {
    Log << QStringLiteral("abort");
    if (FStream) FTransport->FreeStream(FStream);
    FStream = nullptr;
  }

  QStringList Log;
  std::vector<Extended> MemoWidths;
  // The most objects the page of an exported object held at once.
  int MostHeld = 0;
  bool FailStart = false;
  int StopAfter = 0;

 private:
  TrptCustomIOTransport* FTransport = nullptr;
  rtl::TStream* FStream = nullptr;
  int FObjects = 0;
};

// Writes a line for each page into the run's destination, which the loop
// opens, finishes or drops: the filter opens, closes and names no file.
class TDestinationFilter : public TrptCustomExportFilter {
 public:
  using TrptCustomExportFilter::TrptCustomExportFilter;

  bool Start() override {
    Seen << FileName();
    Write(QStringLiteral("start"));
    return true;
  }
  void StartPage(TrptComponent*, int index) override {
    Write(QStringLiteral("page %1").arg(index + 1));
  }
  void ExportObject(TrptComponent*) override {}
  void Finish() override {
    Write(QStringLiteral("finish"));
    if (FailFinish) throw rtl::Exception(QStringLiteral("the finish failed"));
  }
  void AfterFinish() override { Opened << QFile::exists(FileName()); }

  // The run's file as Start saw it, for each run.
  QStringList Seen;
  // For each finished run: whether its file was there for AfterFinish.
  QList<bool> Opened;
  bool FailFinish = false;

 private:
  void Write(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    Destination().Stream().Write(bytes.constData(), bytes.size());
  }
};

class ExportLoop : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
    // The exports' file-dialog transport of the library with windows, which
    // the engine's tests do not link: the one service of it these cases ask.
    rptRegisterFileDialogTransport();
  }
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Record();
    FOldHook = ui::SetFileDialogHook([this](ui::TFileDialog& dialog) {
      ++Asked;
      if (Chosen.isEmpty()) return false;
      dialog.SetFileName(Chosen);
      return true;
    });
    Chosen = Dir.filePath(QStringLiteral("out.txt"));
    Report = std::make_unique<TrptReport>(nullptr);
    Report->EngineOptions()->NewSilentMode = simSilent;
    Template = std::make_unique<testsupport::PreparedPagesTemplate>(Report.get());
    Pages = std::make_unique<TrptPreviewPages>(Report.get());
    Filter = std::make_unique<TLogExportFilter>(nullptr);
  }
  void TearDown() override {
    Filter.reset();
    ui::SetFileDialogHook(std::move(FOldHook));
  }
  QString Written() { return Read(Chosen); }
  static QString Read(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
    return QString::fromUtf8(file.readAll());
  }

  QTemporaryDir Dir;
  QString Chosen;
  int Asked = 0;
  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<testsupport::PreparedPagesTemplate> Template;
  std::unique_ptr<TrptPreviewPages> Pages;
  std::unique_ptr<TLogExportFilter> Filter;

 private:
  ui::TFileDialogHook FOldHook;
};

TEST_F(ExportLoop, AFilterIsDrivenPageByPageIntoTheChosenFile) {
  Template->Fill(Pages.get(), 3, 1);
  Filter->SetPageNumbers(QStringLiteral("2-3,7"));
  EXPECT_TRUE(Pages->Export(Filter.get()));
  EXPECT_EQ(Asked, 1) << "the file came from the dialog";
  const QStringList expected{"start",
                             "page 2",
                             "TrptPictureView",
                             "TrptMasterData",
                             "Row 1.0 <&\"> \u00fc",
                             "TrptShapeView",
                             "end page",
                             "page 3",
                             "TrptPictureView",
                             "TrptMasterData",
                             "Row 2.0 <&\"> \u00fc",
                             "TrptShapeView",
                             "end page",
                             "finish"};
  EXPECT_EQ(Filter->Log, expected);
  EXPECT_EQ(Written(), expected.join(QLatin1Char('\n')));
  EXPECT_TRUE(Filter->FileName().isEmpty()) << "the filter's own file name comes back";
  EXPECT_EQ(Filter->PeekDefaultIOTransport(), nullptr) << "the dialog transport is released";
}

// A page of many objects is exported one object at a time: the page never
// holds more than a band and one of its objects, and every object is given.
TEST_F(ExportLoop, APageOfManyObjectsIsNeverHeldWhole) {
  constexpr int kRows = 300;
  Template->Fill(Pages.get(), 1, kRows);
  ASSERT_GT(int(Pages->Page(0)->AllObjects().size()), 2 * kRows);
  Pages->ClearPageCache();
  EXPECT_TRUE(Pages->Export(Filter.get()));
  EXPECT_EQ(Filter->Log.count(QStringLiteral("TrptMasterData")), kRows);
  EXPECT_EQ(Filter->Log.count(QStringLiteral("TrptShapeView")), kRows);
  const QString last = testsupport::PreparedPagesTemplate::RowText(0, kRows - 1);
  EXPECT_EQ(Filter->Log.count(last.section(QStringLiteral("\r\n"), 0, 0)), 1);
  EXPECT_LE(Filter->MostHeld, 3);
}

TEST_F(ExportLoop, AnAutoWidthTextTakesItsScreenWidth) {
  Template->memo->SetAutoWidth(true);
  Template->Fill(Pages.get(), 1, 1);
  auto* onScreen = new TrptMemoView(Template->band);
  onScreen->Assign(Template->memo);
  onScreen->SetText(testsupport::PreparedPagesTemplate::RowText(0, 0));
  gfx::TBitmap bitmap;
  bitmap.SetSize(400, 100);
  onScreen->Draw(bitmap.Canvas(), 1, 1, 0, 0);
  ASSERT_LT(onScreen->Width(), 300) << "the text is narrower than its box";

  EXPECT_TRUE(Pages->Export(Filter.get()));
  ASSERT_EQ(Filter->MemoWidths.size(), 2u);  // the title's heading, the row
  EXPECT_DOUBLE_EQ(double(Filter->MemoWidths[1]), double(onScreen->Width()));
}

TEST_F(ExportLoop, PageHeadersAndFootersOnceWhenSuppressed) {
  auto* header = new TrptPageHeader(Template->page);
  header->SetName(QStringLiteral("PageHeader1"));
  auto* footer = new TrptPageFooter(Template->page);
  footer->SetName(QStringLiteral("PageFooter1"));
  Template->Register(Pages.get());
  for (int p = 0; p < 3; ++p) {
    Pages->AddPage(Template->page);
    Pages->AddObject(header);
    Pages->AddObject(footer);
  }
  Filter->SetSuppressPageHeadersFooters(true);
  EXPECT_TRUE(Pages->Export(Filter.get()));
  EXPECT_EQ(Filter->Log.count(QStringLiteral("TrptPageHeader")), 1);
  EXPECT_EQ(Filter->Log.count(QStringLiteral("TrptPageFooter")), 1);
  EXPECT_LT(Filter->Log.indexOf(QStringLiteral("TrptPageHeader")),
            Filter->Log.indexOf(QStringLiteral("page 2")));
  EXPECT_GT(Filter->Log.indexOf(QStringLiteral("TrptPageFooter")),
            Filter->Log.indexOf(QStringLiteral("page 3")));
}

TEST_F(ExportLoop, FailuresAreNeverReportedAsExported) {
  Template->Fill(Pages.get(), 3, 2);

  // The file dialog cancelled: nothing started, no file.
  Chosen.clear();
  EXPECT_FALSE(Pages->Export(Filter.get()));
  EXPECT_TRUE(Filter->Log.isEmpty());
  EXPECT_EQ(Filter->PeekDefaultIOTransport(), nullptr);
  Chosen = Dir.filePath(QStringLiteral("out.txt"));

  // A start that fails: no page, no finish, not exported.
  Filter->FailStart = true;
  EXPECT_FALSE(Pages->Export(Filter.get()));
  EXPECT_EQ(Filter->Log, (QStringList{"start", "abort"}));
  Filter->FailStart = false;

  // A page range that is no range: a message, no exception, no export.
  for (const char* range : {"2-x", "0"}) {
    SCOPED_TRACE(range);
    Messages.clear();
    Filter->Log.clear();
    Filter->SetPageNumbers(QString::fromLatin1(range));
    bool exported = true;
    EXPECT_NO_THROW(exported = Pages->Export(Filter.get()));
    EXPECT_FALSE(exported);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(Filter->Log.contains(QStringLiteral("page 1")));
  }
  Filter->SetPageNumbers(String());

  // Stopped on page 2: the filter is aborted, not finished, and the file
  // it was writing is not made.
  Filter->Log.clear();
  Filter->StopAfter = 12;
  EXPECT_FALSE(Pages->Export(Filter.get()));
  EXPECT_FALSE(Filter->Log.contains(QStringLiteral("page 3")));
  EXPECT_FALSE(Filter->Log.contains(QStringLiteral("finish")));
  EXPECT_EQ(Filter->Log.last(), QStringLiteral("abort"));
  EXPECT_EQ(Written(), QStringLiteral("<no file>"));
  EXPECT_TRUE(Report->Errors().Text().isEmpty()) << "a stop is no error";
}

// The loop owns the run's file: a filter that only writes into the run's
// destination gets each run's file written once, complete before its
// after-finish step, and its own file name is left as it was; a named run
// writes its file without asking and without naming the filter's file.
TEST_F(ExportLoop, EachRunWritesItsOwnFileThroughTheLoopsDestination) {
  Template->Fill(Pages.get(), 2, 1);
  TDestinationFilter filter(nullptr);
  filter.SetFileName(QStringLiteral("kept.txt"));
  const QString first = Dir.filePath(QStringLiteral("first.txt"));
  const QString second = Dir.filePath(QStringLiteral("second.txt"));
  const QString named = Dir.filePath(QStringLiteral("named.txt"));
  const QString expected = QStringLiteral("start\npage 1\npage 2\nfinish\n");

  // Two runs through the file dialog, each to a file of its own.
  filter.SetShowDialog(true);
  Chosen = first;
  ASSERT_TRUE(Pages->Export(&filter));
  Chosen = second;
  ASSERT_TRUE(Pages->Export(&filter));
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Read(first), expected);
  EXPECT_EQ(Read(second), expected);
  EXPECT_EQ(filter.FileName(), QStringLiteral("kept.txt"));

  // A run given its file: no dialog, the filter's name untouched.
  filter.SetShowDialog(false);
  ASSERT_TRUE(Pages->Export(&filter, named));
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Read(named), expected);
  EXPECT_EQ(filter.FileName(), QStringLiteral("kept.txt"));
  EXPECT_EQ(filter.Seen, (QStringList{first, second, named}));
  EXPECT_EQ(filter.Opened, (QList<bool>{true, true, true}));

  // A finish that fails: the file keeps what the earlier run wrote and no
  // partial file is left.
  filter.FailFinish = true;
  EXPECT_FALSE(Pages->Export(&filter, named));
  EXPECT_EQ(Read(named), expected);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"first.txt", "named.txt", "second.txt"}));
  EXPECT_EQ(filter.PeekDestination(), nullptr);
}

}  // namespace
