// The simulated back-end: meters that live in this process. A command the
// program writes is answered at once, and the answer's bytes reach the
// receive queue at the line's pace (10 bits a byte at the set baud rate)
// unless the meter's pace is instant.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/d2xx/backend.h"
#include "platform/d2xx/simmeter.h"

namespace d2xx::detail {

namespace {

using Clock = std::chrono::steady_clock;

constexpr ULONG kMeterBaud = 115200;
constexpr std::size_t kMaxCommandBytes = 64;  // the meter drops a longer line unread
constexpr DWORD kIdFtdi = 0x04036001;

struct Slot {
  sim::Meter meter;
  bool open = false;
};

struct Shared {
  std::mutex mutex;
  std::vector<Slot> slots;
};

class SimDevice : public Device {
 public:
  SimDevice(std::shared_ptr<Shared> shared, std::size_t index, bool instant)
      : shared_(std::move(shared)), index_(index), meter_(shared_->slots[index].meter) {
    meter_.instant = instant;
  }

  FT_STATUS Close() override {
    std::lock_guard lock(shared_->mutex);
    shared_->slots[index_].open = false;
    return FT_OK;
  }

  FT_STATUS ResetDevice() override {
    std::lock_guard lock(mutex_);
    clearLine();
    return FT_OK;
  }

  FT_STATUS CyclePort() override { return ResetDevice(); }

  FT_STATUS SetLatencyTimer(UCHAR latency) override {
    if (latency < 1) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    latency_ = latency;
    return FT_OK;
  }

  FT_STATUS SetBaudRate(ULONG baud) override {
    if (baud < 183 || baud > 3000000) {
      return FT_INVALID_BAUD_RATE;
    }
    std::lock_guard lock(mutex_);
    pump();
    baud_ = baud;
    return FT_OK;
  }

  FT_STATUS SetDataCharacteristics(UCHAR bits, UCHAR stop, UCHAR parity) override {
    if ((bits != FT_BITS_7 && bits != FT_BITS_8) ||
        (stop != FT_STOP_BITS_1 && stop != FT_STOP_BITS_2) || parity > FT_PARITY_SPACE) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    bits_ = bits;
    parity_ = parity;
    return FT_OK;
  }

  FT_STATUS SetFlowControl(USHORT flow, UCHAR, UCHAR) override {
    if (flow != FT_FLOW_NONE && flow != FT_FLOW_RTS_CTS && flow != FT_FLOW_DTR_DSR &&
        flow != FT_FLOW_XON_XOFF) {
      return FT_INVALID_PARAMETER;
    }
    return FT_OK;
  }

  FT_STATUS SetTimeouts(ULONG readTimeout, ULONG) override {
    std::lock_guard lock(mutex_);
    readTimeout_ = readTimeout;
    return FT_OK;
  }

  FT_STATUS SetUSBParameters(ULONG inSize, ULONG outSize) override {
    if (inSize == 0 || inSize > 65536 || outSize > 65536) {
      return FT_INVALID_PARAMETER;
    }
    return FT_OK;
  }

  FT_STATUS Purge(ULONG mask) override {
    if (mask > (FT_PURGE_RX | FT_PURGE_TX)) {
      return FT_INVALID_PARAMETER;
    }
    std::lock_guard lock(mutex_);
    pump();
    // Bytes the meter is still sending arrive after the purge, as on a real line.
    if (mask & FT_PURGE_RX) {
      rx_.clear();
    }
    return FT_OK;
  }

  FT_STATUS Read(void* buffer, DWORD toRead, DWORD* read) override {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(readTimeout_);
    std::unique_lock lock(mutex_);
    for (;;) {
      pump();
      Clock::time_point now = Clock::now();
      std::size_t missing = toRead > rx_.size() ? toRead - rx_.size() : 0;
      std::size_t coming = onLine_.size() - sent_;
      // A read waits for missing bytes until its time-out, as the driver
      // does; with no time-out set it waits only for bytes already on their
      // way, where the driver would wait for ever.
      bool giveUp = missing == 0 || (readTimeout_ > 0 ? now >= deadline : coming == 0);
      if (giveUp) {
        break;
      }
      Clock::time_point wake = deadline;
      if (coming > 0) {
        wake = arrival(sent_ + std::min(missing, coming));
        if (readTimeout_ > 0) {
          wake = std::min(wake, deadline);
        }
      }
      // Sleep in short steps, so a command written meanwhile is seen.
      wake = std::min(wake, now + std::chrono::milliseconds(1));
      lock.unlock();
      std::this_thread::sleep_until(wake);
      lock.lock();
    }
    std::size_t n = std::min<std::size_t>(toRead, rx_.size());
    if (n) {
      std::memcpy(buffer, rx_.data(), n);
    }
    rx_.erase(0, n);
    *read = static_cast<DWORD>(n);
    return FT_OK;
  }

  FT_STATUS Write(const void* buffer, DWORD toWrite, DWORD* written) override {
    HANDLE notify = nullptr;
    {
      std::lock_guard lock(mutex_);
      pump();
      // The meter reads 115200 baud, 8 data bits, no parity; other settings
      // reach it as noise it ignores.
      if (baud_ == kMeterBaud && bits_ == FT_BITS_8 && parity_ == FT_PARITY_NONE) {
        input_.append(static_cast<const char*>(buffer), toWrite);
        if (interpret() && (eventMask_ & FT_EVENT_RXCHAR)) {
          notify = event_;
        }
      }
      *written = toWrite;
    }
    if (notify) {
      SignalEvent(notify);
    }
    return FT_OK;
  }

  FT_STATUS GetStatus(DWORD* rx, DWORD* tx, DWORD* events) override {
    std::lock_guard lock(mutex_);
    pump();
    *rx = static_cast<DWORD>(rx_.size());
    *tx = 0;
    *events = 0;
    return FT_OK;
  }

  FT_STATUS GetModemStatus(ULONG* status) override {
    *status = FT_MODEM_STATUS_CTS | FT_MODEM_STATUS_DSR;
    return FT_OK;
  }

  FT_STATUS SetDtr(bool) override { return FT_OK; }
  FT_STATUS SetRts(bool) override { return FT_OK; }

  FT_STATUS GetDeviceInfo(FT_DEVICE* type, DWORD* id, char* serial, char* description) override {
    *type = static_cast<FT_DEVICE>(meter_.deviceType);
    *id = kIdFtdi;
    CopyField(serial, 16, meter_.serial);
    CopyField(description, 64, meter_.description);
    return FT_OK;
  }

  FT_STATUS SetEventNotification(DWORD mask, HANDLE event) override {
    std::lock_guard lock(mutex_);
    eventMask_ = mask;
    event_ = event;
    return FT_OK;
  }

 private:
  Clock::duration byteTime() const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 / baud_));
  }

  // When byte number `count` (counted from 1) of the line's current burst arrives.
  Clock::time_point arrival(std::size_t count) const {
    return lineStart_ + byteTime() * static_cast<long>(count);
  }

  // Moves the bytes that have arrived by now into the receive queue.
  void pump() {
    if (!endless_.empty()) {
      // Always at the line's pace: an instant one would never end.
      auto count = static_cast<std::size_t>((Clock::now() - endlessStart_) / byteTime());
      for (; endlessSent_ < count; ++endlessSent_) {
        rx_ += endless_[endlessSent_ % endless_.size()];
      }
      return;
    }
    if (sent_ == onLine_.size()) {
      return;
    }
    std::size_t arrived = onLine_.size();
    if (!meter_.instant) {
      auto elapsed = Clock::now() - lineStart_;
      auto count = static_cast<std::size_t>(elapsed / byteTime());
      arrived = std::min(arrived, count);
    }
    if (arrived > sent_) {
      rx_.append(onLine_, sent_, arrived - sent_);
      sent_ = arrived;
    }
    if (sent_ == onLine_.size()) {
      onLine_.clear();
      sent_ = 0;
    }
  }

  void send(const std::string& answer) {
    if (answer.empty()) {
      return;
    }
    if (onLine_.empty()) {
      lineStart_ = Clock::now();
    }
    onLine_ += answer;
    pump();
  }

  void clearLine() {
    rx_.clear();
    onLine_.clear();
    input_.clear();
    endless_.clear();
    sent_ = 0;
  }

  // Answers every complete command in the input; true when one was answered.
  bool interpret() {
    bool answered = false;
    for (;;) {
      while (!input_.empty() && input_[0] == '\n') {
        input_.erase(0, 1);
      }
      if (input_.empty()) {
        break;
      }
      std::string command;
      if (input_[0] == 'M') {
        // "M", the probe number as one byte (which may itself be 0x0D), 0x0D.
        if (input_.size() < 3) {
          break;
        }
        if (input_[2] == '\r') {
          command = input_.substr(0, 2);
          input_.erase(0, 3);
        } else {
          std::size_t cr = input_.find('\r', 2);
          if (cr == std::string::npos) {
            if (input_.size() > kMaxCommandBytes) {
              input_.clear();
            }
            break;
          }
          input_.erase(0, cr + 1);
          continue;  // not a command the meter knows
        }
      } else {
        std::size_t cr = input_.find('\r');
        if (cr == std::string::npos) {
          if (input_.size() > kMaxCommandBytes) {
            input_.clear();
          }
          break;
        }
        command = input_.substr(0, cr);
        input_.erase(0, cr + 1);
      }
      std::string answer = meter_.Answer(command);
      // A new command ends an endless answer.
      endless_.clear();
      if (meter_.Endless(command) && !answer.empty()) {
        onLine_.clear();
        sent_ = 0;
        endless_ = answer;
        endlessStart_ = Clock::now();
        endlessSent_ = 0;
        answered = true;
        continue;
      }
      send(answer);
      answered = answered || !answer.empty();
    }
    return answered;
  }

  std::shared_ptr<Shared> shared_;
  std::size_t index_;
  sim::Meter meter_;

  std::mutex mutex_;
  ULONG baud_ = 9600;
  UCHAR bits_ = FT_BITS_8;
  UCHAR parity_ = FT_PARITY_NONE;
  UCHAR latency_ = 16;
  ULONG readTimeout_ = 0;
  std::string input_;     // bytes the meter has received, not yet a whole command
  std::string rx_;        // the receive queue
  std::string onLine_;    // the answer burst being sent
  std::size_t sent_ = 0;  // bytes of onLine_ already in the receive queue
  Clock::time_point lineStart_;
  std::string endless_;  // an answer sent again and again, when not empty
  Clock::time_point endlessStart_;
  std::size_t endlessSent_ = 0;  // its bytes already in the receive queue
  DWORD eventMask_ = 0;
  HANDLE event_ = nullptr;
};

class SimBackend : public Backend {
 public:
  explicit SimBackend(const std::string& path) : path_(path), shared_(std::make_shared<Shared>()) {
    try {
      std::vector<sim::Meter> meters =
          path.empty() ? std::vector<sim::Meter>{sim::DemoMeter()} : sim::LoadMeterFile(path);
      for (sim::Meter& m : meters) {
        shared_->slots.push_back(Slot{std::move(m), false});
      }
    } catch (const std::exception& e) {
      // The back-end's name already tells the file: the reason alone follows it.
      error_ = e.what();
      if (const std::string named = path + ": "; error_.rfind(named, 0) == 0)
        error_.erase(0, named.size());
    }
  }

  std::string Name() const override { return path_.empty() ? "sim" : "sim:" + path_; }

  FT_STATUS Enumerate(std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes) override {
    if (!error_.empty()) {
      note = "no simulated meter: " + error_;
      fault = true;
      return FT_OK;
    }
    std::lock_guard lock(shared_->mutex);
    for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
      const Slot& s = shared_->slots[i];
      FT_DEVICE_LIST_INFO_NODE n{};
      n.Flags = s.open ? FT_FLAGS_OPENED : 0;
      n.Type = static_cast<ULONG>(s.meter.deviceType);
      n.ID = kIdFtdi;
      n.LocId = static_cast<DWORD>(0x11 + i);
      CopyField(n.SerialNumber, sizeof n.SerialNumber, s.meter.serial);
      CopyField(n.Description, sizeof n.Description, s.meter.description);
      nodes.push_back(n);
    }
    note = std::to_string(nodes.size()) + " simulated device(s)";
    return FT_OK;
  }

  FT_STATUS Open(const std::string& key, DWORD flags, std::unique_ptr<Device>& device) override {
    std::lock_guard lock(shared_->mutex);
    for (std::size_t i = 0; i < shared_->slots.size(); ++i) {
      Slot& s = shared_->slots[i];
      const std::string& name =
          flags == FT_OPEN_BY_SERIAL_NUMBER ? s.meter.serial : s.meter.description;
      if (name != key) {
        continue;
      }
      if (s.open) {
        note = "\"" + key + "\" is already open";
        return FT_DEVICE_NOT_OPENED;
      }
      s.open = true;
      // KORVI_METER_PACE ("instant" or "real") overrides the meter's own pace.
      bool instant = s.meter.instant;
      if (const char* pace = std::getenv("KORVI_METER_PACE")) {
        if (std::string(pace) == "instant") {
          instant = true;
        }
        if (std::string(pace) == "real") {
          instant = false;
        }
      }
      device = std::make_unique<SimDevice>(shared_, i, instant);
      note = "opened \"" + key + "\"";
      return FT_OK;
    }
    note = error_.empty() ? "no device \"" + key + "\"" : "no simulated meter: " + error_;
    return FT_DEVICE_NOT_FOUND;
  }

 private:
  std::string path_;
  std::string error_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<Backend> MakeSimBackend(const std::string& spec) {
  return std::make_unique<SimBackend>(spec);
}

}  // namespace d2xx::detail
