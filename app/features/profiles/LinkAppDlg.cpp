/*
 * Lets the user link an application to one profile, or remove that profile's links. InitUI reads
 * the profile's current links and the feature's choices once, fills a combo box with the choices
 * (running ones marked), and shows the watch's problem text when there is one. choices_ keeps the
 * same order as the combo items, so OnMessage can map the selected index back to a link name. A
 * click on Link or Unlink calls the feature and closes the dialog with OK only when that call
 * succeeds.
 */
#include "app/features/profiles/LinkAppDlg.h"

#include "app/data/Localization.h"
#include "base/TextCodec.h"
#include "korinui/CArea.h"
#include "korinui/MButton.h"
#include "korinui/MComboBox.h"
#include "korinui/MText.h"
#include "korinui/Notify.h"

namespace {

constexpr ARGB kWhite = 0xFFFFFFFF, kMuted = 0xFFB4B4B4;
constexpr DWORD kBandColour = 0x373737;
constexpr DWORD kStyle = 0x96000000;  // popup, visible, clip siblings, clip children
constexpr int kTitleText = 745, kLinkText = 746, kUnlinkText = 747, kLinkedText = 748, kNoLinkText = 749,
              kProblemText = 750, kRunningText = 751, kCloseTip = 2;

// A text with its "%s" replaced by `value`.
std::wstring WithValue(int text, const std::wstring& value) {
  std::wstring out = GetText(text);
  // Only the first "%s" is replaced; a text without one comes back unchanged.
  if (const auto at = out.find(L"%s"); at != std::wstring::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace

LinkAppDlg::LinkAppDlg(AppFollowFeature& feature, int profile) : feature_(feature), profile_(profile) {}

bool LinkAppDlg::CreateFor(MWindow* owner) {
  if (!Create(owner ? owner->GetSafeHwnd() : nullptr, L"LinkAppDlg", kStyle, WS_EX_TOOLWINDOW,
              CRect(0, 0, kWidth, kHeight)))
    return false;
  CenterWindow(owner);
  return true;
}

void LinkAppDlg::InitUI(CRect client) {
  const int w = client.Width(), h = client.Height();
  auto band = [&](UINT id, CRect r) {
    if (auto* area = dynamic_cast<CArea*>(CreateArea(L"CArea", id, r, L""))) area->SetTransparent(1, 255, kBandColour);
  };
  band(kTitleBand, CRect(0, 0, w, 40));
  band(kBody, CRect(0, 40, w, h));
  auto text = [&](UINT id, CRect r, const std::wstring& value, ARGB colour) {
    if (auto* t = dynamic_cast<MText*>(CreateArea(L"MText", id, r, value.c_str()))) t->SetTextColor(colour);
  };
  text(kTitle, CRect(20, 5, w - 60, 35), GetText(kTitleText), kWhite);
  if (auto* close = dynamic_cast<MButton*>(CreateControl(L"CImageButton", kClose, CRect(w - 40, 5, w - 10, 35), L""))) {
    close->SetImage(L"sysbtn_close.png", 4);
    close->SetTooltip(GetText(kCloseTip).c_str());
  }
  const std::vector<std::wstring> links = feature_.Links(profile_);
  std::wstring joined;
  // Example: links {a, b} give "a, b", with the separator only between names.
  for (const std::wstring& link : links) joined += (joined.empty() ? L"" : L", ") + link;
  // With no links, the no-link text is shown instead of an empty formatted list.
  text(kLinked, CRect(30, 55, w - 30, 85), links.empty() ? GetText(kNoLinkText) : WithValue(kLinkedText, joined), kWhite);
  apps_ = dynamic_cast<MComboBox*>(CreateControl(L"MComboBox", kApps, CRect(30, 100, w - 30, 135), L""));
  if (apps_) {
    apps_->SetImage(L"img_combobox.png", 4);
    apps_->SetMaxListRows(10);
    // Choices are fetched only when the combo box exists; otherwise choices_ stays empty and Link
    // does nothing.
    choices_ = feature_.Choices();
    for (const auto& choice : choices_)
      apps_->AddItem(choice.running ? WithValue(kRunningText, choice.label).c_str() : choice.label.c_str());
    // The first choice is preselected, so Link works without the user picking one.
    if (!choices_.empty()) apps_->SetCurSel(0);
  }
  if (const std::string problem = feature_.WatchProblem(); !problem.empty())
    if (auto* t = dynamic_cast<MText*>(
            CreateArea(L"MText", kProblem, CRect(30, 145, w - 30, 215), WithValue(kProblemText, base::Utf8ToWide(problem)).c_str()))) {
      t->SetTextColor(kMuted);
      t->SetWordWrap(1);
    }
  auto button = [&](UINT id, CRect r, int caption) {
    if (auto* b = dynamic_cast<MButton*>(CreateControl(L"MButton", id, r, GetText(caption).c_str()))) {
      b->SetImage(L"btn_apply.png", 4);
      b->SetTextColor(kWhite);
    }
  };
  button(kLink, CRect(w / 2 - 170, h - 56, w / 2 - 10, h - 20), kLinkText);
  button(kUnlink, CRect(w / 2 + 10, h - 56, w / 2 + 170, h - 20), kUnlinkText);
}

LRESULT LinkAppDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  if (code != korinui::kNotifyClick) return 0;
  if (id == kClose) DoCancel();
  // A failed unlink leaves the dialog open.
  if (id == kUnlink && feature_.Unlink(profile_)) DoOK();
  if (id == kLink && apps_) {
    const int index = apps_->GetCurSel();
    // A negative index (no selection), an index past choices_ or a refused Link all leave the
    // dialog open.
    if (index >= 0 && index < static_cast<int>(choices_.size()) &&
        feature_.Link(profile_, choices_[static_cast<size_t>(index)].name))
      DoOK();
  }
  return 0;
}
