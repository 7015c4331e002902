/*
 * Keeps two snapshots each of the engine and the preview options, the template's and the
 * program's, and merges them when a template is written. TemplateRead has to run while the
 * template's values are still in place, ProgramApplied after the program's are back; only the
 * latter makes the snapshots count. Written then starts from the options in force and goes through
 * their published properties to put template values back.
 */
#include "report/engine/templateoptions.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/rtl/variant.h"
#include "report/model/options.h"

namespace rpt {

namespace {

void CopyEngine(const TrptEngineOptions& from, TrptEngineOptions& to) {
  auto& source = const_cast<TrptEngineOptions&>(from);
  to.Assign(&source);
  to.AssignThreadProps(&source);
}

void CopyPreview(const TrptPreviewOptions& from, TrptPreviewOptions& to) {
  to.Assign(&const_cast<TrptPreviewOptions&>(from));
}

// Each published option of `written` (a copy of `inForce`) that still holds
// the program's value takes the template's.
void TakeTemplateValues(const rtl::TObject& inForce, const rtl::TObject& program,
                        const rtl::TObject& templ, rtl::TObject& written) {
  // The property list comes from inForce's class and is used on all four objects, so they have to
  // be of the same class.
  for (const rtl::TPropInfo* prop : rtl::GetPropList(inForce.ClassType())) {
    if (!prop->Readable() || !prop->Writable()) continue;
    // Caught option by option, so one that fails does not keep the rest from being handled.
    try {
      const rtl::Variant value = rtl::GetPropValue(&inForce, *prop);
      // With 1 in the template, 2 from the program and 2 in force, 1 is written. With 3 in force
      // the option was changed later, and the 3 already copied stays.
      if (value == rtl::GetPropValue(&program, *prop))
        rtl::SetPropValue(&written, *prop, rtl::GetPropValue(&templ, *prop));
    } catch (const rtl::Exception&) {
      // An option that cannot be read or set is written as it is in force.
    }
  }
}

}  // namespace

TrptTemplateOptions::TrptTemplateOptions()
    : FTemplateEngine(std::make_unique<TrptEngineOptions>()),
      FProgramEngine(std::make_unique<TrptEngineOptions>()),
      FTemplatePreview(std::make_unique<TrptPreviewOptions>()),
      FProgramPreview(std::make_unique<TrptPreviewOptions>()) {}

TrptTemplateOptions::~TrptTemplateOptions() = default;

void TrptTemplateOptions::TemplateRead(const TrptEngineOptions& engine,
                                       const TrptPreviewOptions& preview) {
  CopyEngine(engine, *FTemplateEngine);
  CopyPreview(preview, *FTemplatePreview);
}

void TrptTemplateOptions::ProgramApplied(const TrptEngineOptions& engine,
                                         const TrptPreviewOptions& preview) {
  CopyEngine(engine, *FProgramEngine);
  CopyPreview(preview, *FProgramPreview);
  FKnown = true;
}

// The snapshots keep their contents but are ignored until the next ProgramApplied.
void TrptTemplateOptions::Forget() { FKnown = false; }

void TrptTemplateOptions::Written(const TrptEngineOptions& inForce,
                                  TrptEngineOptions& written) const {
  CopyEngine(inForce, written);
  if (FKnown) TakeTemplateValues(inForce, *FProgramEngine, *FTemplateEngine, written);
}

void TrptTemplateOptions::Written(const TrptPreviewOptions& inForce,
                                  TrptPreviewOptions& written) const {
  CopyPreview(inForce, written);
  if (FKnown) TakeTemplateValues(inForce, *FProgramPreview, *FTemplatePreview, written);
}

}  // namespace rpt
