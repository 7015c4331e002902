/*
 * Registers, resets and copies the four option objects, and does the password check and connection
 * lookup of the report options. DescribeClass publishes the properties, while Clear and Assign
 * each handle their own choice of fields, so a new option has to be considered in all three.
 * CheckPassword asks through a process-wide query kept under a mutex; SetConnectionName reads the
 * registry. Both answer through callbacks on the object, which have to be set before the call.
 */
#include "report/model/options.h"

#include <mutex>

#include "platform/graphics/graphics.h"
#include "platform/registry/registry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "report/model/component.h"
#include "report/model/registration.h"
#include "report/model/valueranges.h"

namespace rpt {

// The strings carry no values, so they match the enumerators by position: "pbCopy" is the
// sixteenth name and pbCopy has the value 15. A new button needs its name at the same place as in
// the header.
RTL_DEFINE_ENUM(TrptPreviewButton, "pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind",
                "pbOutline", "pbPageSetup", "pbTools", "pbEdit", "pbNavigator", "pbExportQuick",
                "pbNoClose", "pbNoFullScreen", "pbNoEmail", "pbCopy", "pbPaste", "pbSelection",
                "pbInplaceEdit");
RTL_DEFINE_SET(TrptPreviewButtons)
RTL_DEFINE_ENUM(TrptZoomMode, "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages");
RTL_DEFINE_ENUM(TrptPrintMode, "pmDefault", "pmSplit", "pmJoin", "pmScale");
RTL_DEFINE_ENUM(TrptPrintPages, "ppAll", "ppOdd", "ppEven");
RTL_DEFINE_ENUM(TrptDuplexMode, "dmNone", "dmVertical", "dmHorizontal", "dmSimplex");

// A const at namespace scope is local to its file unless it was declared extern first; the
// declaration in the header gives this one external linkage.
const char* const rptConnectionsKey = "\\Software\\Dezo Radorud\\Connections";

// ------------------------------------------------------ engine options ---

RTL_CLASS_INFO(TrptEngineOptions, rtl::TPersistent)
void TrptEngineOptions::DescribeClass(rtl::TClassBuilder<TrptEngineOptions>& c) {
  using E = TrptEngineOptions;
  c.Property("ConvertNulls", &E::ConvertNulls).Default(true);
  c.Property("DoublePass", &E::DoublePass).Default(false);
  c.Property("MaxMemSize", &E::MaxMemSize).Default(10);
  c.Property("PrintIfEmpty", &E::PrintIfEmpty).Default(true);
  // SilentMode and NewSilentMode share one field. In simReThrow, SilentMode reads false, and
  // writing that false back would turn the mode into simMessageBoxes. Applied in the order listed
  // here, NewSilentMode comes second and restores the exact mode.
  c.Property("SilentMode", &E::SilentMode, &E::SetSilentMode).Default(false);
  c.Property("NewSilentMode", &E::NewSilentMode).Default(simMessageBoxes);
  c.Property("TempDir", &E::TempDir);
  c.Property("UseFileCache", &E::UseFileCache).Default(false);
  c.Property("IgnoreDevByZero", &E::IgnoreDevByZero).Default(false);
  c.Property("IgnoreExprError", &E::IgnoreExprError).Default(false);
}

// The member initializers have already set the fields; Clear only repeats four of them.
TrptEngineOptions::TrptEngineOptions() { Clear(); }

void TrptEngineOptions::Clear() {
  ConvertNulls = true;
  IgnoreDevByZero = false;
  IgnoreExprError = false;
  DoublePass = false;
}

void TrptEngineOptions::Assign(rtl::TPersistent* source) {
  // A null source or one of another class fails the cast and is left to the base class.
  auto* s = dynamic_cast<TrptEngineOptions*>(source);
  if (!s) {
    rtl::TPersistent::Assign(source);
    return;
  }
  ConvertNulls = s->ConvertNulls;
  DoublePass = s->DoublePass;
  MaxMemSize = s->MaxMemSize;
  PrintIfEmpty = s->PrintIfEmpty;
  // Carries SilentMode too, which is computed from this field.
  NewSilentMode = s->NewSilentMode;
  TempDir = s->TempDir;
  UseFileCache = s->UseFileCache;
  IgnoreDevByZero = s->IgnoreDevByZero;
  IgnoreExprError = s->IgnoreExprError;
}

void TrptEngineOptions::AssignThreadProps(rtl::TPersistent* source) {
  auto* s = dynamic_cast<TrptEngineOptions*>(source);
  // Unlike Assign, a null source or one of another class is ignored here and changes nothing.
  if (!s) return;
  DestroyForms = s->DestroyForms;
  EnableThreadSafe = s->EnableThreadSafe;
  UseGlobalDataSetList = s->UseGlobalDataSetList;
  NewSilentMode = s->NewSilentMode;
  UseFileCache = s->UseFileCache;
}

// ----------------------------------------------------- preview options ---

TrptPreviewButtons rptDefaultPreviewButtons() { return TrptPreviewButtons::FromBits(0x28FFF); }

RTL_CLASS_INFO(TrptPreviewOptions, rtl::TPersistent)
void TrptPreviewOptions::DescribeClass(rtl::TClassBuilder<TrptPreviewOptions>& c) {
  using P = TrptPreviewOptions;
  c.Property("AllowEdit", &P::AllowEdit).Default(true);
  c.Property("AllowPreviewEdit", &P::AllowPreviewEdit).Default(true);
  // Bit n of the default mask 0x28FFF stands for the button with value n: 0xFFF gives the values 0
  // to 11, 0x8000 gives 15 and 0x20000 gives 17. Moving an enumerator changes which buttons the
  // mask means.
  c.Property("Buttons", &P::Buttons).Default(rptDefaultPreviewButtons());
  c.Property("DoubleBuffered", &P::DoubleBuffered).Default(true);
  c.Property("Maximized", &P::Maximized).Default(true);
  c.Property("MDIChild", &P::MDIChild).Default(false);
  c.Property("Modal", &P::Modal).Default(true);
  c.Property("OutlineExpand", &P::OutlineExpand).Default(true);
  c.Property("OutlineVisible", &P::OutlineVisible).Default(false);
  c.Property("OutlineWidth", &P::OutlineWidth).Default(120).Range(0, rptMaxLengthPx);
  c.Property("PagesInCache", &P::PagesInCache).Default(50).Range(0, rptMaxPageRepeats);
  c.Property("ThumbnailVisible", &P::ThumbnailVisible).Default(false);
  c.Property("ShowCaptions", &P::ShowCaptions).Default(false);
  // No default is declared; a new object starts with 1.0 from the member initializer.
  c.Property("Zoom", &P::Zoom).Range(0, 100);
  c.Property("ZoomMode", &P::ZoomMode).Default(zmDefault);
  c.Property("PictureCacheInFile", &P::PictureCacheInFile).Default(false);
}

// Buttons is the one field without an initializer in the header, so it takes its start value here,
// from the same function as the published default.
TrptPreviewOptions::TrptPreviewOptions() : Buttons(rptDefaultPreviewButtons()) {}

// Buttons, the zoom and the window flags keep their values, so a cleared object need not equal a
// new one.
void TrptPreviewOptions::Clear() {
  OutlineExpand = true;
  OutlineVisible = false;
  OutlineWidth = 120;
  PagesInCache = 50;
  ThumbnailVisible = false;
}

void TrptPreviewOptions::Assign(rtl::TPersistent* source) {
  auto* s = dynamic_cast<TrptPreviewOptions*>(source);
  if (!s) {
    rtl::TPersistent::Assign(source);
    return;
  }
  AllowEdit = s->AllowEdit;
  AllowPreviewEdit = s->AllowPreviewEdit;
  Buttons = s->Buttons;
  DoubleBuffered = s->DoubleBuffered;
  Maximized = s->Maximized;
  MDIChild = s->MDIChild;
  Modal = s->Modal;
  OutlineExpand = s->OutlineExpand;
  OutlineVisible = s->OutlineVisible;
  OutlineWidth = s->OutlineWidth;
  PagesInCache = s->PagesInCache;
  ThumbnailVisible = s->ThumbnailVisible;
  ShowCaptions = s->ShowCaptions;
  Zoom = s->Zoom;
  ZoomMode = s->ZoomMode;
  PictureCacheInFile = s->PictureCacheInFile;
  // Copied although it is not a published property.
  RTLPreview = s->RTLPreview;
}

// ------------------------------------------------------- print options ---

RTL_CLASS_INFO(TrptPrintOptions, rtl::TPersistent)
void TrptPrintOptions::DescribeClass(rtl::TClassBuilder<TrptPrintOptions>& c) {
  using P = TrptPrintOptions;
  c.Property("Copies", &P::Copies).Default(1).Range(0, rptMaxCopies);
  c.Property("Collate", &P::Collate).Default(true);
  c.Property("PageNumbers", &P::PageNumbers);
  c.Property("Printer", &P::Printer);
  c.Property("PrintMode", &P::PrintMode).Default(pmDefault);
  c.Property("PrintOnSheet", &P::PrintOnSheet).Default(0);
  c.Property("PrintPages", &P::PrintPages).Default(ppAll);
  c.Property("Reverse", &P::Reverse).Default(false);
  c.Property("ShowDialog", &P::ShowDialog).Default(true);
  // Can be reached as a property but is not saved; Assign leaves it out as well.
  c.Property("SwapPageSize", &P::SwapPageSize).Stored(false);
}

// Clear does more than repeat the initializers: it fills Printer with the text of "prDefault",
// which no initializer supplies. The resource texts therefore have to be usable when the object is
// built.
TrptPrintOptions::TrptPrintOptions() { Clear(); }

void TrptPrintOptions::Clear() {
  Copies = 1;
  Collate = true;
  PageNumbers.clear();
  PagesOnSheet = 0;
  Printer = rptResourceText("prDefault");
  PrintMode = pmDefault;
  PrintOnSheet = 0;
  PrintPages = ppAll;
  Reverse = false;
  ShowDialog = true;
  SwapPageSize = false;
  PrnOutFileName.clear();
  Duplex = dmNone;
  SplicingLine = 3;
}

void TrptPrintOptions::Assign(rtl::TPersistent* source) {
  auto* s = dynamic_cast<TrptPrintOptions*>(source);
  if (!s) {
    rtl::TPersistent::Assign(source);
    return;
  }
  Copies = s->Copies;
  Collate = s->Collate;
  PageNumbers = s->PageNumbers;
  Printer = s->Printer;
  PrintMode = s->PrintMode;
  PrintOnSheet = s->PrintOnSheet;
  PrintPages = s->PrintPages;
  Reverse = s->Reverse;
  ShowDialog = s->ShowDialog;
  SplicingLine = s->SplicingLine;
}

// ------------------------------------------------------ report options ---

namespace {

// Guards the function object behind PasswordQuery(), which returns a bare reference;
// rptSetPasswordQuery and CheckPassword both hold the lock while they use it.
std::mutex gPasswordQueryLock;
TrptPasswordQuery& PasswordQuery() {
  static TrptPasswordQuery query;
  return query;
}

}  // namespace

TrptPasswordQuery rptSetPasswordQuery(TrptPasswordQuery query) {
  std::lock_guard guard(gPasswordQueryLock);
  // The emptied slot is refilled under the same lock, so no reader sees the state in between.
  TrptPasswordQuery previous = std::move(PasswordQuery());
  PasswordQuery() = std::move(query);
  return previous;
}

RTL_CLASS_INFO(TrptReportOptions, rtl::TPersistent)
void TrptReportOptions::DescribeClass(rtl::TClassBuilder<TrptReportOptions>& c) {
  using R = TrptReportOptions;
  c.Property("Author", &R::Author);
  c.Property("Compressed", &R::Compressed).Default(false);
  // Registered with its setter, so writing the property also runs the registry lookup.
  c.Property("ConnectionName", &R::ConnectionName, &R::SetConnectionName);
  c.Property("CreateDate", &R::CreateDate).Type(rtl::TypeInfoDateTime());
  c.Property("Description", &R::Description, &R::SetDescription);
  c.Property("InitString", &R::InitString);
  c.Property("Name", &R::Name);
  c.Property("LastChange", &R::LastChange).Type(rtl::TypeInfoDateTime());
  // PrevPassword and HiddenPassword are not registered, so they exist only in the running object.
  c.Property("Password", &R::Password);
  c.Property("Picture", &R::Picture, &R::SetPicture);
  c.Property("VersionBuild", &R::VersionBuild);
  c.Property("VersionMajor", &R::VersionMajor);
  c.Property("VersionMinor", &R::VersionMinor);
  c.Property("VersionRelease", &R::VersionRelease);
}

// The list and the picture are created once and never replaced. The accessors and setters use them
// without a null check, and pointers handed out stay valid as long as the object lives.
TrptReportOptions::TrptReportOptions()
    : FDescription(std::make_unique<rtl::TStringList>()),
      FPicture(std::make_unique<gfx::TPicture>()) {
  CreateDate = rtl::Now();
  // Copies the first reading of the clock, so both dates of a new report are exactly equal.
  LastChange = CreateDate;
}

// Defined here, where the headers of TStringList and TPicture are included, because destroying the
// unique_ptr members needs the complete types.
TrptReportOptions::~TrptReportOptions() = default;

rtl::TStrings* TrptReportOptions::Description() const { return FDescription.get(); }

void TrptReportOptions::SetDescription(rtl::TStrings* value) {
  // Changes the content of the existing list; the object passed in stays the caller's. Null
  // empties the description.
  if (value)
    FDescription->Assign(value);
  else
    FDescription->Clear();
}

void TrptReportOptions::SetPicture(gfx::TPicture* value) { FPicture->Assign(value); }

void TrptReportOptions::Clear() {
  if (!Info) {
    Author.clear();
    Compressed = false;
    FDescription->Clear();
    FPicture->Assign(nullptr);
    VersionBuild.clear();
    VersionMajor.clear();
    VersionMinor.clear();
    VersionRelease.clear();
    CreateDate = rtl::Now();
    LastChange = CreateDate;
  }
  FConnectionName.clear();
  InitString.clear();
  Name.clear();
  Password.clear();
  // Forgets the earlier acceptance, so the same password on a template loaded later is asked for
  // again. HiddenPassword is not touched.
  PrevPassword.clear();
}

void TrptReportOptions::Assign(rtl::TPersistent* source) {
  auto* s = dynamic_cast<TrptReportOptions*>(source);
  if (!s) {
    rtl::TPersistent::Assign(source);
    return;
  }
  Author = s->Author;
  Compressed = s->Compressed;
  // Written to the field and not through SetConnectionName, so a copy neither searches the
  // registry nor calls OnSetConnection.
  FConnectionName = s->FConnectionName;
  CreateDate = s->CreateDate;
  FDescription->Assign(s->FDescription.get());
  InitString = s->InitString;
  LastChange = s->LastChange;
  Name = s->Name;
  // PrevPassword and HiddenPassword are not copied, so the target has to pass CheckPassword by its
  // own means. Report, Info and the callbacks also stay as they are.
  Password = s->Password;
  FPicture->Assign(s->FPicture.get());
  VersionBuild = s->VersionBuild;
  VersionMajor = s->VersionMajor;
  VersionMinor = s->VersionMinor;
  VersionRelease = s->VersionRelease;
}

bool TrptReportOptions::CheckPassword() {
  if (Password.isEmpty()) return true;
  // After "abc" was typed correctly, PrevPassword holds "abc" and later checks pass without a
  // question. If Password then becomes "xyz", the user is asked again.
  if (Password == PrevPassword || Password == HiddenPassword) return true;
  TrptPasswordQuery query;
  {
    std::lock_guard guard(gPasswordQueryLock);
    // Copied so that the query runs without the lock; it may wait for the user and must not hold
    // up other threads meanwhile.
    query = PasswordQuery();
  }
  String typed;
  // No query installed, a cancelled query and a wrong text all end in the same refusal. The
  // comparison is exact, including case.
  if (query && query(typed) && typed == Password) {
    PrevPassword = Password;
    return true;
  }
  if (Report) {
    // Added before the callback runs, so the text passed on contains this error after those
    // already in the list. Without a report the refusal is only the return value.
    Report->Errors().Add(rptResourceText("Invalid password"));
    if (OnReportErrors)
      OnReportErrors(rptResourceText("clErrors") + QStringLiteral("\r\n") +
                     Report->Errors().Text());
  }
  return false;
}

void TrptReportOptions::SetConnectionName(const String& value) {
  FConnectionName = value;
  // The name is kept even when no lookup follows. A handler installed after the name was set is
  // not called for it, so OnSetConnection has to come first.
  if (value.isEmpty() || !OnSetConnection) return;
  const String key = QString::fromLatin1(rptConnectionsKey);
  const struct {
    reg::HKEY Root;
    String Key;
  } places[] = {{reg::HKEY_LOCAL_MACHINE, key},
                {reg::HKEY_CURRENT_USER, key},
                {reg::HKEY_LOCAL_MACHINE, key + QStringLiteral("FIB")},
                {reg::HKEY_CURRENT_USER, key + QStringLiteral("FIB")}};
  // The loop does not stop at a hit. A name found under both the machine and the user root leads
  // to two calls, the user's second, so a handler that overwrites its connection ends with the
  // last one found.
  for (const auto& place : places) {
    reg::TRegistry registry(reg::KEY_READ);
    registry.SetRootKey(place.Root);
    // A key that cannot be opened is skipped and the next place tried. Within a key, the
    // connection name is the value name and its data the connection text.
    if (!registry.OpenKeyReadOnly(place.Key)) continue;
    const String connection = registry.ReadString(value);
    if (!connection.isEmpty()) OnSetConnection(connection);
  }
}

}  // namespace rpt
