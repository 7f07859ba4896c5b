/*
 * Checks DeviceManager against simulated HID layers: which collections it opens, how filters admit
 * a device, the order of devices, the guards without an opened device, 32 ms pacing of feature
 * reports, retried output writes and firmware-version reads, unplugging, and threads sharing one
 * manager. ListedAccess returns a fixed enumeration list and sends every open to one simulated
 * keyboard, so the recorded paths show what the manager chose. The other tests use SimulatedRig, a
 * manager with one keyboard, and Reopen to enumerate again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/device/CommandFrames.h"
#include "app/device/KeyboardProtocol.h"
#include "DeviceTestSupport.h"
#include "platform/HidInterfaceName.h"

namespace {

using Kind = SimulatedKeyboard::ReportKind;

// A HID layer that lists what it is told and counts opens.
class ListedAccess : public platform::HidAccess {
 public:
  // Returned as is by Enumerate, so a test sets the order and may list one node several times.
  std::vector<platform::HidCollectionInfo> list;
  std::vector<std::string> opened;
  std::shared_ptr<SimulatedHidBus> backing = std::make_shared<SimulatedHidBus>();
  // Every Open reaches this one keyboard whatever path is asked for, so only `opened` tells which
  // collection the manager picked.
  std::shared_ptr<SimulatedKeyboard> keyboard = backing->Attach({kVid, kPid, DeviceFamily::First});

  std::vector<platform::HidCollectionInfo> Enumerate() override { return list; }
  std::unique_ptr<platform::HidDevice> Open(const std::string& path) override {
    opened.push_back(path);
    return backing->Open(keyboard->Path());
  }
  // No device here yields an input stream.
  std::unique_ptr<platform::HidInputStream> OpenInput(const std::string&) override { return nullptr; }
};

// Builds one enumeration entry whose interface name is made from the last path component, e.g.
// "/dev/hidraw1" gives "hidraw1". The pair defaults to the admitted kVid and kPid.
platform::HidCollectionInfo Info(const std::string& path, uint16_t page, uint16_t usage, uint16_t vid = kVid,
                                 uint16_t pid = kPid) {
  platform::HidCollectionInfo i;
  i.path = path;
  i.interfaceName = platform::FormatInterfaceName(vid, pid, 1, path.substr(path.rfind('/') + 1));
  i.vendorId = vid;
  i.productId = pid;
  i.usagePage = page;
  i.usage = usage;
  return i;
}

}  // namespace

// Of the six listings, only the 0xFF01 page with usage 1 on an admitted pair qualifies. hidraw2
// has the wrong usage and hidraw3 has no filter.
TEST(DeviceManagerOpen, OnlyTheCommandCollectionOfAdmittedDevicesIsOpened) {
  auto access = std::make_shared<ListedAccess>();
  access->list = {
      Info("/dev/hidraw0", 0x0001, 0x06),                  // boot keyboard node
      Info("/dev/hidraw1", 0x000C, 0x01),                  // consumer control listed first...
      Info("/dev/hidraw1", 0xFF01, 0x01),                  // ...the command collection on the same node
      Info("/dev/hidraw1", 0xFFFF, 0x01),
      Info("/dev/hidraw2", 0xFF01, 0x02),                  // wrong usage
      Info("/dev/hidraw3", 0xFF01, 0x01, 0x1111, 0x2222),  // no filter
  };
  DeviceManager m(access);
  m.AddFilter(kVid, kPid, L"", Pattern(kVid, kPid));
  m.OpenAll();
  // hidraw1 is listed three times but opened once. The consumer-control listing before the command
  // collection does not take its place.
  EXPECT_EQ(access->opened, std::vector<std::string>{"/dev/hidraw1"});
  ASSERT_EQ(m.Count(), 1);
  DeviceEntry e;
  ASSERT_TRUE(m.EntryInfo(0, e));
  EXPECT_EQ(e.path, "/dev/hidraw1");
  EXPECT_EQ(e.index, 0);
  EXPECT_TRUE(e.spareText.empty());
}

// Filters are kept per vendor and product pair. The pattern is looked for in the interface name,
// an empty pattern admits any name, and the first filter added for a pair decides even when a
// later one would admit.
TEST(DeviceManagerOpen, FiltersDecideByPairAndPattern) {
  const struct {
    const char* name;
    std::vector<std::pair<std::wstring, bool>> filters;  // pattern, same pair
    bool opens;
  } cases[] = {
      {"no filters", {}, false},
      {"matching pattern", {{L"VID_24AE&PID_4076", true}}, true},
      {"empty pattern matches all", {{L"", true}}, true},
      {"pattern absent from name", {{L"MI_07", true}}, false},
      {"first filter of the pair decides", {{L"MI_07", true}, {L"", true}}, false},
      {"filter of another pair", {{L"", false}}, false},
  };
  for (const auto& c : cases) {
    auto access = std::make_shared<ListedAccess>();
    access->list = {Info("/dev/hidraw4", 0xFF01, 0x01)};
    DeviceManager m(access);
    // For a false flag the pid becomes 0x9999, so the filter names a pair the listed device does
    // not have.
    for (const auto& [pattern, samePair] : c.filters) m.AddFilter(kVid, samePair ? kPid : 0x9999, L"", pattern);
    m.OpenAll();
    EXPECT_EQ(m.Count(), c.opens ? 1 : 0) << c.name;
  }
}

// Two of the three keyboards share a pair. IndexOf returns the first index of that pair, and entry
// 1 is b because devices keep the order they were attached in.
TEST(DeviceManagerOpen, TwoKeyboardsFollowEnumerationOrder) {
  auto bus = std::make_shared<SimulatedHidBus>();
  auto a = bus->Attach({kVid, kPid, DeviceFamily::First});
  auto b = bus->Attach({0x1A2C, 0x7FFF, DeviceFamily::First});
  auto c = bus->Attach({kVid, kPid, DeviceFamily::First});
  DeviceManager m(bus);
  m.AddFilter(kVid, kPid, L"", Pattern(kVid, kPid));
  m.AddFilter(0x1A2C, 0x7FFF, L"", Pattern(0x1A2C, 0x7FFF));
  m.OpenAll();
  m.SetOpened(true);
  ASSERT_EQ(m.Count(), 3);
  EXPECT_EQ(m.IndexOf(kVid, kPid), 0);
  EXPECT_EQ(m.IndexOf(0x1A2C, 0x7FFF), 1);
  EXPECT_EQ(m.IndexOf(0x1111, 0x2222), -1);
  DeviceEntry e;
  ASSERT_TRUE(m.EntryInfo(1, e));
  EXPECT_EQ(e.product, L"Simulated keyboard");
  EXPECT_EQ(e.interfaceName, b->InterfaceName());
  // One open handle per keyboard, and CloseAll closes them.
  EXPECT_EQ(a->OpenHandleCount() + b->OpenHandleCount() + c->OpenHandleCount(), 3);
  m.CloseAll();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(a->OpenHandleCount() + b->OpenHandleCount() + c->OpenHandleCount(), 0);
}

// Indexes -1, 1 and 5 lie outside the rig's single entry. No call may produce a report or touch
// version.
TEST(DeviceManagerGuard, NothingIsSentWithoutAnOpenedDevice) {
  SimulatedRig rig;
  const CommandReport r = MacroBeginFrame();
  int version = 77;
  for (int index : {-1, 1, 5}) {
    rig.manager.SendFeature(r.data(), index);
    EXPECT_FALSE(rig.manager.SendFeatureNoWait(r.data(), index));
    EXPECT_FALSE(rig.manager.WriteOutput(r.data(), index));
    rig.manager.ReadFirmwareVersion(index, version);
  }
  // With the opened flag cleared, even the valid index 0 is refused.
  rig.manager.SetOpened(false);
  EXPECT_FALSE(rig.manager.SendFeatureNoWait(r.data(), 0));
  // CloseAll does nothing while not opened: the entry stays.
  rig.manager.CloseAll();
  EXPECT_EQ(rig.manager.Count(), 1);
  EXPECT_TRUE(rig.keyboard->Reports().empty());
  EXPECT_EQ(version, 77);
}

// Each of the four paced sends must come at least 32 ms after the one before. The first is
// measured from the moment taken before the loop.
TEST(DeviceManagerTransfer, PacedReportsWaitThirtyTwoMilliseconds) {
  SimulatedRig rig;
  const CommandReport r = UserLightBeginFrame(1);
  auto last = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(rig.manager.SendFeature(r.data(), 0));  // never tells
  }
  const auto reports = rig.keyboard->Reports();
  ASSERT_EQ(reports.size(), 4u);
  for (const auto& rep : reports) {
    EXPECT_GE(MsBetween(last, rep.at), 32.0);
    EXPECT_EQ(rep.bytes, Bytes(r));
    EXPECT_EQ(rep.bytes.size(), 64u);
    last = rep.at;
  }
  // The unpaced send goes at once and tells the outcome: it never waits out
  // the pacing floor (the best of a few tries, so a loaded machine's stray
  // delay cannot fail it).
  double fastest = 1e9;
  // Only the fastest of five timings is compared, so one slow try cannot fail the test.
  for (int i = 0; i < 5; ++i) {
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(rig.manager.SendFeatureNoWait(r.data(), 0));
    fastest = std::min(fastest, MsBetween(before, rig.keyboard->Reports().back().at));
  }
  EXPECT_LT(fastest, DeviceManager::kPacingMs);
  // The next send is refused, and the unpaced call reports that failure.
  rig.keyboard->RejectFeatureSends(1);
  EXPECT_FALSE(rig.manager.SendFeatureNoWait(r.data(), 0));
}

// With no rejection there is one write. With one rejection the retry succeeds. With every write
// rejected, two writes are made, no third, and the call returns false.
TEST(DeviceManagerTransfer, OutputWriteRetriesOnceAfterThirtyTwoMilliseconds) {
  const struct {
    int rejected;
    size_t writes;
    bool result;
  } cases[] = {{0, 1, true}, {1, 2, true}, {SimulatedKeyboard::kAlways, 2, false}};
  for (const auto& c : cases) {
    SimulatedRig rig(DeviceFamily::Second);
    rig.keyboard->RejectOutputWrites(c.rejected);
    const CommandReport r = SecondFamilyResetFrame(true);
    EXPECT_EQ(rig.manager.WriteOutput(r.data(), 0), c.result) << c.rejected;
    const auto reports = rig.keyboard->Reports();
    ASSERT_EQ(reports.size(), c.writes) << c.rejected;
    for (const auto& rep : reports) {
      EXPECT_EQ(rep.kind, Kind::Output);
      EXPECT_EQ(rep.bytes, Bytes(r));  // the payload after report id 0
    }
    if (c.writes == 2) {
      // The retry waits out the same 32 ms floor after the failed first write.
      EXPECT_GE(MsBetween(reports[0].at, reports[1].at), 32.0);
    }
  }
}

// Each request is the get report 07 02. A reply whose id is not 7 brings exactly one more request,
// and a second bad reply is used as it is, still giving 0x0105. A failed first read leaves version
// at -1 after one request. In all four cases the call returns false.
TEST(DeviceManagerFirmware, RequestRetryAndFailures) {
  const struct {
    const char* name;
    std::vector<uint8_t> badIds;  // reply ids queued before the read
    int rejectReads;
    size_t requests;
    int version;  // out after the call (starts at -1)
  } cases[] = {
      {"plain reply", {}, 0, 1, 0x0105},
      {"first reply not 7: one more request", {0x06}, 0, 2, 0x0105},
      {"both replies bad: taken as they stand", {0x06, 0x00}, 0, 2, 0x0105},
      {"first read fails", {}, SimulatedKeyboard::kAlways, 1, -1},
  };
  for (const auto& c : cases) {
    SimulatedRig rig;
    for (uint8_t id : c.badIds) rig.keyboard->QueueFirmwareReplyId(id);
    rig.keyboard->RejectFeatureReads(c.rejectReads);
    int version = -1;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(rig.manager.ReadFirmwareVersion(0, version));
    const auto reports = rig.keyboard->Reports();
    ASSERT_EQ(reports.size(), c.requests) << c.name;
    EXPECT_EQ(version, c.version) << c.name;
    auto last = before;
    for (const auto& rep : reports) {
      EXPECT_EQ(rep.kind, Kind::Get);
      EXPECT_EQ(rep.bytes, Bytes(CommandReport{0x07, 0x02}));
      EXPECT_GE(MsBetween(last, rep.at), 32.0);
      last = rep.at;
    }
  }
}

// Two requests must be made, and version must stay at its starting -1.
TEST(DeviceManagerFirmware, FailedSecondReadKeepsTheVersionUnset) {
  SimulatedRig rig;
  rig.keyboard->QueueFirmwareReplyId(0x06);
  // The first read succeeds, the second is refused: the buffer would still hold
  // the request 07 02 00, which must not be taken as version 0x0200.
  rig.keyboard->RejectFeatureReads(1, 1);
  int version = -1;
  rig.manager.ReadFirmwareVersion(0, version);
  ASSERT_EQ(rig.keyboard->Reports().size(), 2u);
  EXPECT_EQ(version, -1);
}

// After unplugging, sends fail but the entry stays. A Reopen drops it, and plugging back plus
// another Reopen brings it back at index 0.
TEST(DeviceManagerPresence, RemovedKeyboardFailsUntilReopened) {
  SimulatedRig rig;
  const CommandReport r = MacroBeginFrame();
  rig.bus->Unplug(*rig.keyboard);
  EXPECT_FALSE(rig.manager.SendFeatureNoWait(r.data(), 0));
  EXPECT_EQ(rig.manager.Count(), 1);  // stays listed until the next re-open
  rig.Reopen();
  EXPECT_EQ(rig.manager.IndexOf(kVid, kPid), -1);
  rig.bus->Plug(*rig.keyboard);
  rig.Reopen();
  EXPECT_EQ(rig.manager.IndexOf(kVid, kPid), 0);
  EXPECT_TRUE(rig.manager.SendFeatureNoWait(r.data(), 0));
}

// Another thread waits until five reports have arrived, then unplugs and re-opens while the upload
// runs. The upload must return within 2 s and stop short of 21 reports.
TEST(DeviceManagerPresence, RemovalDuringMacroUploadFinishes) {
  SimulatedRig rig;
  FakeKeyTable table;
  std::thread unplug([&] {
    rig.keyboard->WaitForReports(5, 3000);
    rig.bus->Unplug(*rig.keyboard);
    rig.Reopen();  // the worker's task 3 on another thread
  });
  const auto before = std::chrono::steady_clock::now();
  KeyboardProtocol(rig.manager, 0).UploadKeyAssignments(table, 1, 0);
  unplug.join();
  EXPECT_LT(MsBetween(before, std::chrono::steady_clock::now()), 2000.0);
  const auto reports = rig.keyboard->Reports();
  EXPECT_GE(reports.size(), 5u);
  EXPECT_LT(reports.size(), 21u);
}

// The user-interface thread's immediate sends, the audio thread's unpaced
// frames and the worker's re-opens and uploads run at once.
TEST(DeviceManagerConcurrency, SendsAndReopensRunTogether) {
  SimulatedRig rig;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    KeyboardProtocol p(rig.manager, 0);
    while (!stop) {
      p.MusicLevel(1, 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::thread ui([&] {
    KeyboardProtocol p(rig.manager, 0);
    while (!stop) p.UserLightKey(0x04, true);
  });
  std::thread worker([&] {
    FakeKeyTable t;
    for (int i = 0; i < 6; ++i) {
      rig.Reopen();
      KeyboardProtocol(rig.manager, rig.manager.IndexOf(kVid, kPid)).MacroUpload(t, 1, 0);
      if (i == 2) rig.bus->Unplug(*rig.keyboard);
      if (i == 3) rig.bus->Plug(*rig.keyboard);
    }
    stop = true;
  });
  worker.join();
  ui.join();
  audio.join();
  rig.Reopen();
  // After six re-opens and a last one, exactly one handle is open, so each re-open releases the
  // handle it replaces.
  EXPECT_EQ(rig.keyboard->OpenHandleCount(), 1);
  EXPECT_GT(rig.keyboard->Reports().size(), 20u);
}
