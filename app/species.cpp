/*
 * Reads the species file line by line into the grid and gathers unusable lines with their reasons
 * instead of stopping at them. The target row comes from the number written in the line, not from
 * the line's position, so the file may be in any order. The gathered problems go back to the
 * caller, and DescribeSpeciesProblems turns such a list into one text.
 */
#include "app/species.h"

#include <QFileInfo>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/grids.h"

namespace app {

std::vector<TSpeciesLineProblem> LoadSpeciesList(ui::TStringGrid* grid, const String& fileName,
                                                 const std::function<void()>& afterLine) {
  if (!QFileInfo(fileName).isFile())
    throw rtl::Exception(QStringLiteral("Species list not found: %1").arg(fileName));
  rtl::TStringList lines;
  lines.LoadFromFile(fileName);
  std::vector<TSpeciesLineProblem> problems;
  // Resized only after the file has loaded, so a failed load leaves the grid alone. With 4 lines
  // there are 9 rows, and row numbers 1 to 8 are accepted.
  grid->SetRowCount(lines.Count() + 5);
  grid->SetColCount(SpeciesGridColumns);
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines.Strings(i);
    auto problem = [&](const String& reason) {
      problems.push_back(TSpeciesLineProblem{i + 1, line, reason});
    };
    const auto firstHash = line.indexOf(QLatin1Char('#'));
    rtl::Integer row = 0;
    if (line.trimmed().isEmpty()) {
      problem(QStringLiteral("blank line"));
    } else if (firstHash < 0) {
      problem(QStringLiteral("no '#' after the row number"));
    } else if (!rtl::TryStrToInt(line.left(firstHash), row)) {
      problem(QStringLiteral("'%1' is not a row number").arg(line.left(firstHash)));
    } else if (row < 1 || row >= grid->RowCount()) {
      problem(
          QStringLiteral("row number %1 is outside 1 to %2").arg(row).arg(grid->RowCount() - 1));
    } else {
      grid->SetCells(0, row, rtl::IntToStr(row));
      // Fields closed by '#'; the cell after the last one is cleared.
      qsizetype start = firstHash + 1;
      // For "3#Oak#Elm#" the cells 1 and 2 of row 3 get "Oak" and "Elm"; the next search finds no
      // "#", so cell 3 is emptied and the loop ends. Cells further right keep what they held.
      for (int col = 1; col < SpeciesGridColumns; ++col) {
        const auto end = line.indexOf(QLatin1Char('#'), start);
        if (end < 0) {
          grid->SetCells(col, row, String());
          break;
        }
        grid->SetCells(col, row, line.mid(start, end - start));
        start = end + 1;
      }
    }
    if (afterLine) afterLine();
  }
  return problems;
}

String DescribeSpeciesProblems(const String& fileName,
                               const std::vector<TSpeciesLineProblem>& problems, int maxLines) {
  String text = QStringLiteral("Species list %1: %2 line(s) skipped")
                    .arg(QFileInfo(fileName).fileName())
                    .arg(problems.size());
  int shown = 0;
  for (const auto& p : problems) {
    if (shown == maxLines) {
      // With 13 problems and a limit of 10 this adds "... and 3 more".
      text += QStringLiteral("\n... and %1 more").arg(int(problems.size()) - shown);
      break;
    }
    text += QStringLiteral("\nline %1: %2").arg(p.LineNumber).arg(p.Reason);
    ++shown;
  }
  return text;
}

}  // namespace app
