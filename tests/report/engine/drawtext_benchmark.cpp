// Layout throughput: 10,000 memos of 1 to 5 lines laid out in a 200-pixel
// column and measured for their height, plain ones and then a mix of plain
// and tagged ones. Prints memos per second for each.
//   drawtext_benchmark [MEMOS]
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/graphics/graphics.h"
#include "report/model/drawtext.h"
#include "report/model/widestrings.h"

namespace {

// Memos makes the texts before timing starts, and Run then pushes them one by one through the
// shared global layout object and divides their number by the seconds taken. The words are drawn
// at random from this table. It mixes short and long words, numbers and a degree sign outside
// ASCII, so they are read as UTF-8.
const char* const kWords[] = {"wheat", "barley", "moisture", "14.2%",       "sample", "dried",
                              "lot",   "7",      "before",   "measured",    "again",  "of",
                              "the",   "meter",  "probe",    "temperature", "21.5",   "°C"};

std::vector<rpt::TrptWideStrings> Memos(int count, bool tagged) {
  // The fixed seed gives the same memos on each run, so speeds of different builds compare.
  std::mt19937 random(7);
  std::vector<rpt::TrptWideStrings> memos(static_cast<std::size_t>(count));
  for (int m = 0; m < count; ++m) {
    const int lines = 1 + m % 5;
    for (int l = 0; l < lines; ++l) {
      QString line;
      const int words = 3 + int(random() % 12);
      for (int w = 0; w < words; ++w) {
        QString word = QString::fromUtf8(kWords[random() % std::size(kWords)]);
        // Only odd memos get tags, on words 1, 5 and 9. The extra draw for the tag shifts the
        // random sequence, so the wording differs from the plain set from memo 1 on.
        if (tagged && m % 2 == 1 && w % 4 == 1) {
          static const char* const open[] = {"<b>", "<i>", "<font color=red>", "<sub>"};
          static const char* const close[] = {"</b>", "</i>", "</font>", "</sub>"};
          const int t = int(random() % 4);
          word = QString::fromLatin1(open[t]) + word + QString::fromLatin1(close[t]);
        }
        if (w) line += u' ';
        line += word;
      }
      memos[std::size_t(m)].Add(line);
    }
  }
  return memos;
}

double Run(const std::vector<rpt::TrptWideStrings>& memos, bool tags) {
  rpt::TrptDrawText& dt = rpt::rptGlobalDrawText();
  gfx::TFont font;
  font.SetName(QStringLiteral("Arial"));
  font.SetSize(10);
  const gfx::TRect r = gfx::Rect(0, 0, 200, 1000);
  QElapsedTimer timer;
  timer.start();
  double height = 0;
  for (const auto& memo : memos) {
    // Locked afresh for each memo, so the cost of taking and releasing the lock is part of the
    // measured time.
    rpt::TrptDrawTextLock lock(dt);
    dt.SetFont(font);
    dt.SetOptions(true, tags, false, false, true, true, 0);
    dt.SetGaps(0, 0, 2);
    dt.SetDimensions(1, 1, 1, r, r);
    dt.SetText(memo);
    // The sum gives the measuring a result that is used, and a total of zero shows that nothing
    // was laid out.
    height += double(dt.CalcHeight());
  }
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  if (height <= 0) std::fprintf(stderr, "no height measured\n");
  return double(memos.size()) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const auto plain = Memos(count, false);
  const auto mixed = Memos(count, true);
  Run(plain, false);  // fonts and advances cached once
  std::printf("plain memos: %.0f per second\n", Run(plain, false));
  std::printf("mixed plain and tagged memos: %.0f per second\n", Run(mixed, true));
  return 0;
}
