/*
 * Emulates a HID device for tests through the kernel's /dev/uhid interface. Create writes a
 * UHID_CREATE2 event carrying the identity and report descriptor, then starts a thread running
 * EventLoop, which polls the uhid fd and an eventfd and passes each kernel event to HandleEvent.
 * HandleEvent records host reports through Record, answers GET_REPORT and SET_REPORT requests, and
 * can remove the device once enough reports are recorded. All shared state sits under mutex_, and
 * changed_ wakes the waiting methods after each change. Destroy sends UHID_DESTROY, signals the
 * eventfd and joins the thread, and only then closes both descriptors.
 */
#include "UhidDevice.h"

#include <linux/uhid.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace vmtest {

namespace {

// Copies at most capacity - 1 bytes and always writes a terminating zero, so a 10-byte name in a
// 128-byte field keeps 10 bytes plus the zero, and longer text is cut. capacity must be nonzero,
// or capacity - 1 wraps around.
void CopyText(uint8_t* target, size_t capacity, const std::string& text) {
    const size_t n = std::min(capacity - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

// "/dev/hidrawN" of the HID device whose uevent names `phys`, else empty.
std::string FindHidrawNode(const std::string& phys) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error_code overload, a missing /sys/class/hidraw yields an empty loop and an empty
    // result instead of an exception.
    for (const auto& entry : fs::directory_iterator("/sys/class/hidraw", ec)) {
        std::ifstream uevent(entry.path() / "device" / "uevent");
        std::string line;
        while (std::getline(uevent, line)) {
            // The whole line must match, so phys "a" does not match "HID_PHYS=ab". The first match
            // wins, which is why phys must be unique.
            if (line == "HID_PHYS=" + phys) return "/dev/" + entry.path().filename().string();
        }
    }
    return {};
}

}  // namespace

UhidDevice::UhidDevice(UhidIdentity identity, std::vector<uint8_t> descriptor)
    : identity_(std::move(identity)), descriptor_(std::move(descriptor)) {}

UhidDevice::~UhidDevice() { Destroy(); }

bool UhidDevice::Create(std::string* error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ >= 0 && !destroyed_) return true;
    }
    // A device that removed itself (DestroyAfterReports) still has its thread and fd.
    Destroy();
    // rd_data is a fixed array of HID_MAX_DESCRIPTOR_SIZE bytes; the memcpy below relies on this
    // check.
    if (descriptor_.size() > HID_MAX_DESCRIPTOR_SIZE) {
        *error = "report descriptor too long";
        return false;
    }
    const int fd = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = std::string("cannot open /dev/uhid: ") + std::strerror(errno);
        return false;
    }
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        *error = std::string("eventfd: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }

    // uhid_event is several kilobytes, so it goes on the heap rather than the thread's stack.
    auto ev = std::make_unique<uhid_event>();
    std::memset(ev.get(), 0, sizeof(uhid_event));
    ev->type = UHID_CREATE2;
    CopyText(ev->u.create2.name, sizeof ev->u.create2.name, identity_.name);
    CopyText(ev->u.create2.phys, sizeof ev->u.create2.phys, identity_.phys);
    CopyText(ev->u.create2.uniq, sizeof ev->u.create2.uniq, identity_.uniq);
    ev->u.create2.rd_size = static_cast<__u16>(descriptor_.size());
    ev->u.create2.bus = identity_.bus;
    ev->u.create2.vendor = identity_.vendor;
    ev->u.create2.product = identity_.product;
    ev->u.create2.version = identity_.version;
    ev->u.create2.country = 0;
    std::memcpy(ev->u.create2.rd_data, descriptor_.data(), descriptor_.size());
    // The kernel takes one whole event per write, so a short write counts as failure. Both fds are
    // closed and no member has been touched yet.
    if (::write(fd, ev.get(), sizeof(uhid_event)) != static_cast<ssize_t>(sizeof(uhid_event))) {
        *error = std::string("UHID_CREATE2 failed: ") + std::strerror(errno);
        ::close(wake);
        ::close(fd);
        return false;
    }

    {
        // Publishes the new fds under the lock before the thread starts, since EventLoop reads
        // them from members. started_ is reset so WaitStarted waits for this device's UHID_START.
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = fd;
        wakeFd_ = wake;
        started_ = false;
        destroyed_ = false;
        destroyAfter_ = 0;
        reports_.clear();
    }
    // thread_ was joined by the Destroy call above, so this assignment never replaces a joinable
    // thread, which would call std::terminate.
    thread_ = std::thread([this] { EventLoop(); });
    return true;
}

void UhidDevice::Destroy() {
    int fd = -1;
    int wake = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fd = fd_;
        wake = wakeFd_;
    }
    if (fd < 0) return;
    // Runs while the fd is still open; it does nothing when DestroyAfterReports already removed
    // the device.
    DestroyKernelDevice();
    const uint64_t one = 1;
    // Wakes the poll in EventLoop, which returns on any eventfd activity.
    if (::write(wake, &one, sizeof one) != sizeof one) {
        // The loop also ends when the fd reports an error; nothing better to do here.
    }
    // Joining before the closes below ensures the loop never polls or reads a closed descriptor.
    if (thread_.joinable()) thread_.join();
    // destroyed_ stays true, so Exists stays false until the next Create.
    std::lock_guard<std::mutex> lock(mutex_);
    ::close(fd_);
    ::close(wakeFd_);
    fd_ = -1;
    wakeFd_ = -1;
    started_ = false;
    hidrawPath_.clear();
    changed_.notify_all();
}

bool UhidDevice::Exists() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0 && !destroyed_;
}

bool UhidDevice::WaitStarted(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Fails when no UHID_START arrives before the deadline.
        if (!changed_.wait_until(lock, deadline, [this] { return started_; })) return false;
    }
    // The kernel starts the device before it connects hidraw to it.
    for (;;) {
        // Scans sysfs every 5 ms. The deadline is shared with the start wait, so the whole call is
        // bounded by timeout, plus one final scan.
        std::string node = FindHidrawNode(identity_.phys);
        if (!node.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            hidrawPath_ = std::move(node);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string UhidDevice::HidrawPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hidrawPath_;
}

bool UhidDevice::SendInput(const std::vector<uint8_t>& report) {
    // UHID_DATA_MAX is the size of input2.data, so longer reports are refused rather than cut.
    if (!Exists() || report.size() > UHID_DATA_MAX) return false;
    auto ev = std::make_unique<uhid_event>();
    std::memset(ev.get(), 0, sizeof(uhid_event));
    ev->type = UHID_INPUT2;
    ev->u.input2.size = static_cast<__u16>(report.size());
    std::memcpy(ev->u.input2.data, report.data(), report.size());
    return WriteEvent(ev.get(), sizeof(uhid_event));
}

void UhidDevice::SetFeatureReply(uint8_t reportNumber, std::vector<uint8_t> reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces any entry for the same number, so each number appears at most once.
    for (auto& entry : featureReplies_) {
        if (entry.first == reportNumber) {
            entry.second = std::move(reply);
            return;
        }
    }
    featureReplies_.emplace_back(reportNumber, std::move(reply));
}

void UhidDevice::SetFeatureSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    featureSilent_ = silent;
}

std::vector<ReceivedReport> UhidDevice::Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

void UhidDevice::ClearReports() {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.clear();
}

bool UhidDevice::WaitForReports(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts everything recorded since creation or the last ClearReports, not since this call.
    return changed_.wait_for(lock, timeout, [&] { return reports_.size() >= count; });
}

void UhidDevice::DestroyAfterReports(size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Compared against the total in reports_: with 2 already recorded, a count of 3 fires on the
    // next report. 0 disables it.
    destroyAfter_ = count;
}

bool UhidDevice::WriteEvent(const void* event, size_t size) {
    int fd;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fd = fd_;
    }
    // The write runs outside the lock, so a blocking kernel write never stalls the event thread or
    // other callers on mutex_.
    if (fd < 0) return false;
    // The kernel takes one whole event per write and serialises writers itself.
    return ::write(fd, event, size) == static_cast<ssize_t>(size);
}

void UhidDevice::DestroyKernelDevice() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0 || destroyed_) return;
        // Set before writing, so concurrent callers send UHID_DESTROY only once.
        destroyed_ = true;
    }
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = UHID_DESTROY;
    WriteEvent(&ev, sizeof ev);
    std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
}

void UhidDevice::Record(ReceivedReport report) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stamping under the lock keeps the at values in the same order as reports_.
    report.at = std::chrono::steady_clock::now();
    reports_.push_back(std::move(report));
    changed_.notify_all();
}

void UhidDevice::EventLoop() {
    int fd, wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fd = fd_;
        wake = wakeFd_;
    }
    auto ev = std::make_unique<uhid_event>();
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // Timeout -1 blocks until the kernel or the eventfd has something.
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake fd is checked first, so Destroy ends the loop even while kernel events are
        // pending.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        const ssize_t got = ::read(fd, ev.get(), sizeof(uhid_event));
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        // Reads too short to hold the type field are skipped.
        if (got < static_cast<ssize_t>(sizeof ev->type)) continue;
        HandleEvent(ev.get());
    }
}

void UhidDevice::HandleEvent(const void* raw) {
    const auto* ev = static_cast<const uhid_event*>(raw);
    switch (ev->type) {
    case UHID_START: {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
        changed_.notify_all();
        return;
    }
    case UHID_STOP: {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = false;
        changed_.notify_all();
        return;
    }
    case UHID_OUTPUT: {
        ReceivedReport r;
        r.kind = ReceivedReport::Kind::Output;
        // Clamps the kernel's size to the data array so assign cannot read past it.
        const size_t size = std::min<size_t>(ev->u.output.size, UHID_DATA_MAX);
        r.data.assign(ev->u.output.data, ev->u.output.data + size);
        Record(std::move(r));
        break;
    }
    case UHID_GET_REPORT: {
        ReceivedReport r;
        r.kind = ReceivedReport::Kind::GetFeature;
        r.reportNumber = ev->u.get_report.rnum;
        // Recorded before answering, so WaitForReports sees the request even in silent mode.
        Record(std::move(r));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Silent mode skips the reply but still reaches the destroy-after check.
            if (featureSilent_) break;
        }

        auto reply = std::make_unique<uhid_event>();
        std::memset(reply.get(), 0, sizeof(uhid_event));
        reply->type = UHID_GET_REPORT_REPLY;
        reply->u.get_report_reply.id = ev->u.get_report.id;
        // EIO is the default; only a feature request with a stored reply for its number clears it.
        // Every other request type gets EIO.
        reply->u.get_report_reply.err = EIO;
        if (ev->u.get_report.rtype == UHID_FEATURE_REPORT) {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& entry : featureReplies_) {
                if (entry.first != ev->u.get_report.rnum) continue;
                const size_t size = std::min<size_t>(entry.second.size(), UHID_DATA_MAX);
                std::memcpy(reply->u.get_report_reply.data, entry.second.data(), size);
                reply->u.get_report_reply.size = static_cast<__u16>(size);
                reply->u.get_report_reply.err = 0;
            }
        }
        WriteEvent(reply.get(), sizeof(uhid_event));
        break;
    }
    case UHID_SET_REPORT: {
        ReceivedReport r;
        r.kind = ReceivedReport::Kind::SetFeature;
        r.reportNumber = ev->u.set_report.rnum;
        const size_t size = std::min<size_t>(ev->u.set_report.size, UHID_DATA_MAX);
        r.data.assign(ev->u.set_report.data, ev->u.set_report.data + size);
        // Only feature reports are accepted this way; an output report sent as
        // SET_REPORT would mean the host took the wrong path.
        const bool accepted = ev->u.set_report.rtype == UHID_FEATURE_REPORT;
        // Non-feature requests are answered with EIO but not recorded, so they do not count toward
        // DestroyAfterReports.
        if (accepted) Record(std::move(r));

        uhid_event reply;
        std::memset(&reply, 0, sizeof reply);
        reply.type = UHID_SET_REPORT_REPLY;
        reply.u.set_report_reply.id = ev->u.set_report.id;
        reply.u.set_report_reply.err = accepted ? 0 : EIO;
        WriteEvent(&reply, sizeof reply);
        break;
    }
    default:
        // START and STOP return here and skip the destroy-after check, because they add no
        // reports.
        return;  // nothing else carries anything we keep
    }

    bool destroyNow = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked after the reply was written, so the report that triggers removal is still
        // answered. Resetting to 0 makes it fire once. Example: with destroyAfter_ 3, the third
        // report is answered, then UHID_DESTROY is sent.
        destroyNow = destroyAfter_ != 0 && reports_.size() >= destroyAfter_;
        if (destroyNow) destroyAfter_ = 0;
    }
    // Only the kernel device goes. The thread cannot join itself, so the thread and fd remain
    // until Destroy, Create or the destructor.
    if (destroyNow) DestroyKernelDevice();
}

}  // namespace vmtest
