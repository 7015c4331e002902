// Font sizes of text that reaches a PDF page through a view's metafile: the
// sizes the metafile's text records ask for, and the sizes the page's
// text-showing operators give, read back with pikepdf.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/rtl/streams.h"
#include "report/export/pdf/emf/emfplayer.h"
#include "report/export/pdf/emf/emfrecords.h"
#include "report/export/pdf/emf/viewtoemf.h"
#include "tests/fixtures/process.h"

namespace testsupport {

// The em height, in points, of the font of every text record with text of
// the view's metafile, in record order (a pixel is three quarters of a point).
inline std::vector<double> MetafileTextSizes(rpt::TrptView& view) {
  class TSizes : public rpt::TEMFAbstractExport {
   public:
    using TEMFAbstractExport::TEMFAbstractExport;
    std::vector<double> Sizes;

   protected:
    void PlayExtTextOutW() override {
      TEMFAbstractExport::PlayExtTextOutW();
      const auto& r = static_cast<const rpt::TEMRExtTextOutWObj&>(*Records().back());
      if (!r.OutputString(DC().FontFamily(), false).isEmpty())
        Sizes.push_back(DC().FontSize() * 0.75);
    }
  };
  const std::unique_ptr<rtl::TMemoryStream> metafile = rpt::ViewToEMFStream(view);
  rtl::TMemoryStream none;
  TSizes sizes(metafile.get(), &none);
  sizes.PlayMetaFile();
  return sizes.Sizes;
}

// The size operand of every "Tf" on the first page, in content order.
inline std::vector<double> PdfTextSizes(const QString& pdf) {
  const ToolResult r =
      RunTool(SystemPython(), {QStringLiteral("-c"),
                               QStringLiteral("import pikepdf,sys\n"
                                              "pdf=pikepdf.open(sys.argv[1])\n"
                                              "for ops,op in pikepdf.parse_content_stream("
                                              "pdf.pages[0]):\n"
                                              "  if str(op)=='Tf': print(float(ops[1]))\n"),
                               pdf});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  std::vector<double> sizes;
  for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    sizes.push_back(line.toDouble());
  return sizes;
}

// Every size written within half a percent of the size asked for.
inline void ExpectSameSizes(const std::vector<double>& asked, const std::vector<double>& written) {
  ASSERT_EQ(asked.size(), written.size());
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_NEAR(written[i], asked[i], asked[i] * 0.005) << "text " << i;
}

}  // namespace testsupport
