// Loads and saves a report XML document of a given size (default 10 MB) and
// prints the throughput and the memory the loaded tree takes; loads it from
// a file too, as a template is read. Where pugixml is built in, loads (from
// memory and from the file) and saves the same document with it in the
// same run and prints how our times and memory compare with its.
//
//   xml_benchmark [size-in-MB]

#include <malloc.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef KORVI_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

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

// Times of one library on the document: the fastest of kRuns loads and
// saves (the first run also pays for memory fresh from the system), and the
// heap the first loaded tree takes.
constexpr int kRuns = 7;
struct Measured {
  double Load = 1e9, Save = 1e9, TreeMb = 0, FileLoad = 1e9;
  void Take(int run, double load, double save, double treeMb) {
    Load = std::min(Load, load);
    Save = std::min(Save, save);
    if (run == 0) TreeMb = treeMb;
  }
};

// Ours, one run from the file: through a file stream, as a template is read.
void MeasureOursFromFile(const QString& fileName, Measured& m, int pages) {
  TrptXMLDocument doc;
  auto t0 = std::chrono::steady_clock::now();
  {
    rtl::TFileStream in(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    doc.LoadFromStream(in);
  }
  auto t1 = std::chrono::steady_clock::now();
  m.FileLoad = std::min(m.FileLoad, Seconds(t1 - t0));
  if (doc.Root()->Count() != pages) {
    std::printf("FAIL: %d pages loaded from the file, %d from memory\n", doc.Root()->Count(),
                pages);
    std::exit(1);
  }
}

// Ours, one run: loaded from a stream over the bytes, saved indented;
// `saved` gets what the save wrote.
void MeasureOurs(int run, const QByteArray& text, Measured& m, QByteArray& saved, int& pages) {
  const double heapBefore = HeapInUseMb();
  TrptXMLDocument doc;
  auto t0 = std::chrono::steady_clock::now();
  {
    rtl::TBytesStream in(text);
    doc.LoadFromStream(in);
  }
  auto t1 = std::chrono::steady_clock::now();
  const double treeMb = HeapInUseMb() - heapBefore;
  rtl::TMemoryStream out;
  doc.AutoIndent = true;
  doc.SaveToStream(out);
  auto t2 = std::chrono::steady_clock::now();
  m.Take(run, Seconds(t1 - t0), Seconds(t2 - t1), treeMb);
  saved = out.Data();
  pages = doc.Root()->Count();
}

#ifdef KORVI_HAVE_PUGIXML
// pugixml, one run: parsed in place from one buffer reused by every run (the
// bytes copied in before the clock starts), written back indented into
// memory. Both sides thus load into memory the earlier runs already touched:
// pugixml's own copy of the text, fresh from the system on each run, would
// otherwise be timed as page faults that ours never pays.
void MeasurePugixml(int run, const QByteArray& text, std::string& buffer, Measured& m) {
  struct StringWriter : pugi::xml_writer {
    std::string Out;
    void write(const void* data, size_t size) override {
      Out.append(static_cast<const char*>(data), size);
    }
  };
  buffer.assign(text.constData(), size_t(text.size()));
  const double heapBefore = HeapInUseMb();
  pugi::xml_document doc;
  auto t0 = std::chrono::steady_clock::now();
  const pugi::xml_parse_result parsed = doc.load_buffer_inplace(buffer.data(), buffer.size());
  auto t1 = std::chrono::steady_clock::now();
  // In-place parsing keeps the strings in the buffer: count it as the tree's.
  const double treeMb = HeapInUseMb() - heapBefore + double(buffer.size()) / (1024.0 * 1024.0);
  if (!parsed) std::printf("pugixml: %s\n", parsed.description());
  StringWriter writer;
  writer.Out.reserve(size_t(text.size()));
  doc.save(writer, "  ");
  auto t2 = std::chrono::steady_clock::now();
  m.Take(run, Seconds(t1 - t0), Seconds(t2 - t1), treeMb);
}

// pugixml, one run from the file: its own reading of the whole file into a
// buffer it parses in place.
void MeasurePugixmlFromFile(const QString& fileName, Measured& m) {
  pugi::xml_document doc;
  auto t0 = std::chrono::steady_clock::now();
  const pugi::xml_parse_result parsed = doc.load_file(fileName.toLocal8Bit().constData());
  auto t1 = std::chrono::steady_clock::now();
  if (!parsed) std::printf("pugixml: %s\n", parsed.description());
  m.FileLoad = std::min(m.FileLoad, Seconds(t1 - t0));
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process, so a later run of either library
  // loads into memory already faulted in rather than into fresh pages.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  const double sizeMb = argc > 1 ? std::atof(argv[1]) : 10.0;
  const QByteArray text = MakeDocument(qint64(sizeMb * 1024 * 1024));
  const double mb = double(text.size()) / (1024.0 * 1024.0);

  // The same bytes in a file, for the loads from a file.
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("document.xml"));
  {
    rtl::TFileStream out(fileName, rtl::fmCreate);
    out.WriteBuffer(text.constData(), text.size());
  }

  const long peakBefore = PeakRssKb();
  QByteArray saved;
  int pages = 0;
  // The two libraries take turns, run by run, so that a busy moment of the
  // machine falls on both alike.
  Measured ours;
#ifdef KORVI_HAVE_PUGIXML
  Measured pugi;
  std::string buffer;
#endif
  for (int run = 0; run < kRuns; ++run) {
    MeasureOurs(run, text, ours, saved, pages);
#ifdef KORVI_HAVE_PUGIXML
    MeasurePugixml(run, text, buffer, pugi);
#endif
  }
  for (int run = 0; run < kRuns; ++run) {
    MeasureOursFromFile(fileName, ours, pages);
#ifdef KORVI_HAVE_PUGIXML
    MeasurePugixmlFromFile(fileName, pugi);
#endif
  }
  std::printf("document: %.2f MB, %d pages (times: fastest of %d runs)\n", mb, pages, kRuns);
  std::printf("load: %.3f s, %.1f MB/s\n", ours.Load, mb / ours.Load);
  std::printf("load from a file: %.3f s, %.1f MB/s\n", ours.FileLoad, mb / ours.FileLoad);
  std::printf("save: %.3f s, %.1f MB/s\n", ours.Save, mb / ours.Save);
  std::printf("tree in memory: %.1f MB (%.2f x document); peak growth over all runs %.1f MB\n",
              ours.TreeMb, ours.TreeMb / mb, double(PeakRssKb() - peakBefore) / 1024.0);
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
#ifdef KORVI_HAVE_PUGIXML
  std::printf("pugixml: load %.3f s, from a file %.3f s, save %.3f s, tree %.1f MB\n", pugi.Load,
              pugi.FileLoad, pugi.Save, pugi.TreeMb);
  std::printf("ours against pugixml: load %.2fx, from a file %.2fx, save %.2fx, memory %.2fx\n",
              ours.Load / pugi.Load, ours.FileLoad / pugi.FileLoad, ours.Save / pugi.Save,
              ours.TreeMb / pugi.TreeMb);
  std::printf("aim: load from a file within 1.5x of pugixml's: %.2fx (%s)\n",
              ours.FileLoad / pugi.FileLoad,
              ours.FileLoad <= 1.5 * pugi.FileLoad ? "met" : "not met");
#else
  std::printf("pugixml: peer not available (not built in): no comparison\n");
#endif
  if (saved != text) {
    std::printf("FAIL: saved document differs from the loaded one\n");
    return 1;
  }
  return 0;
}
