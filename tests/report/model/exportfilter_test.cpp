// The export filter base: registration, file names, the default transport,
// the shared dialog's options and opening the result afterwards.
#include "report/model/exportfilter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/shell/shell.h"
#include "report/model/iotransport.h"
#include "report/model/utils.h"
#include "tests/fixtures/files.h"

using namespace rpt;

namespace {

// The smallest concrete filter: it has an extension and exports nothing, since these tests look
// only at what happens around an export.
class TestExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TestExport)
 public:
  explicit TestExport(rtl::TComponent* owner) : TrptBaseDialogExportFilter(owner) {
    SetDefaultExt(QStringLiteral(".tst"));
  }
  void ExportObject(TrptComponent*) override {}
};

RTL_CLASS_INFO(TestExport, TrptBaseDialogExportFilter)
void TestExport::DescribeClass(rtl::TClassBuilder<TestExport>&) {}

// Records what the desktop would be asked to open.
class ShellRecorder {
 public:
  ShellRecorder() {
    // The hook captures this object, so it must not outlive it; the destructor puts the previous
    // hook back. Returning true reports the request as handled.
    FOld = shell::SetShellOpenHook([this](const shell::TShellOpenRequest& r) {
      Opened.append(r.FileName);
      return true;
    });
  }
  ~ShellRecorder() { shell::SetShellOpenHook(FOld); }
  QStringList Opened;

 private:
  shell::TShellOpenHook FOld;
};

// Installs a dialog runner for one test.
class Runner {
 public:
  // Keeps the runner that was installed before and restores it on leaving the scope, so a lambda
  // that refers to a test's locals is not left behind.
  explicit Runner(TrptExportDialogRunner r) : FOld(rptSetExportDialogRunner(std::move(r))) {}
  ~Runner() { rptSetExportDialogRunner(FOld); }

 private:
  TrptExportDialogRunner FOld;
};

TEST(ExportFilterRegistry, FiltersJoinWhenMadeAndLeaveWhenFreed) {
  // Counted relative to the start, because other filters may already be registered in the process.
  const int before = GetExportFilterRegistry().Count();
  {
    TestExport f(nullptr);
    EXPECT_EQ(GetExportFilterRegistry().Count(), before + 1);
    // A filter made this way does not join the registry, so the count stays at one more than
    // before.
    std::unique_ptr<TestExport> hidden(TrptCustomExportFilter::CreateNoRegister<TestExport>());
    EXPECT_EQ(GetExportFilterRegistry().Count(), before + 1);
  }
  EXPECT_EQ(GetExportFilterRegistry().Count(), before);
}

TEST(ExportFilterFileName, BareNameGetsTheDefaultPathWithOneDelimiter) {
  // With or without a closing slash, the folder must give the same full name: the delimiter is
  // added only when it is missing.
  for (const char* path : {"/tmp/out", "/tmp/out/"}) {
    SCOPED_TRACE(path);
    TestExport f(nullptr);
    f.SetFileName(QStringLiteral("report.pdf"));
    f.SetDefaultPath(QString::fromUtf8(path));
    ASSERT_TRUE(f.DoStart());
    EXPECT_EQ(f.FileName(), QStringLiteral("/tmp/out/report.pdf"));
  }
}

TEST(ExportFilterFileName, SlaveExportWithoutNameWritesIntoTheTemporaryFolder) {
  TestExport f(nullptr);
  // With no name set, a slave export makes one up in DoStart from the temporary folder and the
  // default extension.
  f.SetSlaveExport(true);
  f.DoStart();
  EXPECT_EQ(rtl::ExtractFileExt(f.FileName()), QStringLiteral(".tst"));
  EXPECT_TRUE(f.FileName().startsWith(rtl::IncludeTrailingPathDelimiter(rptGetTempDir())));
  // Clears up the file of the same name without the .tst extension.
  rtl::DeleteFile(rtl::ChangeFileExt(f.FileName(), QString()));
}

TEST(ExportFilterDialog, CallerStreamSkipsTheDialogAndNeverOpensAFile) {
  ShellRecorder shell;
  int shown = 0;
  Runner runner([&](TrptBaseDialogExportFilter*, TrptExportDialogOptions&) {
    ++shown;
    return rptModalOk;
  });
  rtl::TMemoryStream stream;
  TestExport f(nullptr);
  // With a stream from the caller there is no file name to ask for and no file to open. ShowModal
  // therefore returns OK without calling the runner, and DoFinish ignores the wish to open the
  // result.
  f.SetStream(&stream);
  f.SetOpenAfterExport(true);
  EXPECT_EQ(f.ShowModal(), rptModalOk);
  f.DoFinish();
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(shell.Opened.isEmpty());
}

TEST(ExportFilterDialog, CancelLeavesTheFilterAsItWas) {
  Runner runner([](TrptBaseDialogExportFilter*, TrptExportDialogOptions& o) {
    // The runner edits a separate options object, which is copied to the filter only on OK; after
    // a cancel this change must be lost.
    o.PageRange = TrptExportDialogOptions::prCurrentPage;
    return rptModalCancel;
  });
  TestExport f(nullptr);
  EXPECT_EQ(f.ShowModal(), rptModalCancel);
  EXPECT_FALSE(f.CurPage());
}

TEST(ExportFilterDialog, OkWritesPageRangeAndOpenChoiceBack) {
  Runner runner([](TrptBaseDialogExportFilter*, TrptExportDialogOptions& o) {
    // The options are filled from the filter before the runner is called, so the page numbers set
    // on it already select the page number range.
    EXPECT_EQ(o.PageRange, TrptExportDialogOptions::prPageNumbers);  // from the filter
    EXPECT_EQ(o.PageNumbersText, QStringLiteral("2-3"));
    o.SetPageNumbersText(QStringLiteral("1,3,5-12"));
    o.OpenAfterExport = false;
    return rptModalOk;
  });
  TestExport f(nullptr);
  f.SetPageNumbers(QStringLiteral("2-3"));
  f.SetOpenAfterExport(true);
  EXPECT_EQ(f.ShowModal(), rptModalOk);
  EXPECT_EQ(f.PageNumbers(), QStringLiteral("1,3,5-12"));
  EXPECT_FALSE(f.CurPage());
  EXPECT_FALSE(f.OpenAfterExport());
}

TEST(ExportFilterDialog, SingleTransportHidesSaveToAndIsClonedIntoTheDefault) {
  // The only transport offered for exports in this process.
  class ExportTransport : public TrptCustomIOTransport {
   public:
    using TrptCustomIOTransport::TrptCustomIOTransport;
    String GetDescription() const override { return QStringLiteral("Disk"); }
  };
  // The transport joins the offered ones on being made. It is declared before the filter and so
  // destroyed after it, which keeps the original alive as long as the filter can refer to it.
  ExportTransport disk(nullptr);
  ASSERT_TRUE(disk.Visibility().Contains(fvExport));
  // Starts as true, so the check fails unless the runner was called and saw the choice hidden.
  bool visible = true;
  Runner runner([&](TrptBaseDialogExportFilter*, TrptExportDialogOptions& o) {
    visible = o.TransportsVisible;
    EXPECT_EQ(o.Transports.Count(), 1);
    return rptModalOk;
  });
  TestExport f(nullptr);
  ASSERT_EQ(f.ShowModal(), rptModalOk);
  EXPECT_FALSE(visible);
  ASSERT_NE(f.PeekDefaultIOTransport(), nullptr);
  // The filter holds a copy that points back to the transport it was made from, not the transport
  // itself.
  EXPECT_EQ(f.PeekDefaultIOTransport()->OriginalCopy(), &disk);
}

TEST(ExportFilterDialog, PageNumberFieldTakesDigitsCommaDashAndBackspaceOnly) {
  const struct {
    char16_t Key;
    bool Taken;
  } cases[] = {{u'0', true},  {u'9', true},  {u',', true},  {u'-', true},
               {u'\b', true}, {u'a', false}, {u' ', false}, {u';', false}};
  for (const auto& c : cases)
    EXPECT_EQ(TrptExportDialogOptions::IsPageNumberKey(c.Key), c.Taken) << char(c.Key);
  TrptExportDialogOptions o;
  // Entering page numbers also switches the range to them, so the user need not choose both.
  o.SetPageNumbersText(QStringLiteral("1"));
  EXPECT_EQ(o.PageRange, TrptExportDialogOptions::prPageNumbers);
}

TEST(ExportFilterOpen, ExistingFileOpensMissingOneOpensItsFirstPart) {
  QTemporaryDir dir;
  ShellRecorder shell;
  TestExport f(nullptr);
  f.SetStream(nullptr);
  f.SetOpenAfterExport(true);
  const String name = dir.path() + QStringLiteral("/r.tst");
  f.SetFileName(name);
  // The file does not exist yet, so DoFinish falls back to the name with .1 before the extension,
  // r.1.tst for r.tst. Once the file is written, the second call opens it under its own name; the
  // order of the two calls is what the expected list checks.
  f.DoFinish();
  testsupport::WriteAll(name, "x");
  f.DoFinish();
  EXPECT_EQ(shell.Opened, QStringList({dir.path() + QStringLiteral("/r.1.tst"), name}));
}

TEST(ExportFilterTransport, WithoutDialogTheDefaultTransportIsAFileTransport) {
  TestExport f(nullptr);
  // Without a dialog nobody can pick a transport, so the first request creates one that writes
  // files and later requests return the same object.
  f.SetShowDialog(false);
  TrptCustomIOTransport* t = f.DefaultIOTransport();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->ClassType(), TrptIOTransportFile::StaticClass());
  EXPECT_EQ(f.DefaultIOTransport(), t);  // made once
}

}  // namespace
