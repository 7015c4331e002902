// A user's session with the program's windows as a list of steps: each
// step waits until what it needs is on the screen, then acts. The waiting
// never assumes a time: a step is looked at every 20 ms until it is ready
// or its generous limit has passed (a busy machine is slow, not wrong).
// Each act runs in an event of its own, so an act that opens a modal window
// (the preview, the designer) leaves the next steps free to run inside it.
// Only there, though: the test library lets events through after every
// click and key it sends, and a step run inside those would overtake the
// rest of the act (the report asked for before the second result was
// ticked). While an act runs, the next step waits until the program waits
// for input inside it (a modal window, a held script, a progress window).
#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace apptest {

struct UserStep {
  const char* What;
  std::function<bool()> Ready;  // nullptr: at once
  std::function<void()> Act;
};

class UserSteps {
 public:
  explicit UserSteps(std::vector<UserStep> steps, int limitMs = 180000)
      : FSteps(std::move(steps)), FLimitMs(limitMs) {
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.setInterval(20);
    // Only a loop that waits for input blocks; the test library's event
    // passes never do.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &FPoll, [this] {
                       if (!FWaitedInAct.empty()) FWaitedInAct.back() = true;
                     });
  }
  // Begins waiting for the first step; the acts run inside the calls the
  // test makes next (or inside the program's message loop).
  void Start() {
    FClock.start();
    FPoll.start();
  }
  bool Finished() const { return FNext >= FSteps.size(); }
  // The step that never became ready, or an empty text.
  const QString& Failure() const { return FFailure; }
  // The steps done so far.
  size_t Done() const { return FNext; }

 private:
  void Poll() {
    if (FActing) return;
    if (!FWaitedInAct.empty() && !FWaitedInAct.back()) return;  // the act goes on
    if (FNext >= FSteps.size()) {
      FPoll.stop();
      return;
    }
    UserStep& step = FSteps[FNext];
    if (step.Ready && !step.Ready()) {
      if (FClock.elapsed() > FLimitMs) {
        FFailure = QStringLiteral("never ready: ") + QString::fromUtf8(step.What);
        FPoll.stop();
      }
      return;
    }
    ++FNext;
    FClock.restart();
    FActing = true;
    // The act may not return for long (a modal window): the polling goes
    // on meanwhile, for the steps inside it.
    QTimer::singleShot(0, [this, act = step.Act] {
      FActing = false;
      FWaitedInAct.push_back(false);
      struct TActEnd {
        std::vector<bool>& Acts;
        ~TActEnd() { Acts.pop_back(); }
      } end{FWaitedInAct};
      if (act) act();
    });
  }

  std::vector<UserStep> FSteps;
  int FLimitMs;
  size_t FNext = 0;
  bool FActing = false;
  // For each act under way, innermost last: whether the program has waited
  // for input since it began.
  std::vector<bool> FWaitedInAct;
  QString FFailure;
  QElapsedTimer FClock;
  QTimer FPoll;
};

// `more` added at the end of `to`.
inline void AppendSteps(std::vector<UserStep>& to, std::vector<UserStep> more) {
  for (UserStep& step : more) to.push_back(std::move(step));
}

}  // namespace apptest
