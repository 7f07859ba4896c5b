// The main window's frame: the window's own controls (background, border lines,
// header bars, caption, page title and icon, system buttons), the vertical tab
// strip, the five pages and the controls of the device page; where each goes
// for a client size, what each tab shows, and the two frame states (device view
// and page view).
//
// The frame keeps plain pointers to controls its window owns. A control whose
// class the toolkit cannot create stays null and every step skips it, so a
// missing class costs that control only. The feature pages plug their own
// steps in through SetPageSteps. User-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/device/DeviceFamily.h"
#include "app/features/FeatureTab.h"
#include "base/Types.h"

class CArea;
class CDeviceCtrl;
class MButton;
class MControl;
class MControlFont;
class MDialog;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
class DeviceSelector;
class FrameTexts;

// Control ids of the frame (unique within the main window).
namespace frame_id {
inline constexpr UINT kBackground = 30;
inline constexpr UINT kLineLeft = 31;
inline constexpr UINT kLineTop = 32;
inline constexpr UINT kLineRight = 33;
inline constexpr UINT kLineBottom = 34;
inline constexpr UINT kHeaderLeft = 35;
inline constexpr UINT kHeaderRight = 36;
inline constexpr UINT kCaption = 38;
inline constexpr UINT kPageTitle = 39;
inline constexpr UINT kPageIcon = 40;
inline constexpr UINT kClose = 41;
inline constexpr UINT kMinimize = 42;
inline constexpr UINT kWebsite = 44;
inline constexpr UINT kTabStrip = 46;
inline constexpr UINT kDevicePage = 47;
inline constexpr UINT kKeyPage = 48;
inline constexpr UINT kLightingPage = 49;
inline constexpr UINT kMacroPage = 50;
inline constexpr UINT kSettingsPage = 51;
inline constexpr UINT kDeviceState = 52;
inline constexpr UINT kDeviceSelector = 53;
inline constexpr UINT kCopyright = 54;
inline constexpr UINT kVersion = 55;
inline constexpr UINT kDeviceProblem = 56;
}  // namespace frame_id

// Tab indexes of the strip and the item ids they carry.
namespace frame_tab {
inline constexpr int kHome = static_cast<int>(FeatureTab::Home);
inline constexpr int kKeys = static_cast<int>(FeatureTab::Keys);
inline constexpr int kMacros = static_cast<int>(FeatureTab::Macros);
inline constexpr int kLighting = static_cast<int>(FeatureTab::Lighting);
inline constexpr int kSettings = static_cast<int>(FeatureTab::Settings);
inline constexpr int kCount = kFeatureTabCount;
}  // namespace frame_tab

// One tab of the strip.
struct FrameTab {
  UINT itemId;
  int captionText;       // text id of the tab's caption
  const wchar_t* image;  // tab image strip (4 frames)
  UINT pageId;
  const wchar_t* icon;   // page icon shown in the header; null for none
};
extern const std::array<FrameTab, frame_tab::kCount> kFrameTabs;

// Text ids by tab item id: the tab caption (0 -> 50, 1 -> 51, 2 -> 52, 3 -> 53,
// 4 -> 55, 5 -> 56) and the page title (the same without 0); 0 for none.
int FrameTabCaptionText(UINT itemId);
int FramePageTitleText(UINT itemId);
// The header icon of an item id; null for none.
const wchar_t* FramePageIcon(UINT itemId);
// The close button's tool tip for a stored close behaviour: 172 ("exit") for
// "exit_mode" 2, else 171.
int FrameCloseTipText(int exitMode);

// Where one frame control goes.
struct FramePlace {
  UINT id;
  CRect rect;
};
// The place of every frame control and page for the client rectangle, in the
// order the frame lays them out.
std::vector<FramePlace> FrameLayout(CRect client);

// What a feature page plugs into the frame; empty steps are skipped.
struct FramePageSteps {
  std::function<void(MTabLayout& page)> build;  // creates the page's controls (InitUI)
  std::function<void(CRect client)> layout;      // places them (UISize)
  std::function<void()> refreshTexts;            // language change
  std::function<void()> enter;                   // its tab was selected
  std::function<void()> leave;                   // another tab was selected after it
  std::function<void()> deviceSelected;          // a keyboard was selected, before task 5
};

class KeyboardFrame {
 public:
  KeyboardFrame();
  ~KeyboardFrame();
  KeyboardFrame(const KeyboardFrame&) = delete;
  KeyboardFrame& operator=(const KeyboardFrame&) = delete;

  // Creates every frame control on `dlg` in the frame's order with its set-up,
  // then the strip with its five tabs, the device page's controls and the
  // feature pages (through their build steps). Leaves the device view.
  void Create(MDialog& dlg, int exitMode);
  // Places every control for the client rectangle, then the pages' layout
  // steps. Does nothing before the close button exists.
  void Layout(CRect client);

  // The device page alone: strip and header bars hidden, no page title or icon,
  // tab 0 selected.
  void ShowDeviceView();
  // A keyboard is shown: strip and header bars visible, `tab` selected, its
  // title and icon in the header.
  void ShowPageView(int tab);
  // The strip's own selection changed to `index`: runs the leave step of the
  // page left and the enter step of the one entered, and shows its header.
  void OnTabSelected(int index);
  // Tabs 1 and 2 (keys, macros) exist for the first device family only.
  void ShowTabsForType(int type);
  // Runs the pages' deviceSelected steps.
  void DeviceSelected();
  // The tab a keyboard of `type` opens on: lighting for the second family, else keys.
  static int FirstTabForType(int type) {
    return FamilyOfType(type) == DeviceFamily::Second ? frame_tab::kLighting : frame_tab::kKeys;
  }

  // Every frame text for the current language (tab captions, page title,
  // tool tips, device state), then the pages' text steps.
  void RefreshTexts(bool connected, int exitMode);
  void SetDeviceStateText(bool connected);
  // Below the selector: why a keyboard that is there cannot be used (empty: nothing shown).
  void SetDeviceProblem(const std::wstring& text);
  void SetCloseTip(int exitMode);

  int SelectedTab() const { return selectedTab_; }
  // Item id of the selected tab; -1 (as UINT) when there is no strip.
  UINT SelectedItemId() const;
  bool IsCreated() const { return created_; }

  // Adds the steps of a feature page of `tab` (1 keys, 2 macros, 3 lighting,
  // 4 settings; others are ignored); a tab may hold several pages. Add them
  // before Create, so that `build` runs; every step runs on the user-interface
  // thread, tabs in order and a tab's pages in the order they were added.
  void AddPageSteps(int tab, FramePageSteps steps);

  // Targets of the start-up read of config.xml; null before Create (the
  // selector also while its control does not exist).
  DeviceSelector* Selector();
  FrameTexts* Texts();

  // ---- controls the controller and the tests reach (null when their class
  // could not be created; the others through Control(id)) ----
  MTabCtrl* Tabs() const { return tabs; }
  CDeviceCtrl* DeviceSelectorControl() const { return deviceSelector; }
  MText* PageTitle() const { return pageTitle; }
  MPicture* PageIcon() const { return pageIcon; }
  MText* DeviceStateText() const { return deviceState; }

  // The page of a tab index; null outside 0..4 or when it was not created.
  MTabLayout* PageOfTab(int tab) const;
  // A frame control by id; null when absent.
  MControl* Control(UINT id) const;

 private:
  struct Targets;

  void CreateWindowControls(MDialog& dlg, int exitMode);
  void CreateTabStrip(MDialog& dlg);
  void CreateDevicePage();
  void SetHeaderVisible(bool visible);
  // Selects `tab` in the strip and makes sure OnTabSelected saw the change.
  void SelectTab(int tab);
  void ShowPageHeader(UINT itemId);
  // Runs `step` of every page of `tab`.
  void RunSteps(int tab, std::function<void()> FramePageSteps::*step) const;

  // The frame's controls, owned by the window (null when their class could not be created).
  MPicture* background = nullptr;
  CArea* lineLeft = nullptr;
  CArea* lineRight = nullptr;
  CArea* lineTop = nullptr;
  CArea* lineBottom = nullptr;
  CArea* headerLeft = nullptr;
  CArea* headerRight = nullptr;
  MText* caption = nullptr;
  MText* pageTitle = nullptr;
  MPicture* pageIcon = nullptr;
  MButton* closeButton = nullptr;
  MButton* minimizeButton = nullptr;
  MButton* websiteButton = nullptr;
  MTabLayout* devicePage = nullptr;
  MTabLayout* keyPage = nullptr;
  MTabLayout* lightingPage = nullptr;
  MTabLayout* macroPage = nullptr;
  MTabLayout* settingsPage = nullptr;
  MTabCtrl* tabs = nullptr;
  MText* deviceState = nullptr;
  MText* deviceProblem = nullptr;  // why a keyboard that is there cannot be opened
  CDeviceCtrl* deviceSelector = nullptr;
  MText* version = nullptr;
  MText* copyright = nullptr;

  bool created_ = false;
  int selectedTab_ = frame_tab::kHome;
  std::vector<std::pair<int, FramePageSteps>> steps_;  // (tab, steps) in the order added
  std::unique_ptr<Targets> targets_;
};
