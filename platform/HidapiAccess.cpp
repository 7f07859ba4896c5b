#include <fcntl.h>
#include <unistd.h>
#include "platform/HidapiAccess.h"

#include <hidapi/hidapi.h>

#include <mutex>
#include <set>

#include "platform/HidInterfaceName.h"
#include "platform/HidReportDescriptor.h"
#include "platform/HidrawInput.h"
#include "platform/HidrawSysfs.h"
#include "platform/UdevHandles.h"

namespace platform {
namespace {

// Buffer for the product and manufacturer strings, in wide characters.
constexpr size_t kStringChars = 512;

struct EnumerationDeleter {
  void operator()(hid_device_info* p) const { hid_free_enumeration(p); }
};
struct HandleDeleter {
  void operator()(hid_device* p) const { hid_close(p); }
};

// hidapi's state is the process's, not an object's: initialisation and the
// error string that hid_init, hid_enumerate and hid_open_path replace on every
// call. So the lock and the count of users are the process's too, and
// hid_exit runs only when the last user is gone.
struct LibraryState {
  std::mutex mutex;
  int users = 0;             // live accesses and open handles
  bool initialised = false;  // hid_init succeeded and hid_exit has not run since
};

LibraryState& Library() {
  static LibraryState state;
  return state;
}

// Caller holds Library().mutex.
bool EnsureInitialised(LibraryState& library) {
  if (!library.initialised) library.initialised = hid_init() == 0;
  return library.initialised;
}

// Caller holds Library().mutex.
void DropUserLocked(LibraryState& library) {
  if (--library.users == 0 && library.initialised) {
    hid_exit();
    library.initialised = false;
  }
}

class HidapiDevice final : public HidDevice {
 public:
  // Made with the library lock held; the handle counts as a user of hidapi,
  // so it is closed before hidapi is released.
  explicit HidapiDevice(hid_device* handle) : handle_(handle) { ++Library().users; }
  ~HidapiDevice() override {
    handle_.reset();
    LibraryState& library = Library();
    std::lock_guard lock(library.mutex);
    DropUserLocked(library);
  }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return hid_send_feature_report(handle_.get(), data, length);
  }
  int GetFeatureReport(uint8_t* buffer, size_t length) override {
    return hid_get_feature_report(handle_.get(), buffer, length);
  }
  int Write(const uint8_t* data, size_t length) override {
    return hid_write(handle_.get(), data, length);
  }
  std::wstring ProductString() override {
    return ReadString(&hid_get_product_string);
  }
  std::wstring ManufacturerString() override {
    return ReadString(&hid_get_manufacturer_string);
  }

 private:
  std::wstring ReadString(int (*get)(hid_device*, wchar_t*, size_t)) {
    wchar_t buf[kStringChars] = {};
    if (get(handle_.get(), buf, kStringChars) < 0) return {};
    buf[kStringChars - 1] = 0;
    return buf;
  }

  std::unique_ptr<hid_device, HandleDeleter> handle_;
};

}  // namespace

HidapiAccess::HidapiAccess() {
  LibraryState& library = Library();
  std::lock_guard lock(library.mutex);
  ++library.users;
  EnsureInitialised(library);
}

HidapiAccess::~HidapiAccess() {
  LibraryState& library = Library();
  std::lock_guard lock(library.mutex);
  DropUserLocked(library);
}

int HidapiAccess::Users() {
  LibraryState& library = Library();
  std::lock_guard lock(library.mutex);
  return library.users;
}

std::vector<HidCollectionInfo> HidapiAccess::Enumerate() {
  LibraryState& library = Library();
  std::lock_guard lock(library.mutex);
  std::vector<HidCollectionInfo> out;
  if (!EnsureInitialised(library)) return out;
  std::unique_ptr<hid_device_info, EnumerationDeleter> list(hid_enumerate(0, 0));
  UdevPtr udevContext(udev_new());
  std::set<std::string> seen;
  for (const hid_device_info* r = list.get(); r; r = r->next) {
    if (!r->path) continue;
    const std::string path = r->path;
    // Newer hidapi lists a node once per collection; the descriptor below
    // yields them all, so each node is expanded once.
    if (!seen.insert(path).second) continue;
    const std::string node = path.substr(path.rfind('/') + 1);

    HidCollectionInfo base;
    base.path = path;
    base.vendorId = r->vendor_id;
    base.productId = r->product_id;
    base.releaseNumber = r->release_number;
    std::vector<HidUsagePair> collections;
    UdevDevicePtr dev(udevContext ? udev_device_new_from_subsystem_sysname(udevContext.get(), "hidraw",
                                                                          node.c_str())
                                  : nullptr);
    if (dev) {
      if (const char* devpath = udev_device_get_devpath(dev.get())) {
        base.interfaceName = InterfaceNameFromDevpath(devpath);
      }
      collections = ParseTopLevelCollections(ReadHidrawDescriptor(dev.get()));
    }
    if (base.interfaceName.empty()) {
      base.interfaceName = FormatInterfaceName(r->vendor_id, r->product_id, r->interface_number, node);
    }
    if (collections.empty()) collections.push_back({r->usage_page, r->usage});
    for (const HidUsagePair& c : collections) {
      HidCollectionInfo info = base;
      info.usagePage = c.usagePage;
      info.usage = c.usage;
      out.push_back(std::move(info));
    }
  }
  return out;
}

std::unique_ptr<HidDevice> HidapiAccess::Open(const std::string& path) {
  LibraryState& library = Library();
  std::lock_guard lock(library.mutex);
  if (!EnsureInitialised(library)) return nullptr;
  hid_device* handle = hid_open_path(path.c_str());
  if (!handle) return nullptr;
  return std::make_unique<HidapiDevice>(handle);
}

std::unique_ptr<HidInputStream> HidapiAccess::OpenInput(const std::string& path) {
  // hidapi's reads wait on the node alone; a reader needs its stop signal in
  // the same wait, so input goes straight to the node.
  return HidrawInput::Open(path);
}

int HidapiAccess::OpenError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace platform
