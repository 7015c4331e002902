// A user changes objects through the designer's object inspector in the
// whole program: from the preview's "Show template", a click on the device
// line and Left typed as "3" (centimetres, the designer's units) moves it;
// the temperature cell gets the results' dataset and the moisture field
// picked from the value lists; the "Printed" line's Visible box is
// toggled off; the device line's font made bold in the font dialog ("...");
// the title Shift+clicked beside the device line and yellow picked for
// both; a height typed for both is taken back with Ctrl+Z. Saved and
// closed, the template's file holds the device line's new Left and
// "Export to PDF" shows each change: the device line 85 pt further
// right and wider (bold), the moisture under the temperature caption, no
// "Printed" line, and a rendered page shows both lines on yellow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "platform/graphics/color.h"
#include "platform/graphics/fonts.h"
#include "platform/ui/edits.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/window/designerform.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/widgets/reportdialogs.h"
#include "tests/app/userinspect.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;
using rpt::TrptObjectInspector;

const char* const kDevice = "Grain moisture meter";
const char* const kTitle = "Grain moisture measurements";
const char* const kPrinted = "Printed: ";
const char* const kTemperatureCell = "[rptDBWyniki.\"DANE2\"]";

// A word of pdftotext's -bbox output.
struct Word {
  QString Text;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

std::vector<Word> Words(const QString& pdf) {
  const auto r =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"));
  std::vector<Word> words;
  for (auto it = word.globalMatch(r.out); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return words;
}

// The words of the first line (top to bottom) that holds `word`, left to
// right; none when no line does.
std::vector<Word> LineWith(const std::vector<Word>& words, const char* word) {
  std::vector<Word> line;
  for (const Word& w : words)
    if (w.Text == QLatin1String(word)) {
      for (const Word& other : words)
        if (std::abs(other.YMin - w.YMin) < 1) line.push_back(other);
      break;
    }
  std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.XMin < b.XMin; });
  return line;
}

// The word whose box ends where `at`'s ends on its line (a right-aligned
// column's cell).
std::optional<Word> WordEndingAt(const std::vector<Word>& words, const Word& at) {
  for (const Word& w : words)
    if (std::abs(w.YMin - at.YMin) < 1 && std::abs(w.XMax - at.XMax) < 1.5) return w;
  return std::nullopt;
}

// A click on an object of the design surface, with the pointer brought
// there first (the surface picks the object under its last move).
void ClickObject(TrptDesignerForm* d, rpt::TrptComponent* c,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const double scale = double(d->Workspace->Scale());
  const QPoint at(int(std::lround((double(c->AbsLeft()) + 12) * scale)),
                  int(std::lround((double(c->AbsTop()) + double(c->Height()) / 2) * scale)));
  QWidget* surface = d->Workspace->Widget();
  MoveTo(surface, at);
  QTest::mouseClick(WindowOf(surface), Qt::LeftButton, mods, InWindow(surface, at));
}

TrptMemoView* Memo(const char* text) {
  TrptDesignerForm* d = OpenDesigner();
  return d ? FindMemo(d->Page(), QString::fromUtf8(text)) : nullptr;
}

QFontDialog* FontDialog() {
  auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

// The Left attribute of the saved template's text object whose text
// begins with `text`, as the file holds it.
std::optional<double> SavedLeft(const QString& file, const char* text) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString xml = QString::fromUtf8(f.readAll());
  static const QRegularExpression memo(QStringLiteral(R"re(<TrptMemoView\b[^>]*>)re"));
  static const QRegularExpression left(QStringLiteral(R"re(\sLeft="([^"]*)")re"));
  for (auto it = memo.globalMatch(xml); it.hasNext();) {
    const QString tag = it.next().captured(0);
    if (!tag.contains(QStringLiteral("Text=\"") + QString::fromUtf8(text))) continue;
    const QRegularExpressionMatch m = left.match(tag);
    bool ok = false;
    const double value = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
    if (ok) return value;
  }
  return std::nullopt;
}

bool Yellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 90; }

using UserInspects = UserSession;

TEST_F(UserInspects, ChangesObjectsThroughTheInspectorAndExportsThePDF) {
  double movedLeft = -1;
  bool bothYellow = false, heightTyped = false, heightUndone = false, colourKept = false;
  double deviceHeight = -1;
  int selected = 0;
  QString cellText;
  // To the designer as the other sessions go, with a PDF exported before
  // "Report".
  const std::vector<UserStep> path = ToTheDesigner(1);
  std::vector<UserStep> session = {
      path[0],
      path[1],
      {"the ticks", [] { return Idle(); }, [this] { ExportPDF("before.pdf"); }},
      {"the first PDF", [this] { return Idle() && Written("before.pdf"); },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
      path[3],
      path[4],
  };
  session.insert(
      session.end(),
      {
          // The device line moved to 3 cm.
          {"the designer", [] { return DesignerWidened(); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ASSERT_EQ(d->Units, rpt::duCM);
             TrptMemoView* device = Memo(kDevice);
             ASSERT_NE(device, nullptr);
             ClickObject(d, device);
             TypeRow(Inspector(d), "Left", QStringLiteral("3"));
           }},
          // The temperature cell: the dataset, then the moisture field.
          {"the device line moved",
           [] { return Memo(kDevice) && double(Memo(kDevice)->Left()) > 100; },
           [&] {
             movedLeft = double(Memo(kDevice)->Left());
             TrptDesignerForm* d = OpenDesigner();
             ClickObject(d, Memo(kTemperatureCell));
             OpenList(Inspector(d), "DataSet");
           }},
          {"the dataset list", [] { return ListOpen(OpenDesigner()); },
           [] { PickFromList(Inspector(OpenDesigner()), "rptDBWyniki"); }},
          {"the dataset picked",
           [] {
             TrptMemoView* cell = Memo(kTemperatureCell);
             return ListClosed(OpenDesigner()) && cell && cell->DataSet() &&
                    rpt::rptPopupMayOpen(150);
           },
           [] { OpenList(Inspector(OpenDesigner()), "DataField"); }},
          {"the field list", [] { return ListOpen(OpenDesigner()); },
           [] { PickFromList(Inspector(OpenDesigner()), "DANE1"); }},
          // The "Printed" line's Visible box.
          {"the field picked",
           [] {
             return ListClosed(OpenDesigner()) && Memo("[rptDBWyniki.\"DANE1\"]") &&
                    !Memo(kTemperatureCell);
           },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ClickObject(d, Memo(kPrinted));
             ClickRow(Inspector(d), "Visible", 5);
           }},
          // The device line's font through "...".
          {"the line hidden", [] { return Memo(kPrinted) && !Memo(kPrinted)->Visible(); },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ClickObject(d, Memo(kDevice));
             ClickRow(Inspector(d), "Font");
             ASSERT_TRUE(Inspector(d)->EditPanel->Visible());
             ClickOn(Inspector(d)->EditBtn->Widget());
           }},
          {"the font dialog", [] { return FontDialog() != nullptr; },
           [] {
             QFontDialog* dialog = FontDialog();
             QListView* styles = nullptr;
             QModelIndex bold;
             for (QListView* list : dialog->findChildren<QListView*>())
               for (int i = 0; i < list->model()->rowCount() && !styles; ++i)
                 if (list->model()->index(i, 0).data().toString() == QLatin1String("Bold")) {
                   styles = list;
                   bold = list->model()->index(i, 0);
                 }
             ASSERT_NE(styles, nullptr) << "no Bold style";
             styles->scrollTo(bold);
             ClickOn(styles->viewport(), styles->visualRect(bold).center());
             dialog->grab().save(QStringLiteral("pictures/app_inspector_font.png"));
             auto* buttons = dialog->findChild<QDialogButtonBox*>();
             ASSERT_NE(buttons, nullptr);
             ClickOn(buttons->button(QDialogButtonBox::Ok));
           }},
          // The title beside the device line, one colour for both.
          {"the bold font",
           [] {
             return !FontDialog() && DesignerOnTop() && Memo(kDevice) &&
                    Memo(kDevice)->Font()->Style().Contains(gfx::fsBold);
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             ClickObject(d, Memo(kTitle), Qt::ShiftModifier);
             selected = d->SelectedObjects().Count();
             ASSERT_EQ(Row(Inspector(d), "Name"), -1);
             OpenList(Inspector(d), "Color");
           }},
          {"the colour list", [] { return ListOpen(OpenDesigner()); },
           [] { PickFromList(Inspector(OpenDesigner()), "clYellow"); }},
          // A height typed for both, then Ctrl+Z where the typing was.
          {"the colour picked",
           [] {
             return ListClosed(OpenDesigner()) && Memo(kTitle) && Memo(kDevice) &&
                    Memo(kTitle)->Color() == gfx::clYellow;
           },
           [&] {
             bothYellow = Memo(kDevice)->Color() == gfx::clYellow;
             deviceHeight = double(Memo(kDevice)->Height());
             TrptDesignerForm* d = OpenDesigner();
             TypeRow(Inspector(d), "Height", QStringLiteral("2"));
             heightTyped =
                 double(Memo(kDevice)->Height()) > 70 && double(Memo(kTitle)->Height()) > 70;
             ASSERT_NE(QApplication::focusWidget(), nullptr);
             Keys(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
           }},
          {"the undo", [] { return Memo(kDevice) && double(Memo(kDevice)->Height()) < 70; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             heightUndone = std::abs(double(Memo(kDevice)->Height()) - deviceHeight) < 0.01;
             colourKept =
                 Memo(kDevice)->Color() == gfx::clYellow && Memo(kTitle)->Color() == gfx::clYellow;
             cellText = Memo("[rptDBWyniki.\"DANE1\"]") ? QString() : QStringLiteral("lost");
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_inspected.png"));
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
      });
  AppendSteps(session, FromTheDesigner("after.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  // 3 cm in the designer's pixels, on the surface and in the saved
  // template's XML.
  EXPECT_NEAR(movedLeft, 113.39, 0.01);
  const std::optional<double> savedLeft =
      SavedLeft(dir.filePath(QStringLiteral("KorvQMrep_enH.re3")), kDevice);
  ASSERT_TRUE(savedLeft) << "no text object \"" << kDevice << "\" with a Left in the template";
  EXPECT_NEAR(*savedLeft, 113.39, 0.01);
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(bothYellow);
  EXPECT_TRUE(heightTyped);
  EXPECT_TRUE(heightUndone);
  EXPECT_TRUE(colourKept);
  EXPECT_TRUE(cellText.isEmpty());

  const auto before = Words(dir.filePath(QStringLiteral("before.pdf")));
  const auto after = Words(dir.filePath(QStringLiteral("after.pdf")));
  // The device line: 3 cm (85 pt) further right, and bold (wider).
  // (The "Printed" line's words share its line before.)
  auto deviceBefore = LineWith(before, "meter");
  auto deviceAfter = LineWith(after, "meter");
  deviceBefore.resize(std::min<size_t>(deviceBefore.size(), 3));
  ASSERT_EQ(deviceBefore.size(), 3u);
  ASSERT_EQ(deviceAfter.size(), 3u);
  EXPECT_NEAR(deviceAfter[0].XMin - deviceBefore[0].XMin, 85.04, 1.5);
  EXPECT_GT(
      (deviceAfter[2].XMax - deviceAfter[0].XMin) / (deviceBefore[2].XMax - deviceBefore[0].XMin),
      1.03);
  // The temperature column shows the moisture.
  std::optional<Word> temperature;
  for (const Word& w : before)
    if (w.Text == QLatin1String("21.4") && !temperature) temperature = w;
  ASSERT_TRUE(temperature);
  const auto cell = WordEndingAt(after, *temperature);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Text, QStringLiteral("17.3"));
  // No "Printed" line.
  const auto has = [](const std::vector<Word>& words, const char* text) {
    for (const Word& w : words)
      if (w.Text.startsWith(QLatin1String(text))) return true;
    return false;
  };
  EXPECT_TRUE(has(before, "Printed"));
  EXPECT_FALSE(has(after, "Printed"));

  // The first page drawn: the title and the device line on yellow to
  // their right ends, white before.
  const auto render = [this](const char* pdf, const char* png) {
    const auto r = testsupport::RunTool(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
         QStringLiteral("-png"), dir.filePath(QString::fromLatin1(pdf)),
         QStringLiteral("pictures/") + QString::fromLatin1(png)});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    return QImage(QStringLiteral("pictures/") + QString::fromLatin1(png) + QStringLiteral(".png"));
  };
  const QImage pageBefore = render("before.pdf", "app_inspector_before");
  const QImage pageAfter = render("after.pdf", "app_inspector_after");
  ASSERT_FALSE(pageAfter.isNull());
  const auto title = LineWith(after, "measurements");
  ASSERT_FALSE(title.empty());
  const QPoint titleSpot(int(title.back().XMax) + 200, int(title.back().YMin) + 4);
  const QPoint deviceSpot(int(deviceAfter.back().XMax) + 120, int(deviceAfter.back().YMin) + 4);
  EXPECT_TRUE(Yellow(pageAfter.pixelColor(titleSpot)))
      << pageAfter.pixelColor(titleSpot).name().toStdString();
  EXPECT_TRUE(Yellow(pageAfter.pixelColor(deviceSpot)))
      << pageAfter.pixelColor(deviceSpot).name().toStdString();
  EXPECT_FALSE(Yellow(pageBefore.pixelColor(titleSpot)));
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
