// Profile files through the real window: the export and import buttons with
// the desktop's file dialog (a stand-in portal on a private bus) and with the
// program's own path dialog where no portal answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../platform/FakePortal.h"
#include "ControllerFixture.h"
#include "SimLog.h"
#include "app/features/keys/KeyAssignmentFeature.h"
#include "app/features/profiles/FilePathDlg.h"
#include "app/features/profiles/ProfileListPanel.h"
#include "korinui/DListBox.h"
#include "korinui/MEdit.h"
#include "korinui/Manager.h"
#include "korinui/Notify.h"
#include "base/TextCodec.h"

using namespace controllertest;
using bustest::FakePortal;
using bustest::PrivateBus;
namespace win = korinui::win;

namespace {

constexpr const wchar_t* kAwkward = L"<a & b> 'c' \"d\"";

// What a profile holds, with macro numbers replaced by the macros themselves.
struct KeyView {
  int key, type, value2, value3;
  std::wstring layoutDesc, macroDesc, macroName;
  std::vector<std::tuple<int, int, int, std::wstring>> events;
  bool operator==(const KeyView&) const = default;
};

std::vector<KeyView> Contents(ProfileDatabase& db, int profile) {
  std::vector<KeyAssignmentRow> rows;
  db.ListKeyAssignments(profile, 0, rows);
  std::vector<KeyView> out;
  for (const KeyAssignmentRow& r : rows) {
    KeyView v{r.key_code, r.macro_type, r.macro_value2, r.macro_value3, r.layout_desc, r.macro_desc, L"", {}};
    if (r.macro_type == 3) {
      MacroRow m;
      db.GetMacro(r.macro_value, m);
      v.macroName = m.name;
      std::vector<MacroEventRow> events;
      db.ListMacroEvents(r.macro_value, events);
      for (const auto& e : events) v.events.emplace_back(e.type, e.value, e.delay_time, e.desc);
    } else {
      v.macroName = std::to_wstring(r.macro_value);
    }
    out.push_back(v);
  }
  return out;
}

class ProfileFilesWindow : public ControllerTest {
 protected:
  void SetUp() override {
    if (!bus_dbus_.Ok()) GTEST_SKIP() << "no dbus-daemon";
    env_.Set("DBUS_SESSION_BUS_ADDRESS", bus_dbus_.Address());
    bus_->Attach({0x24AE, 0x4076, DeviceFamily::First});
    OpenWindow();
    list_ = dynamic_cast<DListBox*>(dlg_->GetControl(ProfileListPanel::kList));
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return list_->GetItemCount() > 0; }));
    Settle();
  }
  void Click(UINT id) { ClickInWindow(dlg_->GetControl(id)->GetRect()); }
  std::string File(const std::string& name) { return home_ / name; }
  int MacroWith(const std::wstring& name, int events) {
    auto& db = ProfileDatabase::Instance();
    MacroRow m;
    m.name = name;
    m.play_times = 2;
    m.delay_type = 3;
    m.delay_time = 15;
    const int id = db.AddMacroWithSettings(m);
    std::vector<MacroEventRow> rows;
    for (int i = 0; i < events; ++i)
      rows.push_back({0, id, 2 + i % 2, i, std::wstring(L"step ") + kAwkward, 0x41 + i / 2, 10 * i});
    db.AddMacroEvents(rows);
    return id;
  }

  PrivateBus bus_dbus_;
  DListBox* list_ = nullptr;
};

TEST_F(ProfileFilesWindow, AProfileWithTwoMacrosSurvivesExportDeletionAndImport) {
  auto& db = ProfileDatabase::Instance();
  const int profile = static_cast<int>(list_->GetItemData(1));
  const int m1 = MacroWith(std::wstring(L"first ") + kAwkward, 4), m2 = MacroWith(L"second", 2);
  auto key = [&](int code, int type, int value, int value2) {
    KeyAssignmentRow r;
    r.profile = profile;
    r.key_code = code;
    r.layout_value = code;
    r.layout_desc = std::wstring(L"L") + kAwkward;
    r.macro_type = type;
    r.macro_value = value;
    r.macro_value2 = value2;
    r.macro_desc = std::wstring(L"M") + kAwkward;
    ASSERT_GT(db.SaveKeyAssignment(r), 0);
  };
  key(0x04, 3, m1, 1);
  key(0x05, 3, m2, 1);
  key(0x06, 2, 0x1E, 0);
  key(0x07, 7, 2, 1);
  const std::vector<KeyView> before = Contents(db, profile);

  // Export: the portal is asked for a file, the name comes back without extension.
  {
    FakePortal portal(bus_dbus_.Address(), FakePortal::Answer::File, File("Round trip"));
    ASSERT_TRUE(portal.Owned());
    list_->SetCurSel(1);
    Click(ProfileListPanel::kExport);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(File("Round trip.xml")); }));
    ASSERT_EQ(portal.Calls().size(), 1u);
    EXPECT_EQ(portal.Calls()[0].method, "SaveFile");
    EXPECT_EQ(portal.Calls()[0].filterName, "Profile (*.xml)");
    EXPECT_EQ(portal.Calls()[0].currentName, "Profile 2.xml");
  }

  // Everything of it goes.
  db.DeleteProfileKeys(profile);
  ASSERT_TRUE(db.DeleteProfile(profile));
  ASSERT_TRUE(db.DeleteMacro(m1));
  ASSERT_TRUE(db.DeleteMacro(m2));
  db.DeleteMacroEvents(m1);
  db.DeleteMacroEvents(m2);

  // Import: a new profile named after the file, current and uploaded.
  FakePortal portal(bus_dbus_.Address(), FakePortal::Answer::File, File("Round trip.xml"));
  const size_t sent = LogLines(LogPath(), "feature").size();
  Click(ProfileListPanel::kImport);
  ASSERT_TRUE(PumpUntil([&] { return list_->FindItemData(db.GetActiveProfile()) >= 0 &&
                                     list_->GetItemText(list_->GetCurSel()) == L"Round trip"; }));
  Settle();
  EXPECT_EQ(portal.Calls().at(0).method, "OpenFile");
  EXPECT_EQ(portal.Calls().at(0).filterName, "Custom Key (*.xml)");
  const int imported = db.GetActiveProfile();
  EXPECT_EQ(Contents(db, imported), before);
  EXPECT_EQ(dlg_->FindFeature<KeyAssignmentFeature>()->KeyProfile(), imported);
  EXPECT_EQ(LogLines(LogPath(), "feature").size(), sent + 21);
}

TEST_F(ProfileFilesWindow, ACancelledDialogChangesNothing) {
  FakePortal portal(bus_dbus_.Address(), FakePortal::Answer::Cancel);
  const size_t sent = LogLines(LogPath(), "feature").size();
  Click(ProfileListPanel::kImport);
  ASSERT_TRUE(PumpUntil([&] { return portal.Calls().size() == 1; }));
  win::PumpFor(200);
  Settle();
  EXPECT_EQ(list_->GetItemCount(), 3);
  EXPECT_EQ(LogLines(LogPath(), "feature").size(), sent);
}

TEST_F(ProfileFilesWindow, WithoutAPortalThePathDialogExportsToTheTypedFile) {
  // No portal owns the name on this bus: the program's own dialog opens,
  // prefilled in the home folder with the profile's name.
  std::wstring prefilled;
  bool seen = false;
  // Looks for the dialog from inside its modal loop, asking again until it is there.
  std::function<void()> answer = [&] {
    for (MWindow* w : Manager::GetWindows())
      if (auto* d = dynamic_cast<FilePathDlg*>(w); d && win::IsWindowVisible(d->GetSafeHwnd())) {
        seen = true;
        prefilled = d->PathField()->GetTitle();
        d->PathField()->SetTitle(base::Utf8ToWide(File("typed")).c_str());
        d->OnMessage(FilePathDlg::kOk, korinui::kNotifyClick, 0, 0);
        return;
      }
    dlg_->RunOnUiThread(answer);
  };
  dlg_->RunOnUiThread(answer);
  list_->SetCurSel(0);
  Click(ProfileListPanel::kExport);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(File("typed.xml")); }));
  EXPECT_TRUE(seen);
  EXPECT_EQ(prefilled.substr(prefilled.size() - std::wstring(L"/Profile 1.xml").size()), L"/Profile 1.xml");
}

}  // namespace
