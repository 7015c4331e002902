// The workbook writer's library (libxlsxwriter), loaded when the program
// first writes a workbook: a start that writes none does not load it, nor
// the zip and encryption libraries it brings with it.
#pragma once

#include <xlsxwriter.h>

namespace automation {

// The entry points the workbook file writer calls, under the library's own
// names.
#define KORVI_XLSX_ENTRIES(X)          \
  X(format_set_align)                  \
  X(format_set_bg_color)               \
  X(format_set_bold)                   \
  X(format_set_bottom)                 \
  X(format_set_font_color)             \
  X(format_set_font_name)              \
  X(format_set_font_size)              \
  X(format_set_font_strikeout)         \
  X(format_set_italic)                 \
  X(format_set_left)                   \
  X(format_set_num_format)             \
  X(format_set_pattern)                \
  X(format_set_right)                  \
  X(format_set_rotation)               \
  X(format_set_text_wrap)              \
  X(format_set_top)                    \
  X(format_set_underline)              \
  X(lxw_strerror)                      \
  X(workbook_add_format)               \
  X(workbook_add_worksheet)            \
  X(workbook_close)                    \
  X(workbook_new_opt)                  \
  X(worksheet_gridlines)               \
  X(worksheet_insert_image_buffer_opt) \
  X(worksheet_merge_range)             \
  X(worksheet_set_column)              \
  X(worksheet_set_h_pagebreaks)        \
  X(worksheet_set_landscape)           \
  X(worksheet_set_margins)             \
  X(worksheet_set_row)                 \
  X(worksheet_write_blank)             \
  X(worksheet_write_boolean)           \
  X(worksheet_write_number)            \
  X(worksheet_write_string)

struct TXlsxLibrary {
#define KORVI_XLSX_ENTRY(name) decltype(&::name) name = nullptr;
  KORVI_XLSX_ENTRIES(KORVI_XLSX_ENTRY)
#undef KORVI_XLSX_ENTRY
};

// Loads the library on the first call (once, for the life of the process;
// threads calling together wait for one load) and returns its entry points.
// Raises rtl::EFCreateError naming the library when it or an entry point is
// missing.
const TXlsxLibrary& Xlsx();

}  // namespace automation
