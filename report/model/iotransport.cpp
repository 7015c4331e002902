/*
 * Maps file names to a tree of nodes that hold open streams, and lists the available transports in
 * a process-wide registry. GetStream resolves a name to a node through ResolvePath, lets the
 * virtual DoCreateStream open the stream and keeps it in the node, so a later request can find it
 * again. Written output must go through FinishStream, because FreeStream, CloseAllStreams and
 * CloseFilter drop streams without committing them. The file transport turns nodes into folders
 * and files below the base path; a transport may also own internal and temporary helper
 * transports, which CloseFilter tears down.
 */
#include "report/model/iotransport.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/format.h"
#include "platform/rtl/published.h"
#include "platform/rtl/safefilestream.h"
#include "platform/rtl/streams.h"
#include "report/model/component.h"
#include "report/model/exportfilter.h"
#include "report/model/options.h"
#include "report/model/platformservices.h"
#include "report/model/registration.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptFilterAccess, "faRead", "faWrite");
RTL_DEFINE_ENUM(TrptFilterVisibleState, "fvDesigner", "fvPreview", "fvExport",
                "fvDesignerFileFilter", "fvPreviewFileFilter", "fvExportFileFilter", "fvOther");
RTL_DEFINE_SET(TrptFilterVisibility);

// ------------------------------------------------------------------ node ---

TrptNode::TrptNode() {
  // Find on a string list needs sorted order. Ignoring case makes "A.txt" and "a.txt" the same
  // node.
  FNodesList.SetSorted(true);
  FNodesList.SetCaseSensitive(false);
  FNodesList.SetDuplicates(rtl::dupIgnore);
}

TrptNode::~TrptNode() { Clear(); }

// Handlers are read from the root alone, and both must be set before a change of name or object is
// reported.
bool TrptNode::RootNotifies() {
  TrptNode* root = GetRoot();
  return root->OnAddItem && root->OnRemoveItem;
}

// Adds to this node and each ancestor, so the root's count takes in files added further down.
void TrptNode::AddFilesCount(int delta) {
  for (TrptNode* n = this; n; n = n->FParent) n->FFilesCount += delta;
}

TrptNode* TrptNode::Add(const String& name, rtl::TObject* object) {
  int index;
  // The object passed in is not stored when the name exists, so it stays with the caller.
  if (FNodesList.Find(name, index)) return GetNode(index);
  auto* node = new TrptNode;
  node->FParent = this;
  node->FName = name;
  node->FObjectData = object;
  FNodesList.AddObject(name, node);
  if (object) AddFilesCount(1);
  TrptNode* root = GetRoot();
  if (root->OnAddItem) root->OnAddItem(name, false, object);
  return node;
}

void TrptNode::Clear() {
  for (int i = 0; i < FNodesList.Count(); ++i) {
    auto* child = static_cast<TrptNode*>(FNodesList.Objects(i));
    // Cut off first, so a walk up from the child during its teardown ends at the child itself.
    child->FParent = nullptr;
    delete child;
  }
  FNodesList.Clear();
  if (FOwnObject) delete FObjectData;
  FObjectData = nullptr;
  FName.clear();
}

TrptNode* TrptNode::GetNode(int index) const {
  if (index < 0 || index >= FNodesList.Count()) return nullptr;
  return static_cast<TrptNode*>(FNodesList.Objects(index));
}

// Looks at the direct children before going deeper, and does not test this node itself. A null
// object matches the first child that holds none.
TrptNode* TrptNode::Find(const rtl::TObject* object, bool searchInChilds) const {
  for (int i = 0; i < Count(); ++i)
    if (GetNode(i)->FObjectData == object) return GetNode(i);
  if (searchInChilds)
    for (int i = 0; i < Count(); ++i)
      if (TrptNode* found = GetNode(i)->Find(object, true)) return found;
  return nullptr;
}

TrptNode* TrptNode::Find(const String& name, bool searchInChilds) const {
  int index;
  if (FNodesList.Find(name, index)) return GetNode(index);
  // Each child's whole subtree is searched before the next child's, so a/x/t is found ahead of b/t
  // even though it lies deeper.
  if (searchInChilds)
    for (int i = 0; i < Count(); ++i)
      if (TrptNode* found = GetNode(i)->Find(name, true)) return found;
  return nullptr;
}

TrptNode* TrptNode::GetRoot() {
  TrptNode* n = this;
  while (n->FParent) n = n->FParent;
  return n;
}

// A node that is not a direct child is ignored. Afterwards the removed node is its own root and
// the caller has to delete it.
void TrptNode::RemoveNode(TrptNode* node) {
  int index = FNodesList.IndexOfObject(node);
  if (index < 0) return;
  FNodesList.Delete(index);
  AddFilesCount(-node->FFilesCount);
  node->FParent = nullptr;
}

// The previous object is not deleted here: callers that close a stream store null first and then
// delete it. Handlers run before the field changes, so ObjectData still gives the old object
// inside them.
void TrptNode::SetObjectData(rtl::TObject* value) {
  if (value == FObjectData) return;
  if (RootNotifies()) {
    TrptNode* root = GetRoot();
    if (!value)
      root->OnRemoveItem(FName, true, nullptr);
    else if (FObjectData)
      root->OnAddItem(FName, false, value);
    else {
      root->OnAddItem(FName, true, value);
      AddFilesCount(1);
    }
  }
  FObjectData = value;
}

void TrptNode::SetName(const String& value) {
  if (value == FName) return;
  if (RootNotifies()) {
    TrptNode* root = GetRoot();
    // A rename reaches the handlers as the old name removed, then the new one added, both before
    // FName changes.
    root->OnRemoveItem(FName, false, nullptr);
    root->OnAddItem(value, false, FObjectData);
  }
  FName = value;
}

void TrptNode::SetOriginalName(const String& value) {
  // GetStream sets the name again each time it reopens a file, so only the step from empty to a
  // name is counted.
  if (FOriginalName.isEmpty() && !value.isEmpty()) AddFilesCount(1);
  FOriginalName = value;
}

// -------------------------------------------------------------- registry ---

void TrptIOTransportsCollection::Register(TrptCustomIOTransport* transport) {
  // Null and repeated transports are ignored, which keeps each one in the list at most once.
  if (transport && std::find(FItems.begin(), FItems.end(), transport) == FItems.end())
    FItems.push_back(transport);
}

void TrptIOTransportsCollection::Unregister(TrptCustomIOTransport* transport) {
  std::erase(FItems, transport);
}

TrptIOTransportsCollection& GetIOTransportRegistry() {
  // Built on first use, so a transport constructed during static initialization already finds the
  // registry ready.
  static TrptIOTransportsCollection registry;
  return registry;
}

void FillIOTransportList(rtl::TStrings& list, TrptFilterVisibleState visibility) {
  // Cleared before the range check, so an unknown state yields an empty list rather than the old
  // entries.
  list.Clear();
  // The sets hold the seven states only: any other state matches nothing.
  if (visibility < fvDesigner || visibility > fvOther) return;
  TrptIOTransportsCollection& registry = GetIOTransportRegistry();
  list.BeginUpdate();
  for (int i = 0; i < registry.Count(); ++i) {
    TrptCustomIOTransport* t = registry.Items(i);
    if (t->Visibility().Contains(visibility)) list.AddObject(t->GetDescription(), t);
  }
  list.EndUpdate();
}

// Returned by reference: assigning to the result of the call replaces the class for the whole
// process.
const rtl::TClassInfo*& rptDefaultTransportClass() {
  static const rtl::TClassInfo* cls = TrptIOTransportFile::StaticClass();
  return cls;
}

const rtl::TClassInfo*& rptTempTransportClass() {
  static const rtl::TClassInfo* cls = TrptIOTransportFile::StaticClass();
  return cls;
}

const rtl::TClassInfo*& rptDialogTransportClass() {
  static const rtl::TClassInfo* cls = nullptr;
  return cls;
}

// ------------------------------------------------------------- transport ---

RTL_CLASS_INFO(TrptCustomIOTransport, rtl::TComponent)
void TrptCustomIOTransport::DescribeClass(rtl::TClassBuilder<TrptCustomIOTransport>& c) {
  using T = TrptCustomIOTransport;
  c.Property("ShowDialog", &T::ShowDialog, &T::SetShowDialog).Default(false);
  c.Property("OverwritePrompt", &T::OverwritePrompt, &T::SetOverwritePrompt).Default(false);
  c.Property("DefaultPath", &T::DefaultPath, &T::SetDefaultPath);
  c.Property("FileName", &T::FileName, &T::SetFileName);
  c.Property("BasePath", &T::BasePath, &T::SetBasePath);
  c.Property("DefaultExt", &T::DefaultExt, &T::SetDefaultExt);
}

TrptCustomIOTransport::TrptCustomIOTransport(rtl::TComponent* owner)
    : rtl::TComponent(owner), FDirTree(std::make_unique<TrptNode>()) {
  FCurNode = FDirTree.get();
  // Through the virtual writer: a descendant may refuse the lists.
  SetVisibility({fvDesigner, fvPreview, fvExport});
  GetIOTransportRegistry().Register(this);
}

TrptCustomIOTransport::~TrptCustomIOTransport() {
  // The helpers are deleted below without removing their temporary folders. CloseFilter does that,
  // so it has to run before the destructor if such folders exist.
  Unregister();
  delete FTempFilter;
  delete FInternalFilter;
  FDirTree.reset();
}

// FNoRegister also records that the transport has left the registry, so the destructor's call does
// nothing for a private one.
void TrptCustomIOTransport::Unregister() {
  if (!FNoRegister) GetIOTransportRegistry().Unregister(this);
  FNoRegister = true;
}

TrptCustomIOTransport* TrptCustomIOTransport::CreateNoRegister(const rtl::TClassInfo* cls,
                                                               rtl::TComponent* owner) {
  // This check is what makes the static_cast below valid; a null class is refused in the same way.
  if (!cls || !cls->InheritsFrom(StaticClass()))
    throw rtl::EInvalidCast(QStringLiteral("Not a transport class"));
  auto* t = static_cast<TrptCustomIOTransport*>(cls->CreateInstance(owner));
  // The constructor has already joined the registry, so a private transport is listed briefly and
  // taken out here.
  t->Unregister();
  return t;
}

TrptCustomIOTransport* TrptCustomIOTransport::CreateFilterClone(
    TrptFilterVisibleState createdFrom) {
  TrptCustomIOTransport* clone = CreateNoRegister(ClassType());
  // Set before AssignFilter, so an override of that method can already read where the clone came
  // from.
  clone->FCreatedFrom = createdFrom;
  clone->AssignFilter(this);
  // A plain pointer: the clone does not keep the original alive.
  clone->FOriginalCopy = this;
  clone->AssignSharedProperties(this);
  return clone;
}

// Base path, filter text and access mode are not copied, so a clone keeps its constructor's values
// for them until they are set.
void TrptCustomIOTransport::AssignFilter(TrptCustomIOTransport* source) {
  if (!source) return;
  FReport = source->FReport;
  FShowDialog = source->FShowDialog;
  FOverwritePrompt = source->FOverwritePrompt;
  FDefaultPath = source->FDefaultPath;
  FFileName = source->FFileName;
  FDefaultExt = source->FDefaultExt;
  FExtDescription = source->FExtDescription;
}

void TrptCustomIOTransport::InitFromExport(TrptCustomExportFilter* filter) {
  FDefaultPath = filter->DefaultPath();
  FDefaultExt = filter->DefaultExt();
  FFileName = filter->FileName();
  FReport = filter->Report();
  FFilterString = filter->FilterDesc();
  FOverwritePrompt = filter->OverwritePrompt();
  // "/out/a.html" gives the base path "/out/", while a bare "a.html" has no folder part and falls
  // back to the default path.
  FBasePath = rtl::ExtractFilePath(FFileName);
  if (FBasePath.isEmpty()) FBasePath = FDefaultPath;
  FFilterAccess = faWrite;
}

// Made on first request with the access mode of that moment; later changes of FFilterAccess do not
// reach it. Null when no temporary class is set.
TrptCustomIOTransport* TrptCustomIOTransport::InternalFilter() {
  if (!FInternalFilter && rptTempTransportClass()) {
    FInternalFilter = CreateNoRegister(rptTempTransportClass());
    FInternalFilter->FFilterAccess = FFilterAccess;
  }
  return FInternalFilter;
}

TrptCustomIOTransport* TrptCustomIOTransport::TempFilter() {
  if (!FTempFilter && rptTempTransportClass()) {
    FTempFilter = CreateNoRegister(rptTempTransportClass());
    // The mode must be set before CreateTempContainer, because the file transport makes its folder
    // only for writing.
    FTempFilter->FFilterAccess = FFilterAccess;
    FTempFilter->CreateTempContainer();
  }
  return FTempFilter;
}

// Takes ownership of the new helper. Null and the current helper are ignored; a replaced one
// removes its temporary container before it is deleted.
void TrptCustomIOTransport::SetTempFilter(TrptCustomIOTransport* value) {
  if (!value || value == FTempFilter) return;
  if (FTempFilter) {
    FTempFilter->FreeTempContainer();
    delete FTempFilter;
  }
  FTempFilter = value;
}

TrptNode* TrptCustomIOTransport::ResolvePath(const String& path, bool create, bool isFile) {
  if (path.isEmpty()) return FDirTree.get();
  String p = path;
  // With base "/out/", the file "/out/img/a.png" becomes "/img/a.png" and leads to the nodes img
  // and a.png.
  if (!FBasePath.isEmpty() && p.contains(FBasePath)) p = p.mid(FBasePath.length());
  // The internal transport builds the same nodes in its own tree from the uncut path; its answer
  // is not used.
  if (FInternalFilter) FInternalFilter->ResolvePath(path, create, isFile);
  if (!p.startsWith(rtl::PathDelim)) p.prepend(rtl::PathDelim);
  if (!isFile && !p.endsWith(rtl::PathDelim)) p.append(rtl::PathDelim);
  // Only the delimiter is left when the path was the base path itself, and that means the root.
  if (p.length() == 1) return FDirTree.get();
  const QStringList names = p.mid(1).split(rtl::PathDelim);
  // A folder path's trailing delimiter only ends its last name.
  const int last = isFile ? int(names.size()) - 1 : int(names.size()) - 2;
  TrptNode* node = FDirTree.get();
  for (int i = 0; i <= last; ++i) {
    TrptNode* child = node->Find(names[i]);
    if (!child) {
      if (!create) return nullptr;
      child = node->Add(names[i]);
      // Containers are made from the top down, so a parent exists before its child. The last name
      // of a file path is left for DoCreateStream.
      if (!(isFile && i == last)) DoCreateContainer(child);
    }
    node = child;
  }
  return node;
}

rtl::TStream* TrptCustomIOTransport::GetStream(const String& fileName) {
  String shortName = fileName.isEmpty() ? String() : rtl::ExtractFileName(fileName);
  String name = fileName.isEmpty() ? FFileName : fileName;
  TrptNode* node = ResolvePath(name, true, true);
  if (!node)
    throw rtl::Exception(
        rtl::Format(QStringLiteral("Unable to parse path : \"%s\" to Nodes"), {name}));
  auto* held = dynamic_cast<rtl::TStream*>(node->ObjectData());
  // A held stream is shared while the mode matches, or in any mode when this transport does not
  // free streams. Otherwise it is deleted uncommitted and opened anew, so finish written content
  // before asking for the same name to read.
  if (held && (node->FilterAccess() == FFilterAccess || !FFreeStream)) return held;
  if (held) {
    node->SetObjectData(nullptr);
    delete held;
  }
  // The name is passed by reference, so a path changed by DoCreateStream is the one recorded as
  // OriginalName and used for later reopening and deleting.
  rtl::TStream* stream = DoCreateStream(name, shortName);
  // A name equal to the base path resolves to the root, which should not hold a stream, so a child
  // takes it.
  if (node == FDirTree.get()) node = node->Add(name);
  node->SetOriginalName(name);
  node->SetObjectData(stream);
  node->SetFilterAccess(FFilterAccess);
  return stream;
}

void TrptCustomIOTransport::FreeStream(rtl::TStream* stream, const String&) {
  if (!stream) return;
  if (TrptNode* node = FDirTree->Find(stream, true)) {
    // Detached before the delete, so the tree never holds a pointer to a freed stream.
    node->SetObjectData(nullptr);
    delete stream;
  }
  // The internal tree may list the same stream; clearing its pointer keeps that tree from deleting
  // it again.
  if (FInternalFilter)
    if (TrptNode* node = FInternalFilter->FDirTree->Find(stream, true))
      node->SetObjectData(nullptr);
}

void TrptCustomIOTransport::FinishStream(rtl::TStream* stream, const String& fileName) {
  if (!stream) return;
  try {
    // Only safe file streams have content to commit; streams of other types are simply freed.
    if (auto* file = dynamic_cast<rtl::TSafeFileStream*>(stream)) file->Commit();
  } catch (...) {
    FreeStream(stream, fileName);
    throw;
  }
  FreeStream(stream, fileName);
}

namespace {

// Visits a parent before its children and skips the starting node. The visitor must not add or
// remove nodes, as the loops index the live lists.
template <class F>
void WalkNodes(TrptNode* node, const F& visit) {
  for (int i = 0; i < node->Count(); ++i) {
    TrptNode* child = node->GetNode(i);
    visit(child);
    WalkNodes(child, visit);
  }
}

}  // namespace

// Nodes keep their OriginalName, which lets LoadClosedStreams open the files again. Objects that
// are not streams stay in place.
void TrptCustomIOTransport::CloseAllStreams() {
  if (!FFreeStream) return;
  WalkNodes(FDirTree.get(), [](TrptNode* n) {
    if (auto* s = dynamic_cast<rtl::TStream*>(n->ObjectData())) {
      n->SetObjectData(nullptr);
      delete s;
    }
  });
}

void TrptCustomIOTransport::CloseFilter() {
  if (FInternalFilter) {
    // The container goes first, since removing it walks the helper's own tree.
    FInternalFilter->FreeTempContainer();
    delete FInternalFilter;
    FInternalFilter = nullptr;
  }
  if (FTempFilter) {
    FTempFilter->FreeTempContainer();
    delete FTempFilter;
    FTempFilter = nullptr;
  }
  FDirTree->Clear();
  // Clear has deleted the child nodes, and the current container may have been one of them.
  FCurNode = FDirTree.get();
}

// Closed files are listed too, with a null object beside their name.
void TrptCustomIOTransport::CopyStreamsNames(rtl::TStrings& strings, bool) {
  WalkNodes(FDirTree.get(), [&](TrptNode* n) {
    if (!n->OriginalName().isEmpty()) strings.AddObject(n->OriginalName(), n->ObjectData());
  });
}

void TrptCustomIOTransport::LoadStreamsList(rtl::TStrings& strings) {
  for (int i = 0; i < strings.Count(); ++i) strings.PutObject(i, GetStream(strings[i]));
}

void TrptCustomIOTransport::LoadClosedStreams() {
  WalkNodes(FDirTree.get(), [&](TrptNode* n) {
    if (!n->OriginalName().isEmpty() && !n->ObjectData()) {
      // A copy, because DoCreateStream may change its argument; the node's recorded name stays as
      // it was.
      String full = n->OriginalName();
      n->SetObjectData(DoCreateStream(full, n->Name()));
    }
  });
}

TrptNode* TrptCustomIOTransport::GetFileNode() {
  if (FDirTree->FilesCount() == 0) return nullptr;
  if (FInternalFilter) return FInternalFilter->GetFileNode();
  TrptNode* found = nullptr;
  WalkNodes(FDirTree.get(), [&](TrptNode* n) {
    if (!found && !n->OriginalName().isEmpty()) found = n;
  });
  return found;
}

void TrptCustomIOTransport::CreateContainer(const String& name, bool setCurrent) {
  if (name.isEmpty()) {
    DoCreateContainer(FDirTree.get());
    return;
  }
  const int cut = int(name.lastIndexOf(rtl::PathDelim));
  const String own = name.mid(cut + 1);
  // "a/b" looks up a and adds b to it. Missing parents are not created; the call then ends without
  // doing anything.
  TrptNode* parent = ResolvePath(cut < 0 ? String() : name.left(cut), false, false);
  if (!parent) return;
  TrptNode* child = parent->Add(own);
  if (!DoCreateContainer(child)) {
    // Deleting a node does not take it out of its parent's list, so it is removed there first.
    parent->RemoveNode(child);
    delete child;
    return;
  }
  if (setCurrent) FCurNode = child;
}

// Only direct children of the current container are considered, and one that DoRemoveContainer
// refuses stays in the tree.
void TrptCustomIOTransport::DeleteContainer(const String& name) {
  TrptNode* child = FCurNode->Find(name);
  if (!child || !DoRemoveContainer(child)) return;
  FCurNode->RemoveNode(child);
  delete child;
}

String TrptCustomIOTransport::CurrentContainer() const { return FCurNode->Name(); }

void TrptCustomIOTransport::SetCurrentContainer(const String& name) {
  // A named container is looked up from the root, depth first.
  TrptNode* node = name.isEmpty() ? nullptr : FDirTree->Find(name, true);
  FCurNode = node ? node : FDirTree.get();
}

// ------------------------------------------------------------ file one ---

RTL_CLASS_INFO(TrptIOTransportFile, TrptCustomIOTransport)
void TrptIOTransportFile::DescribeClass(rtl::TClassBuilder<TrptIOTransportFile>&) {}

TrptIOTransportFile::TrptIOTransportFile(rtl::TComponent* owner) : TrptCustomIOTransport(owner) {
  // The base constructor runs its own SetVisibility, since virtual calls there do not reach this
  // class. This call empties the set it left.
  SetVisibility({});
}

TrptIOTransportFile::~TrptIOTransportFile() = default;

void TrptIOTransportFile::SetVisibility(TrptFilterVisibility) { FVisibility = {}; }

bool TrptIOTransportFile::DoCreateContainer(TrptNode* node) {
  String path;
  // The root has no parent and adds no name: node b under a gives "a/b/", which with base "/out"
  // becomes "/out/a/b/".
  for (TrptNode* n = node; n && n->Parent(); n = n->Parent())
    path.prepend(n->Name() + rtl::PathDelim);
  if (!FBasePath.isEmpty() && !FBasePath.endsWith(rtl::PathDelim)) path.prepend(rtl::PathDelim);
  const String dir = FBasePath + path;
  // Reading never creates folders, and a missing one is not reported here; opening the file will
  // raise instead.
  if (FFilterAccess == faWrite && !dir.isEmpty() && !rtl::DirectoryExists(dir) &&
      !rtl::ForceDirectories(dir))
    throw rtl::EInOutError(rtl::Format(QStringLiteral("Cannot create folder \"%s\""), {dir}));
  return true;
}

rtl::TStream* TrptIOTransportFile::DoCreateStream(String& fullFilePath, const String&) {
  if (FFilterAccess == faWrite) return new rtl::TSafeFileStream(fullFilePath);
  return new rtl::TFileStream(fullFilePath, rtl::fmOpenRead | rtl::fmShareDenyWrite);
}

void TrptIOTransportFile::CreateTempContainer() {
  if (FTempFolderCreated) return;
  // Only the unique name is wanted: the file is deleted so that a folder can take its path.
  FBasePath = rptCreateTempFile();
  rtl::DeleteFile(FBasePath);
  if (FFilterAccess == faWrite) rtl::ForceDirectories(FBasePath);
  DoCreateContainer(FDirTree.get());
  FTempFolderCreated = true;
}

void TrptIOTransportFile::FreeTempContainer() {
  // Guards a base path set by the caller: only a folder made by CreateTempContainer is removed.
  // BasePath must not change in between, as it is what gets deleted.
  if (!FTempFolderCreated) return;
  // Streams are closed first so that their files are no longer open when they are deleted.
  CloseAllStreams();
  std::function<void(TrptNode*)> removeFiles = [&](TrptNode* node) {
    for (int i = 0; i < node->Count(); ++i) {
      TrptNode* child = node->GetNode(i);
      if (!child->OriginalName().isEmpty())
        rtl::DeleteFile(child->OriginalName());
      else
        removeFiles(child);
    }
  };
  removeFiles(FDirTree.get());
  rptDeleteFolder(FBasePath);
  FTempFolderCreated = false;
}

String TrptIOTransportFile::GetDescription() const { return rptGetResString(163); }

// ------------------------------------------------------------ compressed ---

RTL_CLASS_INFO(TrptSaveToCompressedFilter, TrptIOTransportFile)
void TrptSaveToCompressedFilter::DescribeClass(rtl::TClassBuilder<TrptSaveToCompressedFilter>&) {}

TrptSaveToCompressedFilter::TrptSaveToCompressedFilter(rtl::TComponent* owner)
    : TrptIOTransportFile(owner) {
  FFilterString = GetDescription();
  // Assigned directly, because the inherited SetVisibility discards whatever set it is given.
  FVisibility = {fvDesignerFileFilter, fvPreviewFileFilter};
  FDefaultExt = QStringLiteral(".rp3");
}

String TrptSaveToCompressedFilter::GetDescription() const {
  return rptResourceText("dsComprRepFilter");
}

void TrptSaveToCompressedFilter::SetIsRE3File(bool value) { FIsRE3File = value; }

String TrptSaveToCompressedFilter::GetFilterString() const {
  // A clone made for the preview counts as prepared even while FIsRE3File is on.
  const bool prepared = FCreatedFrom == fvPreview || !FIsRE3File;
  return rptResourceText(prepared ? "clComprPreparedRepFilter" : "dsComprRepFilter");
}

bool TrptSaveToCompressedFilter::OpenFilter() {
  if (FReport)
    if (TrptReportOptions* options = FReport->ReportOptions()) options->Compressed = true;
  // The default extension follows the filter text: the part after "|*".
  const String filter = GetFilterString();
  const int bar = int(filter.indexOf(u'|'));
  // A filter text ending in "|*.rp3" gives ".rp3". Without a bar the current extension stays.
  if (bar >= 0) FDefaultExt = filter.mid(bar + 2);
  return true;
}

}  // namespace rpt
