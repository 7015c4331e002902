/*
 * Holds one compressor factory and one crypter factory for the whole process, both empty until a
 * setter installs one. The creators call whichever factory is current at that moment, so replacing
 * it affects later objects and leaves existing ones alone.
 */
#include "report/model/templatecodecs.h"

#include <utility>

namespace rpt {

namespace {

TrptCompressorFactory& Compressors() {
  static TrptCompressorFactory factory;
  return factory;
}

TrptCrypterFactory& Crypters() {
  static TrptCrypterFactory factory;
  return factory;
}

}  // namespace

TrptCompressorFactory rptSetCompressorFactory(TrptCompressorFactory factory) {
  return std::exchange(Compressors(), std::move(factory));
}

TrptCrypterFactory rptSetCrypterFactory(TrptCrypterFactory factory) {
  return std::exchange(Crypters(), std::move(factory));
}

std::unique_ptr<TrptCustomCompressor> rptCreateCompressor(TrptReportBase* report) {
  return Compressors() ? Compressors()(report) : nullptr;
}

std::unique_ptr<TrptCustomCrypter> rptCreateCrypter() {
  return Crypters() ? Crypters()() : nullptr;
}

}  // namespace rpt
