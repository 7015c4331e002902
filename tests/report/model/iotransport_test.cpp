// IO transports: the node tree that names resolve to, streams asked for by
// name, containers, and the file transport on real folders.
#include "report/model/iotransport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/utils.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/leftovers.h"

using namespace rpt;

namespace {

// Drives the file transport against a real temporary folder and compares its node tree with the
// files on disk. The fixture gives each test a transport of its own that writes under an existing
// base folder; a test asks for a stream by its full name, writes to it, and then finishes it,
// frees it or closes the filter, which decides what becomes of the file. The tests outside the
// fixture build their own transports for the error path, the file lists, the registry and the
// temporary folders. The last one also needs a second process that dies before it can clean up.
class FileTransport : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The slash at the end lets the tests append a file name directly, and a node's name is what
    // follows this prefix.
    base = dir.path() + QStringLiteral("/out/");
    QDir().mkpath(base);
    t.reset(TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
    t->SetBasePath(base);
    // Access is part of what identifies a stream, so a test that reads back has to switch to
    // faRead first.
    t->SetFilterAccess(faWrite);
  }
  // Declared before the transport, so it is destroyed after it: the folder still exists while the
  // transport shuts down.
  QTemporaryDir dir;
  String base;
  std::unique_ptr<TrptIOTransportFile> t;
};

TEST_F(FileTransport, FileUnderTheBasePathIsOneRootChildNamedAfterIt) {
  rtl::TStream* s = t->GetStream(base + QStringLiteral("r.pdf"));
  ASSERT_NE(s, nullptr);
  // The node is there as soon as the stream is asked for, well before the file takes its final
  // name.
  ASSERT_EQ(t->RootNode()->Count(), 1);
  TrptNode* node = t->RootNode()->GetNode(0);
  EXPECT_EQ(node->Name(), QStringLiteral("r.pdf"));
  // The node keeps both forms: the short name for lookups in the tree and the full name the caller
  // passed in.
  EXPECT_EQ(node->OriginalName(), base + QStringLiteral("r.pdf"));
  EXPECT_EQ(t->RootNode()->FilesCount(), 1);
  EXPECT_FALSE(QFile::exists(base + QStringLiteral("r.pdf"))) << "written beside until finished";
  t->FinishStream(s);
  EXPECT_TRUE(QFile::exists(base + QStringLiteral("r.pdf")));
}

TEST_F(FileTransport, FileInASubfolderMakesTheFolderAndANodeForIt) {
  // Nobody has made "pics" before this call; asking for the stream creates the folder and a node
  // for each part of the path.
  rtl::TStream* s = t->GetStream(base + QStringLiteral("pics/1.png"));
  ASSERT_NE(s, nullptr);
  TrptNode* pics = t->RootNode()->Find(QStringLiteral("pics"));
  ASSERT_NE(pics, nullptr);
  TrptNode* file = pics->Find(QStringLiteral("1.png"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->OriginalName(), base + QStringLiteral("pics/1.png"));
  EXPECT_TRUE(QDir(base + QStringLiteral("pics")).exists());
  // GetFileNode gives the node of the file asked for last, here the leaf and not its folder.
  EXPECT_EQ(t->GetFileNode(), file);
}

TEST_F(FileTransport, SameNameSameAccessGivesTheSameStreamOtherAccessANewOne) {
  const String name = base + QStringLiteral("a.txt");
  rtl::TStream* first = t->GetStream(name);
  first->Write("hello", 5);
  EXPECT_EQ(t->GetStream(name), first);
  // The stream must be finished before the file is read back, because until then nothing stands
  // under its final name.
  t->FinishStream(first);  // written and closed
  t->SetFilterAccess(faRead);
  rtl::TStream* reader = t->GetStream(name);
  ASSERT_NE(reader, nullptr);
  // Zero-filled on purpose: the read brings 5 of the 8 bytes, and the zero at buf[5] ends the
  // string for the comparison below.
  char buf[8] = {};
  EXPECT_EQ(reader->Read(buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
}

// Only a finished stream's file takes its place; CloseFilter drops the
// unfinished ones, leaving an earlier file of their name as it was.
TEST_F(FileTransport, CloseFilterDropsWhatWasNotFinished) {
  // This file is on disk before the transport asks for the same name, to show that an unfinished
  // stream does not touch it.
  testsupport::WriteAll(base + QStringLiteral("b.txt"), "earlier");
  rtl::TStream* a = t->GetStream(base + QStringLiteral("a.txt"));
  a->Write("abc", 3);
  t->FinishStream(a);
  t->GetStream(base + QStringLiteral("b.txt"))->Write("defg", 4);
  t->GetStream(base + QStringLiteral("sub/c.txt"))->Write("hij", 3);
  t->CloseFilter();
  // The tree is emptied altogether, including the node of a.txt, whose file stays on disk.
  EXPECT_EQ(t->RootNode()->Count(), 0);
  EXPECT_EQ(testsupport::ReadAll(base + QStringLiteral("a.txt")), QByteArray("abc"));
  EXPECT_EQ(testsupport::ReadAll(base + QStringLiteral("b.txt")), QByteArray("earlier"));
  // Hidden files are listed too, so a working file left beside the real ones would show up here.
  // QDir sorts by name, which fixes the order of the expected list.
  EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.txt", "b.txt"}));
  EXPECT_EQ(QDir(base + QStringLiteral("sub")).entryList(QDir::Files | QDir::Hidden),
            QStringList());
}

TEST_F(FileTransport, CopyStreamsNamesListsOpenAndClosedStreams) {
  rtl::TStream* a = t->GetStream(base + QStringLiteral("a.txt"));
  t->GetStream(base + QStringLiteral("b.txt"));
  // Closing the stream keeps its node, so the name is still listed below, but with a null object.
  t->FreeStream(a);
  rtl::TStringList names;
  t->CopyStreamsNames(names, true);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Objects(0), nullptr);  // a.txt was closed
  EXPECT_NE(names.Objects(1), nullptr);
  // Closed streams are opened again from their files, which gives a.txt its object back.
  t->LoadClosedStreams();
  EXPECT_NE(t->RootNode()->Find(QStringLiteral("a.txt"))->ObjectData(), nullptr);
}

TEST_F(FileTransport, ContainersNeedTheirParentsAndMakeFolders) {
  t->CreateContainer(QStringLiteral("b/c"));  // no "b" yet: nothing is made
  EXPECT_EQ(t->RootNode()->Count(), 0);
  // Parents have to come first: with "a" in place the call for "a/b" succeeds, where "b/c" above
  // did nothing.
  t->CreateContainer(QStringLiteral("a"));
  t->CreateContainer(QStringLiteral("a/b"));
  TrptNode* a = t->RootNode()->Find(QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a->Find(QStringLiteral("b")), nullptr);
  EXPECT_TRUE(QDir(base + QStringLiteral("a/b")).exists());
  // Deleting the parent takes its child "b" out of the tree as well.
  t->DeleteContainer(QStringLiteral("a"));
  EXPECT_EQ(t->RootNode()->Count(), 0);
}

TEST(FileTransportErrors, MissingFileInReadModeRaisesTheStreamError) {
  std::unique_ptr<TrptIOTransportFile> t(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
  t->SetFilterAccess(faRead);
  // A missing file comes out as an exception of the stream's type, so callers do not get a null
  // stream to check for.
  EXPECT_THROW(t->GetStream(QStringLiteral("/nonexistent/dir/x.re3")), rtl::EStreamError);
}

TEST(FileTransportLists, FileTransportIsNeverOfferedCompressedOneInFileLists) {
  TrptIOTransportFile file(nullptr);
  // The request has no effect: the set of places where this transport is offered stays empty.
  file.SetVisibility({fvExport});
  EXPECT_TRUE(file.Visibility().Empty());
  TrptSaveToCompressedFilter compressed(nullptr);
  EXPECT_EQ(compressed.Visibility(),
            (TrptFilterVisibility{fvDesignerFileFilter, fvPreviewFileFilter}));
  rtl::TStringList list;
  // The list carries the transports themselves as objects, so both are looked up by address.
  // Others may be registered as well, hence "found" and "not found" instead of fixed positions.
  FillIOTransportList(list, fvPreviewFileFilter);
  EXPECT_GE(list.IndexOfObject(&compressed), 0);
  EXPECT_LT(list.IndexOfObject(&file), 0);
}

TEST(TransportRegistry, RegistersUnlessCreatedPrivateAndLeavesWhenDestroyed) {
  // Other transports may already be registered, so the checks are relative to this count.
  const int before = GetIOTransportRegistry().Count();
  {
    TrptIOTransportFile registered(nullptr);
    EXPECT_EQ(GetIOTransportRegistry().Count(), before + 1);
    // A clone stays out of the registry but points back at its original. Being declared second, it
    // is destroyed first, while that original is still alive.
    std::unique_ptr<TrptCustomIOTransport> clone(registered.CreateFilterClone(fvExport));
    EXPECT_EQ(GetIOTransportRegistry().Count(), before + 1);
    EXPECT_EQ(clone->CreatedFrom(), fvExport);
    EXPECT_EQ(clone->OriginalCopy(), &registered);
  }
  EXPECT_EQ(GetIOTransportRegistry().Count(), before);
}

TEST(TransportTempContainer, TemporaryFolderIsMadeAndRemovedWithItsFiles) {
  std::unique_ptr<TrptIOTransportFile> t(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
  t->SetFilterAccess(faWrite);
  // Makes a new folder and turns it into the base path.
  t->CreateTempContainer();
  // Copied, so the check after FreeTempContainer does not depend on what the base path is by then.
  const String folder = t->BasePath();
  ASSERT_TRUE(QDir(folder).exists());
  // The stream is left unfinished, so removing the folder has to cope with a file still being
  // written.
  t->GetStream(folder + QStringLiteral("/x.bin"))->Write("1", 1);
  t->FreeTempContainer();
  EXPECT_FALSE(QDir(folder).exists());
}

// The file transport's working folder, left empty by a run that was
// killed, goes with the next temporary file; one of a run that goes on
// stays however old, and so does one that still holds files.
TEST(TransportTempContainer, EmptyFolderOfAnEndedProcessGoesWithTheNextTempFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The body runs in a process of its own, and the id returned is that of a process that has
  // ended.
  const pid_t killed = testsupport::RunKilled([&] {
    // The system's temporary folder is the test's.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    std::unique_ptr<TrptIOTransportFile> transport(
        TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
    transport->SetFilterAccess(faWrite);
    transport->CreateTempContainer();
    // Ends the process before the transport's destructor can run, which is why its folder stays
    // behind.
    testsupport::Crash();
  });
  const QStringList left = QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  // The owner's process id is part of the folder name; it is how a later run can tell whether the
  // owner has ended.
  EXPECT_TRUE(left[0].startsWith(QStringLiteral("rp%1-").arg(killed))) << left[0].toStdString();

  const QString running = QString::number(::getpid());
  const QString ended = QString::number(killed);
  // Age is in seconds. Only the first folder meets every condition: its process has ended, it is
  // empty, it is 120 seconds old and its name fits. Each of the others fails one of them.
  const struct {
    QString Name;
    bool Files;
    time_t Age;
    bool Removed;
  } folders[] = {
      {left[0], false, 120, true},
      {"rp" + ended + "-a1B2c3", false, 0, false},            // may be in use elsewhere
      {"rp" + ended + "-a1B2c4", true, 120, false},           // not empty
      {"rp" + running + "-a1B2c5", false, 2 * 86400, false},  // its run goes on
      {"rp" + ended + "-a1B2c6.d", false, 120, false},        // another name
  };
  for (const auto& f : folders) {
    const QString path = dir.filePath(f.Name);
    // The first folder was made by the killed process, and mkdir fails on one that exists.
    if (f.Name != left[0]) {
      ASSERT_TRUE(QDir().mkdir(path));
    }
    if (f.Files) testsupport::WriteAll(QDir(path).filePath(QStringLiteral("page.xml")), "x");
    // This comes after the file is written, since adding an entry sets the folder's modification
    // time to now.
    testsupport::SetTimesBack(path, f.Age);
  }
  // Asking for a temporary file is what triggers the clean-up of that directory.
  const String made = rptCreateTempFileInDir(dir.path());
  EXPECT_TRUE(QFile::exists(made));
  for (const auto& f : folders)
    EXPECT_EQ(QFileInfo(dir.filePath(f.Name)).isDir(), !f.Removed) << f.Name.toStdString();
}

}  // namespace
