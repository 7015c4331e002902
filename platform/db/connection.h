// Connection to a Firebird database through the client library in embedded
// mode (a plain file path, no server process), its transaction and the
// driver link that names the client library.
#pragma once

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/value.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace db {

namespace fb {
struct Api;
}
class TDataSet;
class TFDConnection;
class TFDTransaction;
class TPackedRow;
class TRowStore;

// Names the client library the connections load ("libfbclient.so.2", found
// through the system, unless set). The most recently created link serves
// every connection; without one the default library is used.
class TFDPhysFBDriverLink : public rtl::TComponent {
  RTL_CLASS(TFDPhysFBDriverLink)
 public:
  explicit TFDPhysFBDriverLink(rtl::TComponent* owner = nullptr);
  ~TFDPhysFBDriverLink() override;

  rtl::String VendorLib;  // empty: the default client library
  bool Embedded = true;   // a database path without a host opens in-process

  static rtl::String DefaultVendorLib();
  // The client library for a program in `folder` (with or without a
  // trailing "/"): a copy of the default library beside the program when
  // there is one, else the default library the system finds.
  static rtl::String VendorLibInFolder(const rtl::String& folder);
  // The library the connections use now.
  static rtl::String CurrentVendorLib();
};

// Name=Value lines of a connection's parameters, with the usual names.
class TFDConnectionParams : public rtl::TStringList {
 public:
  rtl::String Database() const { return Values(QStringLiteral("Database")); }
  void SetDatabase(const rtl::String& v) { SetValues(QStringLiteral("Database"), v); }
  rtl::String UserName() const { return Values(QStringLiteral("User_Name")); }
  void SetUserName(const rtl::String& v) { SetValues(QStringLiteral("User_Name"), v); }
  rtl::String Password() const { return Values(QStringLiteral("Password")); }
  void SetPassword(const rtl::String& v) { SetValues(QStringLiteral("Password"), v); }
  rtl::String DriverID() const { return Values(QStringLiteral("DriverID")); }
  void SetDriverID(const rtl::String& v) { SetValues(QStringLiteral("DriverID"), v); }
};

// Parameter or column type as the engine describes it.
struct FbColumn {
  rtl::String name;     // alias (the name the result shows)
  rtl::String sqlName;  // column of the table, empty for expressions
  rtl::String relName;  // table the column comes from, empty for expressions
  short sqlType = 0;    // SQL_* without the null flag
  short subType = 0;    // text: character set; blob: blob subtype
  short scale = 0;
  short length = 0;  // bytes
  bool nullable = true;
};

// A prepared statement. Internal to the layer; datasets and the connection
// use it.
class FbStatement {
 public:
  FbStatement(TFDConnection& connection, const rtl::String& sql);
  ~FbStatement();
  FbStatement(const FbStatement&) = delete;
  FbStatement& operator=(const FbStatement&) = delete;

  const std::vector<FbColumn>& Inputs() const { return FInputs; }
  const std::vector<FbColumn>& Outputs() const { return FOutputs; }
  bool ReturnsCursor() const;    // a select: rows come from Fetch
  bool IsProcedureCall() const;  // execute procedure: one output row
  int StatementType() const { return FType; }

  // Runs with `inputs` (one value per input, in order) under `tr`; for a
  // procedure call or a statement with RETURNING, `singleton` receives the
  // output row.
  void Execute(unsigned* tr, const std::vector<DbValue>& inputs,
               std::vector<DbValue>* singleton = nullptr);
  // The next row of a select; false at the end (the cursor is then closed).
  bool Fetch(std::vector<DbValue>& row);
  // The same, packed straight from the engine's buffers into `store` (no
  // value object a column): `row` is the row added.
  bool Fetch(TRowStore& store, TPackedRow& row);
  void CloseCursor();
  // Rows changed by the last insert, update or delete.
  int RowsAffected();

 private:
  void Bind(const std::vector<DbValue>& inputs);
  DbValue Read(int i, unsigned* tr);
  void Pack(int i, unsigned* tr, TRowStore& store);
  // Fetches the next row into the output buffers; false at the end.
  bool FetchBuffers();
  TFDConnection& FConnection;
  const fb::Api& FApi;
  unsigned FHandle = 0;
  int FType = 0;
  bool FCursorOpen = false;
  unsigned* FCursorTr = nullptr;
  std::vector<FbColumn> FInputs, FOutputs;
  struct Sqldas;
  std::unique_ptr<Sqldas> FDa;
};

// Transaction options and explicit transactions. Without an explicit
// transaction every statement, post and procedure call runs in a
// transaction of its own that is committed at once (automatic commit), or
// rolled back when it fails.
class TFDTransaction : public rtl::TComponent {
  RTL_CLASS(TFDTransaction)
 public:
  explicit TFDTransaction(rtl::TComponent* owner = nullptr);
  ~TFDTransaction() override;

  TFDConnection* Connection() const { return FConnection; }
  void SetConnection(TFDConnection* connection);

  struct TOptions {
    bool AutoCommit = true;
    bool ReadOnly = false;
  } Options;

  bool Active() const { return FHandle != 0; }
  void StartTransaction();
  void Commit();
  void Rollback();

  // Internal: the handle of the explicit transaction, 0 when none.
  unsigned Handle() const { return FHandle; }
  void Forget() { FHandle = 0; }

 private:
  friend class TFDConnection;
  TFDConnection* FConnection = nullptr;
  unsigned FHandle = 0;
};

using TFDConnectionEvent = rtl::TEvent<void(TFDConnection* Sender)>;

class TFDConnection : public rtl::TComponent {
  RTL_CLASS(TFDConnection)
 public:
  explicit TFDConnection(rtl::TComponent* owner = nullptr);
  ~TFDConnection() override;

  // "Database" (a file path), "User_Name", "Password", "DriverID" ("FB"),
  // "CharacterSet" (default UTF8), "CreateDatabase" ("Yes": create the file
  // when opening), "PageSize" (for a new file).
  TFDConnectionParams Params;
  bool LoginPrompt = true;  // kept for the callers that set it; never prompts
  rtl::TStrings* GetParams() const { return const_cast<TFDConnectionParams*>(&Params); }
  void SetParams(rtl::TStrings* value) {
    if (value) {
      Params.Assign(*value);
    }
  }
  rtl::String DriverName() const { return Params.DriverID(); }

  TFDTransaction* Transaction() const { return FTransaction; }
  void SetTransaction(TFDTransaction* transaction);

  bool Connected() const { return FHandle != 0; }
  void SetConnected(bool value);
  void Open();
  void Close();

  TFDConnectionEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // Runs one statement with automatic commit (or in the explicit
  // transaction); returns the number of rows it changed.
  int ExecSQL(const rtl::String& sql, const std::vector<DbValue>& params = {});
  // The first column of the first row of a select, Null when there is none.
  DbValue ExecSQLScalar(const rtl::String& sql, const std::vector<DbValue>& params = {});

  // Internal: the client library, the attachment handle and the transaction
  // a statement runs under.
  const fb::Api& Api();
  unsigned* HandlePtr() { return &FHandle; }
  void CheckConnected();
  class TxScope;
  // Key fields of a table (its primary key), cached per connection.
  QStringList PrimaryKeyFields(const rtl::String& table);
  void RegisterDataSet(TDataSet* dataSet);
  void UnregisterDataSet(TDataSet* dataSet);
  bool ExplicitTransactionActive() const;
  unsigned ExplicitTransaction() const;

 private:
  friend class TFDTransaction;
  void CreateDatabaseFile(const fb::Api& api);
  unsigned FHandle = 0;
  const fb::Api* FApi = nullptr;
  TFDTransaction* FTransaction = nullptr;
  std::unique_ptr<TFDTransaction> FOwnTransaction;
  std::vector<TDataSet*> FDataSets;
  QHash<QString, QStringList> FKeyCache;
};

// A transaction for one operation: the explicit transaction when one is
// active, otherwise a new one that `Commit` commits and the destructor rolls
// back when the operation failed before committing.
// The transaction one statement runs in: the given transaction when it is
// active on this connection, else the connection's explicit transaction when
// one is active, else a transaction of its own that Commit ends (and the
// destructor rolls back when Commit was not reached).
class TFDConnection::TxScope {
 public:
  explicit TxScope(TFDConnection& connection, bool readOnly = false,
                   const TFDTransaction* transaction = nullptr);
  ~TxScope();
  TxScope(const TxScope&) = delete;
  TxScope& operator=(const TxScope&) = delete;
  unsigned* Handle() { return &FHandle; }
  void Commit();

 private:
  TFDConnection& FConnection;
  unsigned FHandle = 0;
  bool FOwn = false;
};

// Ends the embedded engine at the end of the program: closes whatever
// attachments are left and waits for the engine's threads to finish, so none
// ends during the process's exit. No connection opens after it.
void ShutdownEngine();

}  // namespace db
