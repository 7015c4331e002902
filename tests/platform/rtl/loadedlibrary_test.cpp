// Libraries opened on first use: entry points bound by name, and what went
// wrong named with the library, for a missing library and a missing entry
// point, over the C library every process has.
#include "platform/rtl/loadedlibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using StrlenEntry = decltype(&std::strlen);

TEST(LoadedLibrary, EntryPointsAreBoundAndTheFirstMissingOneNamed) {
  rtl::TLoadedLibrary library("libc.so.6");
  ASSERT_TRUE(library.Opened()) << library.OpenError();
  StrlenEntry strlenEntry = nullptr, missing = &std::strlen, alsoMissing = nullptr;
  library.Bind(strlenEntry, "strlen");
  ASSERT_NE(strlenEntry, nullptr);
  EXPECT_EQ(strlenEntry("meter"), 5u);
  EXPECT_TRUE(library.Failure().empty());

  library.Bind(missing, "no_such_entry_point");
  library.Bind(alsoMissing, "another_missing_entry_point");
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(library.MissingEntry(), "no_such_entry_point");
  EXPECT_EQ(library.Failure(), "libc.so.6 lacks the entry point no_such_entry_point");
}

TEST(LoadedLibrary, AMissingLibraryIsNamedWithTheLoadersWords) {
  rtl::TLoadedLibrary library("libkorvi-no-such-library.so.7");
  EXPECT_FALSE(library.Opened());
  StrlenEntry entry = &std::strlen;
  library.Bind(entry, "strlen");
  EXPECT_EQ(entry, nullptr);
  EXPECT_TRUE(library.MissingEntry().empty());
  const std::string failure = library.Failure();
  EXPECT_EQ(failure.rfind("cannot load libkorvi-no-such-library.so.7: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("libkorvi-no-such-library.so.7", 20), std::string::npos) << failure;
}

// Each kind of entries is loaded once; a failed load is answered again
// without a second attempt, with the same words.
struct TMissingEntries {
  StrlenEntry strlen = nullptr;
};
struct TPresentEntries {
  StrlenEntry strlen = nullptr;
};

int presentBinds = 0;

void BindPresent(rtl::TLoadedLibrary& library, TPresentEntries& entries) {
  ++presentBinds;
  library.Bind(entries.strlen, "strlen");
}

TEST(LoadedLibrary, EntriesAreLoadedOnceForTheProcess) {
  const auto bind = &BindPresent;
  const TPresentEntries* first = rtl::LoadedEntries<TPresentEntries>("libc.so.6", bind, nullptr);
  const TPresentEntries* second = rtl::LoadedEntries<TPresentEntries>("libc.so.6", bind, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(presentBinds, 1);
  EXPECT_EQ(first->strlen("probe"), 5u);

  std::string why;
  void (*bindMissing)(rtl::TLoadedLibrary&, TMissingEntries&) = [](rtl::TLoadedLibrary& library,
                                                                   TMissingEntries& entries) {
    library.Bind(entries.strlen, "strlen");
  };
  EXPECT_EQ(rtl::LoadedEntries<TMissingEntries>("libkorvi-no-such-library.so.7", bindMissing, &why),
            nullptr);
  EXPECT_EQ(why.rfind("cannot load libkorvi-no-such-library.so.7", 0), 0u) << why;
  std::string again;
  EXPECT_EQ(
      rtl::LoadedEntries<TMissingEntries>("libkorvi-no-such-library.so.7", bindMissing, &again),
      nullptr);
  EXPECT_EQ(again, why);
}

}  // namespace
