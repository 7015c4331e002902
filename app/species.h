// The species list: the grain species names in the six interface languages,
// read from "GatunkiQMM.txt" beside the program into a hidden string grid.
//
// Each line is "<row>#<English>#<Polish>#<German>#<French>#<Spanish>#<Russian>#".
// Cell (0, row) gets the row number's text, cell (k, row) the k-th field
// closed by "#"; the text after the last "#" is dropped, and the cell of the
// first missing field gets an empty text.
#pragma once

#include <functional>
#include <vector>

#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"

namespace app {

using rtl::String;

constexpr int SpeciesGridColumns = 30;

// A line of the list that could not be used.
struct TSpeciesLineProblem {
  int LineNumber = 0;  // from 1
  String Text;         // the line as read
  String Reason;
};

// Fills `grid` from `fileName`: line count + 5 rows, 30 columns. Blank lines,
// lines whose text before the first "#" is no integer (a line without "#"
// included) and row numbers outside the grid are skipped and returned; the
// other lines are stored. `afterLine` runs after every line (the window
// handles pending messages there). Raises rtl::Exception when the file
// cannot be read; the grid is left as it was then.
std::vector<TSpeciesLineProblem> LoadSpeciesList(ui::TStringGrid* grid, const String& fileName,
                                                 const std::function<void()>& afterLine = {});

// The problems as one text for the error box (at most `maxLines` lines
// listed, then how many more).
String DescribeSpeciesProblems(const String& fileName,
                               const std::vector<TSpeciesLineProblem>& problems, int maxLines = 10);

}  // namespace app
