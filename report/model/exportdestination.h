// Where one export run writes: the transport the run goes through, the name
// of the file it writes and that file's stream.
//
// The export loop makes one for each run and owns it: it gives it to the
// filter for the run, and when the filter is done it finishes the stream
// (the file takes the new content in one step), or, when the run failed or
// was stopped, drops it (a file of that name keeps its earlier content and
// no partial file is left). The filter only writes into the stream.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

class TrptExportDestination {
 public:
  explicit TrptExportDestination(const String& fileName,
                                 TrptCustomIOTransport* transport = nullptr);
  // A stream still open here was not finished: it is dropped.
  ~TrptExportDestination();
  TrptExportDestination(const TrptExportDestination&) = delete;
  TrptExportDestination& operator=(const TrptExportDestination&) = delete;

  // The transport the stream is asked of; set before the stream is opened.
  TrptCustomIOTransport* Transport() const { return FTransport; }
  void SetTransport(TrptCustomIOTransport* value) { FTransport = value; }
  // The file of this run; a filter may settle it (a folder in front, its
  // own extension) until the stream is opened.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }

  // The file's stream, asked of the transport on the first call only.
  // Raises, naming the file, when the transport cannot open it.
  rtl::TStream& Stream();
  bool IsOpen() const { return FStream != nullptr; }
  // The content is complete: the transport may process it for `processor`,
  // then the file takes its place. Raises (the stream dropped) when it
  // cannot. Nothing happens when no stream was opened.
  void Finish(rtl::TObject* processor);
  // Drops what was written; the file stays as it was. Safe at any time.
  void Abort();

 private:
  TrptCustomIOTransport* FTransport;
  String FFileName;
  rtl::TStream* FStream = nullptr;
};

}  // namespace rpt
