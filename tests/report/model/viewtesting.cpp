/*
 * Gives the report object tests white bitmaps and passes templates through memory streams. Paper
 * refills the shared Bmp that Px reads, so a test calls it before looking at pixels. LoadTemplate
 * takes the bytes SaveTemplate returns.
 */
#include "viewtesting.h"

#include <QDir>
#include <QImage>

#include "platform/graphics/canvas.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/guiapp.h"

namespace rpttest {

void ViewTestBase::SetUpTestSuite() {
  testsupport::GuiApp();
  StartObjectModel();
  // Saving an image does not create folders, so the folder has to exist before SavePicture runs.
  QDir().mkpath(QStringLiteral("pictures/views"));
}

std::unique_ptr<gfx::TBitmap> ViewTestBase::NewPaper(int w, int h) {
  auto bmp = std::make_unique<gfx::TBitmap>();
  bmp->SetSize(w, h);
  bmp->Canvas()->Brush()->SetStyle(gfx::bsSolid);
  bmp->Canvas()->Brush()->SetColor(gfx::clWhite);
  bmp->Canvas()->FillRect(gfx::TRect{0, 0, w, h});
  return bmp;
}

void ViewTestBase::Paper(int w, int h) { Bmp.Assign(NewPaper(w, h).get()); }

gfx::TColor ViewTestBase::Px(int x, int y) { return Bmp.Canvas()->Pixel(x, y); }

void ViewTestBase::SavePicture(gfx::TBitmap& bmp, const QString& name) {
  bmp.Image().save(QStringLiteral("pictures/views/%1.png").arg(name));
}

QByteArray ViewTestBase::SaveTemplate(rpt::TrptComponent* root) {
  rtl::TMemoryStream out;
  root->SaveToStream(out);
  return out.Data();
}

std::unique_ptr<TTestReport> ViewTestBase::LoadTemplate(const QByteArray& xml) {
  auto report = std::make_unique<TTestReport>(nullptr);
  rtl::TMemoryStream in;
  in.WriteBytes(xml);
  // Writing leaves the position behind the last byte, and the report would find nothing to read
  // there.
  in.SetPosition(0);
  report->LoadFromStream(in);
  return report;
}

}  // namespace rpttest
