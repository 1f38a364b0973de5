// SPDX-License-Identifier: MIT
#include "output/helios/LibusbBus.h"

#include <libusb.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <new>
#include <vector>

#include "common/FailureText.h"

namespace qln::output::helios {
namespace {

using namespace std::chrono_literals;

// How long one call runs libusb's events, so that a stop is seen within it.
constexpr long kEventSliceMicroseconds = 2000;
// How long a transfer is waited for past its own timeout, or after it was
// cancelled, before it is given up as lost.
constexpr auto kCompletionGrace = 1s;
// The deepest port path USB allows.
constexpr int kMostPortDepth = 7;

// `context` may be used only when `failure` is 0; otherwise `failure` holds the libusb error code
// that tells why the start failed.
struct SharedContext {
  libusb_context *context = nullptr;
  int failure = 0;
};

// Made once, never ended: a player or listing may still run on another
// thread as the process exits.
const SharedContext &Shared() noexcept {
  // The language runs this initialiser once even when several threads arrive together. A failed
  // start is kept too, so it is not tried again in this process.
  static const SharedContext shared = [] {
    SharedContext made;
    made.failure = libusb_init(&made.context);
    return made;
  }();
  return shared;
}

// Null means the failure is already noted, so callers return Failed without words of their own.
// The note is made anew on each call, since the kept failure may be met long after the first.
libusb_context *Context() noexcept {
  const SharedContext &shared = Shared();
  if (shared.failure != 0) {
    NoteFailure("USB cannot be used here: libusb could not start (%s)", libusb_strerror(shared.failure));
    return nullptr;
  }
  return shared.context;
}

// Turns a libusb error code into an outcome. Only the default case notes words, and only there is
// `call` used; the other outcomes name their cause themselves and leave the wording to the caller.
UsbOutcome SystemFailure(const char *call, int error) noexcept {
  switch (error) {
    case LIBUSB_ERROR_ACCESS:
      return UsbOutcome::AccessDenied;
    case LIBUSB_ERROR_BUSY:
      return UsbOutcome::InUse;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      return UsbOutcome::NoDevice;
    case LIBUSB_ERROR_TIMEOUT:
      return UsbOutcome::TimedOut;
    default:
      NoteFailure("%s failed: %s", call, libusb_strerror(error));
      return UsbOutcome::Failed;
  }
}

// The devices of one vendor and product, in the order of their bus and
// ports, held while the list lives.
class MatchingDevices {
 public:
  MatchingDevices() noexcept = default;
  MatchingDevices(const MatchingDevices &) = delete;
  MatchingDevices &operator=(const MatchingDevices &) = delete;
  ~MatchingDevices() {
    if (list_ != nullptr) {
      // The 1 also drops the list's reference on each device. A device opened meanwhile survives
      // this, because its handle holds a reference of its own.
      libusb_free_device_list(list_, 1);
    }
  }

  // To be called once per object: a second call would overwrite `list_` and leak the first list.
  UsbOutcome List(libusb_context *context, std::uint16_t vendor, std::uint16_t product) noexcept {
    const ssize_t count = libusb_get_device_list(context, &list_);
    // A negative count is a libusb error code. `list_` is then null, so the destructor frees
    // nothing.
    if (count < 0) {
      list_ = nullptr;
      return SystemFailure("listing the USB devices", static_cast<int>(count));
    }
    // push_back may throw, and an exception leaving this noexcept method would end the process.
    // The destructor still frees the list after the catch.
    try {
      for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is passed over rather than failing the whole
        // listing.
        if (libusb_get_device_descriptor(list_[i], &descriptor) == 0 && descriptor.idVendor == vendor &&
            descriptor.idProduct == product) {
          found_.push_back({list_[i], Place(list_[i])});
        }
      }
    } catch (const std::bad_alloc &) {
      NoteFailure("no memory to list the USB devices");
      return UsbOutcome::Failed;
    }
    // Sorting by place gives an index the same meaning from one listing to the next while the same
    // devices stay in the same ports.
    std::ranges::sort(found_, {}, &Found::place);
    return UsbOutcome::Done;
  }

  std::size_t Size() const noexcept { return found_.size(); }
  // The pointer is borrowed from the list and `index` must be below Size(); neither is checked
  // here.
  libusb_device *At(std::size_t index) const noexcept { return found_[index].device; }

 private:
  // The bus, then the port on each hub from the root down.
  using PlaceKey = std::array<std::uint8_t, kMostPortDepth + 1>;
  struct Found {
    libusb_device *device;
    PlaceKey place;
  };
  static PlaceKey Place(libusb_device *device) noexcept {
    // Unused places stay 0, below any real port number, so shorter paths sort first. Bus 1, root
    // port 3, then port 2 of that hub gives {1, 3, 2, 0, ...}, after {1, 3, 0, ...} and before {2,
    // 1, 0, ...}.
    PlaceKey place{};
    place[0] = libusb_get_bus_number(device);
    (void)libusb_get_port_numbers(device, place.data() + 1, kMostPortDepth);
    return place;
  }

  libusb_device **list_ = nullptr;
  std::vector<Found> found_;
};

// Runs inside libusb's event handling, perhaps on another thread that is waiting for its own
// transfer. It just raises the flag; Transfer reads the result and frees the transfer.
void LIBUSB_CALL Completed(libusb_transfer *transfer) { *static_cast<int *>(transfer->user_data) = 1; }

// Owns `handle` and closes it; the context is shared and outlives every device.
class LibusbDevice final : public UsbDevice {
 public:
  LibusbDevice(libusb_context *context, libusb_device_handle *handle) noexcept : context_(context), handle_(handle) {}
  LibusbDevice(const LibusbDevice &) = delete;
  LibusbDevice &operator=(const LibusbDevice &) = delete;
  ~LibusbDevice() override {
    // -1 marks that nothing was claimed, since 0 is a valid interface number. The release needs
    // the handle still open, so it comes before the close.
    if (claimed_ >= 0) {
      (void)libusb_release_interface(handle_, claimed_);
    }
    libusb_close(handle_);
  }

  UsbOutcome Claim(std::uint8_t interfaceNumber, std::uint8_t alternateSetting) noexcept override {
    if (const int claimed = libusb_claim_interface(handle_, interfaceNumber); claimed != 0) {
      return SystemFailure("claiming the USB interface", claimed);
    }
    // Recorded before the alternate setting is chosen, so that the destructor releases the
    // interface even if that choice fails.
    claimed_ = interfaceNumber;
    if (const int chosen = libusb_set_interface_alt_setting(handle_, interfaceNumber, alternateSetting); chosen != 0) {
      return SystemFailure("choosing the USB interface's alternate setting", chosen);
    }
    return UsbOutcome::Done;
  }

  UsbOutcome Send(UsbEndpoint endpoint, std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout,
                  const std::atomic<bool> *stop) noexcept override {
    std::size_t sent = 0;
    // libusb never writes into the buffer of a transfer to the device.
    const UsbOutcome outcome =
        Transfer(endpoint, const_cast<std::uint8_t *>(bytes.data()), bytes.size(), timeout, stop, sent);
    // Done promises the caller that all the bytes went out, so a transfer that completed short
    // becomes a failure.
    if (outcome == UsbOutcome::Done && sent != bytes.size()) {
      NoteFailure("only %zu of %zu bytes went out", sent, bytes.size());
      return UsbOutcome::Failed;
    }
    return outcome;
  }

  UsbOutcome Receive(UsbEndpoint endpoint, std::span<std::uint8_t> bytes, std::size_t &received,
                     std::chrono::milliseconds timeout, const std::atomic<bool> *stop) noexcept override {
    received = 0;
    return Transfer(endpoint, bytes.data(), bytes.size(), timeout, stop, received);
  }

 private:
  UsbOutcome Transfer(UsbEndpoint endpoint, std::uint8_t *data, std::size_t length, std::chrono::milliseconds timeout,
                      const std::atomic<bool> *stop, std::size_t &transferred) noexcept;

  libusb_context *context_;
  libusb_device_handle *handle_;
  int claimed_ = -1;
};

// An asynchronous transfer, so that it can be cancelled; its completion is
// awaited by running the shared context's events, which libusb lets several
// threads do at once, each until its own transfer completes.
UsbOutcome LibusbDevice::Transfer(UsbEndpoint endpoint, std::uint8_t *data, std::size_t length,
                                  std::chrono::milliseconds timeout, const std::atomic<bool> *stop,
                                  std::size_t &transferred) noexcept {
  libusb_transfer *transfer = libusb_alloc_transfer(0);
  // On the heap: a transfer lost for good may still complete into it.
  int *done = new (std::nothrow) int(0);
  if (transfer == nullptr || done == nullptr) {
    // Either allocation may have failed alone; both calls accept null, so whichever succeeded is
    // released.
    libusb_free_transfer(transfer);
    delete done;
    NoteFailure("no memory for a USB transfer");
    return UsbOutcome::Failed;
  }
  // The two fill functions take the same arguments and differ in the transfer type they set.
  const auto fill = endpoint.type == UsbTransferType::Bulk ? libusb_fill_bulk_transfer : libusb_fill_interrupt_transfer;
  fill(transfer, handle_, endpoint.address, data, static_cast<int>(length), Completed, done,
       static_cast<unsigned>(timeout.count()));
  if (const int submitted = libusb_submit_transfer(transfer); submitted != 0) {
    // A transfer that was not submitted gets no callback, so both allocations can be freed at
    // once.
    libusb_free_transfer(transfer);
    delete done;
    return SystemFailure("starting a USB transfer", submitted);
  }
  bool cancelled = false;
  // libusb's own timeout should end the transfer first. With a timeout of 500 ms, this loop
  // cancels at about 1500 ms and gives the transfer up at about 2500 ms.
  auto giveUpAt = std::chrono::steady_clock::now() + timeout + kCompletionGrace;
  while (*done == 0) {
    // Passing `done` lets libusb return early when another thread's event handling completes this
    // transfer, instead of sleeping through the slice.
    timeval slice{.tv_sec = 0, .tv_usec = kEventSliceMicroseconds};
    (void)libusb_handle_events_timeout_completed(context_, &slice, done);
    if (*done != 0) {
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!cancelled && ((stop != nullptr && stop->load(std::memory_order_relaxed)) || now >= giveUpAt)) {
      (void)libusb_cancel_transfer(transfer);
      // Cancelling is only a request: the transfer still belongs to libusb until its callback
      // runs, so the loop goes on with a fresh deadline and does not cancel twice.
      cancelled = true;
      giveUpAt = now + kCompletionGrace;
    } else if (cancelled && now >= giveUpAt) {
      // Never freed, nor its flag: libusb may still complete it.
      NoteFailure("a USB transfer to endpoint 0x%02X could not be cancelled", endpoint.address);
      return UsbOutcome::Failed;
    }
  }
  // Status and length live in the transfer, so they are copied out before it is freed.
  const libusb_transfer_status status = transfer->status;
  transferred = static_cast<std::size_t>(std::max(transfer->actual_length, 0));
  libusb_free_transfer(transfer);
  delete done;
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
      return UsbOutcome::Done;
    case LIBUSB_TRANSFER_TIMED_OUT:
      return UsbOutcome::TimedOut;
    case LIBUSB_TRANSFER_CANCELLED:
      // Both the stop and the expired deadline cancel, and libusb reports them alike; the stop
      // flag tells them apart.
      if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
        return UsbOutcome::Stopped;
      }
      return UsbOutcome::TimedOut;
    case LIBUSB_TRANSFER_NO_DEVICE:
      return UsbOutcome::NoDevice;
    case LIBUSB_TRANSFER_STALL:
      NoteFailure("its endpoint 0x%02X stalled", endpoint.address);
      return UsbOutcome::Failed;
    case LIBUSB_TRANSFER_OVERFLOW:
      NoteFailure("it sent more than the %zu bytes asked for", length);
      return UsbOutcome::Failed;
    case LIBUSB_TRANSFER_ERROR:
      break;
  }
  NoteFailure("a USB transfer to endpoint 0x%02X failed", endpoint.address);
  return UsbOutcome::Failed;
}

}  // namespace

UsbOutcome LibusbBus::Count(std::uint16_t vendor, std::uint16_t product, std::uint32_t &count) noexcept {
  count = 0;
  libusb_context *context = Context();
  if (context == nullptr) {
    return UsbOutcome::Failed;
  }
  MatchingDevices devices;
  const UsbOutcome listed = devices.List(context, vendor, product);
  count = static_cast<std::uint32_t>(devices.Size());
  return listed;
}

UsbOutcome LibusbBus::Open(std::uint16_t vendor, std::uint16_t product, std::uint32_t index,
                           std::unique_ptr<UsbDevice> &device) noexcept {
  libusb_context *context = Context();
  if (context == nullptr) {
    return UsbOutcome::Failed;
  }
  MatchingDevices devices;
  if (const UsbOutcome listed = devices.List(context, vendor, product); listed != UsbOutcome::Done) {
    return listed;
  }
  // Indexes count from 0, so with two devices found, 2 is already out of range.
  if (index >= devices.Size()) {
    return UsbOutcome::NoDevice;
  }
  libusb_device_handle *handle = nullptr;
  if (const int opened = libusb_open(devices.At(index), &handle); opened != 0) {
    return SystemFailure("opening the USB device", opened);
  }
  // From here the device object owns the handle. When the allocation fails no constructor has run,
  // so the handle must be closed here.
  device.reset(new (std::nothrow) LibusbDevice(context, handle));
  if (device == nullptr) {
    libusb_close(handle);
    NoteFailure("no memory to open a USB device");
    return UsbOutcome::Failed;
  }
  return UsbOutcome::Done;
}

}  // namespace qln::output::helios
