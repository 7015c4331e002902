/*
 * Makes the visual controls, forms and the application object usable from scripts. The constructor
 * registers constants and types first, then controls, then forms, whose base class
 * TScrollingWinControl is bound among the controls. Each binding names its ancestor, so a member
 * declared on a base class is not repeated for its descendants. Methods and properties are lambdas
 * that convert between Variants and the control's own types, while events name the Make function
 * of an adapter that forwards them to a script procedure.
 */
#include "report/scriptui/formsrtti.h"

#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "report/script/bindings/bindingtools.h"
#include "report/scriptui/formsevents.h"

namespace sc::formsrtti {

using namespace bindings;
using rtl::TObject;
using ui::TControl;
using ui::TCustomForm;
using ui::TWinControl;

namespace {

// The numbers jump from 7 to 12, so they are written out instead of being counted. Scripts compare
// them with the result of ShowModal and assign them to ModalResult, both plain integers.
const std::pair<const char*, rtl::Int64> kModalResults[] = {
    {"mrNone", 0},  {"mrOk", 1},       {"mrCancel", 2},    {"mrAbort", 3},
    {"mrRetry", 4}, {"mrIgnore", 5},   {"mrYes", 6},       {"mrNo", 7},
    {"mrAll", 12},  {"mrNoToAll", 13}, {"mrYesToAll", 14},
};

// crSize and crSizeAll share -22, so a number cannot always be turned back into one name. No name
// is given to -5.
const std::pair<const char*, rtl::Int64> kCursors[] = {
    {"crDefault", 0},     {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},
    {"crIBeam", -4},      {"crSize", -22},      {"crSizeNESW", -6}, {"crSizeNS", -7},
    {"crSizeNWSE", -8},   {"crSizeWE", -9},     {"crUpArrow", -10}, {"crHourGlass", -11},
    {"crDrag", -12},      {"crNoDrop", -13},    {"crHSplit", -14},  {"crVSplit", -15},
    {"crMultiDrag", -16}, {"crSQLWait", -17},   {"crNo", -18},      {"crAppStart", -19},
    {"crHelp", -20},      {"crHandPoint", -21}, {"crSizeAll", -22},
};

// Windows virtual key codes in decimal. They can be compared directly with the key in OnKeyDown
// and OnKeyUp, which TscKeyEvent passes as an integer. The numeric pad digits and function keys
// are missing here because AddConstants computes them.
const std::pair<const char*, rtl::Int64> kKeys[] = {
    {"VK_RBUTTON", 2},  {"VK_CANCEL", 3},      {"VK_MBUTTON", 4},    {"VK_BACK", 8},
    {"VK_TAB", 9},      {"VK_RETURN", 13},     {"VK_SHIFT", 16},     {"VK_CONTROL", 17},
    {"VK_MENU", 18},    {"VK_PAUSE", 19},      {"VK_CAPITAL", 20},   {"VK_ESCAPE", 27},
    {"VK_SPACE", 32},   {"VK_PRIOR", 33},      {"VK_NEXT", 34},      {"VK_END", 35},
    {"VK_HOME", 36},    {"VK_LEFT", 37},       {"VK_UP", 38},        {"VK_RIGHT", 39},
    {"VK_DOWN", 40},    {"VK_INSERT", 45},     {"VK_DELETE", 46},    {"VK_HELP", 47},
    {"VK_LWIN", 91},    {"VK_RWIN", 92},       {"VK_APPS", 93},      {"VK_MULTIPLY", 106},
    {"VK_ADD", 107},    {"VK_SEPARATOR", 108}, {"VK_SUBTRACT", 109}, {"VK_DECIMAL", 110},
    {"VK_DIVIDE", 111}, {"VK_NUMLOCK", 144},   {"VK_SCROLL", 145},
};

void AddConstants(TscScript* s) {
  const String integer = QStringLiteral("Integer");
  for (const auto& [name, value] : kModalResults)
    s->AddConst(QString::fromLatin1(name), integer, Int64Value(value));
  for (const auto& [name, value] : kCursors)
    s->AddConst(QString::fromLatin1(name), integer, Int64Value(value));
  // Border styles are integer constants, not an enumeration; the type names that go with them are
  // registered as integers further down.
  AddConsts(s, integer,
            {{"bsNone", 0},
             {"bsSingle", 1},
             {"bsSizeable", 2},
             {"bsDialog", 3},
             {"bsToolWindow", 4},
             {"bsSizeToolWin", 5}});
  for (const auto& [name, value] : kKeys)
    s->AddConst(QString::fromLatin1(name), integer, Int64Value(value));
  // Runs from VK_NUMPAD0 = 96 to VK_NUMPAD9 = 105, directly below VK_MULTIPLY at 106.
  for (int i = 0; i <= 9; ++i)
    s->AddConst(QStringLiteral("VK_NUMPAD%1").arg(i), integer, Variant(96 + i));
  // Counts from 1, hence the base of 111: VK_F1 is 112 and VK_F12 is 123.
  for (int i = 1; i <= 12; ++i)
    s->AddConst(QStringLiteral("VK_F%1").arg(i), integer, Variant(111 + i));
  // These names become other words for an integer, so a variable declared as TAlignment accepts
  // the ta constants below, which are integers too.
  for (const char* alias : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
    s->AddType(QString::fromLatin1(alias), fvtInt);
  // The numbers do not follow the order on screen: centre is 2, after right.
  AddConsts(s, integer, {{"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2}});
  // The closing flag marks the set types: TShiftState, TAnchors and TBorderIcons. The order of
  // names carries meaning, since the event adapters pass shift states as bits and mouse buttons as
  // ordinals. With bits numbered by position, ssShift is 1 and ssCtrl is 4, so both held together
  // arrive as 5.
  AddEnums(
      s, {
             {"TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble", true},
             {"TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient", false},
             {"TMouseButton", "mbLeft, mbRight, mbMiddle", false},
             {"TAnchors", "akLeft, akTop, akRight, akBottom", true},
             {"TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace", false},
             {"TTextLayout", "tlTop, tlCenter, tlBottom", false},
             {"TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase", false},
             {"TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth", false},
             {"TComboBoxStyle",
              "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable", false},
             {"TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed", false},
             {"TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable", false},
             {"TWindowState", "wsNormal, wsMinimized, wsMaximized", false},
             {"TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop", false},
             {"TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp", true},
             {"TPosition",
              "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
              "poDesktopCenter",
              false},
             {"TCloseAction", "caNone, caHide, caFree, caMinimize", false},
         });
}

// Goes from base classes to descendants. TControl carries the mouse and size events, and
// TWinControl adds focus and keyboard. A class therefore gets its abilities from the ancestor
// named here: TLabel sits under TControl and has no SetFocus, while TEdit under TWinControl has.
void BindControls(TscScript* s) {
  BindClass<TControl>(s, QStringLiteral("TComponent"))
      .Method(QStringLiteral("procedure Hide"),
              [](TControl& self, TscMethodHelper*) {
                self.Hide();
                // A bound method has to return a Variant even when the script declares a
                // procedure, which has no result; Nothing() fills that place.
                return Nothing();
              })
      .Method(QStringLiteral("procedure Show"),
              [](TControl& self, TscMethodHelper*) {
                self.Show();
                return Nothing();
              })
      .Method(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"),
              [](TControl& self, TscMethodHelper* c) {
                // The indexes count single parameters, so the four names sharing one type in the
                // declaration are arguments 0 to 3.
                self.SetBounds(IntArg(c, 0), IntArg(c, 1), IntArg(c, 2), IntArg(c, 3));
                return Nothing();
              })
      .Property(
          QStringLiteral("Parent"), QStringLiteral("TWinControl"),
          [](TControl& self) { return ObjectValue(self.Parent()); },
          [](TControl& self, const Variant& v) {
            // An object that is not a TWinControl turns into null in the cast, so it reaches
            // SetParent just as nil does, and no error is raised here.
            self.SetParent(dynamic_cast<TWinControl*>(ObjectArg(v)));
          })
      .Event(QStringLiteral("OnClick"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnDblClick"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnMouseDown"), &TscMouseEvent::Make)
      .Event(QStringLiteral("OnMouseMove"), &TscMouseMoveEvent::Make)
      .Event(QStringLiteral("OnMouseUp"), &TscMouseEvent::Make)
      .Event(QStringLiteral("OnResize"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnCanResize"), &TscCanResizeEvent::Make);
  // Key down and key up have the same parameters and share one adapter. OnKeyPress needs another,
  // because its key is a character and not a key code.
  BindClass<TWinControl>(s, QStringLiteral("TControl"))
      .Method(QStringLiteral("procedure SetFocus"),
              [](TWinControl& self, TscMethodHelper*) {
                self.SetFocus();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Invalidate"),
              [](TWinControl& self, TscMethodHelper*) {
                self.Invalidate();
                return Nothing();
              })
      .Event(QStringLiteral("OnEnter"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnExit"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnKeyDown"), &TscKeyEvent::Make)
      .Event(QStringLiteral("OnKeyPress"), &TscKeyPressEvent::Make)
      .Event(QStringLiteral("OnKeyUp"), &TscKeyEvent::Make);
  BindClass<ui::TCustomControl>(s, QStringLiteral("TWinControl"));
  BindClass<ui::TGraphicControl>(s, QStringLiteral("TControl"));
  BindClass<ui::TLabel>(s, QStringLiteral("TControl"));
  BindClass<ui::TEdit>(s, QStringLiteral("TWinControl"));
  using ui::TCustomComboBox;
  // The properties are bound on the custom class so that TComboBox, bound next with no members,
  // finds them through its ancestor.
  BindClass<TCustomComboBox>(s, QStringLiteral("TWinControl"))
      .Property(
          QStringLiteral("DroppedDown"), QStringLiteral("Boolean"),
          [](TCustomComboBox& self) { return Variant(self.DroppedDown()); },
          [](TCustomComboBox& self, const Variant& v) { self.SetDroppedDown(v.AsBoolean()); })
      .Property(
          QStringLiteral("ItemIndex"), QStringLiteral("Integer"),
          [](TCustomComboBox& self) { return Variant(self.ItemIndex()); },
          [](TCustomComboBox& self, const Variant& v) { self.SetItemIndex(v.AsInteger()); })
      .Event(QStringLiteral("OnChange"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnDropDown"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnCloseUp"), &TscNotifyEvent::Make);
  BindClass<ui::TComboBox>(s, QStringLiteral("TCustomComboBox"));
  using TListBox = ui::TCustomListBox;
  // Inside this function TListBox means ui::TCustomListBox, so the members land on the custom
  // class; the real ui::TListBox is bound after it under its full name. SelCount has no setter and
  // can only be read by scripts.
  BindClass<TListBox>(s, QStringLiteral("TWinControl"))
      .Property(
          QStringLiteral("ItemIndex"), QStringLiteral("Integer"),
          [](TListBox& self) { return Variant(self.ItemIndex()); },
          [](TListBox& self, const Variant& v) { self.SetItemIndex(v.AsInteger()); })
      .Property(QStringLiteral("SelCount"), QStringLiteral("Integer"),
                [](TListBox& self) { return Variant(self.SelCount()); })
      .IndexProperty(
          QStringLiteral("Selected"), QStringLiteral("Integer"), QStringLiteral("Boolean"),
          [](TListBox& self, TscMethodHelper* c) { return Variant(self.Selected(IntArg(c, 0))); },
          [](TListBox& self, TscMethodHelper* c) {
            // For an indexed property the assigned value follows the index: Selected[3] := True
            // arrives as argument 0 = 3 and argument 1 = True.
            self.SetSelected(IntArg(c, 0), BoolArg(c, 1));
            return Nothing();
          });
  BindClass<ui::TListBox>(s, QStringLiteral("TCustomListBox"));
  BindClass<ui::TMemo>(s, QStringLiteral("TWinControl"));
  BindClass<ui::TGroupBox>(s, QStringLiteral("TWinControl"));
  BindClass<ui::TRadioButton>(s, QStringLiteral("TWinControl"));
  // Bound under TPersistent and not as a control, so it gets no Show, SetBounds or mouse events.
  BindClass<ui::TControlScrollBar>(s, QStringLiteral("TPersistent"));
  // Also the ancestor BindForms names for TCustomForm, so this binding has to stay ahead of that
  // step.
  BindClass<ui::TScrollingWinControl>(s, QStringLiteral("TWinControl"));
  BindClass<ui::TScrollBox>(s, QStringLiteral("TScrollingWinControl"));
  BindClass<ui::TButton>(s, QStringLiteral("TWinControl"));
  BindClass<ui::TCheckBox>(s, QStringLiteral("TWinControl"));
}

void BindForms(TscScript* s) {
  // Hide and Show are bound again although TControl has them, so for a form the calls are made
  // through TCustomForm. Canvas has a getter only: a script may draw on it but cannot replace it.
  // OnClose and OnCloseQuery use adapters of their own, since their procedures hand back an action
  // or a yes or no.
  BindClass<TCustomForm>(s, QStringLiteral("TScrollingWinControl"))
      .Method(QStringLiteral("procedure Close"),
              [](TCustomForm& self, TscMethodHelper*) {
                self.Close();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Hide"),
              [](TCustomForm& self, TscMethodHelper*) {
                self.Hide();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Show"),
              [](TCustomForm& self, TscMethodHelper*) {
                self.Show();
                return Nothing();
              })
      .Method(QStringLiteral("function ShowModal: Integer"),
              [](TCustomForm& self, TscMethodHelper*) { return Variant(self.ShowModal()); })
      .Property(QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                [](TCustomForm& self) { return ObjectValue(self.Canvas()); })
      .Property(
          QStringLiteral("ModalResult"), QStringLiteral("Integer"),
          [](TCustomForm& self) { return Variant(self.ModalResult()); },
          [](TCustomForm& self, const Variant& v) { self.SetModalResult(v.AsInteger()); })
      .Event(QStringLiteral("OnActivate"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnClose"), &TscCloseEvent::Make)
      .Event(QStringLiteral("OnCloseQuery"), &TscCloseQueryEvent::Make)
      .Event(QStringLiteral("OnCreate"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnDestroy"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnDeactivate"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnHide"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnPaint"), &TscNotifyEvent::Make)
      .Event(QStringLiteral("OnShow"), &TscNotifyEvent::Make);
  // Adds only the name; the members come from TCustomForm.
  BindClass<ui::TForm>(s, QStringLiteral("TCustomForm"));
  // Bound under TComponent, so a data module has none of the members of a control or form.
  BindClass<ui::TDataModule>(s, QStringLiteral("TComponent"));
  using ui::TApplication;
  // These methods act on the one application object and so affect the whole program, not just the
  // script. ExeName has no setter.
  BindClass<TApplication>(s, QStringLiteral("TComponent"))
      .Method(QStringLiteral("procedure Minimize"),
              [](TApplication& self, TscMethodHelper*) {
                self.Minimize();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Restore"),
              [](TApplication& self, TscMethodHelper*) {
                self.Restore();
                return Nothing();
              })
      .Method(QStringLiteral("procedure ProcessMessages"),
              [](TApplication& self, TscMethodHelper*) {
                self.ProcessMessages();
                return Nothing();
              })
      .Property(QStringLiteral("ExeName"), QStringLiteral("String"),
                [](TApplication& self) { return Variant(self.ExeName()); });
  // The name exists in a script only if the application object does when the script is set up. The
  // test is made once, so an object created later is not added to scripts already prepared.
  if (ui::Application) s->AddObject(QStringLiteral("Application"), ui::Application);
}

}  // namespace

// The order matters: forms build on classes bound with the controls, and the constants and types
// are in place before either.
TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script) {
  AddConstants(script);
  BindControls(script);
  BindForms(script);
}

}  // namespace sc::formsrtti
