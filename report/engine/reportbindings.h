// The report classes as report scripts see them: the report, its objects,
// datasets, variables, engine and outline, the library's constants and
// enumerations, and a few global functions.
#pragma once

namespace rpt {

// Adds the report-class module to the script engine's module list (once);
// every script made afterwards receives it with AddRTTI. A report does
// this when it is made.
void rptRegisterReportBindings();

}  // namespace rpt
