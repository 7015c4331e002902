// Real FTDI devices through libftdi1 (and libusb underneath). libftdi1 has
// no receive-queue count, so the device keeps its own receive buffer and
// fills it from the chip whenever the queue is asked about or read. Nor
// does it signal events: while one is asked for, a pump thread looks at the
// chip and signals it (eventpump.h).

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/d2xx/backend.h"
#include "platform/d2xx/eventpump.h"
#include "platform/d2xx/ftdilibrary.h"

namespace d2xx::detail {

namespace {

using Clock = std::chrono::steady_clock;

// The loaded library; its users run only once Enumerate or Open has loaded
// it.
const TFtdiLibrary& Ftdi() { return *FtdiLibrary(); }

// unique_ptr runs this only for a non-null context, and one can exist only after the library has
// loaded, so Ftdi() has entries to call here. ftdi_free also closes a device that is still open.
struct ContextDeleter {
  void operator()(ftdi_context* c) const { Ftdi().ftdi_free(c); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// Freeing the list drops its hold on the libusb devices, so a Found::dev may be used only while
// the List it came from lives.
struct ListDeleter {
  void operator()(ftdi_device_list* l) const { Ftdi().ftdi_list_free2(l); }
};
using List = std::unique_ptr<ftdi_device_list, ListDeleter>;

// Tells the chip type from the release number in the USB descriptor, without opening the device:
// 0x0600 gives FT_DEVICE_232R. An unread descriptor and an unlisted number both give
// FT_DEVICE_UNKNOWN.
FT_DEVICE typeOf(libusb_device* dev) {
  libusb_device_descriptor d{};
  if (Ftdi().libusb_get_device_descriptor(dev, &d) != 0) {
    return FT_DEVICE_UNKNOWN;
  }
  switch (d.bcdDevice) {
    case 0x0200:
      return FT_DEVICE_AM;
    case 0x0400:
      return FT_DEVICE_BM;
    case 0x0500:
      return FT_DEVICE_2232C;
    case 0x0600:
      return FT_DEVICE_232R;
    case 0x0700:
      return FT_DEVICE_2232H;
    case 0x0800:
      return FT_DEVICE_4232H;
    case 0x0900:
      return FT_DEVICE_232H;
    case 0x1000:
      return FT_DEVICE_X_SERIES;
    default:
      return FT_DEVICE_UNKNOWN;
  }
}

// Vendor in the high half, product in the low: 0x0403 and 0x6001 give 0x04036001. Zero means the
// descriptor could not be read.
DWORD idOf(libusb_device* dev) {
  libusb_device_descriptor d{};
  if (Ftdi().libusb_get_device_descriptor(dev, &d) != 0) {
    return 0;
  }
  return (static_cast<DWORD>(d.idVendor) << 16) | d.idProduct;
}

struct Found {
  libusb_device* dev;
  FT_DEVICE_LIST_INFO_NODE node;
};

// Lists the FTDI devices libftdi1 knows (vendor 0x0403, its usual product
// ids) with their strings; a device whose strings cannot be read (no access
// rights) is listed with empty ones.
FT_STATUS scan(ftdi_context* ctx, List& list, std::vector<Found>& found, std::string& note,
               bool& fault) {
  ftdi_device_list* raw = nullptr;
  int n = Ftdi().ftdi_usb_find_all(ctx, &raw, 0, 0);
  // Taken over before the error check, so every return path frees the list; raw stays usable for
  // the walk below.
  list.reset(raw);
  if (n < 0) {
    note = std::string("cannot list USB devices: ") + Ftdi().ftdi_get_error_string(ctx);
    fault = true;
    return FT_OK;  // nothing to list on a machine without USB access
  }
  for (ftdi_device_list* p = raw; p; p = p->next) {
    Found f{p->dev, {}};
    char description[64] = {}, serial[16] = {};
    if (Ftdi().ftdi_usb_get_strings(ctx, p->dev, nullptr, 0, description, sizeof description,
                                    serial, sizeof serial) < 0) {
      // The call can fail after filling one of the two, so both are blanked rather than listing
      // half a name.
      description[0] = serial[0] = 0;
    }
    CopyField(f.node.SerialNumber, sizeof f.node.SerialNumber, serial);
    CopyField(f.node.Description, sizeof f.node.Description, description);
    f.node.Type = typeOf(p->dev);
    f.node.ID = idOf(p->dev);
    // Bus number above the low byte, device address in it: bus 1, address 5 gives 0x105. It
    // changes when the device is plugged in again and gets another address.
    f.node.LocId = (static_cast<DWORD>(Ftdi().libusb_get_bus_number(p->dev)) << 8) |
                   Ftdi().libusb_get_device_address(p->dev);
    found.push_back(f);
  }
  note = found.empty() ? "no FTDI device found" : std::to_string(found.size()) + " FTDI device(s)";
  return FT_OK;
}

// libftdi1 reports errors as negative numbers; zero and positive counts are success. The exact
// error code is lost here.
FT_STATUS status(int rc) { return rc < 0 ? FT_IO_ERROR : FT_OK; }

// An open chip. mutex_ keeps callers and the pump thread from using the context and the receive
// buffer at the same time; bytes enter rx_ only through fill(), which Read, GetStatus and the
// pump's look() share.
class FtdiDevice : public Device {
 public:
  // ctx must already be open on the device that node describes. The pump's callback holds this, so
  // the object must stay at one address.
  FtdiDevice(Context ctx, FT_DEVICE_LIST_INFO_NODE node)
      : ctx_(std::move(ctx)),
        node_(node),
        pump_(std::make_unique<EventPump>([this](bool modem) { return look(modem); })) {}

  FT_STATUS Close() override {
    pump_->Notify(0, nullptr);  // before the lock: its last look may wait for it
    std::lock_guard lock(mutex_);
    Ftdi().ftdi_usb_close(ctx_.get());
    return FT_OK;
  }
  FT_STATUS ResetDevice() override {
    std::lock_guard lock(mutex_);
    // Bytes already taken from the chip would outlive its reset, so they go too. received_ is left
    // alone and keeps growing.
    rx_.clear();
    return status(Ftdi().ftdi_usb_reset(ctx_.get()));
  }
  FT_STATUS CyclePort() override {
    std::lock_guard lock(mutex_);
    // libusb gets the handle directly, without libftdi1's own check, so a closed device is turned
    // away here.
    if (!ctx_->usb_dev) {
      return FT_DEVICE_NOT_OPENED;
    }
    return Ftdi().libusb_reset_device(ctx_->usb_dev) == 0 ? FT_OK : FT_IO_ERROR;
  }
  FT_STATUS SetLatencyTimer(UCHAR latency) override {
    std::lock_guard lock(mutex_);
    return status(Ftdi().ftdi_set_latency_timer(ctx_.get(), latency));
  }
  FT_STATUS SetBaudRate(ULONG baud) override {
    if (baud == 0 || baud > 12000000) {
      return FT_INVALID_BAUD_RATE;
    }
    std::lock_guard lock(mutex_);
    int rc = Ftdi().ftdi_set_baudrate(ctx_.get(), static_cast<int>(baud));
    // libftdi1 returns -1 for a rate it cannot come close enough to, and other negative numbers
    // for USB trouble; the caller gets a different status for each.
    return rc == -1 ? FT_INVALID_BAUD_RATE : status(rc);
  }
  FT_STATUS SetDataCharacteristics(UCHAR bits, UCHAR stop, UCHAR parity) override {
    if ((bits != 7 && bits != 8) || (stop != FT_STOP_BITS_1 && stop != FT_STOP_BITS_2) ||
        parity > FT_PARITY_SPACE) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    // The parity cast relies on both libraries numbering none, odd, even, mark and space from 0 to
    // 4.
    return status(Ftdi().ftdi_set_line_property(ctx_.get(), bits == 7 ? BITS_7 : BITS_8,
                                                stop == FT_STOP_BITS_2 ? STOP_BIT_2 : STOP_BIT_1,
                                                static_cast<ftdi_parity_type>(parity)));
  }
  FT_STATUS SetFlowControl(USHORT flow, UCHAR xon, UCHAR xoff) override {
    std::lock_guard lock(mutex_);
    switch (flow) {
      case FT_FLOW_NONE:
        return status(Ftdi().ftdi_setflowctrl(ctx_.get(), SIO_DISABLE_FLOW_CTRL));
      case FT_FLOW_RTS_CTS:
        return status(Ftdi().ftdi_setflowctrl(ctx_.get(), SIO_RTS_CTS_HS));
      case FT_FLOW_DTR_DSR:
        return status(Ftdi().ftdi_setflowctrl(ctx_.get(), SIO_DTR_DSR_HS));
      case FT_FLOW_XON_XOFF:
        return status(Ftdi().ftdi_setflowctrl_xonxoff(ctx_.get(), xon, xoff));
      default:
        return FT_INVALID_PARAMETER;
    }
  }
  FT_STATUS SetTimeouts(ULONG readTimeout, ULONG writeTimeout) override {
    std::lock_guard lock(mutex_);
    readTimeout_ = readTimeout;
    // The field is an int, so the value is capped at 2^30 ms: 0xFFFFFFFF would otherwise turn into
    // -1. Zero means no limit to libusb.
    ctx_->usb_write_timeout =
        writeTimeout ? static_cast<int>(std::min<ULONG>(writeTimeout, 1u << 30)) : 0;
    return FT_OK;
  }
  // A small read size is raised to 64, so 1 becomes 64 while 4096 stays. An outSize of zero leaves
  // the write chunk as it was.
  FT_STATUS SetUSBParameters(ULONG inSize, ULONG outSize) override {
    if (inSize == 0) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    // libftdi1 wants whole USB packets for reading; the count bytes of each
    // packet are its own business.
    unsigned in = std::max<ULONG>(64, inSize);
    int rc = Ftdi().ftdi_read_data_set_chunksize(ctx_.get(), in);
    if (rc >= 0 && outSize) {
      rc = Ftdi().ftdi_write_data_set_chunksize(ctx_.get(), outSize);
    }
    return status(rc);
  }
  FT_STATUS Purge(ULONG mask) override {
    if (mask > (FT_PURGE_RX | FT_PURGE_TX)) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    int rc = 0;
    // Unread bytes may sit both in rx_ and in the chip, so both are emptied. If the chip's flush
    // fails, the transmit side is not tried.
    if (mask & FT_PURGE_RX) {
      rx_.clear();
      rc = Ftdi().ftdi_tciflush(ctx_.get());
    }
    if (rc >= 0 && (mask & FT_PURGE_TX)) {
      rc = Ftdi().ftdi_tcoflush(ctx_.get());
    }
    return status(rc);
  }
  // Waits until toRead bytes are queued or the time-out passes; a time-out is still FT_OK with
  // fewer bytes. With 6 bytes queued at the deadline and 10 asked for, it hands over 6. A time-out
  // of zero waits until the bytes come or USB fails.
  FT_STATUS Read(void* buffer, DWORD toRead, DWORD* read) override {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(readTimeout_);
    std::unique_lock lock(mutex_);
    for (;;) {
      if (fill() < 0) {
        return FT_IO_ERROR;
      }
      if (rx_.size() >= toRead) {
        break;
      }
      if (readTimeout_ > 0 && Clock::now() >= deadline) {
        break;
      }
      // The lock is let go while sleeping so that a Write, which may be what prompts the awaited
      // answer, and the pump can get in.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      lock.lock();
    }
    std::size_t n = std::min<std::size_t>(toRead, rx_.size());
    if (n) {
      std::memcpy(buffer, rx_.data(), n);
    }
    // Bytes beyond toRead stay at the front for the next read.
    rx_.erase(0, n);
    *read = static_cast<DWORD>(n);
    return FT_OK;
  }
  FT_STATUS Write(const void* buffer, DWORD toWrite, DWORD* written) override {
    if (toWrite == 0) {
      return FT_OK;
    }
    std::lock_guard lock(mutex_);
    // The length parameter is an int, so one call sends at most 2^30 bytes; the count returned
    // tells the caller how much went out.
    int rc = Ftdi().ftdi_write_data(ctx_.get(), static_cast<const unsigned char*>(buffer),
                                    static_cast<int>(std::min<DWORD>(toWrite, 1u << 30)));
    if (rc < 0) {
      return FT_IO_ERROR;
    }
    *written = static_cast<DWORD>(rc);
    return FT_OK;
  }
  FT_STATUS GetStatus(DWORD* rx, DWORD* tx, DWORD* events) override {
    std::lock_guard lock(mutex_);
    if (fill() < 0) {
      return FT_IO_ERROR;
    }
    *rx = static_cast<DWORD>(rx_.size());
    *tx = 0;  // writes go out before ftdi_write_data returns
    *events = pump_->TakeEvents();
    return FT_OK;
  }
  // libftdi1 puts the modem lines in the low byte and the line status in the high one; only the
  // low byte is passed on.
  FT_STATUS GetModemStatus(ULONG* modem) override {
    std::lock_guard lock(mutex_);
    unsigned short s = 0;
    if (Ftdi().ftdi_poll_modem_status(ctx_.get(), &s) < 0) {
      return FT_IO_ERROR;
    }
    *modem = s & 0xFF;
    return FT_OK;
  }
  FT_STATUS SetDtr(bool on) override {
    std::lock_guard lock(mutex_);
    return status(Ftdi().ftdi_setdtr(ctx_.get(), on ? 1 : 0));
  }
  FT_STATUS SetRts(bool on) override {
    std::lock_guard lock(mutex_);
    return status(Ftdi().ftdi_setrts(ctx_.get(), on ? 1 : 0));
  }
  // Answers from the node copied at opening, so it needs neither the lock nor the USB. The
  // caller's buffers must hold 16 and 64 bytes.
  FT_STATUS GetDeviceInfo(FT_DEVICE* type, DWORD* id, char* serial, char* description) override {
    *type = node_.Type;
    *id = node_.ID;
    CopyField(serial, 16, node_.SerialNumber);
    CopyField(description, 64, node_.Description);
    return FT_OK;
  }
  FT_STATUS SetEventNotification(DWORD mask, HANDLE event) override {
    // Not under the lock: stopping waits for the pump's last look.
    pump_->Notify(mask, event);
    return FT_OK;
  }

 private:
  // One look of the pump: what the chip has sent, and its modem lines.
  EventPump::Sample look(bool modem) {
    std::lock_guard lock(mutex_);
    EventPump::Sample s;
    s.ok = fill() >= 0;
    // The running total, not rx_.size(): if 5 bytes arrive and a Read takes them between two
    // looks, the queue looks unchanged but the total has grown by 5.
    s.received = received_;
    unsigned short lines = 0;
    if (s.ok && modem) {
      s.ok = Ftdi().ftdi_poll_modem_status(ctx_.get(), &lines) >= 0;
      s.modem = lines & 0xFF;
    }
    return s;
  }

  // Moves what the chip has into rx_; negative on a USB error.
  int fill() {
    unsigned char chunk[512];
    int saved = ctx_->usb_read_timeout;
    // A short time-out keeps an idle chip from holding the lock for long; the saved value is put
    // back on every way out of the loop.
    ctx_->usb_read_timeout = 1;
    int total = 0;
    // At most 64 passes of 512 bytes, 32768 in all, so a chip that never stops sending cannot keep
    // the caller here.
    for (int pass = 0; pass < 64; ++pass) {
      int rc = Ftdi().ftdi_read_data(ctx_.get(), chunk, sizeof chunk);
      if (rc < 0) {
        total = rc;
        break;
      }
      if (rc == 0) {
        break;
      }
      rx_.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(rc));
      received_ += static_cast<std::uint64_t>(rc);
      total += rc;
    }
    ctx_->usb_read_timeout = saved;
    return total;
  }

  std::mutex mutex_;
  Context ctx_;
  FT_DEVICE_LIST_INFO_NODE node_;
  ULONG readTimeout_ = 0;
  std::string rx_;
  std::uint64_t received_ = 0;       // bytes taken from the chip since it was opened
  std::unique_ptr<EventPump> pump_;  // last: it goes first, while the chip is still open
};

// Each call makes its own context and lists the devices afresh. Enumerate drops the context at the
// end; a successful Open hands it to the device.
class FtdiBackend : public Backend {
 public:
  std::string Name() const override { return "libftdi1"; }

  FT_STATUS Enumerate(std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes) override {
    if (!FtdiLibrary(&note)) {
      fault = true;
      return FT_OK;  // nothing to list without the library
    }
    Context ctx(Ftdi().ftdi_new());
    if (!ctx) {
      note = "cannot start libftdi1";
      return FT_INSUFFICIENT_RESOURCES;
    }
    // Declared after ctx so that it is destroyed first, while the libusb context its devices
    // belong to still exists.
    List list;
    std::vector<Found> found;
    FT_STATUS st = scan(ctx.get(), list, found, note, fault);
    for (const Found& f : found) {
      nodes.push_back(f.node);
    }
    return st;
  }

  FT_STATUS Open(const std::string& key, DWORD flags, std::unique_ptr<Device>& device) override {
    if (!FtdiLibrary(&note)) return FT_DEVICE_NOT_FOUND;
    Context ctx(Ftdi().ftdi_new());
    if (!ctx) {
      note = "cannot start libftdi1";
      return FT_INSUFFICIENT_RESOURCES;
    }
    List list;
    std::vector<Found> found;
    // A local flag, so a failed listing during Open does not set the back-end's fault; its reason
    // still reaches the note.
    bool listingFault = false;
    scan(ctx.get(), list, found, note, listingFault);
    for (const Found& f : found) {
      // Any flags value other than FT_OPEN_BY_SERIAL_NUMBER searches by description.
      const char* name =
          flags == FT_OPEN_BY_SERIAL_NUMBER ? f.node.SerialNumber : f.node.Description;
      // Devices with unreadable strings are listed with empty names, so an empty key must match
      // nothing. With duplicate names the first listed one is taken.
      if (key.empty() || key != name) {
        continue;
      }
      if (Ftdi().ftdi_usb_open_dev(ctx.get(), f.dev) < 0) {
        // The error text is read while ctx still exists. A failed opening ends the search, even if
        // another device has the same name.
        note = "cannot open \"" + key + "\": " + Ftdi().ftdi_get_error_string(ctx.get());
        return FT_DEVICE_NOT_OPENED;
      }
      note = "opened \"" + key + "\"";
      device = std::make_unique<FtdiDevice>(std::move(ctx), f.node);
      return FT_OK;
    }
    // Wraps the note left by scan, as in: no device "X" (2 FTDI device(s)).
    note = "no device \"" + key + "\" (" + note + ")";
    return FT_DEVICE_NOT_FOUND;
  }
};

}  // namespace

// Loads nothing yet; the library is first looked for in Enumerate or Open.
std::unique_ptr<Backend> MakeFtdiBackend() { return std::make_unique<FtdiBackend>(); }

}  // namespace d2xx::detail
