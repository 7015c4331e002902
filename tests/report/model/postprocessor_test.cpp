// The post-processor: recorded values, duplicate suppression, stages that
// fill in values known only later, and the prepared-report form.
#include "report/model/postprocessor.h"

#include <gtest/gtest.h>

#include "platform/rtl/streams.h"
#include "report/model/component.h"
#include "report/model/xmldocument.h"

using namespace rpt;

namespace {

// A report object whose recomputed value is "total".
class TotalObject : public TrptComponent, public TrptPostProcessedObject {
 public:
  TotalObject() : TrptComponent(nullptr) {}
  // The method is const but hands out a writable pointer, which is why FProcessing is declared
  // mutable.
  TrptObjectProcessing* Processing() const override { return &FProcessing; }
  // Every value held by the item is replaced, but the counter goes up once per call. The tests can
  // therefore tell one pass over an item from several.
  void ProcessDictionary(TrptMacrosItem* item, TrptComponent*, TrptPostProcessor*) override {
    for (int i = 0; i < item->Count(); ++i) item->SetItem(i, QStringLiteral("total"));
    ++Recomputed;
  }
  bool LoadContentFromDictionary(TrptComponent*, TrptMacrosItem*) override { return true; }
  int Recomputed = 0;
  mutable TrptObjectProcessing FProcessing;
};

// Add returns the index of the value in its list. With suppression on, a repeated "A" returns the
// existing index 0 and adds nothing. Resetting Band2 does not affect a value recorded under Band1;
// after Band1 is reset the same "A" is stored again at 1, and the differing "B" goes to 2.
TEST(PostProcessor, SuppressedDuplicateIsRecordedOnceUntilReset) {
  TrptPostProcessor pp;
  EXPECT_EQ(pp.Add("Band1", "Memo1", "A", paDefault, nullptr, true), 0);
  EXPECT_EQ(pp.Add("Band1", "Memo1", "A", paDefault, nullptr, true), 0);
  EXPECT_EQ(pp.GetMacroList("memo1")->Count(), 1);  // names ignore case
  pp.ResetDuplicates("Band2");
  EXPECT_EQ(pp.Add("Band1", "Memo1", "A", paDefault, nullptr, true), 0);
  pp.ResetDuplicates("Band1");
  EXPECT_EQ(pp.Add("Band1", "Memo1", "A", paDefault, nullptr, true), 1);
  EXPECT_EQ(pp.Add("Band1", "Memo1", "B", paDefault, nullptr, true), 2);
}

// A value added for a later stage joins the queue and hides its provisional text "partial". Only
// the matching stage calls the object to recompute it and takes it off the queue.
TEST(PostProcessor, WaitingValueReadsEmptyUntilItsStageIsProcessed) {
  TotalObject obj;
  TrptPostProcessor pp;
  pp.Add("Header", "Total", "partial", paPageFinished, &obj);
  // This pointer is read again after processing, so the item has to outlive its removal from the
  // queue.
  TrptMacrosItem* item = pp.FindItem("Total");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Item(0), QString());
  EXPECT_EQ(pp.QueueCount(), 1);
  pp.ProcessExpressions(nullptr, nullptr, paReportFinished);  // another stage
  EXPECT_EQ(obj.Recomputed, 0);
  pp.ProcessExpressions(nullptr, nullptr, paPageFinished);
  EXPECT_EQ(obj.Recomputed, 1);
  EXPECT_FALSE(pp.Processing());
  EXPECT_EQ(item->Item(0), QStringLiteral("total"));
  EXPECT_EQ(pp.QueueCount(), 0);
}

// The last argument asks for an empty slot: the index is handed out as usual, so later values keep
// their numbering, but "x" is not shown.
TEST(PostProcessor, EmptySlotKeepsItsPlaceButShowsNothing) {
  TrptPostProcessor pp;
  EXPECT_EQ(pp.Add("", "M", "x", paDefault, nullptr, false, true), 0);
  EXPECT_EQ(pp.FindItem("M")->Item(0), QString());
}

// The value is recorded at level 1 and the second EnterGroup raises the level to 2. The first
// group stage finds no match and lowers the level to 1; the next one matches, recomputes and
// lowers it to 0.
TEST(PostProcessor, GroupStageMatchesTheRecordedLevelAndLeavesALevel) {
  TotalObject obj;
  TrptPostProcessor pp;
  pp.EnterGroup();
  pp.Add("", "G", "x", paGroupFinished, &obj);
  pp.EnterGroup();
  pp.ProcessExpressions(nullptr, nullptr, paGroupFinished);  // level 2: not yet
  EXPECT_EQ(obj.Recomputed, 0);
  EXPECT_EQ(pp.GroupLevel(), 1);
  pp.ProcessExpressions(nullptr, nullptr, paGroupFinished);
  EXPECT_EQ(obj.Recomputed, 1);
  EXPECT_EQ(pp.GroupLevel(), 0);
  // Leaving a group or data level that was never entered stays at 0, so unbalanced calls do not
  // push the levels negative.
  pp.LeaveGroup();
  pp.LeaveData();
  EXPECT_EQ(pp.GroupLevel(), 0);
  EXPECT_EQ(pp.DataLevel(), 0);
}

TEST(PostProcessor, ProcessObjectHandlesOnlyThatObjectsFirstQueuedItem) {
  TotalObject a, b;
  TrptPostProcessor pp;
  pp.Add("", "A", "1", paCustom, &a);
  pp.Add("", "B", "1", paCustom, &b);
  // The stage is not given here: the object alone selects the item, and the one queued for "a"
  // stays where it is.
  pp.ProcessObject(nullptr, &b);
  EXPECT_EQ(a.Recomputed, 0);
  EXPECT_EQ(b.Recomputed, 1);
  EXPECT_EQ(pp.QueueCount(), 1);
  pp.ProcessObject(nullptr, &b);  // nothing queued for it any more
  EXPECT_EQ(b.Recomputed, 1);
}

TEST(PostProcessor, ValuesSurviveThePreparedReportFormUnchanged) {
  // The second value already looks escaped. If saving skipped an escape or loading decoded twice,
  // it would come back as "& stays". The empty string checks that a blank value keeps its index.
  const QStringList values = {QStringLiteral("Tom & Jerry"), QStringLiteral("&amp; stays"),
                              QStringLiteral("<b>\"q\"</b>"), QString()};
  TrptPostProcessor pp;
  for (const String& v : values) pp.Add("", "Memo1", v, paDefault, nullptr);
  TrptXMLItem saved;
  pp.SaveToXML(&saved);
  // There is one child per name, not per value: four values under Memo1 make a single node.
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved.Items(0)->Name(), QStringLiteral("Memo1"));

  // Through a real document, as a prepared-report file carries it.
  TrptXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("preparedreport"));
  TrptXMLItem* holder = doc.Root()->Add(QStringLiteral("macrolist"));
  pp.SaveToXML(holder);
  rtl::TMemoryStream stream;
  doc.SaveToStream(stream);
  // Writing leaves the position at the end of the stream, so reading has to start from a rewind.
  stream.SetPosition(0);
  TrptXMLDocument read;
  read.LoadFromStream(stream);
  TrptPostProcessor loaded;
  TrptXMLItem* item = read.Root()->FindItem(QStringLiteral("macrolist"));
  ASSERT_NE(item, nullptr);
  loaded.LoadFromXML(item);
  // Loading uses up the nodes it reads. The holder is empty afterwards and cannot serve a second
  // load.
  EXPECT_EQ(item->Count(), 0);
  TrptWideStrings* list = loaded.GetMacroList("Memo1");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), values.size());
  for (int i = 0; i < list->Count(); ++i) {
    EXPECT_EQ((*list)[i], values[i]);
    EXPECT_EQ(loaded.FindItem("Memo1")->Item(i), values[i]);  // loaded values are final
  }
}

}  // namespace
