// libftdi1, and libusb under it, loaded when the program first looks for
// real FTDI devices: a start that never does (the simulated meter, the
// vendor's library, a program that has not yet looked) loads neither, nor
// the device-manager library libusb brings.
#pragma once

#include <ftdi.h>
#include <libusb.h>

#include <string>

namespace d2xx::detail {

// The entry points the libftdi1 back-end calls, under the libraries' own
// names.
#define KORVI_FTDI_ENTRIES(X)      \
  X(ftdi_free)                     \
  X(ftdi_get_error_string)         \
  X(ftdi_list_free2)               \
  X(ftdi_new)                      \
  X(ftdi_poll_modem_status)        \
  X(ftdi_read_data)                \
  X(ftdi_read_data_set_chunksize)  \
  X(ftdi_set_baudrate)             \
  X(ftdi_set_latency_timer)        \
  X(ftdi_set_line_property)        \
  X(ftdi_setdtr)                   \
  X(ftdi_setflowctrl)              \
  X(ftdi_setflowctrl_xonxoff)      \
  X(ftdi_setrts)                   \
  X(ftdi_tciflush)                 \
  X(ftdi_tcoflush)                 \
  X(ftdi_usb_close)                \
  X(ftdi_usb_find_all)             \
  X(ftdi_usb_get_strings)          \
  X(ftdi_usb_open_dev)             \
  X(ftdi_usb_reset)                \
  X(ftdi_write_data)               \
  X(ftdi_write_data_set_chunksize) \
  X(libusb_get_bus_number)         \
  X(libusb_get_device_address)     \
  X(libusb_get_device_descriptor)  \
  X(libusb_reset_device)

struct TFtdiLibrary {
#define KORVI_FTDI_ENTRY(name) decltype(&::name) name = nullptr;
  KORVI_FTDI_ENTRIES(KORVI_FTDI_ENTRY)
#undef KORVI_FTDI_ENTRY
};

// Loads the library on the first call (once, for the life of the process;
// threads calling together wait for one load) and returns its entry points;
// null when it or an entry point is missing, and then `why`, when given,
// names the library and what is missing.
const TFtdiLibrary* FtdiLibrary(std::string* why = nullptr);

}  // namespace d2xx::detail
