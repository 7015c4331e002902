// The vendor's own libftd2xx, loaded at run time when it is installed; the
// project does not ship it. Each call is passed through unchanged.
//
// ULONG values go through 64-bit slots: by value the callee reads the low
// half either way, and results are read from a zeroed 64-bit slot, so the
// calls work whatever width the library gives that type.

#include <dlfcn.h>

#include <cstring>

#include "platform/d2xx/backend.h"

namespace d2xx::detail {

namespace {

using U64 = unsigned long long;
using VHandle = void*;
using VStatus = U64;

// Holds the library handle and the functions looked up in it. It closes the library when
// destroyed, so it is shared through shared_ptr and must not be copied: a copy would close the
// same handle twice and leave the other's pointers dangling.
struct Api {
  void* lib = nullptr;
  VStatus (*CreateDeviceInfoList)(DWORD*) = nullptr;
  VStatus (*GetDeviceInfoList)(FT_DEVICE_LIST_INFO_NODE*, DWORD*) = nullptr;
  VStatus (*OpenEx)(void*, DWORD, VHandle*) = nullptr;
  VStatus (*Close)(VHandle) = nullptr;
  VStatus (*ResetDevice)(VHandle) = nullptr;
  VStatus (*CyclePort)(VHandle) = nullptr;
  VStatus (*SetLatencyTimer)(VHandle, UCHAR) = nullptr;
  VStatus (*SetBaudRate)(VHandle, U64) = nullptr;
  VStatus (*SetDataCharacteristics)(VHandle, UCHAR, UCHAR, UCHAR) = nullptr;
  VStatus (*SetFlowControl)(VHandle, USHORT, UCHAR, UCHAR) = nullptr;
  VStatus (*SetTimeouts)(VHandle, U64, U64) = nullptr;
  VStatus (*SetUSBParameters)(VHandle, U64, U64) = nullptr;
  VStatus (*Purge)(VHandle, U64) = nullptr;
  VStatus (*Read)(VHandle, void*, DWORD, DWORD*) = nullptr;
  VStatus (*Write)(VHandle, void*, DWORD, DWORD*) = nullptr;
  VStatus (*GetStatus)(VHandle, DWORD*, DWORD*, DWORD*) = nullptr;
  VStatus (*GetModemStatus)(VHandle, U64*) = nullptr;
  VStatus (*SetDtr)(VHandle) = nullptr;
  VStatus (*ClrDtr)(VHandle) = nullptr;
  VStatus (*SetRts)(VHandle) = nullptr;
  VStatus (*ClrRts)(VHandle) = nullptr;
  VStatus (*GetDeviceInfo)(VHandle, U64*, DWORD*, char*, char*, void*) = nullptr;
  VStatus (*SetEventNotification)(VHandle, DWORD, void*) = nullptr;

  ~Api() {
    if (lib) {
      dlclose(lib);
    }
  }

  // F is taken from the field, and the cast checks nothing: a field whose type differs from the
  // library's function still binds, and goes wrong when called. The declarations above must
  // therefore be kept in step with the library by hand.
  template <class F>
  bool bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
  }

  // Succeeds only if all the functions are found, which is why the classes below call them without
  // null checks. The chain stops at the first one missing; the library then stays open until the
  // destructor closes it.
  bool load() {
    for (const char* name : {"libftd2xx.so", "libftd2xx.so.1"}) {
      // RTLD_NOW makes unresolved functions fail here instead of in the middle of a later call;
      // RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
      lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (lib) {
        break;
      }
    }
    if (!lib) {
      return false;
    }
    return bind(CreateDeviceInfoList, "FT_CreateDeviceInfoList") &&
           bind(GetDeviceInfoList, "FT_GetDeviceInfoList") && bind(OpenEx, "FT_OpenEx") &&
           bind(Close, "FT_Close") && bind(ResetDevice, "FT_ResetDevice") &&
           bind(CyclePort, "FT_CyclePort") && bind(SetLatencyTimer, "FT_SetLatencyTimer") &&
           bind(SetBaudRate, "FT_SetBaudRate") &&
           bind(SetDataCharacteristics, "FT_SetDataCharacteristics") &&
           bind(SetFlowControl, "FT_SetFlowControl") && bind(SetTimeouts, "FT_SetTimeouts") &&
           bind(SetUSBParameters, "FT_SetUSBParameters") && bind(Purge, "FT_Purge") &&
           bind(Read, "FT_Read") && bind(Write, "FT_Write") && bind(GetStatus, "FT_GetStatus") &&
           bind(GetModemStatus, "FT_GetModemStatus") && bind(SetDtr, "FT_SetDtr") &&
           bind(ClrDtr, "FT_ClrDtr") && bind(SetRts, "FT_SetRts") && bind(ClrRts, "FT_ClrRts") &&
           bind(GetDeviceInfo, "FT_GetDeviceInfo") &&
           bind(SetEventNotification, "FT_SetEventNotification");
  }
};

// Keeps the low 32 bits. If the library returns a 32-bit status, the upper half of the register
// may hold leftovers, and without the mask a successful call could look like an error.
FT_STATUS st(VStatus s) { return static_cast<FT_STATUS>(s & 0xFFFFFFFFu); }

// Forwards calls on one open handle and narrows each status with st. It shares ownership of the
// Api, so the library stays loaded for as long as the device object exists, even after the backend
// is gone.
class VendorDevice : public Device {
 public:
  VendorDevice(std::shared_ptr<Api> api, VHandle h) : api_(std::move(api)), h_(h) {}

  FT_STATUS Close() override { return st(api_->Close(h_)); }
  FT_STATUS ResetDevice() override { return st(api_->ResetDevice(h_)); }
  FT_STATUS CyclePort() override { return st(api_->CyclePort(h_)); }
  FT_STATUS SetLatencyTimer(UCHAR l) override { return st(api_->SetLatencyTimer(h_, l)); }
  FT_STATUS SetBaudRate(ULONG b) override { return st(api_->SetBaudRate(h_, b)); }
  FT_STATUS SetDataCharacteristics(UCHAR b, UCHAR s, UCHAR p) override {
    return st(api_->SetDataCharacteristics(h_, b, s, p));
  }
  FT_STATUS SetFlowControl(USHORT f, UCHAR on, UCHAR off) override {
    return st(api_->SetFlowControl(h_, f, on, off));
  }
  FT_STATUS SetTimeouts(ULONG r, ULONG w) override { return st(api_->SetTimeouts(h_, r, w)); }
  FT_STATUS SetUSBParameters(ULONG i, ULONG o) override {
    return st(api_->SetUSBParameters(h_, i, o));
  }
  FT_STATUS Purge(ULONG m) override { return st(api_->Purge(h_, m)); }
  FT_STATUS Read(void* b, DWORD n, DWORD* r) override { return st(api_->Read(h_, b, n, r)); }
  FT_STATUS Write(const void* b, DWORD n, DWORD* w) override {
    // The library's signature takes a non-const buffer, hence the cast.
    return st(api_->Write(h_, const_cast<void*>(b), n, w));
  }
  FT_STATUS GetStatus(DWORD* rx, DWORD* tx, DWORD* ev) override {
    return st(api_->GetStatus(h_, rx, tx, ev));
  }
  // The result is stored even when the call fails; if the library wrote nothing, the caller gets 0
  // from the cleared slot. The pointer must not be null.
  FT_STATUS GetModemStatus(ULONG* s) override {
    U64 v = 0;
    FT_STATUS r = st(api_->GetModemStatus(h_, &v));
    *s = static_cast<ULONG>(v & 0xFFFFFFFFu);
    return r;
  }
  // The library has separate functions to set and to clear a line, so the flag picks which one is
  // called.
  FT_STATUS SetDtr(bool on) override { return st(on ? api_->SetDtr(h_) : api_->ClrDtr(h_)); }
  FT_STATUS SetRts(bool on) override { return st(on ? api_->SetRts(h_) : api_->ClrRts(h_)); }
  // The type passes through a cleared 64-bit slot as the modem status does, and is likewise stored
  // on failure. The other pointers go straight to the library.
  FT_STATUS GetDeviceInfo(FT_DEVICE* type, DWORD* id, char* serial, char* description) override {
    U64 t = 0;
    FT_STATUS r = st(api_->GetDeviceInfo(h_, &t, id, serial, description, nullptr));
    *type = static_cast<FT_DEVICE>(t & 0xFFFFFFFFu);
    return r;
  }
  FT_STATUS SetEventNotification(DWORD mask, HANDLE event) override {
    // Our event objects begin with the condition variable and mutex the
    // library signals.
    return st(api_->SetEventNotification(h_, mask, event));
  }

 private:
  std::shared_ptr<Api> api_;
  VHandle h_;
};

// Lists and opens devices through the shared Api, and leaves a readable account of the latest
// result in note.
class VendorBackend : public Backend {
 public:
  explicit VendorBackend(std::shared_ptr<Api> api) : api_(std::move(api)) {}
  std::string Name() const override { return "ftd2xx"; }

  // Works in two steps that must keep this order: the first call makes the library build its list
  // and report the length, the second copies that list out. Entries are appended to nodes, which
  // is not cleared, and the count in the note covers all it holds. On failure nodes is left as it
  // was.
  FT_STATUS Enumerate(std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes) override {
    DWORD count = 0;
    FT_STATUS r = st(api_->CreateDeviceInfoList(&count));
    if (r != FT_OK) {
      note = "listing failed with status " + std::to_string(r);
      return r;
    }
    std::vector<FT_DEVICE_LIST_INFO_NODE> list(count);
    // With no devices the second call is skipped, and an empty result still counts as success.
    if (count) {
      r = st(api_->GetDeviceInfoList(list.data(), &count));
      if (r != FT_OK) {
        note = "listing failed with status " + std::to_string(r);
        return r;
      }
      // The second call may change count. A smaller one drops the unused entries at the end; the
      // minimum prevents a larger one from adding blank entries that the library never filled.
      list.resize(std::min<std::size_t>(count, list.size()));
    }
    for (FT_DEVICE_LIST_INFO_NODE& n : list) {
      // Ends both texts inside their arrays, even if the library filled them to the last byte.
      n.SerialNumber[sizeof n.SerialNumber - 1] = 0;
      n.Description[sizeof n.Description - 1] = 0;
      n.ftHandle = nullptr;  // the library's handle means nothing to our callers
      nodes.push_back(n);
    }
    note =
        nodes.empty() ? "no FTDI device found" : std::to_string(nodes.size()) + " FTDI device(s)";
    return FT_OK;
  }

  // The key is passed as a pointer to text, so flags must select a lookup by text, such as by
  // serial number or description. On failure device is left untouched and the status is also put
  // into the note.
  FT_STATUS Open(const std::string& key, DWORD flags, std::unique_ptr<Device>& device) override {
    VHandle h = nullptr;
    FT_STATUS r = st(api_->OpenEx(const_cast<char*>(key.c_str()), flags, &h));
    if (r != FT_OK) {
      note = "cannot open \"" + key + "\": status " + std::to_string(r);
      return r;
    }
    note = "opened \"" + key + "\"";
    // Hands the device its own share of the Api along with the handle.
    device = std::make_unique<VendorDevice>(api_, h);
    return FT_OK;
  }

 private:
  std::shared_ptr<Api> api_;
};

}  // namespace

// Gives null when the library is not installed or lacks one of the functions, so the caller must
// check before use. In the second case the Api is destroyed on return, which also closes the
// library.
std::unique_ptr<Backend> MakeVendorBackend() {
  auto api = std::make_shared<Api>();
  if (!api->load()) {
    return nullptr;
  }
  return std::make_unique<VendorBackend>(std::move(api));
}

}  // namespace d2xx::detail
