// The controls painted by Qt itself: a result grid, a command button and
// the gradient band on a form, grabbed from the offscreen screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "controls/uxbitbtn.h"
#include "controls/uxdbgrid.h"
#include "controls/uxgradient.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "tests/controls/controlstest.h"

namespace {

TEST(WidgetPaintTest, FormWithGradientBandButtonsAndResultGrid) {
  controlstest::App();
  controlstest::ResultsDatabase database(30);
  auto query = database.OpenResults(QStringLiteral(
      "select IDWYN, DATACZAS, DANE1, DANE2, REZC, REZI1 from WYNIKI order by IDWYN"));
  db::TDataSource source;
  source.SetDataSet(query.get());

  ui::TForm form(nullptr);
  form.SetBounds(0, 0, 640, 400);
  auto* band = new ui::TPanel(&form);  // owned by the form
  band->SetParent(&form);
  band->SetAlign(ui::alTop);
  band->SetHeight(60);
  auto* gradient = new controls::TUxGradient(&form);
  gradient->SetParent(band);
  gradient->SetStyle(controls::grVertical);
  gradient->SetStartColor(gfx::RGB(204, 231, 248));
  gradient->SetEndColor(gfx::clWhite);
  auto* button = new controls::TUxBitBtn(&form);
  button->SetParent(band);
  button->SetBounds(10, 15, 100, 28);
  button->SetCaption(QStringLiteral("Download"));
  button->SetSimpleFrame(true);
  auto* grid = new controls::TUxDBGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(ui::alClient);
  grid->SetDataSource(&source);
  ui::TDBGridOptions o = grid->Options();
  o.Exclude(ui::dgIndicator);
  grid->SetOptions(o);
  grid->SetTitleButtons(true);
  grid->SetSortedField(QStringLiteral("DATACZAS"));
  grid->SetSortMarker(controls::smDown);
  grid->OnCheckIfBooleanField = [](controls::TUxDBGrid*, db::TField* f, QString&, QString&) {
    return f->FieldName() == QLatin1String("REZI1");
  };
  form.Show();
  QImage picture = form.Widget()->grab().toImage();
  QDir().mkpath(QStringLiteral("pictures/controls"));
  picture.save(QStringLiteral("pictures/controls/form_band_button_grid.png"));
  form.Hide();
  ASSERT_FALSE(picture.isNull());
  // The band's top line has the gradient's start colour left of the button.
  EXPECT_EQ(QColor(picture.pixel(3, 1)), QColor(204, 231, 248));
  EXPECT_TRUE(controlstest::Errors().isEmpty());
}

}  // namespace
