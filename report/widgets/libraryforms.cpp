/*
 * Turns a window class name into its resource path and has the form load its description from
 * there.
 */
#include "report/widgets/libraryforms.h"

#include "platform/ui/forms.h"

namespace rpt {

rtl::String LibraryFormFile(const rtl::String& className) {
  return QStringLiteral(":/report/forms/") + className + QStringLiteral(".form");
}

void InitLibraryForm(ui::TCustomForm* form, const rtl::String& className) {
  form->InitForm(LibraryFormFile(className));
}

}  // namespace rpt
