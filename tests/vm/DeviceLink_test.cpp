// The program's own device code (DeviceManager, KeyboardProtocol, InputReader,
// DevicePresence and the hotplug monitor) on hidapi's hidraw backend, against uhid
// keyboards in the kernel: the same path a real keyboard is reached by.
#include "GuestFrames.h"
#include "UhidKeyboard.h"

#include "app/device/DeviceManager.h"
#include "app/device/DevicePresence.h"
#include "app/device/InputReader.h"
#include "app/device/KeyboardProtocol.h"
#include "platform/HidHotplugMonitor.h"
#include "platform/HidapiAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using vmtest::Bytes;
using vmtest::Family;
using vmtest::Frame;
using vmtest::KeyboardModel;
using vmtest::OutputReport;
using vmtest::ReceivedReport;
using vmtest::UhidDevice;
using vmtest::UhidKeyboard;

// Device type numbers given to the two configured models; the presence code and the input reader
// hand them back, so the tests compare against them.
constexpr int kFirstType = 1;
constexpr int kSecondType = 200;

// Fills a KeyboardModel field by field. The vendor and product given here are what the configured
// models match, and the firmware value is what ReadFirmwareVersion later returns for that
// keyboard.
KeyboardModel Model(Family family, uint16_t vendor, uint16_t product, uint16_t firmware,
                    const std::string& name, const std::string& phys) {
    KeyboardModel m;
    m.family = family;
    m.vendor = vendor;
    m.product = product;
    m.firmware = firmware;
    m.name = name;
    m.physStem = phys;
    return m;
}

// Keeps only the reports of one kind, in the order the device received them, so a test can compare
// a whole sequence with one equality check.
std::vector<Bytes> SentData(const UhidDevice& device, ReceivedReport::Kind kind) {
    std::vector<Bytes> out;
    for (const auto& r : device.Reports()) {
        if (r.kind == kind) out.push_back(r.data);
    }
    return out;
}

std::vector<Bytes> Features(const UhidDevice& d) { return SentData(d, ReceivedReport::Kind::SetFeature); }
std::vector<Bytes> Outputs(const UhidDevice& d) { return SentData(d, ReceivedReport::Kind::Output); }

// Whole milliseconds from a's receipt to b's, truncated, and negative if b arrived first.
long long MsBetween(const ReceivedReport& a, const ReceivedReport& b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b.at - a.at).count();
}

// Whether this process holds the hidraw node open. The uhid open events cannot
// tell: the console's keyboard handler opens every keyboard input device itself.
bool HeldOpen(const UhidDevice& device) {
    // Compares the link target of each entry in /proc/self/fd with the node's path. Both calls
    // take an error code, so an unreadable folder yields false and an unreadable link yields an
    // empty path instead of an exception.
    const std::string node = device.HidrawPath();
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(fd.path(), linkError).string() == node) return true;
    }
    return false;
}

// Polls every 10 ms. The predicate is tested before the deadline, so a condition that already
// holds returns true even with a zero timeout, and a success can land up to one sleep after the
// deadline.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// One macro key, one shortcut key, one remapped key and one default key, the
// shortcut listed first: macro blocks must still come first.
class FixedKeyTable : public KeyTableSource {
public:
    // Only key profile 1 with fn layer 0 has assignments; any other pair gets an empty table.
    std::vector<UploadKeyRecord> KeyAssignments(int keyProfile, int fnLayer) override {
        if (keyProfile != 1 || fnLayer != 0) return {};
        return {{0x22, 7, 2}, {0x30, 2, 0x77}, {0x10, 3, 1}, {0x31, 0, 9}};
    }
    // Macro 1 is played twice. Every other macro has no play count.
    std::optional<int> MacroPlayTimes(int macroId) override {
        return macroId == 1 ? std::optional<int>(2) : std::nullopt;
    }
    // Macro 1 has three steps. Every other macro has none.
    std::vector<UploadMacroStep> MacroSteps(int macroId) override {
        if (macroId != 1) return {};
        return {{2, 65, 100}, {3, 65, 500}, {1, 0, 0}};
    }
};

// The 21 reports of the upload above, in order.
std::vector<Bytes> ExpectedUpload() {
    // The macro table is 768 zero bytes with the macro block at offset 0 and the shortcut block at
    // offset 64. The key map is 48 zero bytes with two entries set.
    Bytes macro(768, 0);
    const Bytes macroBlock = {0x00, 0x00, 0x10, 0x02, 0x04, 0x0A, 0x04, 0xAA};
    const Bytes shortcutBlock = {0x00, 0x00, 0x22, 0x01, 0xE0, 0x01, 0x06, 0x01,
                                 0x06, 0x81, 0xE0, 0x81};
    std::copy(macroBlock.begin(), macroBlock.end(), macro.begin());
    std::copy(shortcutBlock.begin(), shortcutBlock.end(), macro.begin() + 64);
    Bytes keyMap(48, 0);
    keyMap[0] = 0x30;
    keyMap[12] = 0x77;

    // The sequence is one opening frame, the macro table's sub-frame reports, two single frames,
    // the key map's sub-frame reports, and one closing frame. The test below fixes the total at
    // 21.
    std::vector<Bytes> all{Frame({0x07, 0x01, 0x23, 0x45, 0x67})};
    for (auto& r : vmtest::SubFrameReports(0x88, macro)) all.push_back(r);
    all.push_back(Frame({0x07, 0xAB, 0xCD, 0xEF, 0x00}));
    all.push_back(Frame({0x07, 0x76, 0x54, 0x32, 0x10}));
    for (auto& r : vmtest::SubFrameReports(0x99, keyMap)) all.push_back(r);
    all.push_back(Frame({0x07, 0xFE, 0xDC, 0xBA, 0x00}));
    return all;
}

// Records presence events in arrival order. It is locked because the hotplug monitor's callback
// can add events while the test thread polls Tasks, which returns a copy taken under the lock.
class RecordingTasks : public PresenceEventSink {
public:
    void OnPresenceEvent(PresenceEventKind event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(event);
    }
    std::vector<PresenceEventKind> Tasks() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return tasks_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<PresenceEventKind> tasks_;
};

// Keeps the last state reported for each vendor and product pair, so a later call overwrites an
// earlier one. State returns nullopt for a pair that was never reported, which a test can tell
// apart from a reported absence.
class RecordingSelector : public DeviceStateSink {
public:
    void SetDeviceState(int vid, int pid, bool present) override {
        std::lock_guard<std::mutex> lock(mutex_);
        states_[{vid, pid}] = present;
    }
    std::optional<bool> State(int vid, int pid) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = states_.find({vid, pid});
        return it == states_.end() ? std::nullopt : std::optional<bool>(it->second);
    }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<int, int>, bool> states_;
};

// Appends each device type and action pair in the order the reader posts them. It is locked
// because the reader posts from its own activity while the test thread reads Events.
class RecordingKeyEvents : public KeyEventSink {
public:
    void PostKeyEventInput(int deviceType, int actionId) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.emplace_back(deviceType, actionId);
    }
    std::vector<std::pair<int, int>> Events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, int>> events_;
};

// Two configured keyboards, one of each family, and one keyboard of the same shape
// that no model describes.
class VmDeviceLink : public ::testing::Test {
protected:
    // The stranger belongs to the first family, but no configured model lists its vendor and
    // product. The manager and the input readers in the tests share the same hidapi access object.
    VmDeviceLink()
        : first_(Model(Family::First, 0x24AE, 0x4076, 0x0105, "ORVA 100", "usb-0000:00:14.0-1")),
          second_(Model(Family::Second, 0x3A22, 0x0200, 0x0203, "ORVA 100 Pro", "usb-0000:00:14.0-2")),
          stranger_(Model(Family::First, 0x3A33, 0x0300, 0x0999, "Other keyboard", "usb-0000:00:14.0-4")),
          access_(std::make_shared<platform::HidapiAccess>()),
          manager_(access_) {}

    // All three keyboards are plugged before the filters are registered and the devices opened, so
    // ReopenDevices finds every node. An ASSERT inside the loop leaves SetUp at the first failure.
    void SetUp() override {
        std::string error;
        for (UhidKeyboard* k : {&first_, &second_, &stranger_}) {
            ASSERT_TRUE(k->Plug(&error)) << error;
        }
        // Only the first two keyboards are configured, so the stranger must never be opened.
        models_ = {
            {L"ORVA 100", kFirstType, 0x24AE, 0x4076, ModelIdPattern(0x24AE, 0x4076)},
            {L"ORVA 100 Pro", kSecondType, 0x3A22, 0x0200, ModelIdPattern(0x3A22, 0x0200)},
        };
        DevicePresence::RegisterFilters(manager_, models_);
        // The last argument counts how often presence asks for the input reader to be restarted.
        // One test expects exactly one restart after a removal.
        presence_ = std::make_unique<DevicePresence>(manager_, models_, tasks_, selector_,
                                                     [this] { ++readerRestarts_; });
        // The indices are looked up only after the open, because they depend on what the manager
        // opened. The value -1 means the manager has no such device.
        ASSERT_TRUE(presence_->ReopenDevices());
        firstIndex_ = manager_.IndexOf(0x24AE, 0x4076);
        secondIndex_ = manager_.IndexOf(0x3A22, 0x0200);
    }

    // Closes whatever the manager holds, so the next test's SetUp opens its keyboards afresh.
    void TearDown() override { manager_.CloseAll(); }

    UhidKeyboard first_;
    UhidKeyboard second_;
    UhidKeyboard stranger_;
    std::shared_ptr<platform::HidapiAccess> access_;
    DeviceManager manager_;
    std::vector<PresenceModel> models_;
    RecordingTasks tasks_;
    RecordingSelector selector_;
    // Atomic because the restart callback can run from the hotplug monitor's callback while the
    // test reads the count.
    std::atomic<int> readerRestarts_{0};
    std::unique_ptr<DevicePresence> presence_;
    int firstIndex_ = -1;
    int secondIndex_ = -1;
};

TEST_F(VmDeviceLink, OpenAllOpensOnlyTheCommandCollectionOfConfiguredKeyboards) {
    // Exactly two entries: the stranger is not among them, and no keyboard appears twice.
    ASSERT_EQ(manager_.Count(), 2);
    ASSERT_NE(firstIndex_, -1);
    ASSERT_NE(secondIndex_, -1);
    // For each configured keyboard, the entry must point at the vendor interface's node. Its
    // interface name must hold the ids as four uppercase hex digits, for example
    // "VID_24AE&PID_4076".
    for (auto [index, keyboard] : {std::pair{firstIndex_, &first_}, std::pair{secondIndex_, &second_}}) {
        DeviceEntry entry;
        ASSERT_TRUE(manager_.EntryInfo(index, entry));
        EXPECT_EQ(entry.path, keyboard->VendorInterface().HidrawPath());
        char pattern[32];
        std::snprintf(pattern, sizeof pattern, "VID_%04X&PID_%04X", keyboard->Model().vendor,
                      keyboard->Model().product);
        // Widened one char at a time, which is enough because snprintf wrote only ASCII.
        const std::wstring wide(pattern, pattern + std::strlen(pattern));
        EXPECT_NE(entry.interfaceName.find(wide), std::wstring::npos);
        // Only the command collection is held open. The boot interface of the same keyboard stays
        // closed.
        EXPECT_TRUE(HeldOpen(keyboard->VendorInterface()));
        EXPECT_FALSE(HeldOpen(keyboard->BootInterface()));
    }
    EXPECT_FALSE(HeldOpen(stranger_.VendorInterface()));
    EXPECT_FALSE(HeldOpen(stranger_.BootInterface()));
    EXPECT_EQ(selector_.State(0x24AE, 0x4076), std::optional<bool>(true));
    EXPECT_EQ(selector_.State(0x3A22, 0x0200), std::optional<bool>(true));
}

TEST_F(VmDeviceLink, CommandsArriveByteForByte) {
    KeyboardProtocol one(manager_, firstIndex_);
    KeyboardProtocol two(manager_, secondIndex_);
    // The second call passes 2 for the optional last argument where the first passes nullopt. In
    // the expected frames this shows as a last byte of 0x02 against 0x00.
    one.SetLightMode(DeviceFamily::First, 5, 3, 2, std::nullopt);
    one.SetLightMode(DeviceFamily::First, 9, 4, 1, 2);
    one.UserLightBegin(1);
    one.UserLightKey(0x29, true);
    one.UserLightKey(0x00, true);  // key 0 is never sent
    one.UserLightKey(0x2A, false);
    one.UserLightEnd(1);
    one.FactoryReset(DeviceFamily::First);
    two.SetLightMode(DeviceFamily::Second, 5, 3, 2, std::nullopt);

    // Eight calls on the first keyboard give seven frames, because the key 0 call sends nothing.
    const std::vector<Bytes> expectedFirst = {
        Frame({0x07, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x00, 0x00}),
        Frame({0x07, 0xFF, 0xFF, 0x08, 0x04, 0x01, 0x00, 0x02}),
        Frame({0x07, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x01}),
        Frame({0x07, 0x12, 0x34, 0x56, 0x78, 0x29, 0x01}),
        Frame({0x07, 0x12, 0x34, 0x56, 0x78, 0x2A, 0x00}),
        Frame({0x07, 0x12, 0x34, 0x56, 0x78, 0xFE, 0x00, 0x01}),
        Frame({0x07, 0xF0, 0xAA, 0x00, 0x00, 0x00}),
    };
    // The first family's feature reports are compared without waiting, and every one of them must
    // carry report number 7.
    EXPECT_EQ(Features(first_.VendorInterface()), expectedFirst);
    for (const auto& r : first_.VendorInterface().Reports()) EXPECT_EQ(r.reportNumber, 7);
    // The second family is addressed with an output report, which is waited for for up to 2 s
    // before being checked.
    ASSERT_TRUE(second_.VendorInterface().WaitForReports(1, 2s));
    EXPECT_EQ(Outputs(second_.VendorInterface()),
              std::vector<Bytes>{OutputReport({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0x04, 0x03, 0x02})});
    // Nothing else reaches the second keyboard's features, the first keyboard's boot interface, or
    // the stranger.
    EXPECT_TRUE(Features(second_.VendorInterface()).empty());
    EXPECT_TRUE(first_.BootInterface().Reports().empty());
    EXPECT_TRUE(stranger_.VendorInterface().Reports().empty());
}

TEST_F(VmDeviceLink, KeyTableUploadArrivesInFullAndPaced) {
    FixedKeyTable table;
    // Profile 1 with fn layer 0 is the only pair for which FixedKeyTable returns assignments.
    KeyboardProtocol(manager_, firstIndex_).UploadKeyAssignments(table, 1, 0);
    EXPECT_EQ(Features(first_.VendorInterface()), ExpectedUpload());

    const auto reports = first_.VendorInterface().Reports();
    // The timing checks below index the list directly, so its size must be exactly 21 first.
    ASSERT_EQ(reports.size(), 21u);
    // The sender waits 32 ms before each report; timestamps are taken on receipt,
    // so allow a little for the scheduler.
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(MsBetween(reports[i - 1], reports[i]), 30) << "before report " << i;
    }
    EXPECT_GE(MsBetween(reports[17], reports[18]), 80);  // 50 ms between the tables
}

TEST_F(VmDeviceLink, SecondFamilyResetIsTwoOutputReportsAPauseApart) {
    KeyboardProtocol(manager_, secondIndex_).FactoryReset(DeviceFamily::Second);
    ASSERT_TRUE(second_.VendorInterface().WaitForReports(2, 3s));
    const std::vector<Bytes> expected = {
        OutputReport({0xBB, 0xAA, 0x99, 0x88, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}),
        OutputReport({0xBB, 0xAA, 0x99, 0x88}),
    };
    EXPECT_EQ(Outputs(second_.VendorInterface()), expected);
    const auto reports = second_.VendorInterface().Reports();
    // Receipt times are compared, so scheduling in the guest can only add to the gap. The bound is
    // checked from below only.
    EXPECT_GE(MsBetween(reports[0], reports[1]), 1590);
}

TEST_F(VmDeviceLink, FirmwareVersionIsTheDevicesAnswer) {
    // Each value is the firmware number the matching model was created with.
    EXPECT_EQ(KeyboardProtocol(manager_, firstIndex_).ReadFirmwareVersion(), 0x0105);
    EXPECT_EQ(KeyboardProtocol(manager_, secondIndex_).ReadFirmwareVersion(), 0x0203);
    for (UhidKeyboard* k : {&first_, &second_}) {
        const auto reports = k->VendorInterface().Reports();
        // A normal read costs exactly one GetFeature on report 7.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, ReceivedReport::Kind::GetFeature);
        EXPECT_EQ(reports[0].reportNumber, 7);
    }

    // A reply that does not start with the report id is asked for once more.
    Bytes odd(64, 0);
    // Byte 0 stays 0 instead of the report id, while bytes 1 and 2 are 0x02 and 0x01. The version
    // 0x0201 is therefore read high byte first from the two bytes after the id.
    odd[1] = 0x02;
    odd[2] = 0x01;
    first_.VendorInterface().SetFeatureReply(7, odd);
    first_.VendorInterface().ClearReports();
    EXPECT_EQ(KeyboardProtocol(manager_, firstIndex_).ReadFirmwareVersion(), 0x0201);
    // Two requests: the first reply and exactly one retry, after which the odd answer is accepted.
    EXPECT_EQ(first_.VendorInterface().Reports().size(), 2u);
}

TEST_F(VmDeviceLink, InputReaderHandsOnTheActionOfReportFiveOnly) {
    RecordingKeyEvents events;
    // The reader is bound to the first keyboard's vendor and product and tags each event with
    // kFirstType.
    InputReader reader(access_, events, 0x24AE, 0x4076, kFirstType);
    reader.RestartReader();
    ASSERT_TRUE(reader.IsRunning());

    // A consumer-control report shares the node: 01 23 02 would give action 2 to a
    // reader that does not look at the report id.
    ASSERT_TRUE(first_.SendConsumerUsage(0x0223));
    ASSERT_TRUE(first_.SendKeyEvent(0x2C));
    // The test waits for the first event and then 200 ms more, so an extra event from the
    // consumer-control report would still show up in the comparison.
    ASSERT_TRUE(WaitFor([&] { return !events.Events().empty(); }, 3s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(events.Events(), (std::vector<std::pair<int, int>>{{kFirstType, 0x2C}}));
    // Reading input does not open the boot interface.
    EXPECT_FALSE(HeldOpen(first_.BootInterface()));
    reader.Stop();
    EXPECT_FALSE(reader.IsRunning());
}

// Covers two ways a running reader ends: an explicit Stop while it waits for input, and the
// removal of its keyboard while it is reading.
TEST_F(VmDeviceLink, InputReaderAsleepOnTheNodeStopsAtOnceAndEndsWithItsKeyboard) {
    RecordingKeyEvents events;
    InputReader reader(access_, events, 0x24AE, 0x4076, kFirstType);
    reader.RestartReader();
    ASSERT_TRUE(reader.IsRunning());
    // The bound below is 100 ms, so the sleep leaves the reader blocked rather than still
    // starting.
    std::this_thread::sleep_for(100ms);  // asleep in its poll
    auto before = std::chrono::steady_clock::now();
    reader.Stop();
    // An emulated machine on a loaded host wakes late now and then: the bound is far inside
    // any polling slice, not a scheduler's.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);

    // Pulled while reading: the reader ends by itself rather than re-reading.
    reader.RestartReader();
    ASSERT_TRUE(reader.IsRunning());
    // The reader must notice the removal within 3 s. Stop is still called after it has ended by
    // itself.
    first_.Unplug();
    EXPECT_TRUE(WaitFor([&] { return !reader.IsRunning(); }, 3s));
    reader.Stop();
}

// The output of `udevadm test` for a hidraw node: the rules it ran and the
// properties it would give, TAGS among them.
std::string UdevTest(const std::string& node) {
    // Maps "/dev/hidrawN" to its sysfs folder by taking the text after the last '/'. Stderr is
    // merged into the output, which is read in 4 KiB chunks until EOF. If popen fails, the result
    // is empty, and an empty result counts as untagged.
    const std::string sys = "/sys/class/hidraw/" + node.substr(node.rfind('/') + 1);
    std::string out;
    if (FILE* p = ::popen(("/bin/udevadm test --action=add " + sys + " 2>&1").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

bool TaggedForTheSeat(const std::string& udevOutput) {
    // Each TAGS= line is checked up to its newline, or to the end of the text if it is the last
    // line. The colons on both sides match only a whole tag, so "TAGS=:seat:uaccess:" matches. The
    // search resumes one past each hit.
    for (size_t at = 0; (at = udevOutput.find("TAGS=", at)) != std::string::npos; ++at) {
        const size_t end = udevOutput.find('\n', at);
        if (udevOutput.substr(at, end - at).find(":uaccess:") != std::string::npos) return true;
    }
    return false;
}

TEST_F(VmDeviceLink, TheRuleGivesTheSeatOurKeyboardsNodesOnly) {
    // The check needs both the udevadm tool and the generated rule file in the guest. Without
    // either, the test is skipped rather than failed.
    if (!std::filesystem::exists("/bin/udevadm") || !std::filesystem::exists("/etc/udev/rules.d/70-keystrel.rules"))
        GTEST_SKIP() << "no udevadm or no generated rule in this guest";
    const std::string ours = UdevTest(first_.VendorInterface().HidrawPath());
    // Our configured keyboard's node must get the seat tag; the stranger's must not.
    EXPECT_TRUE(TaggedForTheSeat(ours)) << ours;
    const std::string stranger = UdevTest(stranger_.VendorInterface().HidrawPath());
    EXPECT_FALSE(TaggedForTheSeat(stranger)) << stranger;
}

TEST_F(VmDeviceLink, UnplugDuringMacroUploadIsARemovalAndPlugAnArrival) {
    // The monitor watches the same usage page and usage that the manager opens, so it reports
    // changes to the command collection.
    platform::HidHotplugMonitor monitor({DeviceManager::kCommandUsagePage, DeviceManager::kCommandUsage});
    ASSERT_TRUE(monitor.Start([this](platform::HidPresenceEvent e, const std::wstring& name) {
        presence_->OnDeviceChange(e, name);
    }));

    // The keyboard leaves after the fifth report of the macro upload.
    first_.VendorInterface().DestroyAfterReports(5);
    FixedKeyTable table;
    // The upload runs on its own thread so that a hang becomes a timed-out wait instead of a stuck
    // test.
    auto upload = std::async(std::launch::async, [&] {
        KeyboardProtocol(manager_, firstIndex_).UploadKeyAssignments(table, 1, 0);
    });
    ASSERT_EQ(upload.wait_for(10s), std::future_status::ready) << "the upload hangs on a gone device";
    // get() rethrows anything the upload threw.
    upload.get();
    // Exactly five reports reached the keyboard before it was destroyed.
    EXPECT_EQ(Features(first_.VendorInterface()).size(), 5u);
    first_.BootInterface().Destroy();  // the rest of the keyboard goes too

    ASSERT_TRUE(WaitFor([&] { return !tasks_.Tasks().empty(); }, 5s)) << "no removal seen";
    // After the first event, the test waits 300 ms more so that a duplicate removal would be
    // caught. Both interfaces going away must still give a single Removal.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(tasks_.Tasks(), std::vector<PresenceEventKind>{PresenceEventKind::Removal});
    EXPECT_EQ(presence_->LastPresenceEvent(), PresenceEventKind::Removal);
    EXPECT_EQ(presence_->LastPresenceType(), kFirstType);
    // The removal asks for exactly one reader restart.
    EXPECT_EQ(readerRestarts_.load(), 1);
    // Reopening drops the gone keyboard and reports it absent, while the second keyboard stays
    // open.
    presence_->ReopenDevices();
    EXPECT_EQ(manager_.IndexOf(0x24AE, 0x4076), -1);
    EXPECT_EQ(selector_.State(0x24AE, 0x4076), std::optional<bool>(false));
    EXPECT_NE(manager_.IndexOf(0x3A22, 0x0200), -1);

    std::string error;
    ASSERT_TRUE(first_.Plug(&error)) << error;
    ASSERT_TRUE(WaitFor([&] { return tasks_.Tasks().size() >= 2; }, 5s)) << "no arrival seen";
    std::this_thread::sleep_for(300ms);
    // Plugging the keyboard back appends exactly one Arrival after the Removal.
    EXPECT_EQ(tasks_.Tasks(), (std::vector<PresenceEventKind>{PresenceEventKind::Removal, PresenceEventKind::Arrival}));
    EXPECT_EQ(presence_->LastPresenceEvent(), PresenceEventKind::Arrival);
    monitor.Stop();

    // The index is looked up again after reopening, because the old one cannot be relied on. A
    // light command through the new handle must reach the device unchanged.
    presence_->ReopenDevices();
    const int index = manager_.IndexOf(0x24AE, 0x4076);
    ASSERT_NE(index, -1);
    EXPECT_EQ(selector_.State(0x24AE, 0x4076), std::optional<bool>(true));
    KeyboardProtocol(manager_, index).SetLightMode(DeviceFamily::First, 2, 1, 1, std::nullopt);
    EXPECT_EQ(Features(first_.VendorInterface()),
              std::vector<Bytes>{Frame({0x07, 0xFF, 0xFF, 0x01, 0x01, 0x01})});
}

// What this process holds: its threads and its open descriptors.
size_t Entries(const char* folder) {
    // Counts the entries of a /proc folder: threads under task, open descriptors under fd.
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST_F(VmDeviceLink, AKeyboardThatStopsAnsweringReadsHoldsNothingUp) {
    // The vendor interface stops answering feature requests. The 0x1234 value is left in place
    // unless a reply arrives.
    first_.VendorInterface().SetFeatureSilent(true);
    int version = 0x1234;
    const auto start = std::chrono::steady_clock::now();
    auto read = std::async(std::launch::async, [&] { manager_.ReadFirmwareVersion(firstIndex_, version); });
    // The other keyboard is served while the silent one keeps its read waiting.
    ASSERT_TRUE(first_.VendorInterface().WaitForReports(1, 5s));
    // While that read waits, a command to the second keyboard must still arrive within 3 s.
    second_.VendorInterface().ClearReports();
    KeyboardProtocol(manager_, secondIndex_).SetLightMode(DeviceFamily::Second, 2, 1, 1, std::nullopt);
    EXPECT_TRUE(second_.VendorInterface().WaitForReports(1, 3s)) << "one silent keyboard stops the others";
    // The read must give up within 20 s and leave the version untouched. The time it took is
    // printed as a figure, not checked.
    ASSERT_EQ(read.wait_for(20s), std::future_status::ready) << "a silent keyboard hangs the firmware read";
    read.get();
    EXPECT_EQ(version, 0x1234) << "no answer is no version";
    std::printf("[ figures  ] unanswered firmware read gave up after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start).count()));

    // Answering again, it is the same keyboard: nothing was left broken.
    first_.VendorInterface().SetFeatureSilent(false);
    first_.VendorInterface().ClearReports();
    KeyboardProtocol(manager_, firstIndex_).SetLightMode(DeviceFamily::First, 2, 1, 1, std::nullopt);
    EXPECT_EQ(Features(first_.VendorInterface()),
              std::vector<Bytes>{Frame({0x07, 0xFF, 0xFF, 0x01, 0x01, 0x01})});
    // The same index still works once the keyboard answers again, and it returns the model's
    // firmware number.
    manager_.ReadFirmwareVersion(firstIndex_, version);
    EXPECT_EQ(version, 0x0105);
}

TEST_F(VmDeviceLink, UnplugDuringTheFirmwareReadEndsIt) {
    // The read is made to wait on a silent keyboard, and the keyboard is pulled only after the
    // request has reached it.
    first_.VendorInterface().SetFeatureSilent(true);
    int version = 0x1234;
    auto read = std::async(std::launch::async, [&] { manager_.ReadFirmwareVersion(firstIndex_, version); });
    ASSERT_TRUE(first_.VendorInterface().WaitForReports(1, 5s));
    first_.Unplug();
    // Removal must end the pending read within 12 s, without a version.
    ASSERT_EQ(read.wait_for(12s), std::future_status::ready) << "the read waits on a gone keyboard";
    read.get();
    EXPECT_EQ(version, 0x1234);

    std::string error;
    first_.VendorInterface().SetFeatureSilent(false);  // plugged back in, it answers
    ASSERT_TRUE(first_.Plug(&error)) << error;
    // After the replug, the keyboard is reopened and its index looked up again before the read,
    // which now returns its firmware number.
    presence_->ReopenDevices();
    const int index = manager_.IndexOf(0x24AE, 0x4076);
    ASSERT_NE(index, -1);
    manager_.ReadFirmwareVersion(index, version);
    EXPECT_EQ(version, 0x0105);
}

TEST_F(VmDeviceLink, AReplugStormLeavesOneKeyboardAndNothingBehind) {
    // Thread and descriptor counts taken before the storm. The monitor below is created and
    // destroyed inside its own scope, so its resources are gone before the counts are taken again.
    const size_t threads = Entries("/proc/self/task");
    const size_t fds = Entries("/proc/self/fd");
    {
        platform::HidHotplugMonitor monitor({DeviceManager::kCommandUsagePage, DeviceManager::kCommandUsage});
        ASSERT_TRUE(monitor.Start([this](platform::HidPresenceEvent e, const std::wstring& name) {
            presence_->OnDeviceChange(e, name);
        }));
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        // There are 50 unplug and plug cycles, with a reopen on cycles 0, 5, 10 and so on up to
        // 45, which is ten reopens.
        for (int i = 0; i < 50; ++i) {
            first_.Unplug();
            // Some cycles re-open in between, as the window's worker would.
            if (i % 5 == 0) presence_->ReopenDevices();
            ASSERT_TRUE(first_.Plug(&error)) << "cycle " << i << ": " << error;
        }
        std::printf("[ figures  ] 50 unplug/plug cycles took %lld ms\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start).count()));
        std::this_thread::sleep_for(1s);  // the last events arrive
        monitor.Stop();
    }
    // After the storm, a single reopen must find two keyboards, which means the first keyboard was
    // not opened twice and the stranger stays excluded.
    ASSERT_TRUE(presence_->ReopenDevices());
    EXPECT_EQ(manager_.Count(), 2);
    const int index = manager_.IndexOf(0x24AE, 0x4076);
    ASSERT_NE(index, -1);
    EXPECT_EQ(selector_.State(0x24AE, 0x4076), std::optional<bool>(true));
    first_.VendorInterface().ClearReports();
    // The reopened first keyboard must take a command byte for byte.
    KeyboardProtocol(manager_, index).SetLightMode(DeviceFamily::First, 2, 1, 1, std::nullopt);
    EXPECT_EQ(Features(first_.VendorInterface()),
              std::vector<Bytes>{Frame({0x07, 0xFF, 0xFF, 0x01, 0x01, 0x01})});
    // No thread or descriptor may be left over from the monitor, the reopens or the cycles.
    EXPECT_EQ(Entries("/proc/self/task"), threads);
    EXPECT_EQ(Entries("/proc/self/fd"), fds);
    std::printf("[ figures  ] after the storm: %zu threads, %zu descriptors (before: %zu, %zu)\n",
                Entries("/proc/self/task"), Entries("/proc/self/fd"), threads, fds);
}

}  // namespace
