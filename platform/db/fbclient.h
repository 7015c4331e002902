// The Firebird client library, loaded at run time, and the few helpers the
// connection and the statements share. Internal to the database layer.
#pragma once

#include <ibase.h>
#include <signal.h>

#include <memory>
#include <vector>

#include "platform/rtl/ustring.h"

namespace db::fb {

// Entry points of the client library the layer calls.
struct Api {
  decltype(&::isc_attach_database) attach_database = nullptr;
  decltype(&::isc_detach_database) detach_database = nullptr;
  decltype(&::isc_start_multiple) start_multiple = nullptr;
  decltype(&::isc_commit_transaction) commit_transaction = nullptr;
  decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
  decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
  decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
  decltype(&::isc_dsql_describe) dsql_describe = nullptr;
  decltype(&::isc_dsql_describe_bind) dsql_describe_bind = nullptr;
  decltype(&::isc_dsql_execute2) dsql_execute2 = nullptr;
  decltype(&::isc_dsql_execute_immediate) dsql_execute_immediate = nullptr;
  decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
  decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
  decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
  decltype(&::isc_open_blob2) open_blob2 = nullptr;
  decltype(&::isc_get_segment) get_segment = nullptr;
  decltype(&::isc_close_blob) close_blob = nullptr;
  decltype(&::fb_interpret) interpret = nullptr;
  decltype(&::isc_sqlcode) sqlcode = nullptr;
  decltype(&::fb_shutdown) shutdown = nullptr;
};

// Loads the client library `libraryName` (a file name the system resolves,
// or a path) once per name and returns its entry points. Raises
// `EDatabaseError` when the library or one of its entry points is missing.
// Before the first load the lock folder of the embedded engine is set up
// (see `EnsureLockFolder`), and after it the engine's root folder with its
// settings (engineroot.h).
const Api& LoadApi(const rtl::String& libraryName);

// Shuts down the engine of every library `LoadApi` loaded: closes their
// attachments and joins the engine's threads. After it no connection opens.
void ShutdownLoaded();

// Sets FIREBIRD_LOCK to a private per-user folder (created 0700) when the
// variable is unset, so the embedded engine keeps its lock files there.
void EnsureLockFolder();

// Keeps the process's own handling of SIGINT and SIGTERM across a call into
// the client library. On its first attachment the library hooks both
// signals and, when one arrives, shuts every attachment down from a thread
// of its own: that races the program's orderly close and its exit (a crash
// while the libraries are unloaded). The program decides how it ends, so
// whatever the library put in place is undone when this object goes. The
// calling thread (and the threads the library starts meanwhile) hold both
// signals back until then, so one that arrives in between reaches the
// program's handler.
class KeptTerminationSignals {
 public:
  KeptTerminationSignals();
  ~KeptTerminationSignals();
  KeptTerminationSignals(const KeptTerminationSignals&) = delete;
  KeptTerminationSignals& operator=(const KeptTerminationSignals&) = delete;

 private:
  struct sigaction FInt = {};
  struct sigaction FTerm = {};
  sigset_t FMask = {};
};

// Raises `EFDDBEngineException` with the engine's message when `status`
// reports an error; `context` (may be empty) is appended on a line of its own.
void Check(const Api& api, const ISC_STATUS* status, const rtl::String& context = {});

// The engine's message for `status`, one line per item.
rtl::String Message(const Api& api, const ISC_STATUS* status);

// An XSQLDA with room for `count` variables, plus the buffers they point at.
class Sqlda {
 public:
  explicit Sqlda(int count = 1);
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(FRaw.data()); }
  const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(FRaw.data()); }
  int count() const { return get()->sqld; }
  XSQLVAR& var(int i) { return get()->sqlvar[i]; }
  const XSQLVAR& var(int i) const { return get()->sqlvar[i]; }
  // Grows to hold `count` variables (describe again afterwards).
  void resize(int count);
  // Points every variable at a buffer of its own, sized after its type.
  void allocate();

 private:
  std::vector<char> FRaw;
  std::vector<std::unique_ptr<char[]>> FData;
  std::vector<short> FNulls;
};

}  // namespace db::fb
