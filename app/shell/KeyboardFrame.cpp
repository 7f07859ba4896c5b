/*
 * Builds and drives the main window's frame. Create makes each control through the dialog, or
 * inside the device page, and keeps a plain pointer to it. It then runs the feature pages' build
 * steps. After that, the view methods show or hide the strip and header bars, and send tab changes
 * to the pages' leave and enter steps. Texts are looked up through GetText when a control is
 * created and again in RefreshTexts, so a language change only needs RefreshTexts. Control maps
 * frame ids back to the pointer fields, and the strip and the layout find controls through it.
 */
#include "app/shell/KeyboardFrame.h"

#include "app/data/Localization.h"
#include "app/shell/KeyboardFrameTargets.h"
#include "korinui/CArea.h"
#include "korinui/CDeviceCtrl.h"
#include "korinui/MButton.h"
#include "korinui/MDialog.h"
#include "korinui/MPicture.h"
#include "korinui/MTabCtrl.h"
#include "korinui/MTabLayout.h"
#include "korinui/MText.h"
#include "korinui/Painter.h"

// The strip index is the row order, so index 4 carries item id 5, and no row has item id 4.
const std::array<FrameTab, frame_tab::kCount> kFrameTabs = {{
    {0, 50, L"icon/tab_home.png", frame_id::kDevicePage, nullptr},
    {1, 51, L"icon/tab_customkey.png", frame_id::kKeyPage, L"icon/icon_keyboard.png"},
    {2, 52, L"icon/tab_macro.png", frame_id::kMacroPage, L"icon/icon_macro.png"},
    {3, 53, L"icon/tab_light.png", frame_id::kLightingPage, L"icon/icon_lightmode.png"},
    {5, 56, L"icon/tab_config.png", frame_id::kSettingsPage, L"icon/icon_config.png"},
}};

// Item id 4 still has a caption here although no row carries it; unknown ids give 0.
int FrameTabCaptionText(UINT itemId) {
  switch (itemId) {
    case 0: return 50;
    case 1: return 51;
    case 2: return 52;
    case 3: return 53;
    case 4: return 55;
    case 5: return 56;
    default: return 0;
  }
}

// Item 0, the home tab, has a caption but no page title, so the device view's header title stays
// empty.
int FramePageTitleText(UINT itemId) { return itemId == 0 ? 0 : FrameTabCaptionText(itemId); }

// A linear search over the rows: item 0 has a null icon, and ids in no row, such as 4 or the
// (UINT)-1 of a missing strip, also give null.
const wchar_t* FramePageIcon(UINT itemId) {
  for (const FrameTab& tab : kFrameTabs)
    if (tab.itemId == itemId) return tab.icon;
  return nullptr;
}

// Any mode other than 2, including unknown values, gets the same tip as mode 0.
int FrameCloseTipText(int exitMode) { return exitMode == 2 ? 172 : 171; }

namespace {

constexpr UINT kCentre = 1;  // horizontal alignment word
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kDeviceStateColour = 0xFFC8C8C8;
constexpr ARGB kProblemColour = 0xFFFFB45A;
constexpr ARGB kSelectorColour = 0xFFC95100;
constexpr ARGB kFooterColour = 0xFF969696;
constexpr ARGB kTabTextColour = 0xFFADADAD;
// SetTransparent takes the alpha as its own argument, so these colours carry none.
constexpr DWORD kBorderColour = 0xC8C8C8;  // COLORREF
constexpr DWORD kHeaderColour = 0x373737;  // COLORREF

// The cast gives null both when the toolkit returned nothing and when it returned another class,
// so either case leaves the field null.
template <typename T>
T* As(MControl* control) {
  return dynamic_cast<T*>(control);
}

// Takes the shared font base so that MText and CDeviceCtrl controls use one set-up; alignment is
// only set when centred, otherwise the toolkit's default stays.
void SetUpText(MControlFont* text, ARGB colour, int size, int style, bool centred) {
  if (!text) return;
  text->SetTextColor(colour);
  text->SetFontWidth(size);
  text->SetFontStyle(style);
  if (centred) text->SetAlignment(kCentre);
}

// Created with an empty rectangle, like every frame control, until Layout places it.
CArea* MakeArea(MDialog& dlg, UINT id, int alpha, DWORD colour) {
  CArea* area = As<CArea>(dlg.CreateArea(L"CArea", id, CRect(), L""));
  if (area) area->SetTransparent(alpha, alpha, colour);
  return area;
}

// The tool tip text is resolved once here, so SetCloseTip and RefreshTexts must set it again after
// a language change.
MButton* MakeSystemButton(MDialog& dlg, UINT id, const wchar_t* image, int tipText) {
  MButton* button = As<MButton>(dlg.CreateControl(L"CImageButton", id, CRect(), L""));
  if (!button) return nullptr;
  button->SetImage(image, 4);
  button->SetTooltip(GetText(tipText).c_str());
  return button;
}

// Calls the toolkit only when the state actually changes; the toolkit's int visibility is turned
// into bool before the comparison.
void SetVisible(MControl* control, bool visible) {
  if (control && static_cast<bool>(control->IsVisible()) != visible) control->SetVisible(visible ? 1 : 0);
}

}  // namespace

// Holds references to the frame's pointer fields, not their values, so targets made in the
// constructor see the controls Create sets later.
struct KeyboardFrame::Targets {
  explicit Targets(KeyboardFrame& f) : selector(f.deviceSelector), texts(f.caption, f.version, f.copyright) {}
  FrameSelectorTarget selector;
  FrameTextTarget texts;
};

KeyboardFrame::KeyboardFrame() : targets_(std::make_unique<Targets>(*this)) {}
KeyboardFrame::~KeyboardFrame() = default;

// created_ is set first, so Texts() returns the targets from here on.
void KeyboardFrame::Create(MDialog& dlg, int exitMode) {
  created_ = true;
  CreateWindowControls(dlg, exitMode);
  // The strip comes after the window controls because InsertItem finds each page through
  // Control(pageId).
  CreateTabStrip(dlg);
  CreateDevicePage();
  // Feature pages in the order keys, macros, lighting, settings.
  for (int tab = frame_tab::kKeys; tab < frame_tab::kCount; ++tab)
    if (MTabLayout* page = PageOfTab(tab))
      for (auto& [pageTab, steps] : steps_)
        if (pageTab == tab && steps.build) steps.build(*page);
  // selectedTab_ already starts at 0, so selecting tab 0 here sends no notification and runs no
  // enter step; the call only hides the header and clears the title and icon.
  ShowDeviceView();
}

void KeyboardFrame::CreateWindowControls(MDialog& dlg, int exitMode) {
  using namespace frame_id;
  background = As<MPicture>(dlg.CreateArea(L"MPicture", kBackground, CRect(), L""));
  if (background) background->SetImage(L"main_bkg.png", 1);
  lineLeft = MakeArea(dlg, kLineLeft, 50, kBorderColour);
  lineRight = MakeArea(dlg, kLineRight, 50, kBorderColour);
  lineTop = MakeArea(dlg, kLineTop, 50, kBorderColour);
  lineBottom = MakeArea(dlg, kLineBottom, 50, kBorderColour);
  headerLeft = MakeArea(dlg, kHeaderLeft, 20, kHeaderColour);
  headerRight = MakeArea(dlg, kHeaderRight, 20, kHeaderColour);
  caption = As<MText>(dlg.CreateArea(L"MText", kCaption, CRect(), L""));
  SetUpText(caption, kWhite, 25, FontStyleBold, true);
  pageTitle = As<MText>(dlg.CreateArea(L"MText", kPageTitle, CRect(), L""));
  SetUpText(pageTitle, kWhite, 22, FontStyleRegular, false);
  pageIcon = As<MPicture>(dlg.CreateArea(L"MPicture", kPageIcon, CRect(), L""));
  if (pageIcon) pageIcon->SetImage(L"logo/logo.png", 1);
  closeButton = MakeSystemButton(dlg, kClose, L"main_sysbtn_close.png", FrameCloseTipText(exitMode));
  minimizeButton = MakeSystemButton(dlg, kMinimize, L"main_sysbtn_min.png", 2);
  websiteButton = MakeSystemButton(dlg, kWebsite, L"main_sysbtn_website.png", 5);
  devicePage = As<MTabLayout>(dlg.CreateControl(L"MTabLayout", kDevicePage, CRect(), L"", 1));
  keyPage = As<MTabLayout>(dlg.CreateControl(L"MTabLayout", kKeyPage, CRect(), L"", 0));
  lightingPage = As<MTabLayout>(dlg.CreateControl(L"MTabLayout", kLightingPage, CRect(), L"", 0));
  macroPage = As<MTabLayout>(dlg.CreateControl(L"MTabLayout", kMacroPage, CRect(), L"", 0));
  settingsPage = As<MTabLayout>(dlg.CreateControl(L"MTabLayout", kSettingsPage, CRect(), L"", 0));
}

// Items are inserted in the order of kFrameTabs, which makes a strip index equal to a row index.
void KeyboardFrame::CreateTabStrip(MDialog& dlg) {
  tabs = As<MTabCtrl>(dlg.CreateControl(L"MTabCtrl", frame_id::kTabStrip, CRect(), L""));
  if (!tabs) return;
  tabs->SetTextColor(kTabTextColour);
  tabs->SetTabType(1);  // a column; must precede the items
  tabs->SetTabCtrlWidth(60);
  tabs->SetTabCtrlHeight(60);
  tabs->SetLeftRightPading(0, 60);
  tabs->SetTopBottomPading(0, 300);
  for (const FrameTab& tab : kFrameTabs)
    tabs->InsertItem(tab.itemId, GetText(tab.captionText).c_str(), tab.image, Control(tab.pageId), 4, 0);
  tabs->SetItemWidth(60, 60, 1);
  tabs->SetItemHeight(60, 60, 1);
  tabs->SetSelectItem(frame_tab::kHome);
  // The strip stays hidden until ShowPageView shows it.
  tabs->SetVisible(0);
}

// These controls are created inside the device page, so without that page every one of them stays
// null.
void KeyboardFrame::CreateDevicePage() {
  if (!devicePage) return;
  using namespace frame_id;
  deviceState = As<MText>(devicePage->CreateArea(L"MText", kDeviceState, CRect(), L""));
  SetUpText(deviceState, kDeviceStateColour, 20, FontStyleBold, true);
  // Starts with the same text that SetDeviceStateText gives for a connected keyboard.
  if (deviceState) deviceState->SetTitle(GetText(60).c_str());
  deviceProblem = As<MText>(devicePage->CreateArea(L"MText", kDeviceProblem, CRect(), L""));
  SetUpText(deviceProblem, kProblemColour, 16, FontStyleRegular, true);
  if (deviceProblem) deviceProblem->SetWordWrap(1);
  deviceSelector = As<CDeviceCtrl>(devicePage->CreateControl(L"CDeviceCtrl", kDeviceSelector, CRect(), L""));
  SetUpText(deviceSelector, kSelectorColour, 20, FontStyleBold, false);
  if (deviceSelector) deviceSelector->SetImage(L"img_device_state.png", 4);
  version = As<MText>(devicePage->CreateArea(L"MText", kVersion, CRect(), L""));
  SetUpText(version, kFooterColour, 18, FontStyleRegular, false);
  copyright = As<MText>(devicePage->CreateArea(L"MText", kCopyright, CRect(), L""));
  SetUpText(copyright, kFooterColour, 18, FontStyleRegular, true);
}

// ---- states ----

void KeyboardFrame::SetHeaderVisible(bool visible) {
  // Only the strip and the bars are hidden here; the title and icon are emptied by
  // ShowPageHeader(0) instead.
  SetVisible(tabs, visible);
  SetVisible(headerLeft, visible);
  SetVisible(headerRight, visible);
}

void KeyboardFrame::ShowPageHeader(UINT itemId) {
  if (pageTitle) {
    const int text = FramePageTitleText(itemId);
    // Id 0 gives an empty title: item 0 clears it, while item 5 shows text 56.
    pageTitle->SetTitle(text ? GetText(text).c_str() : L"");
  }
  if (pageIcon) {
    const wchar_t* icon = FramePageIcon(itemId);
    pageIcon->SetImage(icon, 1);  // null clears the picture
  }
}

void KeyboardFrame::SelectTab(int tab) {
  // Without a strip, the index falls back to home and no leave or enter step runs.
  if (!tabs) {
    selectedTab_ = frame_tab::kHome;
    return;
  }
  tabs->SetSelectItem(tab);
  // The strip's notification normally reaches OnTabSelected through the window;
  // a window that does not pass it on must still see the page change.
  if (tabs->GetSelectItem() != selectedTab_) OnTabSelected(tabs->GetSelectItem());
}

// ShowPageHeader(0) is needed even after SelectTab, because when tab 0 was already selected no
// notification cleared the header.
void KeyboardFrame::ShowDeviceView() {
  SelectTab(frame_tab::kHome);
  SetHeaderVisible(false);
  ShowPageHeader(0);
}

void KeyboardFrame::ShowPageView(int tab) {
  // The header is shown before selecting, so that OnTabSelected can hide it again if item 0 ends
  // up selected.
  SetHeaderVisible(true);
  SelectTab(tab);
  // The tab may have been selected already (no notification then): the header
  // must show its page, not the one shown before.
  ShowPageHeader(SelectedItemId());
}

// Out-of-range indexes are ignored. The leave step runs while selectedTab_ still names the old
// page, and the enter step runs after the update, so SelectedTab() inside enter gives the new
// index. For example, going from 3 to 4 runs lighting's leave, then shows item 5's header, then
// runs settings' enter. Selecting the same tab again only redraws the header.
void KeyboardFrame::OnTabSelected(int index) {
  if (!tabs || index < 0 || index >= tabs->GetItemCount()) return;
  if (index != selectedTab_) RunSteps(selectedTab_, &FramePageSteps::leave);
  const UINT itemId = tabs->GetItemID(index);
  if (itemId == 0) SetHeaderVisible(false);
  ShowPageHeader(itemId);
  const bool entered = index != selectedTab_;
  selectedTab_ = index;
  if (entered) RunSteps(index, &FramePageSteps::enter);
}

void KeyboardFrame::ShowTabsForType(int type) {
  if (!tabs) return;
  // Lighting and settings are not touched here; the toolkit takes visibility as an int.
  const int firstFamily = FamilyOfType(type) == DeviceFamily::First ? 1 : 0;
  tabs->SetItemVisible(frame_tab::kKeys, firstFamily);
  tabs->SetItemVisible(frame_tab::kMacros, firstFamily);
}

void KeyboardFrame::DeviceSelected() {
  // The loop starts at keys because AddPageSteps never stores steps for the home tab.
  for (int tab = frame_tab::kKeys; tab < frame_tab::kCount; ++tab) RunSteps(tab, &FramePageSteps::deviceSelected);
}

// ---- texts ----

void KeyboardFrame::SetDeviceStateText(bool connected) {
  if (deviceState) deviceState->SetTitle(GetText(connected ? 60 : 61).c_str());
}

// Non-empty text also replaces the state line with text 739. Empty text clears the problem line
// but leaves the state line as it was, so SetDeviceStateText must set it again.
void KeyboardFrame::SetDeviceProblem(const std::wstring& text) {
  constexpr int kFoundNotOpened = 739;
  if (deviceProblem) deviceProblem->SetTitle(text.c_str());
  if (deviceState && !text.empty()) deviceState->SetTitle(GetText(kFoundNotOpened).c_str());
}

void KeyboardFrame::SetCloseTip(int exitMode) {
  if (closeButton) closeButton->SetTooltip(GetText(FrameCloseTipText(exitMode)).c_str());
}

void KeyboardFrame::RefreshTexts(bool connected, int exitMode) {
  if (pageTitle) {
    // The title is read again from the selected item; the icon is left alone because it does not
    // depend on the language.
    const int text = FramePageTitleText(SelectedItemId());
    pageTitle->SetTitle(text ? GetText(text).c_str() : L"");
  }
  SetCloseTip(exitMode);
  if (minimizeButton) minimizeButton->SetTooltip(GetText(2).c_str());
  if (websiteButton) websiteButton->SetTooltip(GetText(5).c_str());
  // Captions are found by item id, not by index, so index 4 gets the text of item 5.
  if (tabs)
    for (int i = 0; i < tabs->GetItemCount(); ++i) tabs->SetItemText(i, GetText(FrameTabCaptionText(tabs->GetItemID(i))));
  SetDeviceStateText(connected);
  for (int tab = frame_tab::kKeys; tab < frame_tab::kCount; ++tab) RunSteps(tab, &FramePageSteps::refreshTexts);
}

// ---- lookups ----

UINT KeyboardFrame::SelectedItemId() const {
  // With no strip, (UINT)-1 matches no row, so the page title text becomes 0 and the title becomes
  // empty.
  return tabs ? tabs->GetItemID(selectedTab_) : static_cast<UINT>(-1);
}

void KeyboardFrame::AddPageSteps(int tab, FramePageSteps steps) {
  // Home and out-of-range tabs are dropped without notice; a tab may get several entries, which
  // keep the order they were added in.
  if (tab > frame_tab::kHome && tab < frame_tab::kCount) steps_.emplace_back(tab, std::move(steps));
}

// The member pointer chooses which std::function of each entry to call; empty functions are
// skipped through their bool test.
void KeyboardFrame::RunSteps(int tab, std::function<void()> FramePageSteps::*step) const {
  for (const auto& [pageTab, steps] : steps_)
    if (pageTab == tab && steps.*step) (steps.*step)();
}

// The selector target is null while its control is missing; the texts target is null until Create
// has started.
DeviceSelector* KeyboardFrame::Selector() { return deviceSelector ? &targets_->selector : nullptr; }
FrameTexts* KeyboardFrame::Texts() { return created_ ? &targets_->texts : nullptr; }

// Takes a strip index, not an item id, so index 4 gives the settings page, whose item id is 5.
MTabLayout* KeyboardFrame::PageOfTab(int tab) const {
  switch (tab) {
    case frame_tab::kHome: return devicePage;
    case frame_tab::kKeys: return keyPage;
    case frame_tab::kMacros: return macroPage;
    case frame_tab::kLighting: return lightingPage;
    case frame_tab::kSettings: return settingsPage;
    default: return nullptr;
  }
}

MControl* KeyboardFrame::Control(UINT id) const {
  using namespace frame_id;
  switch (id) {
    case kBackground: return background;
    case kLineLeft: return lineLeft;
    case kLineTop: return lineTop;
    case kLineRight: return lineRight;
    case kLineBottom: return lineBottom;
    case kHeaderLeft: return headerLeft;
    case kHeaderRight: return headerRight;
    case kCaption: return caption;
    case kPageTitle: return pageTitle;
    case kPageIcon: return pageIcon;
    case kClose: return closeButton;
    case kMinimize: return minimizeButton;
    case kWebsite: return websiteButton;
    case kTabStrip: return tabs;
    case kDevicePage: return devicePage;
    case kKeyPage: return keyPage;
    case kLightingPage: return lightingPage;
    case kMacroPage: return macroPage;
    case kSettingsPage: return settingsPage;
    case kDeviceState: return deviceState;
    case kDeviceProblem: return deviceProblem;
    case kDeviceSelector: return deviceSelector;
    case kCopyright: return copyright;
    case kVersion: return version;
    default: return nullptr;
  }
}
