// Types of the USB device link: the line settings as codes, the device
// list node and the event handler types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/d2xx/ftd2xx.h"

namespace devicelink {

class tftdichip;

// Codes 0, 1, ... in the order listed; the wrapper maps each to the driver's value.
enum fBaudRate : int {
  fBaud300,
  fBaud600,
  fBaud1200,
  fBaud2400,
  fBaud4800,
  fBaud9600,
  fBaud14400,
  fBaud19200,
  fBaud38400,
  fBaud57600,
  fBaud115200,
  fBaud230400,
  fBaud460800,
  fBaud921600
};

enum fWordLength : int { fBits8, fBits7 };

enum fStopBits : int { fStopBits1, fStopBits2 };

enum fParity : int { fParityNone, fParityOdd, fParityEven, fParityMark, fParitySpace };

enum fFlowControl : int { fFlowNone, fFlowRTSCTS, fFlowDTRDSR, fFlowXONXOFF };

enum fQueue : int { fSendQueue, fReceiveQueue, fAll };

enum fDevice : int {
  fDevice232BM,
  fDevice232AM,
  fDevice100AX,
  fDeviceUnknown,
  fDevice2232C,
  fDevice232R
};

// The first three are what a wait can be asked for; the last two are results only.
enum fEvent : int { fEventRXChar, fEventModemStatus, fEventAny, fEventTimedOut, fEventError };

// One node of the driver's device list; a list is such nodes one after the
// other. The caller of createDeviceInfoList owns the list it receives:
// destroyDeviceInfoList, or the pointer's own end, frees it.
using ftdiDeviceNode = d2xx::FT_DEVICE_LIST_INFO_NODE;
using ftdiDeviceList = ftdiDeviceNode[];
using pftdiDeviceList = std::unique_ptr<ftdiDeviceNode[]>;

// Event handlers, called on the user-interface thread.
using tftdievent_onReceiveData = std::function<void(tftdichip* ftdichip, std::int32_t datalength)>;
using tftdievent_onSendQueueEmpty = std::function<void(tftdichip* ftdichip)>;
using tftdievent_onError = std::function<void(tftdichip* ftdichip)>;

}  // namespace devicelink
