// Python's OpenDocument reader listing an .ods file's sheets: per row its
// cells as "type:value:text", with " span WxH" for merged cells, " bold"
// for a bold cell style and "covered*N" for the cells merged away.
#pragma once

namespace rpt::testing {

inline const char kReadSheets[] = R"py(
import sys
from odf.opendocument import load
from odf import teletype
from odf.style import Style
from odf.table import Table, TableRow
from odf.text import P
from odf.namespaces import TABLENS, OFFICENS, STYLENS, FONS
doc = load(sys.argv[1])
bold = {s.getAttrNS(STYLENS, 'name') for s in doc.automaticstyles.getElementsByType(Style)
        if any(p.getAttrNS(FONS, 'font-weight') == 'bold' for p in s.childNodes)}
for t in doc.spreadsheet.getElementsByType(Table):
    print('sheet', t.getAttrNS(TABLENS, 'name'))
    for r in t.getElementsByType(TableRow):
        cells = []
        for c in r.childNodes:
            if c.qname[1] == 'covered-table-cell':
                cells.append('covered*%s' % (c.getAttrNS(TABLENS, 'number-columns-repeated') or 1))
                continue
            text = '|'.join(teletype.extractText(p) for p in c.getElementsByType(P))
            cell = '%s:%s:%s' % (c.getAttrNS(OFFICENS, 'value-type') or '',
                                 c.getAttrNS(OFFICENS, 'value') or '', text)
            span = c.getAttrNS(TABLENS, 'number-columns-spanned')
            if span:
                cell += ' span %sx%s' % (span, c.getAttrNS(TABLENS, 'number-rows-spanned'))
            if c.getAttrNS(TABLENS, 'style-name') in bold:
                cell += ' bold'
            cells.append(cell)
        print(' ', ' / '.join(cells))
)py";

}  // namespace rpt::testing
