// The report classes as report scripts see them: the report, its objects,
// datasets, variables, engine and outline, the library's constants and
// enumerations, and a few global functions.
#pragma once

namespace rpt {

// Adds the report-class module to the script engine's module list (once);
// every script made afterwards receives it with AddRTTI. A report does
// this when it is made. The first call also makes the library's message box
// the question a template's script asks before it reaches files and
// programs (sc::SetScriptAccessQuestion).
void rptRegisterReportBindings();

}  // namespace rpt
