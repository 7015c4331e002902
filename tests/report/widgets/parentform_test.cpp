// The hidden form that hosts dialog controls: made once with its window,
// never shown, answering its two messages, letting its controls go at the end.
#include "report/widgets/parentform.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "report/library/librarystart.h"
#include "report/model/registration.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

// The test program shares one widget application, made before any test runs
// so that no fixture makes a plain GUI application first.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

bool HasNativeWindow(const ui::TControl& control) {
  QWindow* window = control.Widget()->windowHandle();
  return window && window->handle() && control.Widget()->internalWinId() != 0;
}

class HiddenParentForm : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::App(); }
  void TearDown() override { rptFreeHiddenParentForm(); }
};

TEST_F(HiddenParentForm, MadeOnceHiddenWithoutOwnerAndWithItsWindow) {
  TParentForm* form = rptHiddenParentForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(rptHiddenParentForm(), form);
  EXPECT_EQ(form->Owner(), nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Widget()->isVisible());
  EXPECT_TRUE(HasNativeWindow(*form));
  EXPECT_EQ(form->ClassName(), QStringLiteral("TParentForm"));
}

TEST_F(HiddenParentForm, MessagesMakeAndDestroyAControlsWindow) {
  TParentForm* form = rptHiddenParentForm();
  ui::TPanel panel(nullptr);
  panel.SetParent(form);
  ASSERT_FALSE(HasNativeWindow(panel));

  form->Perform(WM_RPT_CREATEHANDLE, reinterpret_cast<std::intptr_t>(&panel));
  EXPECT_TRUE(HasNativeWindow(panel));
  form->Perform(WM_RPT_DESTROYHANDLE, reinterpret_cast<std::intptr_t>(&panel));
  EXPECT_FALSE(HasNativeWindow(panel));
  EXPECT_TRUE(HasNativeWindow(*form));  // the form keeps its own
  // Made again after it was destroyed; destroying twice is harmless.
  form->Perform(WM_RPT_CREATEHANDLE, reinterpret_cast<std::intptr_t>(&panel));
  EXPECT_TRUE(HasNativeWindow(panel));
  form->Perform(WM_RPT_DESTROYHANDLE, reinterpret_cast<std::intptr_t>(&panel));
  form->Perform(WM_RPT_DESTROYHANDLE, reinterpret_cast<std::intptr_t>(&panel));
  EXPECT_FALSE(HasNativeWindow(panel));
  // No control: nothing happens.
  EXPECT_NO_THROW(form->Perform(WM_RPT_CREATEHANDLE, 0));
  EXPECT_NO_THROW(form->Perform(WM_RPT_DESTROYHANDLE, 0));
  // Other messages reach the form as before.
  const String caption = QStringLiteral("Host");
  form->Perform(ui::WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(&caption));
  EXPECT_EQ(form->Caption(), QStringLiteral("Host"));
}

TEST_F(HiddenParentForm, ControlsStillOnItAreDetachedAtTheEnd) {
  auto first = std::make_unique<ui::TPanel>(nullptr);
  auto second = std::make_unique<ui::TPanel>(nullptr);
  first->SetParent(rptHiddenParentForm());
  second->SetParent(rptHiddenParentForm());
  QWidget* firstWidget = first->Widget();

  rptFreeHiddenParentForm();
  EXPECT_EQ(first->Parent(), nullptr);
  EXPECT_EQ(second->Parent(), nullptr);
  EXPECT_EQ(first->Widget(), firstWidget);  // the control keeps its widget
  EXPECT_EQ(firstWidget->parentWidget(), nullptr);
  EXPECT_NO_THROW(rptFreeHiddenParentForm());

  // A later call makes a new form.
  TParentForm* again = rptHiddenParentForm();
  ASSERT_NE(again, nullptr);
  first->SetParent(again);
  EXPECT_EQ(first->Parent(), again);
}

TEST_F(HiddenParentForm, TheLibrarysEndFreesItAndLetsItsControlsGo) {
  rptStartLibrary();
  auto panel = std::make_unique<ui::TPanel>(nullptr);
  panel->SetParent(rptHiddenParentForm());
  rptFinalize();
  EXPECT_EQ(panel->Parent(), nullptr);
  // A library started again makes a new form, which its next end frees too.
  rptStartLibrary();
  panel->SetParent(rptHiddenParentForm());
  rptFinalize();
  EXPECT_EQ(panel->Parent(), nullptr);
}

}  // namespace
