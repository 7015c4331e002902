// Hooks for compressing and encrypting templates. The library has no
// compressor or crypter of its own: a unit that brings one installs its
// factory, and the report then makes a fresh one for every load and save.
// Loading decompresses, then decrypts, before the template is read; saving
// writes the template into the crypter's or compressor's work stream,
// encrypts it and then compresses it into the target.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptCustomCompressor {
 public:
  virtual ~TrptCustomCompressor() = default;
  // A template (true) or a prepared report.
  bool IsRE3File = true;
  // The stream the plain data is read from after Decompress and written
  // into before Compress.
  rtl::TMemoryStream& Stream() { return FStream; }
  // True when `source` was compressed and its data now is in Stream();
  // false when it holds plain data to be read as it stands.
  virtual bool Decompress(rtl::TStream& source) = 0;
  // Writes Stream() compressed to `dest`.
  virtual void Compress(rtl::TStream& dest) = 0;

 private:
  rtl::TMemoryStream FStream;
};

class TrptCustomCrypter {
 public:
  virtual ~TrptCustomCrypter() = default;
  rtl::TMemoryStream& Stream() { return FStream; }
  // True when `source` was encrypted and its plain data now is in
  // Stream(); a wrong key gives data the template reader refuses.
  virtual bool Decrypt(rtl::TStream& source, const QByteArray& key) = 0;
  // Writes Stream() encrypted with `key` to `dest`.
  virtual void Crypt(rtl::TStream& dest, const QByteArray& key) = 0;

 private:
  rtl::TMemoryStream FStream;
};

using TrptCompressorFactory =
    std::function<std::unique_ptr<TrptCustomCompressor>(TrptReportBase* report)>;
using TrptCrypterFactory = std::function<std::unique_ptr<TrptCustomCrypter>()>;
// Install a factory; each returns the one it replaces.
TrptCompressorFactory rptSetCompressorFactory(TrptCompressorFactory factory);
TrptCrypterFactory rptSetCrypterFactory(TrptCrypterFactory factory);
// A new compressor or crypter; nullptr when none is installed.
std::unique_ptr<TrptCustomCompressor> rptCreateCompressor(TrptReportBase* report);
std::unique_ptr<TrptCustomCrypter> rptCreateCrypter();

}  // namespace rpt
