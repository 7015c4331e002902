// A user pastes text into the designer that another program left on the
// clipboard, in the designer's own format but edited by hand: three memos
// of which the third holds a height out of range. The paste is refused with
// a message naming the memo and its height, and the report is as it was
// (its objects, their names, its saved form, the undo steps). Then the
// three memos with a blank name in the middle: all three arrive, follow
// the pointer until a click drops them, and each has a name of its own that
// the report tree and the inspector's list show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/streams.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/treeview.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

// Three memos, the middle one named with a blank, as a hand edit leaves
// them; `third` ends the third memo's attributes.
QString ThreeMemos(const char* third) {
  return QStringLiteral(
             "#RE3 clipboard#\n\r"
             "<TrptMemoView Name=\"Good1\" Left=\"0\" Top=\"0\" Width=\"50\" Height=\"20\" "
             "Text=\"a\"/>"
             "<TrptMemoView Name=\" \" Left=\"0\" Top=\"30\" Width=\"50\" Height=\"20\" "
             "Text=\"b\"/>"
             "<TrptMemoView Name=\"Good3\" Left=\"0\" Top=\"60\" Width=\"50\" %1 Text=\"c\"/>")
      .arg(QString::fromLatin1(third));
}

// What a user finds of the report again: the objects with their names, its
// saved form and the steps Undo can take.
struct ReportState {
  std::vector<rpt::TrptComponent*> Objects;
  QStringList Names;
  QByteArray Saved;
  int UndoSteps = 0;
  bool Modified = false;
};

ReportState StateOf(TrptDesignerForm* d) {
  ReportState s;
  s.Objects = d->Report()->AllObjects();
  for (rpt::TrptComponent* c : s.Objects) s.Names << c->Name();
  rtl::TMemoryStream stream;
  d->Report()->SaveToStream(stream);
  s.Saved = QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size()));
  s.UndoSteps = d->Document().UndoBuffer().UndoCount();
  s.Modified = d->Modified();
  return s;
}

// The texts of the report tree's nodes and of the inspector's object list.
QStringList Listed(TrptDesignerForm* d) {
  QStringList texts;
  if (d->ReportTree)
    for (int i = 0; i < d->ReportTree->Tree->Items()->Count(); ++i)
      texts << QStringLiteral("tree:") + d->ReportTree->Tree->Items()->Item(i)->Text();
  if (auto* inspector = dynamic_cast<rpt::TrptObjectInspector*>(d->Inspector))
    for (const QString& item : inspector->ObjectsCB->Items())
      texts << QStringLiteral("inspector:") + item;
  return texts;
}

using UserPastesObjects = UserSession;

TEST_F(UserPastesObjects, AFailedPasteChangesNothingAndABlankNameGetsANewOne) {
  ReportState before, afterRefusal, afterPaste;
  QString told;
  std::vector<rpt::TrptMemoView*> pasted;
  QStringList names, texts, listed;

  std::vector<UserStep> session = ToTheDesigner(1);
  AppendSteps(
      session,
      {
          {"the designer", [] { return DesignerOnTop() && OpenDesigner()->Workspace; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             before = StateOf(d);
             QApplication::clipboard()->setText(ThreeMemos("Height=\"1e15\""));
           }},
          // The designer offers Paste once it has seen its text on the
          // clipboard.
          {"Paste offered", [] { return DesignerOnTop() && OpenDesigner()->PasteCmd->Enabled(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_V, Qt::ControlModifier); }},
          {"the paste's error", [] { return ModalBox("out of range") != nullptr; },
           [&] {
             QMessageBox* box = ModalBox("out of range");
             told = box->text();
             ClickOn(box->button(QMessageBox::Ok));
           }},
          {"the designer again", [] { return DesignerOnTop(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             afterRefusal = StateOf(d);
             QApplication::clipboard()->setText(ThreeMemos("Height=\"20\""));
           }},
          {"Paste offered again",
           [] { return DesignerOnTop() && OpenDesigner()->PasteCmd->Enabled(); },
           [] { Keys(Surface(OpenDesigner()), Qt::Key_V, Qt::ControlModifier); }},
          // The memos follow the pointer; a click drops them.
          {"the three memos pasted",
           [] { return DesignerOnTop() && OpenDesigner()->SelectedObjects().Count() == 3; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             for (int i = 0; i < d->SelectedObjects().Count(); ++i)
               pasted.push_back(dynamic_cast<rpt::TrptMemoView*>(d->SelectedObjects().Items(i)));
             const QPoint at = At(d, 400, 600);
             MoveTo(Surface(d), at);
             ClickOn(Surface(d), at);
           }},
          {"the memos dropped", [] { return DesignerOnTop() && OpenDesigner()->Modified(); },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             afterPaste = StateOf(d);
             listed = Listed(d);
             for (rpt::TrptMemoView* memo : pasted)
               if (memo && d->Report()->FindObject(memo->Name()) == memo) {
                 names << memo->Name();
                 texts << memo->Text().trimmed();
               }
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_pasted_memos.png"));
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
          ChangesNotKept(),
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  // Refused, naming the memo and its height; the report as it was.
  EXPECT_TRUE(told.contains(QStringLiteral("Good3.Height"))) << told.toStdString();
  EXPECT_EQ(afterRefusal.Objects, before.Objects);
  EXPECT_EQ(afterRefusal.Names, before.Names);
  EXPECT_EQ(afterRefusal.Saved, before.Saved);
  EXPECT_EQ(afterRefusal.UndoSteps, before.UndoSteps);
  EXPECT_FALSE(afterRefusal.Modified);

  // Pasted: three memos in order, each named, the blank one anew; the
  // designer's lists show them and the saved form holds no nameless object.
  ASSERT_EQ(names.size(), 3);
  EXPECT_EQ(texts, (QStringList{"a", "b", "c"}));
  EXPECT_EQ(names[0], QStringLiteral("Good1"));
  EXPECT_EQ(names[2], QStringLiteral("Good3"));
  EXPECT_TRUE(rtl::IsValidIdent(names[1])) << names[1].toStdString();
  EXPECT_EQ(afterPaste.Objects.size(), before.Objects.size() + 3);
  for (const QString& name : names) {
    EXPECT_TRUE(afterPaste.Names.contains(name)) << name.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("tree:") + name)) << name.toStdString();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](const QString& t) {
                              return t.startsWith(QStringLiteral("inspector:") + name +
                                                  QStringLiteral(": "));
                            }))
        << name.toStdString() << "\n"
        << listed.join(u'\n').toStdString();
  }
  EXPECT_FALSE(afterPaste.Saved.contains("Name=\"\"")) << afterPaste.Saved.toStdString();
  EXPECT_EQ(afterPaste.UndoSteps, before.UndoSteps + 1);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
