#include "report/designer/document/designerclipboard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/document/documenthost.h"
#include "report/designer/document/undobuffer.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/serializer.h"
#include "report/model/shapeview.h"
#include "report/model/xmldocument.h"

namespace rpt {

const char* const rptClipboardHeader = "#RE3 clipboard#";

namespace {

bool IsContainer(TrptComponent* obj) {
  return obj->FComponentStyle.Contains(csContainer) ||
         obj->FComponentStyle.Contains(csObjectsContainer);
}

bool IsContained(TrptComponent* obj) { return obj->FComponentStyle.Contains(csContained); }

bool IsSelected(TrptDesignerDocument& document, TrptComponent* obj) {
  return document.SelectedObjects().IndexOf(obj) >= 0;
}

// Bands a page holds at most once.
bool IsSingleBand(TrptComponent* obj) {
  return dynamic_cast<TrptReportTitle*>(obj) || dynamic_cast<TrptReportSummary*>(obj) ||
         dynamic_cast<TrptPageHeader*>(obj) || dynamic_cast<TrptPageFooter*>(obj) ||
         dynamic_cast<TrptColumnHeader*>(obj) || dynamic_cast<TrptColumnFooter*>(obj);
}

bool IsDotMatrixObject(TrptComponent* obj) {
  return dynamic_cast<TrptDMPMemoView*>(obj) || dynamic_cast<TrptDMPLineView*>(obj) ||
         dynamic_cast<TrptDMPCommand*>(obj);
}

// Whether the object may stand on the page.
bool AcceptedOn(TrptComponent* obj, TrptComponent* page) {
  const bool control = dynamic_cast<TrptDialogControlBase*>(obj) != nullptr;
  const bool component = dynamic_cast<TrptDialogComponent*>(obj) != nullptr;
  const bool dialogPage = dynamic_cast<TrptDialogPage*>(page) != nullptr;
  const bool dataPage = dynamic_cast<TrptDataPage*>(page) != nullptr;
  const bool dotMatrixPage = dynamic_cast<TrptDMPPage*>(page) != nullptr;
  const bool reportPage = dynamic_cast<TrptReportPage*>(page) != nullptr;
  if (control && reportPage) return false;
  if (component && !dataPage) return false;
  if (!control && !component && dialogPage) return false;
  if (IsDotMatrixObject(obj) && !dotMatrixPage) return false;
  if (!dynamic_cast<TrptBand*>(obj) && !IsDotMatrixObject(obj) && dotMatrixPage) return false;
  const bool plain = dynamic_cast<TrptCustomLineView*>(obj) ||
                     dynamic_cast<TrptCustomMemoView*>(obj) || dynamic_cast<TrptShapeView*>(obj) ||
                     component;
  if (!plain && dataPage) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- copying --

String TrptClipboard::WriteObject(TrptComponent* obj, long double minLeft,
                                  long double minTop) const {
  TrptComponent* page = FDocument.Page();
  std::unique_ptr<TrptComponent> copy(
      static_cast<TrptComponent*>(obj->ClassType()->CreateInstance(page)));
  if (auto* view = dynamic_cast<TrptPictureView*>(obj)) {
    TrptPictureIndexOnly sourceStorage({view});
    copy->Assign(obj);
  } else {
    copy->Assign(obj);
  }
  if (auto* view = dynamic_cast<TrptPictureView*>(copy.get())) {
    view->FIsPictureStored = false;
    view->FIsImageIndexStored = true;
  }
  copy->SetLeft(obj->Left() - minLeft);
  copy->SetTop(obj->AbsTop() - minTop);
  TrptXMLSerializer serializer(nullptr);
  serializer.Owner = FDocument.Report();
  if (!IsContainer(copy.get()))
    return QLatin1Char('<') + copy->ClassName() + QLatin1String(" Name=\"") + obj->Name() +
           QLatin1Char('"') + serializer.ObjToXML(copy.get()) + QLatin1String("/>");
  TrptXMLDocument doc;
  serializer.WriteRootComponent(copy.get(), true, doc.Root());
  // The root element carries its name too, so a pasted container keeps it
  // when it is free.
  doc.Root()->SetText(QLatin1String(" Name=\"") + obj->Name() + QLatin1Char('"') +
                      doc.Root()->Text());
  rtl::TMemoryStream stream;
  {
    TrptXMLWriter writer(stream);
    writer.AutoIndent = false;
    writer.WriteRootItem(doc.Root());
  }
  return String::fromUtf8(static_cast<const char*>(stream.Memory()), int(stream.Size()));
}

String TrptClipboard::CopyText() const {
  String text = QString::fromLatin1(rptClipboardHeader) + QLatin1String("\n\r");
  TrptComponent* page = FDocument.Page();
  if (!page) return text;
  long double minLeft = 100000, minTop = 100000;
  for (int i = 0; i < FDocument.SelectedObjects().Count(); ++i) {
    auto* obj = dynamic_cast<TrptComponent*>(FDocument.SelectedObjects().Items(i));
    if (!obj || obj == page) continue;
    minLeft = std::min<long double>(minLeft, obj->AbsLeft());
    minTop = std::min<long double>(minTop, obj->AbsTop());
  }
  const std::vector<TrptComponent*> all = page->AllObjects();
  for (TrptComponent* obj : all) {
    if (!IsSelected(FDocument, obj) || IsContained(obj)) continue;
    text += WriteObject(obj, minLeft, minTop);
    if (!dynamic_cast<TrptBand*>(obj)) continue;
    const std::vector<TrptComponent*> children = obj->Objects().List();
    const bool childSelected = std::any_of(children.begin(), children.end(), [&](TrptComponent* c) {
      return IsSelected(FDocument, c);
    });
    if (!childSelected)
      for (TrptComponent* child : children) text += WriteObject(child, minLeft, minTop);
  }
  return text;
}

void TrptClipboard::Copy() {
  if (FDocument.SelectedObjects().Count() > 0) {
    auto* first = dynamic_cast<TrptComponent*>(FDocument.SelectedObjects().Items(0));
    if (first && IsContained(first)) {
      FDocument.Host().InternalCopy();
      return;
    }
  }
  FDocument.Host().SetClipboardText(CopyText());
}

// ---------------------------------------------------------------- pasting --

bool TrptClipboard::PasteAvailable() const {
  const String text = FDocument.Host().ClipboardText();
  if (text.startsWith(QLatin1String(rptClipboardHeader))) return true;
  return FDocument.Host().InternalIsPasteAvailable();
}

bool TrptClipboard::Paste() {
  const bool pasted = PasteText(FDocument.Host().ClipboardText());
  if (!pasted) FDocument.Host().InternalPaste();
  FDocument.Host().ReloadObjects(false);
  return pasted;
}

namespace {

// An object read from a clipboard text, with the name the text gave it.
struct PastedItem {
  TrptComponent* Obj;
  String StoredName;
};

// The objects of one paste until they are the report's: should the paste
// end early, they are freed.
class PastedObjects {
 public:
  PastedObjects() = default;
  PastedObjects(const PastedObjects&) = delete;
  PastedObjects& operator=(const PastedObjects&) = delete;
  ~PastedObjects() { Free(); }
  // The last read first: an object placed in a pasted band would be freed
  // with the band otherwise.
  void Free() {
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) delete it->Obj;
    Items.clear();
  }
  // Every object left is the report's now.
  void Keep() { Items.clear(); }

  std::vector<PastedItem> Items;
};

// Whether nothing but text between elements is left after `position`.
bool OnlyTextLeft(const QByteArray& bytes, Int64 position) {
  return position >= bytes.size() || bytes.indexOf('<', qsizetype(position)) < 0;
}

// The objects of the clipboard text's elements, every one read before any
// is placed. An element that makes no report object, a number out of
// range or a text cut short raises, and nothing read is kept.
void ReadPasted(const String& text, TrptReport* report, PastedObjects& read) {
  rtl::TStringList lines;
  lines.SetText(text);
  if (lines.Count() > 0) lines.Delete(0);
  const QByteArray bytes = lines.Text().toUtf8();
  rtl::TMemoryStream stream;
  stream.WriteBuffer(bytes.constData(), bytes.size());
  stream.SetPosition(0);
  TrptXMLReader reader(stream);
  while (!OnlyTextLeft(bytes, reader.Position())) {
    TrptXMLItem item;
    reader.ReadRootItem(&item, true);
    const String storedName = item.GetProp(QStringLiteral("Name"));
    item.DeleteProp(QStringLiteral("Name"));
    TrptXMLSerializer serializer(nullptr);
    serializer.CheckRanges = true;
    // A message names the object as the text does, by class when the name
    // is none.
    if (rtl::IsValidIdent(storedName)) serializer.ObjectName = storedName;
    TrptComponent* obj =
        serializer.ReadComponentStr(report, item.Name() + QLatin1Char(' ') + item.Text());
    if (!obj) throw TrptInvalidXMLException();
    read.Items.push_back({obj, storedName});
    if (item.Count() > 0 && IsContainer(obj)) {
      TrptXMLSerializer children(nullptr);
      children.Owner = report;
      children.IgnoreName = true;
      children.CheckRanges = true;
      children.ReadRootComponent(obj, &item);
      for (TrptComponent* nested : std::vector<TrptComponent*>(obj->AllObjects()))
        if (nested->Name().isEmpty()) nested->CreateUniqueName();
    }
  }
}

// Gives each object read its place and name: a band goes onto the page,
// any other object into the last pasted band its top lies in, otherwise
// onto the page. A name that is taken, or that is no identifier, makes way
// for a new one. Objects the page does not accept are freed.
void PlacePasted(std::vector<PastedItem>& read, TrptComponent* page, TrptReport* report,
                 TrptPictureCache* pictures) {
  std::vector<TrptBand*> pastedBands;
  for (PastedItem& r : read) {
    TrptComponent* obj = r.Obj;
    const bool repeatedBand =
        IsSingleBand(obj) && std::any_of(page->Objects().List().begin(),
                                         page->Objects().List().end(), [&](TrptComponent* c) {
                                           return c != obj && c->ClassType() == obj->ClassType();
                                         });
    if (repeatedBand || !AcceptedOn(obj, page)) {
      delete obj;
      r.Obj = nullptr;
      continue;
    }
    if (pictures)
      if (auto* view = dynamic_cast<TrptPictureView*>(obj)) pictures->GetPicture(view);
    if (auto* band = dynamic_cast<TrptBand*>(obj)) {
      obj->SetParent(page);
      pastedBands.push_back(band);
    } else {
      TrptBand* host = nullptr;
      for (auto it = pastedBands.rbegin(); it != pastedBands.rend() && !host; ++it)
        if ((*it)->Top() <= obj->Top() && obj->Top() < (*it)->Top() + (*it)->Height()) host = *it;
      if (host) {
        obj->SetParent(host);
        obj->SetTop(obj->Top() - host->Top());
      } else {
        obj->SetParent(page);
      }
    }
    // A name that is no identifier counts as none.
    const String& name = r.StoredName;
    if (rtl::IsValidIdent(name) && !report->FindObject(name) && !report->FindComponent(name))
      obj->SetName(name);
    else
      obj->CreateUniqueName();
    obj->SetGroupIndex(0);
    obj->OnPaste();
  }
}

}  // namespace

bool TrptClipboard::PasteText(const String& text) {
  TrptComponent* page = FDocument.Page();
  TrptReport* report = FDocument.Report();
  if (!page || !report || !text.startsWith(QLatin1String(rptClipboardHeader))) return false;

  // A paste takes the whole text or nothing: the report is changed only
  // once every object is read and placed, and an error on the way leaves it
  // as it was, the page selected and the error shown.
  PastedObjects pasted;
  try {
    ReadPasted(text, report, pasted);
    PlacePasted(pasted.Items, page, report, PictureCache);
  } catch (const rtl::Exception& e) {
    pasted.Free();
    FDocument.SelectedObjects().Clear();
    FDocument.SelectedObjects().Add(page);
    rptShowError(e.Message());
    return true;
  }
  FDocument.SelectedObjects().Clear();
  for (const PastedItem& r : pasted.Items) {
    if (!r.Obj) continue;
    FDocument.Objects().Add(r.Obj);
    if (r.Obj->Parent() == page) FDocument.SelectedObjects().Add(r.Obj);
  }
  pasted.Keep();
  if (FDocument.SelectedObjects().Count() == 0) FDocument.SelectedObjects().Add(page);
  return true;
}

}  // namespace rpt
