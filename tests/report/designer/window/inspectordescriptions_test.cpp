// The object inspector's description panel over every object a user can
// put into a report: the report, its pages, every band kind, every class
// of the palette, the chart's own chart and each series kind the chart
// editor offers. Every row the inspector lists, nested rows and events
// included, has a description of its own in English and in each language
// table beside the program, never the key it is looked up by.
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "report/designer/inspector/propertydescriptions.h"
#include "report/designer/propeditors/propertyeditor.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/objects/chartview.h"
#include "report/objects/seriesdata.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

// The language tables the build lays out beside the program.
QString TableFile(const char* language) {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + u'/' + QString::fromLatin1(language) +
         QStringLiteral(".rrc");
}

class InspectorDescriptions : public DesignerTest {
 protected:
  void TearDown() override {
    DesignerTest::TearDown();
    rptGetResources()->LoadLanguage(TableFile("english"));
  }

  // The key each row's description is found under (the wording of the
  // object's class or an ancestor's, else the plain one), with the class
  // the row is of; nested lists too.
  void Walk(TrptPropertyList* list, QHash<QString, QString>& keys) {
    for (int i = 0; i < list->Count(); ++i) {
      TrptPropertyItem* item = list->Items(i);
      const String name = item->Editor()->GetName();
      QString key = QStringLiteral("prop") + name;
      for (const rtl::TClassInfo* cls = list->Component()->ClassType(); cls;
           cls = cls->ClassParent()) {
        const QString qualified = key + u'.' + cls->ClassName();
        if (rptGetResources()->Get(qualified) != qualified) {
          key = qualified;
          break;
        }
      }
      keys.insert(key, list->Component()->ClassName());
      if (item->SubProperty()) Walk(item->SubProperty(), keys);
    }
  }
};

TEST_F(InspectorDescriptions, EveryRowOfEveryObjectIsDescribedInEveryLanguage) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // The objects a user meets: made as the designer makes them, owned
  // here.
  std::vector<std::unique_ptr<rtl::TObject>> made;
  std::vector<rtl::TObject*> objects = {Report.get(), Page1};
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetParent(Report.get());
  objects.push_back(dialog);
  if (TrptComponent* data = Report->FindObject(QStringLiteral("Data"))) objects.push_back(data);
  for (int kind = 0; kind < 18; ++kind) {
    made.emplace_back(TrptComponent::DesignCreate(rptBandClass(kind), nullptr, 0));
    objects.push_back(made.back().get());
  }
  const TrptObjectCollection& palette = GetObjectRegistry();
  TrptChartView* chart = nullptr;
  for (int i = 0; i < palette.Count(); ++i) {
    const TrptObjectItem* item = palette.GetObjectItem(i);
    if (!item->ClassRef) continue;
    TrptComponent* object = TrptComponent::DesignCreate(item->ClassRef, nullptr, item->Flags);
    if (!object) continue;
    made.emplace_back(object);
    objects.push_back(object);
    if (auto* c = dynamic_cast<TrptChartView*>(object)) chart = c;
  }
  // The chart editor's inspector shows the chart itself and each series.
  ASSERT_NE(chart, nullptr) << "the chart is not on the palette";
  objects.push_back(chart->Chart());
  for (TrptChartSeries kind : {csLine, csArea, csPoint, csBar, csHorizBar, csPie, csGantt,
                               csFastLine, csArrow, csBubble, csChartShape})
    objects.push_back(chart->AddSeries(kind));

  QHash<QString, QString> keys;
  for (rtl::TObject* object : objects) {
    TrptPropertyList list(designer);
    list.SetComponent(object);
    Walk(&list, keys);
  }
  QStringList missing;
  for (auto it = keys.begin(); it != keys.end(); ++it)
    if (rptGetResources()->Get(it.key()) == it.key())
      missing << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
  missing.sort();
  EXPECT_TRUE(missing.isEmpty()) << missing.size() << " rows show their key:\n"
                                 << missing.join(u'\n').toStdString();
  // Each language table has a text under every one of those keys.
  static const QRegularExpression kName(QStringLiteral("<StrRes Name=\"([^\"]*)\""));
  for (const char* language : {"polish", "german", "french", "spanish", "russian"}) {
    SCOPED_TRACE(language);
    QFile file(TableFile(language));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    QSet<QString> names;
    for (auto it = kName.globalMatch(content); it.hasNext();) names.insert(it.next().captured(1));
    QStringList untranslated;
    for (auto it = keys.begin(); it != keys.end(); ++it)
      if (!names.contains(it.key())) untranslated << it.key();
    untranslated.sort();
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.size() << " untranslated:\n"
                                        << untranslated.join(u' ').toStdString();
  }
  // A language's text, not the English one, is what the panel shows.
  rptGetResources()->LoadLanguage(TableFile("polish"));
  EXPECT_EQ(rptPropertyDescription(chart, QStringLiteral("HighlightColor")),
            rptGetResources()->Get(QStringLiteral("propHighlightColor")));
  EXPECT_NE(rptPropertyDescription(chart, QStringLiteral("HighlightColor")),
            QStringLiteral("propHighlightColor"));
  // The 3D view's Rotation turns the chart, not a text.
  for (const char* language : {"english", "polish", "russian"}) {
    SCOPED_TRACE(language);
    rptGetResources()->LoadLanguage(TableFile(language));
    const String turned =
        rptPropertyDescription(chart->Chart()->View3DOptions(), QStringLiteral("Rotation"));
    EXPECT_NE(turned, rptGetResources()->Get(QStringLiteral("propRotation")));
    EXPECT_NE(turned, QStringLiteral("propRotation.TView3DOptions"));
  }
}

}  // namespace
}  // namespace designertest
