// libFuzzer target for the species list: any bytes, as the list file beside
// the program, read into the hidden string grid; every line is either
// stored or reported as a problem with its line number, the grid has room
// for every line, and the problems describe themselves for the error box.
//
// The application, the grid and the file's folder are made once.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/species.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/grids.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"
#include "tests/fuzz/fuzzwindows.h"

KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()

namespace {

struct TState {
  QString FileName;
  ui::TStringGrid* Grid = nullptr;
};

TState& State() {
  static TState state = [] {
    fuzzsupport::StartWindows();
    TState s;
    static QTemporaryDir folder;
    s.FileName = QDir(folder.path()).filePath(QStringLiteral("GatunkiQMM.txt"));
    s.Grid = new ui::TStringGrid(nullptr);
    return s;
  }();
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TState& s = State();
  {
    QFile file(s.FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      fuzzsupport::Finding("the species list cannot be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  int lines = 0;
  std::vector<app::TSpeciesLineProblem> problems =
      app::LoadSpeciesList(s.Grid, s.FileName, [&lines] { ++lines; });
  if (s.Grid->RowCount() != lines + 5 || s.Grid->ColCount() != app::SpeciesGridColumns)
    fuzzsupport::Finding("%d lines read into a grid of %d rows and %d columns", lines,
                         s.Grid->RowCount(), s.Grid->ColCount());
  int previous = 0;
  for (const app::TSpeciesLineProblem& p : problems) {
    if (p.LineNumber <= previous || p.LineNumber > lines || p.Reason.isEmpty())
      fuzzsupport::Finding("a problem at line %d of %d after line %d, reason \"%s\"", p.LineNumber,
                           lines, previous, qPrintable(p.Reason));
    previous = p.LineNumber;
  }
  (void)app::DescribeSpeciesProblems(s.FileName, problems);
  // What the download looks up: every species' name in every language.
  for (int row = 1; row < s.Grid->RowCount(); ++row)
    for (int col = 0; col < 7; ++col) (void)s.Grid->Cells(col, row);
  return 0;
}
