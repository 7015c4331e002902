// The transport registry's lists and the file-dialog transport, with the
// file dialog answered by the test.
#include "report/widgets/filedialogtransport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/filedialogs.h"
#include "report/model/component.h"
#include "report/model/resources.h"
#include "tests/fixtures/testapp.h"

namespace rpttest {

// A report that knows the file it was loaded from.
class TFileReport : public rpt::TrptReportBase {
  RTL_CLASS(TFileReport)
 public:
  using rpt::TrptReportBase::TrptReportBase;
  const rtl::String& FileName() const { return FFileName; }
  void SetFileName(const rtl::String& v) { FFileName = v; }
  // The file transport proposes a name based on this one when it has no file name of its own.
  rtl::String TemplateFileName() const override { return FFileName; }

 private:
  rtl::String FFileName;
};

RTL_CLASS_INFO(TFileReport, rpt::TrptReportBase)
void TFileReport::DescribeClass(rtl::TClassBuilder<TFileReport>& c) {
  c.Property("FileName", &TFileReport::FileName, &TFileReport::SetFileName);
}

namespace {

using namespace rpt;

// Answers the next file dialogs: records what each was shown, then picks
// the file and filter entry given (or cancels when the file is empty).
class DialogAnswer {
 public:
  // The hook keeps a pointer to this object, so the object must stay in place for as long as the
  // hook is set. The hook that was there before is kept for the destructor to put back.
  DialogAnswer(QString file, int filterIndex) : FFile(std::move(file)), FIndex(filterIndex) {
    FOld = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      ++Shown;
      Saving = d.Saving();
      Filter = d.Filter();
      Proposed = d.FileName();
      InitialDir = d.InitialDir();
      OverwritePrompt = d.OverwritePrompt();
      // Everything shown was recorded above, so a test can inspect a cancelled dialog too. The
      // name and filter index are set only when the dialog is accepted.
      if (FFile.isEmpty()) return false;
      d.SetFileName(FFile);
      d.SetFilterIndex(FIndex);
      return true;
    });
  }
  ~DialogAnswer() { ui::SetFileDialogHook(std::move(FOld)); }

  int Shown = 0;
  bool Saving = false;
  bool OverwritePrompt = false;
  QString Filter, Proposed, InitialDir;

 private:
  QString FFile;
  int FIndex;
  ui::TFileDialogHook FOld;
};

class FileDialogTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    // Runs before each test in the program, so it relies on repeated registration adding no second
    // entry, which the first test checks.
    rptRegisterFileDialogTransport();
  }
  // The stream has to be handed back with FinishStream before the filter is closed. A failed
  // ASSERT here leaves only this helper, and the calling test goes on.
  static void Write(TrptCustomIOTransport& t, const QByteArray& bytes) {
    rtl::TStream* s = t.GetStream();
    ASSERT_NE(s, nullptr);
    s->WriteBuffer(bytes.constData(), bytes.size());
    t.FinishStream(s);
  }
  // The marker text keeps a file that was never written apart from one that is empty.
  static QByteArray Read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir Dir;
};

TEST_F(FileDialogTransportTest, TheStartUpInstanceIsListedAsFile) {
  EXPECT_EQ(rptDialogTransportClass(), TrptIOTransportFileDialog::StaticClass());
  rptRegisterFileDialogTransport();  // once only
  const QString file = rptGetResString(163);
  for (TrptFilterVisibleState state : {fvDesigner, fvPreview, fvExport}) {
    rtl::TStringList list;
    // The old entry must be gone afterwards: the list is filled anew, not added to, so the count
    // is 1 and not 2.
    list.Add(QStringLiteral("stale"));
    FillIOTransportList(list, state);
    ASSERT_EQ(list.Count(), 1) << state;
    EXPECT_EQ(list[0], file);
    EXPECT_NE(dynamic_cast<TrptIOTransportFileDialog*>(list.Objects(0)), nullptr);
  }
  // States for which nothing may be listed, two of them plain numbers cast to the enum.
  for (int state : {int(fvPreviewFileFilter), 8, 200}) {
    rtl::TStringList list;
    FillIOTransportList(list, TrptFilterVisibleState(state));
    EXPECT_EQ(list.Count(), 0) << state;
  }
}

TEST_F(FileDialogTransportTest, RegisteringTwiceListsOnce) {
  // Made without registering itself, so the count taken next does not include it and the explicit
  // Register calls can be measured.
  std::unique_ptr<TrptIOTransportFileDialog> t(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFileDialog>());
  const int before = GetIOTransportRegistry().Count();
  // A null transport is ignored and leaves the count as it was.
  GetIOTransportRegistry().Register(nullptr);
  EXPECT_EQ(GetIOTransportRegistry().Count(), before);
  GetIOTransportRegistry().Register(t.get());
  GetIOTransportRegistry().Register(t.get());
  EXPECT_EQ(GetIOTransportRegistry().Count(), before + 1);
  // The count before registering is also the index of the new entry, as it is added at the end.
  EXPECT_EQ(GetIOTransportRegistry().GetIOTransportItem(before), t.get());
  // The registry holds a plain pointer, so the entry is taken out before the smart pointer deletes
  // the transport.
  GetIOTransportRegistry().Unregister(t.get());
  EXPECT_EQ(GetIOTransportRegistry().Count(), before);
}

TEST_F(FileDialogTransportTest, WritesTheChosenFile) {
  TrptIOTransportFileDialog t(nullptr);
  t.SetFilterAccess(faWrite);
  t.SetFilterString(QStringLiteral("PDF file (*.pdf)|*.pdf"));
  t.SetDefaultExt(QStringLiteral(".pdf"));
  t.SetOverwritePrompt(true);
  t.SetCreatedFrom(fvExport);
  // The dialog gets this path in parts: the folder, with its closing slash, as the initial
  // directory, and "old" without its extension as the proposed name.
  t.SetFileName(Dir.filePath(QStringLiteral("old.pdf")));
  const QString chosen = Dir.filePath(QStringLiteral("sales.pdf"));
  DialogAnswer answer(chosen, 1);
  ASSERT_TRUE(t.OpenFilter());
  EXPECT_TRUE(answer.Saving);
  EXPECT_TRUE(answer.OverwritePrompt);
  // Nothing else is offered in the export's file dialogs.
  EXPECT_EQ(answer.Filter, QStringLiteral("PDF file (*.pdf)|*.pdf"));
  EXPECT_EQ(answer.Proposed, QStringLiteral("old"));
  EXPECT_EQ(answer.InitialDir, Dir.path() + QLatin1Char('/'));
  EXPECT_EQ(t.FileName(), chosen);
  EXPECT_EQ(t.BasePath(), Dir.path() + QLatin1Char('/'));
  // Filter entries count from 1, and the first is the transport's own, so no other transport takes
  // over and t writes the file itself.
  EXPECT_EQ(t.ChosenTransport(), nullptr);
  Write(t, "%PDF-1.4 body");
  t.CloseFilter();
  EXPECT_EQ(Read(chosen), QByteArray("%PDF-1.4 body"));
}

TEST_F(FileDialogTransportTest, ProposesTheReportsNameAndReadsWithTheOpenDialog) {
  TFileReport report(nullptr);
  // The path mixes both kinds of separator on purpose. The name starts after the last separator
  // and loses its extension, which leaves "Sales" to propose.
  report.SetFileName(QStringLiteral("C:\\reports/Sales.re3"));
  TrptIOTransportFileDialog t(nullptr);
  t.SetReport(&report);
  t.SetDefaultExt(QStringLiteral(".pdf"));
  t.SetDefaultPath(QStringLiteral("/srv/out"));
  // An empty file name makes the hook cancel. No filter access was set on t, so the dialog it
  // shows is the one for opening, with no overwrite prompt.
  DialogAnswer cancel(QString(), 1);
  EXPECT_FALSE(t.OpenFilter());
  EXPECT_FALSE(cancel.Saving);
  EXPECT_FALSE(cancel.OverwritePrompt);
  EXPECT_EQ(cancel.Proposed, QStringLiteral("Sales"));
  EXPECT_EQ(cancel.InitialDir, QStringLiteral("/srv/out"));
  // Even after a cancel, t keeps the name it proposed, now with the default extension: "Sales" and
  // ".pdf" give "Sales.pdf".
  EXPECT_EQ(t.FileName(), QStringLiteral("Sales.pdf"));
  t.CloseFilter();  // safe after a cancelled dialog
}

TEST_F(FileDialogTransportTest, HandsTheJobToATransportChosenInTheDialog) {
  // A compressed-report transport is offered in the preview's file dialogs.
  TrptSaveToCompressedFilter compressed(nullptr);
  compressed.SetIsRE3File(false);
  TrptIOTransportFileDialog t(nullptr);
  t.SetFilterAccess(faWrite);
  t.SetCreatedFrom(fvPreview);
  t.SetFilterString(QStringLiteral("Prepared report (*.fp3)|*.fp3"));
  t.SetDefaultExt(QStringLiteral(".fp3"));
  // Index 2 picks the entry after the transport's own, which is the compressed filter.
  // Constructing that filter was enough to have it offered, since the test never registers it.
  DialogAnswer answer(Dir.filePath(QStringLiteral("week.fp3")), 2);
  ASSERT_TRUE(t.OpenFilter());
  EXPECT_EQ(answer.Filter,
            QStringLiteral("Prepared report (*.fp3)|*.fp3|") + compressed.FilterString());
  TrptCustomIOTransport* chosen = t.ChosenTransport();
  ASSERT_NE(chosen, nullptr);
  // The job runs on a separate object of the same class, so the registered filter is not tied to
  // this one file. The copy takes over the write access from t.
  EXPECT_NE(chosen, &compressed);  // a copy
  EXPECT_NE(dynamic_cast<TrptSaveToCompressedFilter*>(chosen), nullptr);
  EXPECT_EQ(chosen->FilterAccess(), faWrite);
  // The dialog answered week.fp3, but the extension follows the chosen entry and becomes .rp3.
  // Both transports must agree on the name, or the bytes would land in a file the caller does not
  // know of.
  const QString file = Dir.filePath(QStringLiteral("week.rp3"));
  EXPECT_EQ(t.FileName(), file);
  EXPECT_EQ(chosen->FileName(), file);
  // The caller goes on using t although another transport was chosen, and the bytes still arrive
  // in the file with the new extension.
  Write(t, "compressed");
  t.CloseFilter();
  // Closing makes t drop the chosen transport, so the pointer taken above is not used past this
  // point.
  EXPECT_EQ(t.ChosenTransport(), nullptr);
  EXPECT_EQ(Read(file), QByteArray("compressed"));
}

TEST_F(FileDialogTransportTest, ExportFiltersShowingTheirDialogTakeIt) {
  EXPECT_EQ(rptDialogTransportClass(), TrptIOTransportFileDialog::StaticClass());
  // Made through the class reference, as code that knows only the registered class would do it.
  // There is no owner, so the smart pointer has to delete it.
  std::unique_ptr<TrptCustomIOTransport> t(
      static_cast<TrptCustomIOTransport*>(rptDialogTransportClass()->CreateInstance(nullptr)));
  EXPECT_EQ(t->GetDescription(), rptGetResString(163));
  EXPECT_TRUE(t->Visibility().Contains(fvExport));
}

}  // namespace
}  // namespace rpttest
