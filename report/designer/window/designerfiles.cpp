// The designer window's file commands: the menus that open and save the
// report through the document, the recent-files items, the window caption
// and the file dialog the document asks for.
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/iotransport.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The tag of the File menu's recent-file items.
constexpr int kRecentFileTag = 100;

}  // namespace

// Brings the File menu, the window caption and the command states in line with the document's
// current file. The recent-file items are thrown away and built anew each time, so calling it
// repeatedly leaves no duplicates.
void TrptDesignerForm::FileChanged() {
  rtl::TStringList& recent = Document().RecentFiles();
  SepMI11->SetVisible(recent.Count() > 0);
  // Runs backwards because deleting an item shortens the menu and would shift the items not yet
  // looked at.
  for (int i = FileMenu->Count() - 1; i >= 0; --i)
    if (FileMenu->Items(i)->Tag() == kRecentFileTag) delete FileMenu->Items(i);
  // CheckOp answers true when the operation is allowed, so the items are built when the
  // restriction is not set.
  if (CheckOp(drDontShowRecentFiles)) {
    // Newest on top, just above the separator before "Exit".
    for (int i = 0; i < recent.Count(); ++i) {
      auto* item = new ui::TMenuItem(this);
      String caption = recent.Get(i);
      // A single ampersand would be taken as a hotkey mark, so "R&D" is stored as "R&&D".
      // RecentFileClick reads the file name back from this caption.
      item->SetCaption(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
      item->SetTag(kRecentFileTag);
      item->SetOnClick([this](rtl::TObject* sender) { RecentFileClick(sender); });
      // Each item goes directly behind SepMI11 and pushes the earlier ones down: a list of A, B, C
      // shows as C, B, A.
      FileMenu->Insert(FileMenu->IndexOf(SepMI11) + 1, item);
    }
  }
  MainMenu1->UpdateItems();
  // A prepared page edited from the preview is no file of its own.
  SetCaption(QStringLiteral("RuriDuveve - ") + (IsPreviewDesigner()
                                                    ? rptGetResources()->Get(QStringLiteral("100"))
                                                    : Document().FileTitle()));
  RefreshToolbarStates();
}

// The break points are stored before a load replaces what the code page shows.
void TrptDesignerForm::BeforeLoad() { FCodePage->SaveBreakPoints(); }

String TrptDesignerForm::ChooseFileToOpen(const String& initialDir, const String& filter) {
  ui::TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(initialDir);
  dialog.SetFilter(filter);
  // Cancelling gives an empty string.
  return dialog.Execute() ? dialog.FileName() : String();
}

// --------------------------------------------------------------- commands --

namespace {

// A registered transport still in the registry.
bool StillRegistered(const TrptCustomIOTransport* transport) {
  // Compares addresses only and never reads the transport passed in, since a menu item can hold
  // its pointer long after the menu was built.
  TrptIOTransportsCollection& registry = GetIOTransportRegistry();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.Items(i) == transport) return true;
  return false;
}

}  // namespace

// Saves through a clone of the registered transport, not through the transport itself. The shared
// properties are copied back to the registered one whether the save succeeds or throws, so the
// next clone starts from them.
void TrptDesignerForm::SaveAsThrough(TrptCustomIOTransport* registered) {
  if (!CheckOp(drDontSaveReport) || !StillRegistered(registered)) return;
  std::unique_ptr<TrptCustomIOTransport> copy(registered->CreateFilterClone(fvDesigner));
  try {
    Document().Save(copy.get(), true, false);
  } catch (...) {
    registered->AssignSharedProperties(copy.get());
    throw;
  }
  registered->AssignSharedProperties(copy.get());
}

// With more than one transport, "Open..." and "Save As..." offer each one
// that can read or write.
void TrptDesignerForm::BuildTransportMenus() {
  // With one transport or none, both menu entries keep their plain actions.
  if (FFilterList->Count() <= 1) return;
  for (int i = 0; i < FFilterList->Count(); ++i) {
    auto* transport = dynamic_cast<TrptCustomIOTransport*>(FFilterList->GetObject(i));
    if (!transport) continue;
    if (transport->SupportedStreams().Contains(tsIORead)) {
      // Happens only once a readable transport is found, so an entry without sub-items keeps its
      // action. Repeating it for further transports changes nothing.
      OpenMI->SetAction(nullptr);
      OpenMI->SetOnClick(nullptr);
      auto* item = new ui::TMenuItem(this);
      item->SetCaption(FFilterList->Get(i));
      // The tag is the index in FFilterList, by which the open handler finds the transport again.
      // The list's order must therefore not change after this.
      item->SetTag(i);
      // Calls the handler directly with the menu item as sender. Executing the command would not
      // pass on which transport was picked.
      item->SetOnClick([this](rtl::TObject* sender) { OpenCmd->GetOnExecute()(sender); });
      OpenMI->Add(item);
    }
    if (transport->SupportedStreams().Contains(tsIOWrite)) {
      SaveAsMI->SetAction(nullptr);
      SaveAsMI->SetOnClick(nullptr);
      auto* item = new ui::TMenuItem(this);
      item->SetCaption(FFilterList->Get(i));
      item->SetTag(i);
      // Saving captures the transport itself rather than its index; SaveAsThrough checks that it
      // is still registered.
      item->SetOnClick([this, transport](rtl::TObject*) { SaveAsThrough(transport); });
      SaveAsMI->Add(item);
    }
  }
  MainMenu1->UpdateItems();
}

void TrptDesignerForm::RecentFileClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (!item || !CheckOp(drDontLoadReport)) return;
  Document().LoadFile(ui::StripHotkey(item->Caption()), true);
}

void TrptDesignerForm::ConnectFileCommands() {
  OpenCmd->SetOnExecute([this](rtl::TObject* sender) {
    if (!CheckOp(drDontLoadReport)) return;
    const auto* source = dynamic_cast<rtl::TComponent*>(sender);
    // OpenCmd itself stands for index 0, the first transport; a menu item brings its own index in
    // its tag. An index past the end of the list gives no transport, and the document's plain
    // LoadFile is used.
    const int index = source && sender != OpenCmd ? source->Tag() : 0;
    auto* registered = index < FFilterList->Count()
                           ? dynamic_cast<TrptCustomIOTransport*>(FFilterList->GetObject(index))
                           : nullptr;
    if (!registered || !StillRegistered(registered)) {
      Document().LoadFile(String(), sender == OpenCmd);
      return;
    }
    std::unique_ptr<TrptCustomIOTransport> copy(registered->CreateFilterClone(fvDesigner));
    try {
      Document().LoadFilter(copy.get(), String(), sender == OpenCmd);
    } catch (...) {
      // The same hand-back as after a normal load, so that a failed load does not lose the shared
      // properties either.
      registered->AssignSharedProperties(copy.get());
      throw;
    }
    registered->AssignSharedProperties(copy.get());
  });
  SaveCmd->SetOnExecute([this](rtl::TObject* sender) {
    // An edit still open in the inspector is committed first, or the saved file would lack it.
    InspectorCommitEdit();
    if (!CheckOp(drDontSaveReport)) return;
    Document().SaveFile(false, sender == SaveCmd);
  });
  SaveAsCmd->SetOnExecute([this](rtl::TObject* sender) {
    InspectorCommitEdit();
    if (!CheckOp(drDontSaveReport)) return;
    Document().SaveFile(true, sender == SaveAsCmd);
  });
  ExitCmd->SetOnExecute([this](rtl::TObject*) { Close(); });
}

}  // namespace rpt
