// Loads and saves a report XML document of a given size (default 10 MB) and
// prints the throughput and the memory the loaded tree takes.
//
//   xml_benchmark [size-in-MB]

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/streams.h"
#include "report/model/xmldocument.h"

using namespace rpt;

namespace {

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Bytes the heap has handed out and not taken back.
double HeapInUseMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// A prepared report: pages of memo objects with the attributes templates use.
QByteArray MakeDocument(qint64 targetBytes) {
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  TrptXMLItem* root = doc.Root();
  root->SetName("preparedreport");
  root->SetProp("Version", "3");
  rtl::TMemoryStream out;
  qint64 estimate = 0;
  for (int page = 0; estimate < targetBytes; ++page) {
    TrptXMLItem* p = root->Add("page");
    p->SetProp("Name", QStringLiteral("Page%1").arg(page));
    p->Unloadable = true;  // pages may stay on disk
    for (int i = 0; i < 100; ++i) {
      TrptXMLItem* m = p->Add("TrptMemoView");
      m->SetText(
          QStringLiteral("Name=\"Memo%1\" l=\"%2.5\" t=\"%3.25\" w=\"120\" h=\"18.9\" "
                         "Font.Name=\"Arial\" Font.Size=\"10\" x=\"Sample &#60;text&#62; %4 ż\"")
              .arg(i)
              .arg(i * 7)
              .arg(i * 19)
              .arg(page));
      estimate += m->Text().size() + 22;
    }
  }
  doc.SaveToStream(out);
  return out.Data();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const double sizeMb = argc > 1 ? std::atof(argv[1]) : 10.0;
  const QByteArray text = MakeDocument(qint64(sizeMb * 1024 * 1024));
  const double mb = double(text.size()) / (1024.0 * 1024.0);

  const double heapBefore = HeapInUseMb();
  const long peakBefore = PeakRssKb();
  TrptXMLDocument doc;
  auto t0 = std::chrono::steady_clock::now();
  {
    rtl::TBytesStream in(text);
    doc.LoadFromStream(in);
  }
  auto t1 = std::chrono::steady_clock::now();
  const double heapLoaded = HeapInUseMb();
  rtl::TMemoryStream out;
  doc.AutoIndent = true;
  doc.SaveToStream(out);
  auto t2 = std::chrono::steady_clock::now();

  const double load = Seconds(t1 - t0);
  const double save = Seconds(t2 - t1);
  const double treeMb = heapLoaded - heapBefore;
  std::printf("document: %.2f MB, %d pages\n", mb, doc.Root()->Count());
  std::printf("load: %.3f s, %.1f MB/s\n", load, mb / load);
  std::printf("save: %.3f s, %.1f MB/s\n", save, mb / save);
  std::printf("tree in memory: %.1f MB (%.2f x document); peak growth %.1f MB\n", treeMb,
              treeMb / mb, double(PeakRssKb() - peakBefore) / 1024.0);
  // Partial loading keeps the pages on disk (here: in the source stream).
  const double heapBeforePartial = HeapInUseMb();
  TrptXMLDocument partial;
  auto t3 = std::chrono::steady_clock::now();
  partial.LoadFromStream(std::make_unique<rtl::TBytesStream>(text), true);
  auto t4 = std::chrono::steady_clock::now();
  int onDisk = 0;
  for (int i = 0; i < partial.Root()->Count(); ++i)
    onDisk += partial.Root()->Items(i)->Loaded ? 0 : 1;
  std::printf("pages left on disk: %d\n", onDisk);
  std::printf("partial load: %.3f s, %.1f MB/s, heap growth %.2f MB (the source stays a stream)\n",
              Seconds(t4 - t3), mb / Seconds(t4 - t3), HeapInUseMb() - heapBeforePartial);
  if (out.Data() != text) {
    std::printf("FAIL: saved document differs from the loaded one\n");
    return 1;
  }
  return 0;
}
