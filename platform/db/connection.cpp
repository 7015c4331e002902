/*
 * Talks to a Firebird database through the client library's C interface: attaching to a file,
 * running transactions and moving values between program types and the engine's raw buffers.
 * Opening a connection loads the library, builds a parameter block and attaches. A statement is
 * then prepared, bound and executed under a transaction handle, and its rows are fetched into
 * shared output buffers that are decoded as values or packed into a row store. TxScope decides
 * whether an operation borrows an active transaction or starts and ends its own. Closing tells the
 * data sets first, rolls back the current transaction and only then detaches, because the engine
 * refuses to detach while a transaction is open.
 */
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/db/datasetcore.h"
#include "platform/db/errors.h"
#include "platform/db/fbclient.h"
#include "platform/db/packedrow.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"

namespace db {

// ---------------------------------------------------------------- driver link

namespace {
// Live links, oldest first. The function-local static is built on first use, so a link created
// during static initialization still finds a usable list.
std::vector<TFDPhysFBDriverLink*>& Links() {
  static std::vector<TFDPhysFBDriverLink*> links;
  return links;
}

// Converts between the engine's day numbers and TDateTime, whose day 0 is 1899-12-30: TDateTime
// 1.5 is stored as date 15019 and time 432,000,000.
constexpr int kIscEpochOffset = 15018;  // days from 1858-11-17 to 1899-12-30
// The engine counts time of day in units of 1/10,000 second, 864,000,000 to a day.
constexpr double kTicksPerDay = 86400.0 * 10000.0;

void PutTimestamp(TDateTime v, ISC_TIMESTAMP& ts) {
  double days = std::floor(v);
  double ticks = std::round((v - days) * kTicksPerDay);
  // Rounding can reach a full day, which is no valid time of day: 0.99999999999 of a day rounds to
  // 864,000,000 ticks, so it becomes tick 0 of the next day.
  if (ticks >= kTicksPerDay) {
    days += 1;
    ticks = 0;
  }
  ts.timestamp_date = static_cast<ISC_DATE>(days + kIscEpochOffset);
  ts.timestamp_time = static_cast<ISC_TIME>(ticks);
}

TDateTime GetTimestamp(ISC_DATE date, ISC_TIME time) {
  return static_cast<double>(date - kIscEpochOffset) + time / kTicksPerDay;
}

// The engine's buffers hold values unaligned, in the machine's byte order.
template <typename T>
T ReadRaw(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void PutRaw(std::vector<char>& data, const T& v) {
  data.resize(sizeof v);
  std::memcpy(data.data(), &v, sizeof v);
}

// The byte count in front of a variable-length value; never negative.
std::size_t VaryingSize(const char* p) {
  return static_cast<std::size_t>(std::max<short>(ReadRaw<short>(p), 0));
}

// A negative length counts as empty and a long one is cut at 124 bytes, so the read stays within
// that bound whatever the engine reports.
QString ObjectName(const char* name, short length) {
  return QString::fromUtf8(name, std::clamp<short>(length, 0, 31 * 4)).trimmed();
}

// Writes one entry of the attach parameter block: tag, length, value. The length takes a single
// byte, so the form holds values of up to 255 bytes.
void Append(std::vector<char>& dpb, char tag, const QByteArray& value) {
  dpb.push_back(tag);
  dpb.push_back(static_cast<char>(value.size()));
  dpb.insert(dpb.end(), value.begin(), value.end());
}

}  // namespace

RTL_CLASS_INFO(TFDPhysFBDriverLink, rtl::TComponent)
void TFDPhysFBDriverLink::DescribeClass(rtl::TClassBuilder<TFDPhysFBDriverLink>& c) {
  c.Property("VendorLib", &TFDPhysFBDriverLink::VendorLib);
  c.Property("Embedded", &TFDPhysFBDriverLink::Embedded).Default(true);
}

RTL_CLASS_INFO(TFDTransaction, rtl::TComponent)
void TFDTransaction::DescribeClass(rtl::TClassBuilder<TFDTransaction>& c) {
  // Writing the property runs SetConnection, so the ban on moving an active transaction applies
  // here too.
  c.Property("Connection", &TFDTransaction::Connection, &TFDTransaction::SetConnection);
}

RTL_CLASS_INFO(TFDConnection, rtl::TComponent)
void TFDConnection::DescribeClass(rtl::TClassBuilder<TFDConnection>& c) {
  c.Property("Params", &TFDConnection::GetParams, &TFDConnection::SetParams);
  c.Property("LoginPrompt", &TFDConnection::LoginPrompt).Default(true);
  c.Property("Transaction", &TFDConnection::Transaction, &TFDConnection::SetTransaction);
  // Writing this property opens or closes the database, events included.
  c.Property("Connected", &TFDConnection::Connected, &TFDConnection::SetConnected).Default(false);
  c.Property("BeforeConnect", &TFDConnection::BeforeConnect);
  c.Property("AfterConnect", &TFDConnection::AfterConnect);
  c.Property("BeforeDisconnect", &TFDConnection::BeforeDisconnect);
  c.Property("AfterDisconnect", &TFDConnection::AfterDisconnect);
}

TFDPhysFBDriverLink::TFDPhysFBDriverLink(rtl::TComponent* owner) : rtl::TComponent(owner) {
  Links().push_back(this);
}
// Removing the link keeps the list free of dangling pointers; if it was the newest, the one
// created before it takes over.
TFDPhysFBDriverLink::~TFDPhysFBDriverLink() { std::erase(Links(), this); }

void ShutdownEngine() { fb::ShutdownLoaded(); }

rtl::String TFDPhysFBDriverLink::DefaultVendorLib() { return QStringLiteral("libfbclient.so.2"); }

rtl::String TFDPhysFBDriverLink::VendorLibInFolder(const rtl::String& folder) {
  const QString beside = QDir(folder).filePath(DefaultVendorLib());
  return QFileInfo::exists(beside) ? beside : DefaultVendorLib();
}

// Only the newest link is asked. When its VendorLib is empty the default is used, even if an older
// link names a library.
rtl::String TFDPhysFBDriverLink::CurrentVendorLib() {
  if (!Links().empty() && !Links().back()->VendorLib.isEmpty()) {
    return Links().back()->VendorLib;
  }
  return DefaultVendorLib();
}

// ---------------------------------------------------------------- statement

struct FbStatement::Sqldas {
  // `out` receives every fetched row in the same buffers; the entries of `in` point into the two
  // vectors below.
  fb::Sqlda in, out;
  // One buffer for each parameter. The engine reads them through raw pointers during execution, so
  // they must not be resized between Bind and the execute call.
  std::vector<std::vector<char>> inData;
  // Null indicators, -1 for null and 0 for a value. Sized before Bind takes addresses of its
  // elements.
  std::vector<short> inNull;
};

// Prepares the text once and records what the engine says about its type, parameters and columns.
// The connection must be open, and it must outlive the statement, which keeps a reference to it.
FbStatement::FbStatement(TFDConnection& connection, const rtl::String& sql)
    : FConnection(connection), FApi(connection.Api()), FDa(std::make_unique<Sqldas>()) {
  connection.CheckConnected();
  ISC_STATUS_ARRAY st;
  FApi.dsql_allocate_statement(st, connection.HandlePtr(), &FHandle);
  fb::Check(FApi, st);
  try {
    // Preparing needs a transaction even though no data changes, so a read-only one serves unless
    // an explicit transaction is active.
    TFDConnection::TxScope tx(connection, true);
    const QByteArray text = sql.toUtf8();
    FApi.dsql_prepare(st, tx.Handle(), &FHandle, 0, text.constData(), SQL_DIALECT_V6,
                      FDa->out.get());
    fb::Check(FApi, st);
    // sqln is the room offered and sqld the number needed. With room for 20 columns and a select
    // of 25, sqld comes back as 25 and the description is incomplete, so it is asked for again
    // after growing.
    if (FDa->out.get()->sqld > FDa->out.get()->sqln) {
      FDa->out.resize(FDa->out.get()->sqld);
      FApi.dsql_describe(st, &FHandle, SQLDA_VERSION1, FDa->out.get());
      fb::Check(FApi, st);
    }
    FApi.dsql_describe_bind(st, &FHandle, SQLDA_VERSION1, FDa->in.get());
    fb::Check(FApi, st);
    if (FDa->in.get()->sqld > FDa->in.get()->sqln) {
      FDa->in.resize(FDa->in.get()->sqld);
      FApi.dsql_describe_bind(st, &FHandle, SQLDA_VERSION1, FDa->in.get());
      fb::Check(FApi, st);
    }
    const char item = isc_info_sql_stmt_type;
    char buf[16] = {};
    // The reply is the item code, a two-byte length with the low byte first, then the value in the
    // same order. Bytes 4, 0 after the code give a length of 4, and 1, 0, 0, 0 then give type 1.
    FApi.dsql_sql_info(st, &FHandle, 1, &item, sizeof buf, buf);
    fb::Check(FApi, st);
    if (buf[0] == isc_info_sql_stmt_type) {
      const int len =
          static_cast<unsigned char>(buf[1]) | (static_cast<unsigned char>(buf[2]) << 8);
      FType = 0;
      for (int i = 0; i < len && i < 4; ++i) {
        FType |= static_cast<unsigned char>(buf[3 + i]) << (8 * i);
      }
    }
    tx.Commit();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the handle has to be dropped here.
    // By now the scope's own transaction has already been rolled back.
    FApi.dsql_free_statement(st, &FHandle, DSQL_drop);
    throw;
  }
  auto describe = [](const XSQLVAR& v) {
    FbColumn c;
    c.name = ObjectName(v.aliasname, v.aliasname_length);
    c.sqlName = ObjectName(v.sqlname, v.sqlname_length);
    c.relName = ObjectName(v.relname, v.relname_length);
    // The lowest bit of sqltype is the null flag: 449 is a nullable SQL_VARYING (448). Keeping the
    // bit out of sqlType lets the later switches compare with the plain constants.
    c.sqlType = static_cast<short>(v.sqltype & ~1);
    c.subType = v.sqlsubtype;
    c.scale = v.sqlscale;
    c.length = v.sqllen;
    c.nullable = (v.sqltype & 1) != 0;
    return c;
  };
  for (int i = 0; i < FDa->out.count(); ++i) {
    FOutputs.push_back(describe(FDa->out.var(i)));
  }
  for (int i = 0; i < FDa->in.count(); ++i) {
    FInputs.push_back(describe(FDa->in.var(i)));
  }
  // Follows the last describe call because the sizes are known only then. Fetching never allocates
  // again, so a row must be decoded before the next fetch overwrites it.
  FDa->out.allocate();
}

// Dropping also closes a cursor that is still open. The status is ignored because a destructor
// must not throw.
FbStatement::~FbStatement() {
  if (FHandle) {
    ISC_STATUS_ARRAY st;
    FApi.dsql_free_statement(st, &FHandle, DSQL_drop);
  }
}

bool FbStatement::ReturnsCursor() const {
  return FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd;
}

// The engine also reports INSERT ... RETURNING with this type, so such statements take the
// single-row path in Execute.
bool FbStatement::IsProcedureCall() const { return FType == isc_info_sql_stmt_exec_procedure; }

// Converts each value to the form its parameter was described with, or to text for the types
// without a case of their own. The number of values must match the number of parameters exactly.
void FbStatement::Bind(const std::vector<DbValue>& inputs) {
  if (inputs.size() != FInputs.size()) {
    DatabaseError(QStringLiteral("The statement expects %1 parameter(s), %2 given")
                      .arg(FInputs.size())
                      .arg(inputs.size()));
  }
  const int n = static_cast<int>(FInputs.size());
  FDa->inData.resize(n);
  FDa->inNull.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& var = FDa->in.var(i);
    const FbColumn& col = FInputs[i];
    const DbValue& v = inputs[i];
    std::vector<char>& data = FDa->inData[i];
    var.sqlind = &FDa->inNull[i];
    // The description is restored from FInputs on every call, because an earlier Bind may have
    // switched the parameter to VARYING or DOUBLE. The added bit makes the engine look at the null
    // indicator.
    var.sqltype = static_cast<short>(col.sqlType | 1);
    var.sqllen = col.length;
    var.sqlscale = col.scale;
    var.sqlsubtype = col.subType;
    if (v.IsNull()) {
      FDa->inNull[i] = -1;
      // A null still gets a real zeroed buffer of at least 10 bytes, so sqldata never points
      // nowhere.
      data.assign(std::max<int>(col.length, 8) + 2, 0);
      var.sqldata = data.data();
      continue;
    }
    // The argument serves only to pass the integer type, which selects the width written and the
    // limits checked.
    auto putScaled = [&](auto type) {
      using T = decltype(type);
      // The engine stores NUMERIC as an integer with a negative scale: 12.34 with scale -2 becomes
      // 12.34 * 100, and rounding gives 1234 even if the product falls slightly short.
      double x = col.scale != 0 ? v.ToDouble() * std::pow(10.0, -col.scale) : 0;
      T value;
      if (col.scale != 0) {
        value = static_cast<T>(std::llround(x));
      } else if (v.kind() == DbValue::Kind::Float || v.kind() == DbValue::Kind::DateTime) {
        // Fractions are rounded to the nearest whole number, so 2.6 is stored as 3.
        value = static_cast<T>(std::llround(v.ToDouble()));
      } else {
        const std::int64_t w = v.ToInt64();
        // Checked before narrowing, which would otherwise silently change the number: 40000 for a
        // SQL_SHORT parameter raises an error, since the limit is 32767.
        if (w < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            w > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
          DatabaseError(
              QStringLiteral("Value %1 is out of range for parameter %2").arg(w).arg(i + 1));
        }
        value = static_cast<T>(w);
      }
      PutRaw(data, value);
    };
    switch (col.sqlType) {
      case SQL_SHORT:
        putScaled(ISC_SHORT{});
        break;
      case SQL_LONG:
        putScaled(ISC_LONG{});
        break;
      case SQL_INT64:
        putScaled(ISC_INT64{});
        break;
      case SQL_FLOAT: {
        PutRaw(data, static_cast<float>(v.ToDouble()));
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        // Both types are sent as an ordinary double, so type and length are rewritten to match the
        // bytes.
        PutRaw(data, v.ToDouble());
        var.sqltype = SQL_DOUBLE | 1;
        var.sqllen = sizeof(double);
        break;
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        PutTimestamp(v.ToDateTime(), ts);
        PutRaw(data, ts);
        break;
      }
      case SQL_TYPE_DATE: {
        // A date parameter takes the day only, whatever time the value carries.
        ISC_TIMESTAMP ts;
        PutTimestamp(std::floor(v.ToDateTime()), ts);
        PutRaw(data, ts.timestamp_date);
        break;
      }
      case SQL_TYPE_TIME: {
        ISC_TIMESTAMP ts;
        const double t = v.ToDateTime();
        // Keeps only the fraction of the day: 45000.75 gives 648,000,000 ticks, or 18:00. A
        // fraction that rounds up to a full day wraps to 0, as the carried day is not used here.
        PutTimestamp(t - std::floor(t), ts);
        PutRaw(data, ts.timestamp_time);
        break;
      }
      case SQL_BOOLEAN: {
        data.assign(1, v.ToBool() ? 1 : 0);
        break;
      }
      default: {
        // Text, and anything else the engine converts from text.
        const QByteArray bytes =
            v.kind() == DbValue::Kind::Bytes ? v.ToBytes() : v.ToString().toUtf8();
        // The longest VARCHAR the engine accepts is 32,765 bytes. The limit applies to the UTF-8
        // bytes, not to the characters.
        if (bytes.size() > 32765) {
          DatabaseError(QStringLiteral("Text parameter %1 is too long").arg(i + 1));
        }
        data.resize(bytes.size() + 2);
        const short len = static_cast<short>(bytes.size());
        // A varying value starts with its byte count and has no terminator: "abc" takes five
        // bytes, the count 3 and then the three letters.
        std::memcpy(data.data(), &len, 2);
        std::memcpy(data.data() + 2, bytes.constData(), bytes.size());
        var.sqltype = SQL_VARYING | 1;
        var.sqllen = len;
        // For text the subtype means the character set. A number left from another type, such as a
        // blob's subtype, would be misread as one, so it is cleared.
        if (col.sqlType != SQL_TEXT && col.sqlType != SQL_VARYING) {
          var.sqlsubtype = 0;
        }
        break;
      }
    }
    // Set last, because filling `data` may have moved its storage.
    var.sqldata = data.data();
  }
}

// Decodes one column of the row now in the output buffers. `tr` is needed for blobs, whose content
// is fetched separately, so the transaction must still be active.
DbValue FbStatement::Read(int i, unsigned* tr) {
  const XSQLVAR& var = FDa->out.var(i);
  if ((var.sqltype & 1) && var.sqlind && *var.sqlind < 0) {
    return {};
  }
  const char* p = var.sqldata;
  const FbColumn& col = FOutputs[i];
  // Whole numbers stay integers; scaled ones become floating point, so raw 1234 with scale -2
  // reads as 12.34.
  auto scaled = [&](std::int64_t raw) {
    if (col.scale == 0) {
      return DbValue::FromInt(raw);
    }
    return DbValue::FromFloat(static_cast<double>(raw) * std::pow(10.0, col.scale));
  };
  switch (col.sqlType) {
    case SQL_SHORT: {
      const auto v = ReadRaw<ISC_SHORT>(p);
      return scaled(v);
    }
    case SQL_LONG: {
      const auto v = ReadRaw<ISC_LONG>(p);
      return scaled(v);
    }
    case SQL_INT64: {
      const auto v = ReadRaw<ISC_INT64>(p);
      return scaled(v);
    }
    case SQL_FLOAT: {
      const auto v = ReadRaw<float>(p);
      return DbValue::FromFloat(rtl::DecimalOfSingle(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      const auto v = ReadRaw<double>(p);
      return DbValue::FromFloat(v);
    }
    case SQL_TIMESTAMP: {
      const auto v = ReadRaw<ISC_TIMESTAMP>(p);
      return DbValue::FromDateTime(GetTimestamp(v.timestamp_date, v.timestamp_time));
    }
    case SQL_TYPE_DATE: {
      const auto v = ReadRaw<ISC_DATE>(p);
      return DbValue::FromDateTime(GetTimestamp(v, 0));
    }
    case SQL_TYPE_TIME: {
      const auto v = ReadRaw<ISC_TIME>(p);
      // A bare time becomes a fraction of day 0: 324,000,000 ticks give 0.375, which is 09:00.
      return DbValue::FromDateTime(v / kTicksPerDay);
    }
    case SQL_BOOLEAN:
      return DbValue::FromBool(*p != 0);
    case SQL_TEXT: {
      if (col.subType == 1) {
        return DbValue::FromBytes(QByteArray(p, var.sqllen));  // OCTETS
      }
      QString s = QString::fromUtf8(p, var.sqllen);
      int end = s.size();
      // CHAR columns come padded to their full width, so trailing spaces cannot be told from
      // padding and are all removed. VARCHAR values below keep theirs.
      while (end > 0 && s[end - 1] == QLatin1Char(' ')) {
        --end;
      }
      s.truncate(end);
      return DbValue::FromString(s);
    }
    case SQL_VARYING: {
      const auto len = static_cast<qsizetype>(VaryingSize(p));
      if (col.subType == 1) {
        return DbValue::FromBytes(QByteArray(p + 2, len));
      }
      return DbValue::FromString(QString::fromUtf8(p + 2, len));
    }
    case SQL_BLOB: {
      // The row holds only the blob's identifier; the content is read in pieces through a handle
      // of its own.
      ISC_QUAD id = ReadRaw<ISC_QUAD>(p);
      ISC_STATUS_ARRAY st;
      isc_blob_handle blob = 0;
      FApi.open_blob2(st, FConnection.HandlePtr(), tr, &blob, &id, 0, nullptr);
      fb::Check(FApi, st);
      QByteArray bytes;
      char chunk[8192];
      for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = FApi.get_segment(st, &blob, &got, sizeof chunk, chunk);
        if (rc == isc_segstr_eof) {
          break;
        }
        // isc_segment means the segment was larger than the buffer. The piece received is valid
        // and the next call continues it, so this is not an error.
        if (rc != 0 && rc != isc_segment) {
          // Closing writes a status of its own; a second array keeps the read error in `st` for
          // the report.
          ISC_STATUS_ARRAY st2;
          FApi.close_blob(st2, &blob);
          fb::Check(FApi, st);
        }
        bytes.append(chunk, got);
      }
      FApi.close_blob(st, &blob);
      // For blobs subtype 1 means text, the opposite of character columns, where 1 marks raw
      // bytes.
      if (col.subType == 1) {
        return DbValue::FromString(QString::fromUtf8(bytes));
      }
      return DbValue::FromBytes(bytes);
    }
    // A type without a case above reads as Null instead of raising an error.
    default:
      return {};
  }
}

// Can be run repeatedly on one prepared statement. For a select the pointer `tr` is kept until the
// cursor closes, so the handle it points to must live that long.
void FbStatement::Execute(unsigned* tr, const std::vector<DbValue>& inputs,
                          std::vector<DbValue>* singleton) {
  // The engine rejects executing a statement whose cursor is still open.
  CloseCursor();
  Bind(inputs);
  ISC_STATUS_ARRAY st;
  // Only a single-row result is written straight into the output buffers here; a select delivers
  // its rows through fetching.
  const bool single = IsProcedureCall() && !FOutputs.empty();
  FApi.dsql_execute2(st, tr, &FHandle, SQLDA_VERSION1, FInputs.empty() ? nullptr : FDa->in.get(),
                     single ? FDa->out.get() : nullptr);
  fb::Check(FApi, st);
  if (ReturnsCursor()) {
    FCursorOpen = true;
    FCursorTr = tr;
  } else if (single && singleton) {
    // Statements without a single output row leave the caller's vector untouched, so callers that
    // test it for emptiness must pass an empty one.
    singleton->clear();
    for (int i = 0; i < static_cast<int>(FOutputs.size()); ++i) {
      singleton->push_back(Read(i, tr));
    }
  }
}

bool FbStatement::FetchBuffers() {
  if (!FCursorOpen) {
    return false;
  }
  ISC_STATUS_ARRAY st;
  const ISC_STATUS rc = FApi.dsql_fetch(st, &FHandle, SQLDA_VERSION1, FDa->out.get());
  // The client library returns 100 when no rows are left. Closing at once makes further calls
  // return false without asking the engine.
  if (rc == 100) {
    CloseCursor();
    return false;
  }
  if (rc != 0) {
    // CloseCursor uses its own status array, so `st` still holds the fetch error when it is
    // checked.
    CloseCursor();
    fb::Check(FApi, st);
  }
  return true;
}

bool FbStatement::Fetch(std::vector<DbValue>& row) {
  if (!FetchBuffers()) {
    return false;
  }
  // The caller's vector is reused from row to row; at the end of the data it keeps the previous
  // row.
  row.resize(FOutputs.size());
  for (int i = 0; i < static_cast<int>(FOutputs.size()); ++i) {
    row[i] = Read(i, FCursorTr);
  }
  return true;
}

bool FbStatement::Fetch(TRowStore& store, TPackedRow& row) {
  if (!FetchBuffers()) {
    return false;
  }
  const int count = static_cast<int>(FOutputs.size());
  // Between BeginRow and EndRow exactly one value must be added for each column, in column order.
  // Pack keeps to this on every path, nulls included.
  store.BeginRow(count);
  for (int i = 0; i < count; ++i) {
    Pack(i, FCursorTr, store);
  }
  row = store.EndRow();
  return true;
}

// Packs what `Read` would return, without the value object between: numbers
// and dates as they are, texts as the UTF-8 the engine sends.
void FbStatement::Pack(int i, unsigned* tr, TRowStore& store) {
  const XSQLVAR& var = FDa->out.var(i);
  if ((var.sqltype & 1) && var.sqlind && *var.sqlind < 0) {
    store.AddNull();
    return;
  }
  const char* p = var.sqldata;
  const FbColumn& col = FOutputs[i];
  switch (col.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      // Scaled numbers need the conversion in Read, so they leave the switch and reach the last
      // line.
      if (col.scale != 0) {
        break;
      }
      std::int64_t v = 0;
      if (col.sqlType == SQL_SHORT) {
        v = ReadRaw<ISC_SHORT>(p);
      } else if (col.sqlType == SQL_LONG) {
        v = ReadRaw<ISC_LONG>(p);
      } else {
        v = ReadRaw<ISC_INT64>(p);
      }
      store.AddInteger(v);
      return;
    }
    case SQL_FLOAT: {
      const auto v = ReadRaw<float>(p);
      store.AddFloat(rtl::DecimalOfSingle(v));
      return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      const auto v = ReadRaw<double>(p);
      store.AddFloat(v);
      return;
    }
    case SQL_TIMESTAMP: {
      const auto v = ReadRaw<ISC_TIMESTAMP>(p);
      store.AddDateTime(GetTimestamp(v.timestamp_date, v.timestamp_time));
      return;
    }
    case SQL_TEXT: {
      if (col.subType == 1) {
        store.AddBytes(p, static_cast<std::size_t>(var.sqllen));  // OCTETS
        return;
      }
      // Fixed-length text comes padded with spaces; a space never occurs
      // inside a longer UTF-8 sequence, so the padding is cut off the bytes.
      std::size_t end = static_cast<std::size_t>(std::max<short>(var.sqllen, 0));
      while (end > 0 && p[end - 1] == ' ') {
        --end;
      }
      store.AddUtf8Text(p, end);
      return;
    }
    case SQL_VARYING: {
      const std::size_t size = VaryingSize(p);
      if (col.subType == 1) {
        store.AddBytes(p + 2, size);
      } else {
        store.AddUtf8Text(p + 2, size);
      }
      return;
    }
    default:
      break;
  }
  // Reached by scaled integers, dates, times, booleans, blobs and unlisted types, so both Fetch
  // variants agree on their values.
  store.AddValue(Read(i, tr));
}

// Ends the cursor but keeps the prepared statement, which can be executed again. The status is not
// checked, so calling this on an error path does not replace the error being reported.
void FbStatement::CloseCursor() {
  if (!FCursorOpen) {
    return;
  }
  FCursorOpen = false;
  FCursorTr = nullptr;
  ISC_STATUS_ARRAY st;
  FApi.dsql_free_statement(st, &FHandle, DSQL_close);
}

// Asks for the counters of the latest execution, so it has to be called before the statement runs
// again.
int FbStatement::RowsAffected() {
  const char item = isc_info_sql_records;
  char buf[64] = {};
  ISC_STATUS_ARRAY st;
  FApi.dsql_sql_info(st, &FHandle, 1, &item, sizeof buf, buf);
  fb::Check(FApi, st);
  if (buf[0] != isc_info_sql_records) {
    return 0;
  }
  int count = 0;
  // Skips the item code and the two-byte total length. Entries follow, each a code, a two-byte
  // length and a value: an update of three rows has length 4 and bytes 3, 0, 0, 0.
  const char* p = buf + 3;
  const char* end = buf + sizeof buf;
  while (p < end && *p != isc_info_end) {
    const char code = *p++;
    const int len = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
    p += 2;
    int value = 0;
    for (int i = 0; i < len && i < 4; ++i) {
      value |= static_cast<unsigned char>(p[i]) << (8 * i);
    }
    p += len;
    // The reply also counts rows merely selected; those are passed over, so only changed rows add
    // up.
    if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
        code == isc_info_req_delete_count) {
      count += value;
    }
  }
  return count;
}

// ---------------------------------------------------------------- transaction

TFDTransaction::TFDTransaction(rtl::TComponent* owner) : rtl::TComponent(owner) {}

// Work not committed is undone. Errors are swallowed because a destructor must not throw.
TFDTransaction::~TFDTransaction() {
  if (Active()) {
    try {
      Rollback();
    } catch (...) {
    }
  }
  // The connection falls back to its own transaction. When that one is being destroyed itself,
  // unique_ptr::reset has already cleared the pointer, so the connection is left with null instead
  // of a dangling address.
  if (FConnection && FConnection->FTransaction == this) {
    FConnection->FTransaction = FConnection->FOwnTransaction.get();
  }
}

// Setting the same connection again is allowed even while active. A real change is refused then,
// because the handle belongs to the attachment it was started on.
void TFDTransaction::SetConnection(TFDConnection* connection) {
  if (connection == FConnection) {
    return;
  }
  if (Active()) {
    DatabaseError(QStringLiteral("Cannot change the connection of an active transaction"));
  }
  FConnection = connection;
}

namespace {
// Read committed with record versions: a reader gets the latest committed version of a row instead
// of stopping at another transaction's pending change. On a lock conflict the engine waits for the
// other transaction rather than failing at once.
std::vector<char> Tpb(bool readOnly) {
  std::vector<char> tpb = {isc_tpb_version3,
                           static_cast<char>(readOnly ? isc_tpb_read : isc_tpb_write),
                           isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  return tpb;
}

// One entry of the transaction start vector.
struct Teb {
  // The client library reads this struct directly, so the order and types of the fields must not
  // change.
  isc_db_handle* db;
  int tpbLength;
  char* tpb;
};
}  // namespace

void TFDTransaction::StartTransaction() {
  if (!FConnection) {
    DatabaseError(QStringLiteral("The transaction has no connection"));
  }
  if (Active()) {
    DatabaseError(QStringLiteral("The transaction is already active"));
  }
  FConnection->CheckConnected();
  const fb::Api& api = FConnection->Api();
  std::vector<char> tpb = Tpb(Options.ReadOnly);
  Teb teb{FConnection->HandlePtr(), static_cast<int>(tpb.size()), tpb.data()};
  ISC_STATUS_ARRAY st;
  api.start_multiple(st, &FHandle, 1, &teb);
  fb::Check(api, st);
}

// Does nothing when inactive. The engine clears the handle on success; after a failure it stays
// set, so the transaction is still active and can be rolled back.
void TFDTransaction::Commit() {
  if (!Active()) {
    return;
  }
  const fb::Api& api = FConnection->Api();
  ISC_STATUS_ARRAY st;
  api.commit_transaction(st, &FHandle);
  fb::Check(api, st);
}

void TFDTransaction::Rollback() {
  if (!Active()) {
    return;
  }
  const fb::Api& api = FConnection->Api();
  ISC_STATUS_ARRAY st;
  api.rollback_transaction(st, &FHandle);
  // Cleared before the check, so the transaction counts as inactive even when the rollback reports
  // an error.
  FHandle = 0;
  fb::Check(api, st);
}

TFDConnection::TxScope::TxScope(TFDConnection& connection, bool readOnly,
                                const TFDTransaction* transaction)
    : FConnection(connection) {
  // A transaction on another connection is passed over, since its handle means nothing to this
  // attachment.
  if (transaction && transaction->Active() && transaction->Connection() == &connection) {
    FHandle = transaction->Handle();
    return;
  }
  if (connection.ExplicitTransactionActive()) {
    // This is a copy of a borrowed handle. FOwn stays false, so neither Commit nor the destructor
    // ends a transaction that the caller controls, and `readOnly` has no effect on it.
    FHandle = connection.ExplicitTransaction();
    return;
  }
  FOwn = true;
  const fb::Api& api = connection.Api();
  std::vector<char> tpb = Tpb(readOnly);
  Teb teb{connection.HandlePtr(), static_cast<int>(tpb.size()), tpb.data()};
  ISC_STATUS_ARRAY st;
  api.start_multiple(st, &FHandle, 1, &teb);
  fb::Check(api, st);
}

TFDConnection::TxScope::~TxScope() {
  if (FOwn && FHandle) {
    ISC_STATUS_ARRAY st;
    FConnection.Api().rollback_transaction(st, &FHandle);
  }
}

void TFDConnection::TxScope::Commit() {
  if (!FOwn || !FHandle) {
    return;
  }
  ISC_STATUS_ARRAY st;
  FConnection.Api().commit_transaction(st, &FHandle);
  // If the commit fails, this throws with the handle still set, and the destructor then rolls the
  // transaction back.
  fb::Check(FConnection.Api(), st);
  FHandle = 0;
}

// ---------------------------------------------------------------- connection

TFDConnection::TFDConnection(rtl::TComponent* owner)
    : rtl::TComponent(owner), FOwnTransaction(std::make_unique<TFDTransaction>()) {
  // The built-in transaction is the fallback whenever no other is assigned.
  FOwnTransaction->SetConnection(this);
  FTransaction = FOwnTransaction.get();
}

TFDConnection::~TFDConnection() {
  try {
    Close();
  } catch (...) {
  }
  // Iterates over a copy, so a data set may unregister itself during the call without upsetting
  // the loop.
  for (TDataSet* ds : std::vector<TDataSet*>(FDataSets)) {
    ds->ConnectionDestroyed(this);
  }
  if (FTransaction && FTransaction != FOwnTransaction.get()) {
    // An assigned transaction is not owned and may live on; clearing its pointer keeps it from
    // reaching a destroyed connection.
    FTransaction->FConnection = nullptr;
  }
  // Released explicitly while the other members still exist, because the transaction's destructor
  // reads them.
  FOwnTransaction.reset();
}

// Null goes back to the built-in transaction. The connection does not take ownership of the one
// given.
void TFDConnection::SetTransaction(TFDTransaction* transaction) {
  FTransaction = transaction ? transaction : FOwnTransaction.get();
  FTransaction->SetConnection(this);
}

// The library is chosen on first use and then kept, so a driver link created or changed later does
// not affect this connection.
const fb::Api& TFDConnection::Api() {
  if (!FApi) {
    FApi = &fb::LoadApi(TFDPhysFBDriverLink::CurrentVendorLib());
  }
  return *FApi;
}

void TFDConnection::CheckConnected() {
  if (!Connected()) {
    DatabaseError(QStringLiteral("The connection to the database is not open"));
  }
}

bool TFDConnection::ExplicitTransactionActive() const {
  return FTransaction && FTransaction->Active();
}
unsigned TFDConnection::ExplicitTransaction() const {
  return FTransaction ? FTransaction->Handle() : 0;
}

void TFDConnection::SetConnected(bool value) {
  if (value) {
    Open();
  } else {
    Close();
  }
}

void TFDConnection::CreateDatabaseFile(const fb::Api& api) {
  const QString path = Params.Database();
  // Quotes inside the values are doubled to stay within the SQL literals: it's becomes it''s.
  QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3'")
                    .arg(QString(path).replace(QLatin1Char('\''), QLatin1String("''")),
                         Params.UserName().replace(QLatin1Char('\''), QLatin1String("''")),
                         Params.Password().replace(QLatin1Char('\''), QLatin1String("''")));
  const QString pageSize = Params.Values(QStringLiteral("PageSize"));
  if (!pageSize.isEmpty()) {
    sql += QStringLiteral(" PAGE_SIZE ") + QString::number(pageSize.toInt());
  }
  QString charset = Params.Values(QStringLiteral("CharacterSet"));
  if (charset.isEmpty()) {
    charset = QStringLiteral("UTF8");
  }
  sql += QStringLiteral(" DEFAULT CHARACTER SET ") + charset;
  ISC_STATUS_ARRAY st;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  const QByteArray text = sql.toUtf8();
  // Both handles start at zero because nothing is attached yet; the call returns with `db`
  // attached to the new database.
  api.dsql_execute_immediate(st, &db, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr);
  fb::Check(api, st);
  // This attachment lacks the settings that Open passes in its parameter block, so it is given up
  // and Open attaches again.
  api.detach_database(st, &db);
  fb::Check(api, st);
}

void TFDConnection::Open() {
  if (Connected()) {
    return;
  }
  // Fires before the parameters are read, so a handler can still fill them in.
  if (BeforeConnect) {
    BeforeConnect(this);
  }
  const QString driver = Params.DriverID();
  if (!driver.isEmpty() && driver.compare(QLatin1String("FB"), Qt::CaseInsensitive) != 0) {
    DatabaseError(QStringLiteral("Unknown driver \"%1\"").arg(driver));
  }
  const QString path = Params.Database();
  if (path.isEmpty()) {
    DatabaseError(QStringLiteral("No database is named in the connection parameters"));
  }
  const fb::KeptTerminationSignals keptSignals;
  const fb::Api& api = Api();
  const bool create = Params.Values(QStringLiteral("CreateDatabase"))
                          .compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
  // An existing file is never created anew, so "CreateDatabase=Yes" may stay in the parameters for
  // later runs.
  if (create && !QFileInfo::exists(path)) {
    CreateDatabaseFile(api);
  }

  std::vector<char> dpb = {isc_dpb_version1};
  QString user = Params.UserName();
  if (!user.isEmpty()) {
    Append(dpb, isc_dpb_user_name, user.toUtf8());
  }
  const QString password = Params.Password();
  if (!password.isEmpty()) {
    Append(dpb, isc_dpb_password, password.toUtf8());
  }
  QString charset = Params.Values(QStringLiteral("CharacterSet"));
  if (charset.isEmpty()) {
    charset = QStringLiteral("UTF8");
  }
  Append(dpb, isc_dpb_lc_ctype, charset.toUtf8());
  // "ForcedWrites=No" makes the file's writes go through the system's cache
  // (kept in the file, so set it once, when the file is made); "Yes" makes
  // every commit wait for the disk.
  const QString forced = Params.Values(QStringLiteral("ForcedWrites"));
  if (!forced.isEmpty()) {
    // Any value other than No or Off, in whatever case, turns forced writes on.
    const bool on = forced.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0 &&
                    forced.compare(QLatin1String("Off"), Qt::CaseInsensitive) != 0;
    dpb.push_back(isc_dpb_force_write);
    dpb.push_back(1);
    dpb.push_back(on ? 1 : 0);
  }
  // "PageBuffers=N" keeps N pages in the engine's cache of this database
  // (written into the file, so set it once, when the file is made): the
  // cache then stays that size however many rows are read, instead of
  // growing towards the engine's default of 2,048 pages.
  const int pageBuffers = Params.Values(QStringLiteral("PageBuffers")).toInt();
  // A missing, non-numeric or negative setting adds no entry.
  if (pageBuffers > 0) {
    dpb.push_back(isc_dpb_set_page_buffers);
    dpb.push_back(4);
    // Four bytes, lowest first: 256 pages are sent as 0, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) dpb.push_back(char((pageBuffers >> shift) & 0xff));
  }
  dpb.push_back(isc_dpb_sql_dialect);
  dpb.push_back(4);
  // Dialect 3 as a four-byte number, lowest byte first, matching the dialect used to prepare
  // statements.
  const char dialect[4] = {3, 0, 0, 0};
  dpb.insert(dpb.end(), dialect, dialect + 4);

  ISC_STATUS_ARRAY st;
  const QByteArray file = QFile::encodeName(path);
  api.attach_database(st, static_cast<short>(file.size()), file.constData(), &FHandle,
                      static_cast<short>(dpb.size()), dpb.data());
  // A first element of 1 with a nonzero second one signals an error. The handle is cleared before
  // the report so that Connected stays false.
  if (st[0] == 1 && st[1] != 0) {
    FHandle = 0;
    fb::Check(api, st, QStringLiteral("Database: ") + path);
  }
  // Key fields remembered from an earlier attachment may not fit this database.
  FKeyCache.clear();
  if (AfterConnect) {
    AfterConnect(this);
  }
}

void TFDConnection::Close() {
  if (!Connected()) {
    return;
  }
  if (BeforeDisconnect) {
    BeforeDisconnect(this);
  }
  // Told while the attachment is still open, so data sets can still release what depends on it.
  // The copy allows the list to change meanwhile.
  for (TDataSet* ds : std::vector<TDataSet*>(FDataSets)) {
    ds->ConnectionClosing();
  }
  // Uncommitted work is discarded. A failing rollback does not stop the closing; the handle is
  // just forgotten.
  if (FTransaction && FTransaction->Active()) {
    try {
      FTransaction->Rollback();
    } catch (...) {
      FTransaction->Forget();
    }
  }
  ISC_STATUS_ARRAY st;
  FApi->detach_database(st, &FHandle);
  // The connection counts as closed whatever the detach call reported.
  FHandle = 0;
  FKeyCache.clear();
  if (AfterDisconnect) {
    AfterDisconnect(this);
  }
}

// When a step throws, the scope rolls back its own transaction; an explicit one is left to the
// caller. The count is read before the cursor closes and the commit follows last.
int TFDConnection::ExecSQL(const rtl::String& sql, const std::vector<DbValue>& params) {
  FbStatement stmt(*this, sql);
  TxScope tx(*this);
  std::vector<DbValue> out;
  stmt.Execute(tx.Handle(), params, &out);
  const int rows = stmt.RowsAffected();
  stmt.CloseCursor();
  tx.Commit();
  return rows;
}

// A select gives its value through one fetch, a procedure call or RETURNING through the output row
// of Execute: an insert returning its new key yields that key. The cursor is closed before the
// commit ends its transaction.
DbValue TFDConnection::ExecSQLScalar(const rtl::String& sql, const std::vector<DbValue>& params) {
  FbStatement stmt(*this, sql);
  TxScope tx(*this);
  std::vector<DbValue> row;
  DbValue result;
  stmt.Execute(tx.Handle(), params, &row);
  if (stmt.ReturnsCursor()) {
    if (stmt.Fetch(row) && !row.empty()) {
      result = row[0];
    }
    stmt.CloseCursor();
  } else if (!row.empty()) {
    result = row[0];
  }
  tx.Commit();
  return result;
}

// The answer is cached until the connection opens or closes, so a key changed meanwhile goes
// unnoticed. An empty list is cached too, sparing repeated queries for tables without a primary
// key.
QStringList TFDConnection::PrimaryKeyFields(const rtl::String& table) {
  const QString key = table.toUpper();
  auto it = FKeyCache.constFind(key);
  if (it != FKeyCache.constEnd()) {
    return *it;
  }
  QStringList fields;
  // System names are space-padded, hence the trim. Sorting by position keeps the columns of a
  // composite key in their declared order.
  FbStatement stmt(
      *this,
      QStringLiteral("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c "
                     "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                     "where c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and c.RDB$RELATION_NAME = ? "
                     "order by s.RDB$FIELD_POSITION"));
  TxScope tx(*this, true);
  stmt.Execute(tx.Handle(), {DbValue::FromString(table)});
  std::vector<DbValue> row;
  while (stmt.Fetch(row)) {
    fields << row[0].ToString();
  }
  tx.Commit();
  FKeyCache.insert(key, fields);
  return fields;
}

void TFDConnection::RegisterDataSet(TDataSet* dataSet) {
  // A data set registered twice is kept once, so it is notified only once.
  if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end()) {
    FDataSets.push_back(dataSet);
  }
}

void TFDConnection::UnregisterDataSet(TDataSet* dataSet) { std::erase(FDataSets, dataSet); }

}  // namespace db
