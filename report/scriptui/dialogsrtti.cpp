/*
 * Registers the common dialogs and three dialog functions with a script while TFunctions is
 * constructed. The enumeration and set types come first, because the function declarations further
 * down name some of them. TCommonDialog is bound with Execute, and the concrete dialogs name it as
 * their ancestor instead of declaring that method again. When a script calls a function, its
 * lambda reads the arguments by position from the method helper and returns the result as a
 * Variant.
 */
#include "report/scriptui/dialogsrtti.h"

#include "platform/ui/commondialogs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/printdialogs.h"
#include "report/script/bindings/bindingtools.h"

namespace sc::dialogsrtti {

using namespace bindings;

namespace {

// The buttons the message box offers: the set's bits, in the order of the
// box's own button list.
ui::TMsgDlgButtons Buttons(rtl::Int64 bits) {
  // The mask keeps bits 0 up to mbHelp and drops higher ones, which stand for no button. With
  // mbHelp at position 10, as in the script's own list, it is (1 << 11) - 1 = 2047.
  return ui::TMsgDlgButtons::FromBits(rtl::UInt64(bits) & ((1u << (ui::mbHelp + 1)) - 1));
}

}  // namespace

TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script) {
  // The flag closing each entry is true for types whose names are combined as a set and false
  // where a single value is chosen. Values cross to the platform as plain numbers, so the order of
  // names matters: moving one would change what a script's choice means.
  AddEnums(
      script,
      {
          {"TOpenOptions",
           "ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, "
           "ofNoValidate, "
           "ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, "
           "ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, "
           "ofNoNetworkButton, "
           "ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, "
           "ofEnableSizing",
           true},
          {"TFileEditStyle", "fsEdit, fsComboBox", false},
          {"TColorDialogOptions",
           "cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor", true},
          {"TFontDialogOptions",
           "fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, "
           "fdNoFaceSel, "
           "fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, "
           "fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton",
           true},
          {"TFontDialogDevice", "fdScreen, fdPrinter, fdBoth", false},
          {"TPrintRange", "prAllPages, prSelection, prPageNums", false},
          {"TPrintDialogOptions",
           "poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile", true},
          {"TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom", false},
          {"TMsgDlgButtons",
           "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, "
           "mbHelp",
           true},
      });
  // The common dialogs are the platform's; their options, file names,
  // colour, font and pages are published properties.
  BindClass<ui::TCommonDialog>(script, QStringLiteral("TComponent"))
      .Method(QStringLiteral("function Execute: Boolean"),
              [](ui::TCommonDialog& self, TscMethodHelper*) { return Variant(self.Execute()); });
  // These classes add no members here; a script runs them through the Execute bound to their
  // ancestor.
  BindClass<ui::TOpenDialog>(script, QStringLiteral("TCommonDialog"));
  BindClass<ui::TSaveDialog>(script, QStringLiteral("TCommonDialog"));
  BindClass<ui::TColorDialog>(script, QStringLiteral("TCommonDialog"));
  BindClass<ui::TFontDialog>(script, QStringLiteral("TCommonDialog"));
  BindClass<ui::TPrintDialog>(script, QStringLiteral("TCommonDialog"));
  BindClass<ui::TPrinterSetupDialog>(script, QStringLiteral("TCommonDialog"));
  const String other = QStringLiteral("ctOther");
  script->AddMethod(
      QStringLiteral("function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: "
                     "TMsgDlgButtons; HelpCtx: Longint): Integer"),
      TscCallMethodNewEvent(
          [](rtl::TObject*, const rtl::TClassInfo*, const String&, TscMethodHelper* c) {
            // The dialog type is cast straight from the script's number, so TMsgDlgType above and
            // ui::TMsgDlgType must number their names alike. The buttons arrive as a bit set and
            // go through Buttons first.
            return Variant(ui::MessageDlg(StrArg(c, 0), ui::TMsgDlgType(IntArg(c, 1)),
                                          Buttons(Int64Arg(c, 2))));
          }),
      other);
  script->AddMethod(
      QStringLiteral("function InputBox(ACaption, APrompt, ADefault: string): string"),
      TscCallMethodNewEvent(
          [](rtl::TObject*, const rtl::TClassInfo*, const String&, TscMethodHelper* c) {
            // Only text comes back, with no sign of whether the box was confirmed; a script that
            // needs to know uses InputQuery.
            return Variant(ui::InputBox(StrArg(c, 0), StrArg(c, 1), StrArg(c, 2)));
          }),
      other);
  script->AddMethod(
      QStringLiteral("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean"),
      TscCallMethodNewEvent(
          [](rtl::TObject*, const rtl::TClassInfo*, const String&, TscMethodHelper* c) {
            // The local copy supplies the initial text and receives the edited one.
            String value = StrArg(c, 2);
            const bool confirmed = ui::InputQuery(StrArg(c, 0), StrArg(c, 1), value);
            // The var parameter is written back only after confirmation, so a cancelled box leaves
            // the script's variable as it was. Index 2 is the place of Value in the declaration,
            // since ACaption and APrompt count as two parameters.
            if (confirmed) c->SetVParam(2, Variant(value));
            return Variant(confirmed);
          }),
      other);
}

}  // namespace sc::dialogsrtti
