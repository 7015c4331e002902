// The report library's small system services: text primitives, removing a
// folder tree and content types from the registry.
#include "report/model/platformservices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/fixtures/files.h"

using namespace rpt;

namespace {

// Each row runs one copy and two deletes from the same text, index and count. The deletes edit
// their argument in place, so each works on its own copy of the text and the input stays intact
// for the next call.
TEST(ReportTextPrimitives, OneBasedPositionsAndClampedCounts) {
  struct Case {
    const char* Text;
    int Index;
    int Count;
    const char* Copied;   // rptStrCopy
    const char* Deleted;  // rptStrDelete and rptWideStrDelete
  };
  // A count running past the end is cut: index 5, count 10 on six letters copies "ef" and deletes
  // it. Index 7 is one past the end, so nothing is copied or deleted. Below 1 the two operations
  // differ: copy treats 0 and -3 as 1 and still returns "ab", while delete leaves the text
  // untouched. Callers that pair a copy with a delete must keep the index at 1 or above.
  const Case cases[] = {
      {"abcdef", 1, 2, "ab", "cdef"},    {"abcdef", 3, 2, "cd", "abef"},
      {"abcdef", 5, 10, "ef", "abcd"},   {"abcdef", 6, 1, "f", "abcde"},
      {"abcdef", 7, 1, "", "abcdef"},    {"abcdef", 0, 2, "ab", "abcdef"},
      {"abcdef", -3, 2, "ab", "abcdef"}, {"abcdef", 2, 0, "", "abcdef"},
      {"abcdef", 2, -1, "", "abcdef"},   {"", 1, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " " << c.Index << " " << c.Count);
    const String text = QString::fromUtf8(c.Text);
    EXPECT_EQ(rptStrCopy(text, c.Index, c.Count), QString::fromUtf8(c.Copied));
    String s = text;
    rptStrDelete(s, c.Index, c.Count);
    EXPECT_EQ(s, QString::fromUtf8(c.Deleted));
    String w = text;
    rptWideStrDelete(w, c.Index, c.Count);
    EXPECT_EQ(w, QString::fromUtf8(c.Deleted));
  }

  struct InsertCase {
    int Index;
    const char* Result;
  };
  // Insertion clamps at both ends instead of refusing. For three letters, 4 is the append position
  // and 9 falls back to it, while 0 is taken as 1 and puts the text in front.
  for (const InsertCase& c :
       {InsertCase{1, "XYabc"}, InsertCase{2, "aXYbc"}, InsertCase{4, "abcXY"},
        InsertCase{9, "abcXY"}, InsertCase{0, "XYabc"}}) {
    String s = QStringLiteral("abc");
    rptStrInsert(QStringLiteral("XY"), s, c.Index);
    EXPECT_EQ(s, QString::fromUtf8(c.Result)) << c.Index;
  }

  // The text sought comes first and the text searched second. The result is the one-based start of
  // the first match, so "cd" in "abcdcd" gives 3 and not 5, and 0 is free to mean not found.
  EXPECT_EQ(rptStrPos(QStringLiteral("cd"), QStringLiteral("abcdcd")), 3);
  EXPECT_EQ(rptStrPos(QStringLiteral("a"), QStringLiteral("abc")), 1);
  EXPECT_EQ(rptStrPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
  // An empty search text counts as not found. Adding one to QString::indexOf would give 1 here, so
  // this case needs its own handling.
  EXPECT_EQ(rptStrPos(QString(), QStringLiteral("abc")), 0);
  // UTF-16 code units: a letter outside the basic plane counts twice.
  const String emoji = QString::fromUtf8("a\xF0\x9F\x98\x80z");
  // One unit for "a", a surrogate pair for the emoji and one for "z" make 4, which also puts "z"
  // at position 4.
  EXPECT_EQ(rptStrLength(emoji), 4);
  EXPECT_EQ(rptStrPos(QStringLiteral("z"), emoji), 4);
  EXPECT_EQ(rptStrLength(String()), 0);
  // Upper case by letter, not only ASCII; the length never changes.
  EXPECT_EQ(rptStrUpper(QString::fromUtf8("zażółć straße 1")),
            QString::fromUtf8("ZAŻÓŁĆ STRAßE 1"));
}

// The tree holds what a simple recursive delete tends to miss: nested folders, a hidden file, a
// read-only file and a link leading out of the tree. The sibling folder "outside" shows whether
// the deletion strayed.
TEST(ReportDeleteFolder, RemovesTheWholeTreeAndLeavesEverythingElse) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString root = tmp.filePath(QStringLiteral("container"));
  const QString outside = tmp.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
  ASSERT_TRUE(QDir().mkpath(outside));
  testsupport::WriteAll(root + QStringLiteral("/a.xml"), "a");
  // Qt directory listings omit hidden entries unless asked for them. If this file were missed, its
  // folder would not be empty and the root could not be removed.
  testsupport::WriteAll(root + QStringLiteral("/.hidden"), "h");
  testsupport::WriteAll(root + QStringLiteral("/sub/deeper/b.png"), "b");
  testsupport::WriteAll(outside + QStringLiteral("/keep.txt"), "k");
  const QString readOnly = root + QStringLiteral("/sub/read-only.txt");
  testsupport::WriteAll(readOnly, "r");
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner));
  // A link inside the tree is removed as a link; its target is not entered.
  ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/sub/link")));

  rptDeleteFolder(root);
  EXPECT_FALSE(QFileInfo::exists(root));
  EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));

  // A link given as the folder goes alone, too.
  const QString linkedRoot = tmp.filePath(QStringLiteral("linked"));
  ASSERT_TRUE(QFile::link(outside, linkedRoot));
  rptDeleteFolder(linkedRoot);
  // isSymLink looks at the link itself, whereas an existence check follows it to the target and
  // would also report false for a link left dangling.
  EXPECT_FALSE(QFileInfo(linkedRoot).isSymLink());
  EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));

  // A missing folder, an empty name and a plain file: nothing happens.
  EXPECT_NO_THROW(rptDeleteFolder(tmp.filePath(QStringLiteral("missing"))));
  // QDir takes an empty path as the current directory, so an empty name has to be stopped before
  // it is used as a path.
  EXPECT_NO_THROW(rptDeleteFolder(String()));
  rptDeleteFolder(outside + QStringLiteral("/keep.txt"));
  EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

// Deletion is best effort: one entry that resists does not stop its siblings from being removed,
// and nothing is thrown to the caller.
TEST(ReportDeleteFolder, WhatCannotBeRemovedStaysWithoutAnError) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString root = tmp.filePath(QStringLiteral("container"));
  const QString locked = root + QStringLiteral("/locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  testsupport::WriteAll(locked + QStringLiteral("/stuck.txt"), "s");
  testsupport::WriteAll(root + QStringLiteral("/free.txt"), "f");
  // A folder without write permission keeps its entries (unless the tests
  // run with the rights to ignore that).
  ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
  // Creating a file in the locked folder tells whether this process is bound by its permissions.
  // An account such as root succeeds here, and then the whole tree is expected to go.
  const bool privileged = QFile(locked + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
  QFile::remove(locked + QStringLiteral("/probe"));

  EXPECT_NO_THROW(rptDeleteFolder(root));
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/free.txt")));
  if (!privileged) {
    // The stuck file keeps "locked" non-empty, and that in turn keeps the root, so both remain.
    EXPECT_TRUE(QFile::exists(locked + QStringLiteral("/stuck.txt")));
    EXPECT_TRUE(QFileInfo::exists(root));
  } else {
    EXPECT_FALSE(QFileInfo::exists(root));
  }
  // Write permission is given back so that QTemporaryDir can clear the remains when it goes out of
  // scope. If the tree is already gone, the call just returns false.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ReportContentType, FromTheExtensionsKeyOfTheRegistry) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString file = tmp.filePath(QStringLiteral("registry"));
  testsupport::WriteAll(file,
                        "[HKEY_CLASSES_ROOT\\.png]\n"
                        "@=pngfile\n"
                        "Content Type=image/png\n"
                        "PerceivedType=image\n"
                        "[HKEY_CLASSES_ROOT\\.raw]\n"
                        "PerceivedType=image\n"
                        "[HKEY_CLASSES_ROOT\\.bare]\n"
                        "@=barefile\n"
                        "[HKEY_CURRENT_USER\\.gif]\n"
                        "Content Type=image/gif\n");
  // The variable names the file that stands in for the registry, so the lookups below see these
  // keys and not the machine's own.
  qputenv("KORVI_REGISTRY", file.toLocal8Bit());
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".png")), QStringLiteral("image/png"));
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".PNG")), QStringLiteral("image/png"));
  // PerceivedType is used when a key has no "Content Type" value. The .png key has both, and there
  // "Content Type" wins.
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".raw")), QStringLiteral("image"));
  // The key exists but has just its default value, which is not taken as a content type.
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".bare")), QString());
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".gif")), QString());  // other root
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".jpg")), QString());
  EXPECT_EQ(rptLookupContentType(QString()), QString());
  // The .png lookup that succeeded above now comes back empty, so the answer follows the variable
  // at the time of the call and is not kept from earlier. A registry file that does not exist
  // reads as one without keys.
  qputenv("KORVI_REGISTRY", tmp.filePath(QStringLiteral("missing")).toLocal8Bit());
  EXPECT_EQ(rptLookupContentType(QStringLiteral(".png")), QString());
  // The environment belongs to the whole process, so the setting would otherwise reach later tests
  // and point into a deleted folder.
  qunsetenv("KORVI_REGISTRY");
}

}  // namespace
