/*
 * Checks how DevicePresence turns simulated hot-plug events into controller tasks, reader restarts
 * and device-state updates. PresenceRig builds the wiring: it registers filters with the
 * DeviceManager, makes one InputReader per model, and gives DevicePresence recording sinks plus a
 * callback that restarts every reader. The bus is started last, so its events reach a fully built
 * presence object. Each test attaches or unplugs simulated keyboards, or calls OnDeviceChange
 * directly with a name, then reads the recorded task numbers, restart count, model flags and
 * selector state. In these tests a removal adds a task only for a model that ReopenDevices has
 * marked present.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/device/DevicePresence.h"
#include "app/device/InputReader.h"
#include "DeviceTestSupport.h"

namespace {

// Presence reports as the controller's task numbers (2 arrival, 3 removal).
struct RecordingTasks : PresenceEventSink {
  std::vector<int> tasks;
  // Any kind other than Arrival is recorded as 3, so the vector can be compared whole against the
  // expected task order.
  void OnPresenceEvent(PresenceEventKind event) override { tasks.push_back(event == PresenceEventKind::Arrival ? 2 : 3); }
};

struct RecordingSelector : DeviceStateSink {
  // Keeps the last state reported per (vid, pid). The tests read it with operator[], which inserts
  // false for a pair never reported, so an unreported model reads as not shown.
  std::map<std::pair<int, int>, bool> state;
  void SetDeviceState(int vid, int pid, bool present) override { state[{vid, pid}] = present; }
};

struct NullSink : KeyEventSink {
  // Input is dropped; these tests only look at whether readers run.
  void PostKeyEventInput(int, int) override {}
};

// Builds a model whose id pattern comes from the same vid and pid; its type is what
// LastPresenceType reports when this model arrives.
PresenceModel Model(int type, int vid, int pid) {
  PresenceModel m;
  m.name = L"model";
  m.type = type;
  m.vid = vid;
  m.pid = pid;
  m.idPattern = ModelIdPattern(vid, pid);
  return m;
}

// Models, presence, a reader per model and the bus events wired as the
// controller wires them (events delivered straight to the presence handler).
struct PresenceRig {
  // Shared by the manager and every reader, so they all see the same simulated devices.
  std::shared_ptr<SimulatedHidBus> bus = std::make_shared<SimulatedHidBus>();
  DeviceManager manager{bus};
  RecordingTasks tasks;
  RecordingSelector selector;
  NullSink sink;
  std::vector<std::unique_ptr<InputReader>> readers;
  int restarts = 0;
  // Held by pointer so it can be built after the readers that its restart callback walks.
  std::unique_ptr<DevicePresence> presence;

  explicit PresenceRig(std::vector<PresenceModel> models) {
    DevicePresence::RegisterFilters(manager, models);
    for (const auto& m : models) readers.push_back(std::make_unique<InputReader>(bus, sink, m.vid, m.pid, m.type));
    // The callback counts calls and restarts all readers; a reader whose device is absent stays
    // idle, which the first test checks through readers[1].
    presence = std::make_unique<DevicePresence>(manager, models, tasks, selector, [this] {
      ++restarts;
      for (auto& r : readers) r->RestartReader();
    });
    // Started last, because an event delivered before presence was assigned would go through a
    // null pointer.
    bus->Start([this](platform::HidPresenceEvent e, const std::wstring& name) { presence->OnDeviceChange(e, name); });
  }
  // The bus is stopped in the destructor body, which runs before any member is destroyed, so
  // presence and the readers still exist while it stops.
  ~PresenceRig() { bus->Stop(); }
};

}  // namespace

TEST(PresenceHotplug, OneTaskPerArrivalAndRemoval) {
  PresenceRig rig({Model(1, kVid, kPid), Model(200, 0x3333, 0x4444)});
  // Nothing is attached yet, so ReopenDevices finds no device and returns false.
  EXPECT_FALSE(rig.presence->ReopenDevices());
  EXPECT_FALSE(rig.presence->Connected());

  // One arrival gives exactly one task 2 and one restart; only the reader of the attached model
  // (index 0) ends up running.
  auto kb = rig.bus->Attach({kVid, kPid, DeviceFamily::First});
  EXPECT_EQ(rig.tasks.tasks, std::vector<int>{2});
  EXPECT_EQ(rig.restarts, 1);
  EXPECT_EQ(rig.presence->LastPresenceEvent(), PresenceEventKind::Arrival);
  EXPECT_EQ(rig.presence->LastPresenceType(), 1);
  EXPECT_TRUE(rig.readers[0]->IsRunning());
  EXPECT_FALSE(rig.readers[1]->IsRunning());

  EXPECT_TRUE(rig.presence->ReopenDevices());  // task 2 on the worker
  EXPECT_TRUE(rig.presence->Models()[0].present);
  EXPECT_EQ(rig.presence->Models()[0].deviceIndex, 0);
  // The attached model is shown to the selector; the other model reads false.
  EXPECT_TRUE((rig.selector.state[{kVid, kPid}]));
  EXPECT_FALSE((rig.selector.state[{0x3333, 0x4444}]));

  // Cleared so that the Removal check below can only pass on the event this unplug produces.
  rig.presence->ClearLastPresenceEvent();
  rig.bus->Unplug(*kb);
  EXPECT_EQ(rig.tasks.tasks, (std::vector<int>{2, 3}));
  // A removal also runs the restart callback, and the reader of the unplugged keyboard stops.
  EXPECT_EQ(rig.restarts, 2);
  EXPECT_EQ(rig.presence->LastPresenceEvent(), PresenceEventKind::Removal);
  EXPECT_FALSE(rig.presence->Models()[0].present);
  EXPECT_FALSE(rig.readers[0]->IsRunning());
  EXPECT_FALSE(rig.presence->ReopenDevices());

  // A second removal of the same model (another node of it) is not present any more.
  rig.presence->OnDeviceChange(platform::HidPresenceEvent::Removal, kb->InterfaceName());
  EXPECT_EQ(rig.tasks.tasks.size(), 2u);
}

TEST(PresenceHotplug, UnknownDevicesAndAbsentModelsAreIgnored) {
  PresenceRig rig({Model(1, kVid, kPid)});
  // A device with ids that no model has: neither its arrival nor its removal adds a task.
  auto stranger = rig.bus->Attach({0x1111, 0x2222, DeviceFamily::First});
  rig.bus->Unplug(*stranger);
  // Removal of a configured model that was never marked present.
  auto kb = rig.bus->Attach({kVid, kPid, DeviceFamily::First});
  rig.bus->Unplug(*kb);
  // Only the configured keyboard's arrival was counted.
  EXPECT_EQ(rig.tasks.tasks, std::vector<int>{2});
  // This name matches no configured model, so no task is added.
  rig.presence->OnDeviceChange(platform::HidPresenceEvent::Arrival, L"HID#VID_24AE&PID_4077#hidraw9");
  EXPECT_EQ(rig.tasks.tasks.size(), 1u);
  // Names are matched upper-cased.
  rig.presence->OnDeviceChange(platform::HidPresenceEvent::Arrival, L"hid#vid_24ae&pid_4076#hidraw9");
  // The lower-case name counts as a second arrival of the configured model, giving {2, 2}.
  EXPECT_EQ(rig.tasks.tasks, (std::vector<int>{2, 2}));
}

TEST(PresenceHotplug, SameIdsTwiceOnlyTheFirstEntryHearsArrivals) {
  // Two models with identical ids: one attach gives one task, and the reported type is 5, from the
  // model listed first.
  PresenceRig rig({Model(5, kVid, kPid), Model(6, kVid, kPid)});
  rig.bus->Attach({kVid, kPid, DeviceFamily::First});
  EXPECT_EQ(rig.tasks.tasks, std::vector<int>{2});
  EXPECT_EQ(rig.presence->LastPresenceType(), 5);
}

TEST(PresenceReopen, BothIdentitiesAreShownOnce) {
  // Model 0 has ids 0x1A2C/0x7FFF (secondary), model 1 has 0x24AE/0x4076 (primary). With both
  // attached only the primary is shown to the selector; otherwise whichever one is attached is
  // shown.
  const struct {
    bool primary, secondary;
    bool shownPrimary, shownSecondary;
  } cases[] = {
      {true, true, true, false},
      {false, true, false, true},
      {true, false, true, false},
      {false, false, false, false},
  };
  for (const auto& c : cases) {
    PresenceRig rig({Model(1, 0x1A2C, 0x7FFF), Model(2, 0x24AE, 0x4076)});
    if (c.secondary) rig.bus->Attach({0x1A2C, 0x7FFF, DeviceFamily::First});
    if (c.primary) rig.bus->Attach({0x24AE, 0x4076, DeviceFamily::First});
    // True when either model is attached.
    EXPECT_EQ(rig.presence->ReopenDevices(), c.primary || c.secondary);
    EXPECT_EQ((rig.selector.state[{0x24AE, 0x4076}]), c.shownPrimary);
    EXPECT_EQ((rig.selector.state[{0x1A2C, 0x7FFF}]), c.shownSecondary);
    // The model itself is present whenever its interface is open.
    EXPECT_EQ(rig.presence->Models()[0].present, c.secondary);
  }
}
