// Python's openpyxl listing a workbook's first sheet: per row its height
// and its cells as "type:value" (numbers with " [number format]", bold
// cells with " bold", framed ones with " frame:ltrb"), then the merged
// ranges, the rows above which manual page breaks lie and the column widths.
#pragma once

namespace rpt::testing {

inline const char kReadWorkbook[] = R"py(
import sys, datetime
from openpyxl import load_workbook
ws = load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if v is None:
            cells.append('-')
            continue
        if isinstance(v, datetime.datetime):
            text = 'date:' + v.isoformat(' ')
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            text = 'number:%r' % v
        else:
            text = 'text:' + str(v)
        if c.number_format != 'General':
            text += ' [%s]' % c.number_format
        if c.font is not None and c.font.b:
            text += ' bold'
        b = c.border
        sides = ''.join(s for s, e in (('l', b.left), ('r', b.right), ('t', b.top), ('b', b.bottom))
                        if e is not None and e.style)
        if sides:
            text += ' frame:' + sides
        cells.append(text)
    h = ws.row_dimensions[row[0].row].height
    print('%s / %s' % ('-' if h is None else '%g' % h, ' / '.join(cells)))
print('merged', ' '.join(sorted(str(r) for r in ws.merged_cells.ranges)))
print('breaks', ' '.join(str(b.id + 1) for b in ws.row_breaks.brk))
)py";

}  // namespace rpt::testing
