/*
 * Loads the Firebird client library by name, resolves its entry points into a table cached per
 * name, and prepares the environment the engine reads. The lock folder is set up before the
 * library is loaded, and the engine root is placed beneath it before LoadApi returns, so both are
 * ready for the first attachment. Status vectors become exceptions through the same table.
 * Statement descriptors need a fixed order: resize, describe, then allocate, which sizes the
 * buffers from what the describe call filled in.
 */
#include "platform/db/fbclient.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <cstdlib>
#include <cstring>

#include "platform/db/engineroot.h"
#include "platform/db/errors.h"

namespace db {

void DatabaseError(const rtl::String& message) { throw EDatabaseError(message); }

namespace fb {

namespace {

template <typename F>
void Bind(void* lib, F& fn, const char* name, const rtl::String& libraryName) {
  // F is deduced from the Api field, whose type comes from ibase.h, so the untyped symbol gets the
  // signature the header declares.
  fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!fn) {
    throw EFDDBEngineException(
        QStringLiteral("The database client library \"%1\" lacks the entry point %2.")
            .arg(libraryName, QString::fromLatin1(name)),
        0, 0);
  }
}

}  // namespace

namespace {
// A folder of ours only: created now or before by this user, not writable
// by others.
bool PrivateFolder(const QByteArray& path) {
  // The result is ignored because the folder may exist from an earlier run; the checks below
  // decide. lstat does not follow links, so a symbolic link under this name is refused. Mode 0755
  // passes, while 0775 fails on the group write bit.
  mkdir(path.constData(), 0700);
  struct stat st {};
  return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 0022) == 0;
}
}  // namespace

void EnsureLockFolder() {
  if (std::getenv("FIREBIRD_LOCK")) {
    return;
  }
  // Processes of one user share the folder, so they see each other's locks
  // on a database file.
  QStringList bases;
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty()) {
    bases << runtime;
  }
  bases << QDir::tempPath();
  for (const QString& base : bases) {
    const QByteArray path =
        QFile::encodeName(base + QStringLiteral("/korvi-firebird-%1").arg(getuid()));
    if (PrivateFolder(path)) {
      setenv("FIREBIRD_LOCK", path.constData(), 0);
      return;
    }
  }
  // Someone else holds the usual name: a folder of this process's own.
  QByteArray unique =
      QFile::encodeName(QDir::tempPath() + QStringLiteral("/korvi-firebird-XXXXXX"));
  // mkdtemp replaces the XXXXXX in place, so `unique` holds the real name afterwards. If it fails,
  // FIREBIRD_LOCK stays unset and LoadApi skips the engine root.
  if (mkdtemp(unique.data())) {
    setenv("FIREBIRD_LOCK", unique.constData(), 0);
  }
}

namespace {

QHash<QString, Api>& Loaded() {
  static QHash<QString, Api> loaded;
  return loaded;
}

}  // namespace

const Api& LoadApi(const rtl::String& libraryName) {
  QHash<QString, Api>& loaded = Loaded();
  auto it = loaded.find(libraryName);
  if (it != loaded.end()) {
    return *it;
  }
  EnsureLockFolder();
  // The library stays loaded for the life of the process: the engine keeps
  // threads and caches that must not be unmapped under it.
  void* lib = dlopen(QFile::encodeName(libraryName).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    throw EFDDBEngineException(
        QStringLiteral("Cannot load the database client library \"%1\": %2")
            .arg(libraryName, QString::fromLocal8Bit(why ? why : "unknown error")),
        0, 0);
  }
  // The engine's settings, read at the first attachment, come from a root
  // folder of the program's own beside its lock files.
  link_map* map = nullptr;
  // l_name is the path the loader resolved, whereas libraryName may be a bare file name that says
  // nothing about where the engine is installed.
  if (dlinfo(lib, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && std::getenv("FIREBIRD_LOCK"))
    EnsureEngineRoot(InstalledEngineRoot(QFile::decodeName(map->l_name)),
                     QFile::decodeName(std::getenv("FIREBIRD_LOCK")) + QStringLiteral("/engine"));
  // The table enters the cache only after every Bind has succeeded, so a missing entry point
  // leaves no half-filled entry and the next call for this name tries again.
  Api api;
  Bind(lib, api.attach_database, "isc_attach_database", libraryName);
  Bind(lib, api.detach_database, "isc_detach_database", libraryName);
  Bind(lib, api.start_multiple, "isc_start_multiple", libraryName);
  Bind(lib, api.commit_transaction, "isc_commit_transaction", libraryName);
  Bind(lib, api.rollback_transaction, "isc_rollback_transaction", libraryName);
  Bind(lib, api.dsql_allocate_statement, "isc_dsql_allocate_statement", libraryName);
  Bind(lib, api.dsql_prepare, "isc_dsql_prepare", libraryName);
  Bind(lib, api.dsql_describe, "isc_dsql_describe", libraryName);
  Bind(lib, api.dsql_describe_bind, "isc_dsql_describe_bind", libraryName);
  Bind(lib, api.dsql_execute2, "isc_dsql_execute2", libraryName);
  Bind(lib, api.dsql_execute_immediate, "isc_dsql_execute_immediate", libraryName);
  Bind(lib, api.dsql_fetch, "isc_dsql_fetch", libraryName);
  Bind(lib, api.dsql_free_statement, "isc_dsql_free_statement", libraryName);
  Bind(lib, api.dsql_sql_info, "isc_dsql_sql_info", libraryName);
  Bind(lib, api.open_blob2, "isc_open_blob2", libraryName);
  Bind(lib, api.get_segment, "isc_get_segment", libraryName);
  Bind(lib, api.close_blob, "isc_close_blob", libraryName);
  Bind(lib, api.interpret, "fb_interpret", libraryName);
  Bind(lib, api.sqlcode, "isc_sqlcode", libraryName);
  Bind(lib, api.shutdown, "fb_shutdown", libraryName);
  return *loaded.insert(libraryName, api);
}

void ShutdownLoaded() {
  for (const Api& api : std::as_const(Loaded())) {
    // The timeout bounds the wait for attachments still at work; the engine's
    // threads are joined either way.
    api.shutdown(10000, fb_shutrsn_app_stopped);
  }
}

KeptTerminationSignals::KeptTerminationSignals() {
  sigset_t both;
  sigemptyset(&both);
  sigaddset(&both, SIGINT);
  sigaddset(&both, SIGTERM);
  // Blocking comes before the handlers are read, and FMask keeps the thread's earlier mask, so
  // signals the caller had already blocked stay blocked afterwards.
  pthread_sigmask(SIG_BLOCK, &both, &FMask);
  sigaction(SIGINT, nullptr, &FInt);
  sigaction(SIGTERM, nullptr, &FTerm);
}

KeptTerminationSignals::~KeptTerminationSignals() {
  // Handlers go back before the mask: a signal held pending is delivered as soon as it is
  // unblocked, and must find the program's handler by then.
  sigaction(SIGINT, &FInt, nullptr);
  sigaction(SIGTERM, &FTerm, nullptr);
  pthread_sigmask(SIG_SETMASK, &FMask, nullptr);
}

rtl::String Message(const Api& api, const ISC_STATUS* status) {
  QStringList lines;
  const ISC_STATUS* p = status;
  char buffer[1024];
  // Each call moves p to the next item of the vector and returns 0 at its end; the caller's
  // `status` pointer is untouched and can still be passed to sqlcode.
  while (api.interpret(buffer, sizeof buffer, &p) > 0) {
    lines << QString::fromUtf8(buffer);
  }
  return lines.join(QLatin1Char('\n'));
}

void Check(const Api& api, const ISC_STATUS* status, const rtl::String& context) {
  // An error has 1 (isc_arg_gds) in the first element and a nonzero code in the second. A vector
  // starting 1, 0 means success, even if warnings follow.
  if (!(status[0] == 1 && status[1] != 0)) {
    return;
  }
  QString message = Message(api, status);
  if (message.isEmpty()) {
    message = QStringLiteral("Database engine error %1").arg(status[1]);
  }
  if (!context.isEmpty()) {
    message += QLatin1Char('\n') + context;
  }
  throw EFDDBEngineException(message, static_cast<int>(status[1]),
                             static_cast<int>(api.sqlcode(status)));
}

Sqlda::Sqlda(int count) { resize(count); }

void Sqlda::resize(int count) {
  if (count < 1) {
    count = 1;
  }
  // The zeroed block discards any earlier description, and sqln tells the library how many
  // variables fit. The old buffers go too, since nothing points at them any more.
  FRaw.assign(XSQLDA_LENGTH(count), 0);
  XSQLDA* d = get();
  d->version = SQLDA_VERSION1;
  d->sqln = static_cast<ISC_SHORT>(count);
  FData.clear();
  FNulls.clear();
}

void Sqlda::allocate() {
  XSQLDA* d = get();
  FData.clear();
  // Sized once before the loop, because sqlind keeps addresses into this vector that a later
  // reallocation would leave dangling.
  FNulls.assign(d->sqld, 0);
  for (int i = 0; i < d->sqld; ++i) {
    XSQLVAR& v = d->sqlvar[i];
    std::size_t size = v.sqllen;
    // The lowest bit of sqltype is the null flag, so it is masked off to compare types. A VARYING
    // value carries a two-byte length before its text: sqllen 20 needs 22 bytes, while a two-byte
    // SMALLINT is raised to the minimum of 8.
    if ((v.sqltype & ~1) == SQL_VARYING) {
      size += sizeof(short);
    }
    if (size < 8) {
      size = 8;
    }
    FData.emplace_back(new char[size]);
    std::memset(FData.back().get(), 0, size);
    v.sqldata = FData.back().get();
    v.sqltype |= 1;  // every variable can carry a null flag
    v.sqlind = &FNulls[i];
  }
}

}  // namespace fb
}  // namespace db
