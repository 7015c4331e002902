// What a template says of the engine and the preview, kept apart from what
// the program running the report sets for its run. A report reads its
// template's engine and preview options and then puts back those its
// program set (the program's file cache, the preview's buttons): the run
// follows the program. Writing the report out again writes the template's
// own value of every option that still holds what the program set, and the
// value in force of every option changed since, so a template opened and
// saved keeps its own settings and gains only what the user changed.
#pragma once

#include <memory>

#include "report/model/modelfwd.h"

namespace rpt {

class TrptTemplateOptions {
 public:
  TrptTemplateOptions();
  ~TrptTemplateOptions();
  TrptTemplateOptions(const TrptTemplateOptions&) = delete;
  TrptTemplateOptions& operator=(const TrptTemplateOptions&) = delete;

  // The options as the template gave them, before the program's go back.
  void TemplateRead(const TrptEngineOptions& engine, const TrptPreviewOptions& preview);
  // The options in force once the program's are back.
  void ProgramApplied(const TrptEngineOptions& engine, const TrptPreviewOptions& preview);
  // Nothing read: every option is written as it is in force.
  void Forget();
  bool Known() const { return FKnown; }

  // The options to write for those in force.
  void Written(const TrptEngineOptions& inForce, TrptEngineOptions& written) const;
  void Written(const TrptPreviewOptions& inForce, TrptPreviewOptions& written) const;

 private:
  bool FKnown = false;
  std::unique_ptr<TrptEngineOptions> FTemplateEngine, FProgramEngine;
  std::unique_ptr<TrptPreviewOptions> FTemplatePreview, FProgramPreview;
};

}  // namespace rpt
