// IO transports: where templates, prepared reports and export output are
// read from and written to. A transport keeps a tree of nodes (folders and
// named streams), so an export that writes several files can ask for each by
// name and have them closed or removed together.
//
// Names inside the tree use the platform's path delimiter ('/'); `BasePath`
// is cut from the front of every name asked for.
//
// Every transport created with an owner-taking constructor joins the
// process-wide transport registry (`rptIOTransports`) and leaves it when
// destroyed; `CreateNoRegister` makes a private one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

enum TrptFilterAccess { faRead, faWrite };

enum TrptFilterVisibleState {
  fvDesigner,
  fvPreview,
  fvExport,
  fvDesignerFileFilter,
  fvPreviewFileFilter,
  fvExportFileFilter,
  fvOther
};
using TrptFilterVisibility = rtl::TSet<TrptFilterVisibleState>;

enum TrptIOTransportStream { tsIORead, tsIOWrite };
using TrptIOTransportStreams = rtl::TSet<TrptIOTransportStream>;

const rtl::TTypeInfo* RtlTypeInfo(TrptFilterAccess*);
const rtl::TTypeInfo* RtlTypeInfo(TrptFilterVisibleState*);
const rtl::TTypeInfo* RtlTypeInfo(TrptFilterVisibility*);

// Told when a node of the tree gains or loses a name or an object.
using TrptNodeChanging =
    std::function<void(const String& name, bool useRemoveList, rtl::TObject* object)>;

// One node of a transport's tree: a container, or a stream node once it has
// an `OriginalName`. Children are owned and listed by name (ignoring case).
class TrptNode : public rtl::TObject {
 public:
  TrptNode();
  ~TrptNode() override;

  // A new child `name` holding `object`. A name already listed answers the
  // child listed under it (nothing new is made).
  TrptNode* Add(const String& name, rtl::TObject* object = nullptr);
  // Frees every child (with their objects) and the own object when
  // OwnObject is on; empties the name.
  void Clear();
  int Count() const { return FNodesList.Count(); }
  TrptNode* GetNode(int index) const;
  TrptNode* Items(int index) const { return GetNode(index); }
  TrptNode* Find(const rtl::TObject* object, bool searchInChilds = false) const;
  TrptNode* Find(const String& name, bool searchInChilds = false) const;
  TrptNode* GetRoot();
  // Takes the child out of the list without freeing it.
  void RemoveNode(TrptNode* node);

  TrptNode* Parent() const { return FParent; }
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  rtl::TObject* ObjectData() const { return FObjectData; }
  void SetObjectData(rtl::TObject* value);
  const String& Name() const { return FName; }
  void SetName(const String& value);
  const String& OriginalName() const { return FOriginalName; }
  void SetOriginalName(const String& value);
  bool OwnObject() const { return FOwnObject; }
  void SetOwnObject(bool value) { FOwnObject = value; }
  TrptFilterAccess FilterAccess() const { return FFilterAccess; }
  void SetFilterAccess(TrptFilterAccess value) { FFilterAccess = value; }
  int FilesCount() const { return FFilesCount; }
  TrptNodeChanging OnAddItem;
  TrptNodeChanging OnRemoveItem;

 private:
  void AddFilesCount(int delta);
  bool RootNotifies();

  TrptNode* FParent = nullptr;
  rtl::TStringList FNodesList;
  void* FData = nullptr;
  rtl::TObject* FObjectData = nullptr;
  String FName;
  String FOriginalName;
  bool FOwnObject = true;
  TrptFilterAccess FFilterAccess = faWrite;
  int FFilesCount = 0;
};

class TrptCustomIOTransport : public rtl::TComponent {
  RTL_CLASS(TrptCustomIOTransport)
 public:
  explicit TrptCustomIOTransport(rtl::TComponent* owner);
  ~TrptCustomIOTransport() override;

  // A transport of class `cls` (a descendant of this class) that is not in
  // the registry.
  static TrptCustomIOTransport* CreateNoRegister(const rtl::TClassInfo* cls,
                                                 rtl::TComponent* owner = nullptr);
  template <class T>
  static T* CreateNoRegister(rtl::TComponent* owner = nullptr) {
    return static_cast<T*>(CreateNoRegister(T::StaticClass(), owner));
  }
  // An unregistered transport of the same class set up like this one.
  TrptCustomIOTransport* CreateFilterClone(TrptFilterVisibleState createdFrom);

  // ---- the virtual operations
  virtual String GetFilterString() const { return FFilterString; }
  virtual TrptFilterVisibility GetVisibility() const { return FVisibility; }
  virtual void SetVisibility(TrptFilterVisibility value) { FVisibility = value; }
  virtual bool DoCreateContainer(TrptNode* node) { return true; }
  virtual bool DoRemoveContainer(TrptNode* node) { return true; }
  // The stream for a file; the base makes none.
  virtual rtl::TStream* DoCreateStream(String& fullFilePath, const String& fileName) {
    return nullptr;
  }
  virtual void CreateTempContainer() {}
  virtual void FreeTempContainer() {}
  // The stream for a name (the transport's FileName when empty); raises
  // Exception "Unable to parse path : ..." when the name leads nowhere.
  virtual rtl::TStream* GetStream(const String& fileName = String());
  // Frees a stream of the tree. A file stream freed unfinished leaves its
  // file as it was before the stream was made.
  virtual void FreeStream(rtl::TStream* stream, const String& fileName = String());
  // The stream's content is complete: a file stream's file takes it in one
  // step, then the stream is freed as by FreeStream. Raises (the stream
  // freed all the same) when the file cannot take it.
  void FinishStream(rtl::TStream* stream, const String& fileName = String());
  virtual bool DoFilterProcessStream(rtl::TStream* stream, rtl::TObject* processingObject) {
    return false;
  }
  virtual bool AllInOneContainer() { return false; }
  virtual bool OpenFilter() { return true; }
  virtual void CloseFilter();
  virtual void AssignFilter(TrptCustomIOTransport* source);
  virtual void AssignSharedProperties(TrptCustomIOTransport* source) {}
  // The text menus and lists show for this transport.
  virtual String GetDescription() const { return String(); }

  // ---- the tree
  void CloseAllStreams();
  void CopyStreamsNames(rtl::TStrings& strings, bool openedOnly);
  void LoadStreamsList(rtl::TStrings& strings);
  void LoadClosedStreams();
  void CreateContainer(const String& name, bool setCurrent = false);
  void DeleteContainer(const String& name);
  void InitFromExport(TrptCustomExportFilter* filter);
  TrptNode* GetFileNode();
  TrptNode* RootNode() const { return FDirTree.get(); }
  String CurrentContainer() const;
  void SetCurrentContainer(const String& name);

  // ---- properties
  TrptFilterVisibility Visibility() const { return GetVisibility(); }
  TrptFilterVisibleState CreatedFrom() const { return FCreatedFrom; }
  void SetCreatedFrom(TrptFilterVisibleState value) { FCreatedFrom = value; }
  TrptCustomIOTransport* TempFilter();
  void SetTempFilter(TrptCustomIOTransport* value);
  TrptFilterAccess FilterAccess() const { return FFilterAccess; }
  void SetFilterAccess(TrptFilterAccess value) { FFilterAccess = value; }
  String FilterString() const { return GetFilterString(); }
  void SetFilterString(const String& value) { FFilterString = value; }
  TrptReportBase* Report() const { return FReport; }
  void SetReport(TrptReportBase* value) { FReport = value; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool value) { FShowDialog = value; }
  bool OverwritePrompt() const { return FOverwritePrompt; }
  void SetOverwritePrompt(bool value) { FOverwritePrompt = value; }
  const String& DefaultPath() const { return FDefaultPath; }
  void SetDefaultPath(const String& value) { FDefaultPath = value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  const String& BasePath() const { return FBasePath; }
  void SetBasePath(const String& value) { FBasePath = value; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& value) { FDefaultExt = value; }
  const String& ExtDescription() const { return FExtDescription; }
  void SetExtDescription(const String& value) { FExtDescription = value; }
  TrptIOTransportStreams SupportedStreams() const { return FSupportedStreams; }
  void SetSupportedStreams(TrptIOTransportStreams value) { FSupportedStreams = value; }
  bool FreeStreams() const { return FFreeStream; }
  void SetFreeStreams(bool value) { FFreeStream = value; }
  bool NoRegister() const { return FNoRegister; }
  TrptCustomIOTransport* OriginalCopy() const { return FOriginalCopy; }

 protected:
  // The node a name leads to; `create` adds missing nodes, `isFile` says the
  // last name is a stream rather than a folder.
  TrptNode* ResolvePath(const String& path, bool create, bool isFile);
  TrptCustomIOTransport* InternalFilter();
  void Unregister();

  TrptReportBase* FReport = nullptr;
  bool FShowDialog = false;
  bool FOverwritePrompt = false;
  String FDefaultPath;
  String FBasePath;
  String FFileName;
  String FDefaultExt;
  String FExtDescription;
  String FFilterString;
  TrptFilterAccess FFilterAccess = faRead;
  TrptCustomIOTransport* FTempFilter = nullptr;
  TrptNode* FCurNode = nullptr;
  bool FNoRegister = false;
  TrptFilterVisibility FVisibility;
  TrptFilterVisibleState FCreatedFrom = fvOther;
  bool FFreeStream = true;
  bool FClosedLoadLock = false;
  TrptCustomIOTransport* FInternalFilter = nullptr;
  std::unique_ptr<TrptNode> FDirTree;
  TrptIOTransportStreams FSupportedStreams{tsIORead, tsIOWrite};
  TrptCustomIOTransport* FOriginalCopy = nullptr;
};

// Files and folders of the local file system. Never offered in a list.
class TrptIOTransportFile : public TrptCustomIOTransport {
  RTL_CLASS(TrptIOTransportFile)
 public:
  explicit TrptIOTransportFile(rtl::TComponent* owner);
  ~TrptIOTransportFile() override;

  void SetVisibility(TrptFilterVisibility) override;
  bool DoCreateContainer(TrptNode* node) override;
  // A file stream: for writing, one written beside the file that replaces
  // it when finished (FinishStream); for reading, opened with writes by
  // others denied. File-system errors raise.
  rtl::TStream* DoCreateStream(String& fullFilePath, const String& fileName) override;
  void CreateTempContainer() override;
  void FreeTempContainer() override;
  bool OpenFilter() override { return true; }
  String GetDescription() const override;
  bool TempFolderCreated() const { return FTempFolderCreated; }

 private:
  bool FTempFolderCreated = false;
};

// The file transport that saves compressed templates (.re3) and prepared
// reports (.rp3): opening it turns the report option Compressed on.
class TrptSaveToCompressedFilter : public TrptIOTransportFile {
  RTL_CLASS(TrptSaveToCompressedFilter)
 public:
  explicit TrptSaveToCompressedFilter(rtl::TComponent* owner);
  bool OpenFilter() override;
  String GetFilterString() const override;
  String GetDescription() const override;
  bool IsRE3File() const { return FIsRE3File; }
  void SetIsRE3File(bool value);

 private:
  bool FIsRE3File = true;
};

// The process-wide list of transports.
class TrptIOTransportsCollection {
 public:
  void Register(TrptCustomIOTransport* transport);
  void Unregister(TrptCustomIOTransport* transport);
  int Count() const { return int(FItems.size()); }
  TrptCustomIOTransport* Items(int index) const { return FItems[size_t(index)]; }
  TrptCustomIOTransport* GetIOTransportItem(int index) const { return Items(index); }

 private:
  std::vector<TrptCustomIOTransport*> FItems;
};
TrptIOTransportsCollection& GetIOTransportRegistry();
// Fills `list` anew with the description and object of every registered
// transport that is visible in `visibility`, in registration order.
void FillIOTransportList(rtl::TStrings& list, TrptFilterVisibleState visibility);

// Transport classes chosen at start-up: export filters without a dialog,
// temporary and internal transports, filters that show their dialog (set by
// the file-dialog transport's unit; none until then).
const rtl::TClassInfo*& rptDefaultTransportClass();
const rtl::TClassInfo*& rptTempTransportClass();
const rtl::TClassInfo*& rptDialogTransportClass();

}  // namespace rpt
