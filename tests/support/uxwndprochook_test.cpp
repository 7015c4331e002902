// Window-procedure hooks on real offscreen controls: the passes and their
// order around the control's own handling, changes of the chains during a
// dispatch, unhooking, and controls freed while hooked.
#include "support/uxwndprochook.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "tests/fixtures/testapp.h"

using namespace support;
using ui::TMessage;

namespace {

using Log = std::vector<std::string>;

// A hook that writes its name for the messages it watches and may act.
struct Recorder {
  // Points at the fixture's log, which outlives the recorders made in a test.
  Log* Out;
  std::string Name;
  unsigned Watch = 0;  // 0: every message
  bool Handled = false;
  std::function<void(TMessage&)> Action;
  // The name is logged before the action runs, so the log shows the call even if the action frees
  // the control. Handled is read last, so an action may still change it.
  bool Hook(TMessage& m) {
    if (Watch && m.Msg != Watch) return false;
    Out->push_back(Name);
    if (Action) Action(m);
    return Handled;
  }
  // Binds the address of this recorder. It must not move while registered, and the same object has
  // to be used to unregister it.
  TUxControlHook Method() { return TUxControlHook::Of<&Recorder::Hook>(this); }
};

class WndProcHook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::App(); }
  void SetUp() override {
    Form = std::make_unique<ui::TForm>(testsupport::App());
    Form->SetBounds(0, 0, 300, 200);
    Panel = new ui::TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 100, 80);
    // The panel's own handlers write "control", which shows where its handling falls between the
    // before and after hooks.
    Panel->OnMouseDown = [this](rtl::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
      L.push_back("control");
    };
    Panel->OnResize = [this](rtl::TObject*) { L.push_back("control"); };
    Form->Show();
    // Messages caused by the first show are worked off here, before a test registers its hooks.
    QApplication_process();
  }
  // A test's recorders are gone by now, so each test must unregister them or free the control
  // first. The messages are then processed to run releases put off until later.
  void TearDown() override {
    Form.reset();
    QApplication_process();
  }
  static void QApplication_process() { testsupport::App()->ProcessMessages(); }
  Recorder Rec(const std::string& name, unsigned watch) {
    return Recorder{&L, name, watch, false, {}};
  }
  // One registry serves all tests, so a hook left behind would be seen beyond its own test.
  TUxWndProcHook* H() { return GlobalWndProcHook(); }

  Log L;
  std::unique_ptr<ui::TForm> Form;
  ui::TPanel* Panel = nullptr;
};

TEST_F(WndProcHook, QtMessagesPassBeforeHooksControlAndAfterHooksInOrder) {
  struct Case {
    unsigned Msg;
    std::function<void(ui::TPanel*)> Deliver;
    // False where the panel has no handler that writes to the log, as for painting and keys.
    bool ControlReports;
  };
  // The messages start as Qt events on the widget, so their translation is tested as well. The new
  // size differs from 100 by 80, because Qt sends no resize event for an unchanged size.
  const Case cases[] = {
      {ui::WM_LBUTTONDOWN,
       [](ui::TPanel* p) { QTest::mousePress(p->Widget(), Qt::LeftButton, {}, QPoint(5, 5)); },
       true},
      {ui::WM_SIZE, [](ui::TPanel* p) { p->Widget()->resize(140, 90); }, true},
      {ui::WM_PAINT, [](ui::TPanel* p) { p->Widget()->repaint(); }, false},
      {ui::WM_KEYDOWN,
       [](ui::TPanel* p) {
         // The event can live on the stack because sendEvent returns only after it has been
         // handled.
         QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
         QCoreApplication::sendEvent(p->Widget(), &e);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Msg);
    L.clear();
    Recorder b1 = Rec("before1", c.Msg), b2 = Rec("before2", c.Msg), a1 = Rec("after1", c.Msg);
    // Registered out of order: the chains keep each order's own sequence.
    ASSERT_TRUE(H()->RegisterWndProc(Panel, a1.Method(), hoAfterMsg));
    ASSERT_TRUE(H()->RegisterWndProc(Panel, b1.Method(), hoBeforeMsg));
    ASSERT_TRUE(H()->RegisterWndProc(Panel, b2.Method(), hoBeforeMsg));
    c.Deliver(Panel);
    Log want{"before1", "before2"};
    if (c.ControlReports) want.push_back("control");
    want.push_back("after1");
    EXPECT_EQ(L, want);
    EXPECT_TRUE(H()->UnRegisterWndProc(Panel, b1.Method(), hoBeforeMsg));
    EXPECT_TRUE(H()->UnRegisterWndProc(Panel, a1.Method(), hoAfterMsg));
    EXPECT_TRUE(H()->UnRegisterWndProc(Panel, b2.Method(), hoBeforeMsg));
    // The control's record goes with its last hook, whichever chain that was in.
    EXPECT_EQ(H()->FindHookInfos(Panel), nullptr);
  }
}

TEST_F(WndProcHook, HandledBeforeHookKeepsTheMessageFromControlAndAfterHooks) {
  Recorder b = Rec("before", ui::WM_LBUTTONDOWN), a = Rec("after", ui::WM_LBUTTONDOWN);
  b.Handled = true;
  H()->RegisterWndProc(Panel, b.Method(), hoBeforeMsg);
  H()->RegisterWndProc(Panel, a.Method(), hoAfterMsg);
  QTest::mousePress(Panel->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(L, Log{"before"});

  // A sent message: the handling hook's result is what the sender gets.
  L.clear();
  // The registered hook refers to the recorder itself, so its filter and action can be changed
  // without registering it again.
  b.Watch = ui::WM_USER;
  b.Action = [](TMessage& m) { m.Result = 42; };
  EXPECT_EQ(Panel->Perform(ui::WM_USER), 42);
  EXPECT_EQ(L, Log{"before"});
  H()->UnRegisterWndProc(Panel, b.Method(), hoBeforeMsg);
  H()->UnRegisterWndProc(Panel, a.Method(), hoAfterMsg);
}

TEST_F(WndProcHook, AfterHookSeesAndMayChangeTheControlsResult) {
  Panel->SetCaption(QStringLiteral("Moisture"));
  // Starts at a value the control does not return, so a hook that never ran is noticed.
  std::intptr_t seen = -1;
  Recorder a = Rec("after", ui::WM_GETTEXT);
  a.Action = [&](TMessage& m) {
    seen = m.Result;
    m.Result = 99;
  };
  H()->RegisterWndProc(Panel, a.Method(), hoAfterMsg);
  rtl::String text;
  // The last parameter carries the address of a string for the control to fill. The hook replaces
  // only the result, so the sender gets 99 while the text arrives unchanged.
  EXPECT_EQ(Panel->Perform(ui::WM_GETTEXT, 0, reinterpret_cast<std::intptr_t>(&text)), 99);
  // The control's own result is the length of the caption, and "Moisture" has 8 characters.
  EXPECT_EQ(seen, 8);
  EXPECT_EQ(text, QStringLiteral("Moisture"));
  H()->UnRegisterWndProc(Panel, a.Method(), hoAfterMsg);
}

TEST_F(WndProcHook, ChainsChangedDuringDispatch) {
  Recorder first = Rec("first", ui::WM_USER), second = Rec("second", ui::WM_USER),
           added = Rec("added", ui::WM_USER), late = Rec("late", ui::WM_USER);
  // The first hook removes itself and the second, and adds two more: one to
  // the running before chain, one to the after chain.
  first.Action = [&](TMessage&) {
    EXPECT_TRUE(H()->UnRegisterWndProc(Panel, first.Method(), hoBeforeMsg));
    EXPECT_TRUE(H()->UnRegisterWndProc(Panel, second.Method(), hoBeforeMsg));
    EXPECT_TRUE(H()->RegisterWndProc(Panel, added.Method(), hoBeforeMsg));
    EXPECT_TRUE(H()->RegisterWndProc(Panel, late.Method(), hoAfterMsg));
  };
  H()->RegisterWndProc(Panel, first.Method(), hoBeforeMsg);
  H()->RegisterWndProc(Panel, second.Method(), hoBeforeMsg);
  Panel->Perform(ui::WM_USER);
  // The second hook is removed before its turn and never runs, while the one added to the running
  // chain is still reached in the same dispatch.
  EXPECT_EQ(L, (Log{"first", "added", "late"}));
  L.clear();
  Panel->Perform(ui::WM_USER);
  EXPECT_EQ(L, (Log{"added", "late"}));
  // Unregistering what is not registered changes nothing.
  EXPECT_FALSE(H()->UnRegisterWndProc(Panel, first.Method(), hoBeforeMsg));
  // Three refusals: the hook is registered but in the other chain, there is no control, and the
  // hook is empty.
  EXPECT_FALSE(H()->UnRegisterWndProc(Panel, added.Method(), hoAfterMsg));
  EXPECT_FALSE(H()->RegisterWndProc(nullptr, added.Method(), hoAfterMsg));
  EXPECT_FALSE(H()->RegisterWndProc(Panel, TUxControlHook(), hoAfterMsg));
  // The last hook removed inside its own dispatch: the record goes later.
  late.Action = [&](TMessage&) {
    // This chain has already run when the after hook removes it, so "added" is still in the log
    // below.
    H()->UnRegisterWndProc(Panel, added.Method(), hoBeforeMsg);
    H()->UnRegisterWndProc(Panel, late.Method(), hoAfterMsg);
  };
  L.clear();
  Panel->Perform(ui::WM_USER);
  EXPECT_EQ(L, (Log{"added", "late"}));
  // The registry stops finding the control at once, even though the record itself is released only
  // when messages are processed.
  EXPECT_EQ(H()->FindHookInfos(Panel), nullptr);
  QApplication_process();
  L.clear();
  Panel->Perform(ui::WM_USER);
  EXPECT_TRUE(L.empty());
}

TEST_F(WndProcHook, UnhookingInAnyOrderRestoresTheControlsOwnProcedure) {
  // A window procedure installed before the hooks comes back after them.
  const ui::TWndMethod own = Panel->WindowProc();
  Panel->SetWindowProc([&](TMessage& m) {
    if (m.Msg == ui::WM_USER) L.push_back("own");
    own(m);
  });
  // Indices into the recorders: in order of registration, in reverse, and the middle one first.
  // Index 1 is the after hook.
  const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (const auto& order : orders) {
    Recorder r[3] = {Rec("a", ui::WM_USER), Rec("b", ui::WM_USER), Rec("c", ui::WM_USER)};
    H()->RegisterWndProc(Panel, r[0].Method(), hoBeforeMsg);
    H()->RegisterWndProc(Panel, r[1].Method(), hoAfterMsg);
    H()->RegisterWndProc(Panel, r[2].Method(), hoBeforeMsg);
    L.clear();
    Panel->Perform(ui::WM_USER);
    // "b" was registered between the two before hooks but runs after the control's own procedure.
    EXPECT_EQ(L, (Log{"a", "c", "own", "b"}));
    for (int i : order) {
      // The chain has to be named correctly, or the hook is not found and the call returns false.
      EXPECT_TRUE(H()->UnRegisterWndProc(Panel, r[i].Method(), i == 1 ? hoAfterMsg : hoBeforeMsg));
      L.clear();
      Panel->Perform(ui::WM_USER);
      EXPECT_EQ(std::count(L.begin(), L.end(), r[i].Name), 0);
    }
    // The log was filled by the last Perform in the loop, when all three hooks were gone and only
    // the control's own procedure was left.
    EXPECT_EQ(L, Log{"own"});
    EXPECT_EQ(H()->FindHookInfos(Panel), nullptr);
  }
}

TEST_F(WndProcHook, ControlFreedWhileHooked) {
  // Freed inside a before hook: the dispatch ends at once.
  Recorder killer = Rec("killer", ui::WM_USER), after = Rec("after", ui::WM_USER),
           next = Rec("next", ui::WM_USER);
  killer.Action = [&](TMessage&) {
    // The panel is freed while its own message is being dispatched, so nothing after this hook may
    // touch the control.
    delete Panel;
    Panel = nullptr;
  };
  H()->RegisterWndProc(Panel, killer.Method(), hoBeforeMsg);
  H()->RegisterWndProc(Panel, next.Method(), hoBeforeMsg);
  H()->RegisterWndProc(Panel, after.Method(), hoAfterMsg);
  // The releaser is shared, so the count of 1 below relies on earlier tests having left nothing
  // waiting.
  TUxReleaser* releaser = TUxReleaser::Instance();
  Panel->Perform(ui::WM_USER);
  EXPECT_EQ(L, Log{"killer"});
  // The hook record was still in use by the running dispatch, so it waits here and is freed with
  // the next round of messages.
  EXPECT_EQ(releaser->WaitingCount(), 1);
  QApplication_process();
  EXPECT_EQ(releaser->WaitingCount(), 0);

  // Freed between messages, hooked by two parties; the registry forgets it.
  auto* edit = new ui::TEdit(Form.get());
  edit->SetParent(Form.get());
  // With no filter these hooks also run for whatever the edit receives while it is being
  // destroyed, so they must outlive it.
  Recorder r1 = Rec("r1", 0), r2 = Rec("r2", 0);
  H()->RegisterWndProc(edit, r1.Method(), hoBeforeMsg);
  H()->RegisterWndProc(edit, r2.Method(), hoAfterMsg);
  ASSERT_NE(H()->FindHookInfos(edit), nullptr);
  delete edit;
  // Forgotten as part of the delete, before any messages are processed; a new control at the same
  // address would not inherit the hooks.
  EXPECT_EQ(H()->FindHookInfos(edit), nullptr);
  QApplication_process();
  EXPECT_EQ(releaser->WaitingCount(), 0);
}

TEST_F(WndProcHook, WindowHookComponent) {
  auto* hook = new TUxWindowHook(Form.get());
  Log& l = L;
  // One handler is set before the control and the other after it, and both must end up registered.
  hook->SetBeforeMessage([&](rtl::TObject*, TMessage& m, bool& handled) {
    if (m.Msg != ui::WM_USER) return;
    l.push_back("before");
    // Only a first parameter of 1 claims the message, so the same handler covers the passed on and
    // the withheld case.
    handled = m.WParam == 1;
  });
  hook->SetControl(Panel);
  hook->SetAfterMessage([&](rtl::TObject*, TMessage& m, bool&) {
    if (m.Msg == ui::WM_USER) l.push_back("after");
  });
  Panel->Perform(ui::WM_USER);
  EXPECT_EQ(L, (Log{"before", "after"}));
  L.clear();
  Panel->Perform(ui::WM_USER, 1);
  EXPECT_EQ(L, Log{"before"});
  // Inactive: nothing registered; active again: both back.
  hook->UnHookControl();
  EXPECT_EQ(H()->FindHookInfos(Panel), nullptr);
  hook->HookControl();
  L.clear();
  // Clearing one handler while hooked must leave the other one working.
  hook->SetAfterMessage(nullptr);
  Panel->Perform(ui::WM_USER);
  EXPECT_EQ(L, Log{"before"});
  // The control (owned by the same form) freed first: Control becomes nil.
  delete Panel;
  Panel = nullptr;
  EXPECT_EQ(hook->Control(), nullptr);
  // Active records the wish to hook, not a live hook, so it stays true when the control is gone.
  EXPECT_TRUE(hook->Active());
  // Runs what the freed panel left waiting while the form and the hook component still exist.
  QApplication_process();
}

}  // namespace
