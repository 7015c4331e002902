// One copy of the program per results database. The first copy started on
// a database holds a lock on a file named after the database's path (the
// system lets go of it when the process ends, however it ends) and listens
// on a local socket of the same name; a later copy finds the lock held,
// asks the first copy to bring its window forward and is told, in the
// first copy's language, what to say before it ends.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/ustring.h"

namespace app {

using rtl::String;
class TInstanceServer;

class TProgramInstance {
 public:
  explicit TProgramInstance(const String& database);
  ~TProgramInstance();
  TProgramInstance(const TProgramInstance&) = delete;
  TProgramInstance& operator=(const TProgramInstance&) = delete;

  // True when no other running copy has the database (a copy that ended
  // without letting go counts as gone): this one then holds it until it is
  // destroyed and answers the later copies.
  bool Claim();
  // Asks the copy that holds the database to come forward; what it answers,
  // empty when it does not answer within `milliseconds`.
  String ContactRunning(int milliseconds = 5000);

  // What a holding copy does when a later copy asks: brings its window
  // forward and gives the text the later copy shows. Asked only once Ready
  // (when set) says so; until then the later copy waits.
  std::function<String()> OnContact;
  std::function<bool()> Ready;

  // The name of the lock file and of the local socket (both in the
  // temporary folder).
  const String& Name() const { return FName; }

 private:
  String FName;
  String FLockPath;
  int FLockFd = -1;
  std::unique_ptr<TInstanceServer> FServer;
};

}  // namespace app
