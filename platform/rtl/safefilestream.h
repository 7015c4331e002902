// A file that is written beside its place and takes it only when complete.
//
// The bytes go to a file of the same folder that has no name yet (where the
// file system offers such files; elsewhere a hidden ".name.partial-PID-XXXXXX",
// PID the writing process);
// Commit puts them on the disk and gives them the file's name in one step:
// an unnamed file is linked under a free name at once, otherwise it gets a
// hidden partial name renamed over the earlier file. Until then the file keeps its
// earlier content (or does not exist), whatever happens to the program: a
// stream freed without Commit leaves nothing behind; a process killed
// meanwhile leaves no file either (a named partial file only where unnamed
// ones cannot be made), never a broken file under the name. Every partial
// name is new, so a left-over one never stands in the way of a later write,
// and the next stream made in the folder removes it (RemoveLeftovers).
//
// Failures raise EFCreateError or EWriteError with the file's name and the
// reason in the user's words, e.g. `Cannot write file "x.pdf": the disk is
// full`.
#pragma once

#include <sys/types.h>

#include "platform/rtl/streams.h"

namespace rtl {

// The reason for a failed file operation (an errno value) as the user's
// words: "the disk is full", "the folder does not exist", ...
String FileErrorReason(int error);

class TSafeFileStream : public TFileStream {
  RTL_CLASS(TSafeFileStream)
 public:
  // Creates the partial file beside `fileName` (an existing file's access
  // rights are kept). Raises EFCreateError when it cannot be created.
  explicit TSafeFileStream(const String& fileName);
  // Removes the partial file unless the stream was committed.
  ~TSafeFileStream() override;

  // Raises EWriteError naming the file when the system cannot write.
  Int64 Write(const void* buffer, Int64 count) override;

  // Flushes the content to the disk and puts it in the file's place. On
  // failure the partial file is removed, the file left as it was, and
  // EWriteError or EFCreateError raised.
  void Commit();
  // Drops what was written: the partial file is removed, the file left as
  // it was. Nothing happens after Commit.
  void Discard();

  const String& TargetName() const { return FTargetName; }
  // The partial file's path: its hidden name, or for a file without a name
  // yet a path under /proc that opens it all the same.
  const String& PartialName() const { return FileName(); }
  bool Committed() const { return FCommitted; }
  // True for a name the partial files of this class take.
  static bool IsPartialName(const String& fileName);
  // Removes the partial files that writers ended before Commit left in
  // `folder`: files of this class's naming with the writer's number, owned
  // by this user, whose writer is gone and which were not changed for a
  // minute, or which were not changed for a day (the number may have been
  // given to another process since). Nothing else is touched; a file that
  // cannot be removed stays. Every new stream does it in its folder.
  static void RemoveLeftovers(const String& folder);
  // Whether streams may use files without a name where the file system
  // offers them (true unless changed); answers the setting it replaces.
  // Tests turn it off to see a folder as one without such files.
  static bool SetUnnamedFiles(bool allowed);

 protected:
  // One write of the system; answers the count written or -1 with errno
  // set.
  virtual ssize_t WriteSome(const void* buffer, size_t count);

 private:
  struct TPartialFile {
    String Name;
    int Handle;
    bool Unnamed;
  };
  // Gives an unnamed partial file a hidden name in the target's folder.
  void NamePartial();
  static TPartialFile CreatePartial(const String& fileName);
  TSafeFileStream(const String& fileName, const TPartialFile& partial);
  // Removes the partial file and raises `error` for the file.
  [[noreturn]] void Fail(bool creating, int error);

  String FTargetName;
  String FHiddenName;  // the partial file's name in the folder, once it has one
  bool FCommitted = false;
  bool FDiscarded = false;
};

}  // namespace rtl
