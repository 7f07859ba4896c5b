/*
 * Builds and runs the program's message box. CreateFor measures the message to pick the window
 * height, then creates and centres the window. InitUI lays out the caption, close button, wrapped
 * message and one or two buttons from the client rectangle it is given. OnMessage turns button
 * clicks into DoOK or DoCancel. The constructor sets text_, caption_ and style_, which both
 * creation steps read, so they hold before CreateFor runs.
 */
#include "app/shell/CUIMessageBox.h"

#include <algorithm>

#include "app/data/Localization.h"
#include "app/shell/AppLanguage.h"
#include "korinui/MText.h"
#include "korinui/Manager.h"
#include "korinui/Painter.h"
#include "korinui/Notify.h"

namespace {
constexpr ARGB kCaptionColor = 0xFFFFFFFF;
constexpr ARGB kTextColor = 0xFFC8C8C8;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 36;

// The language files hold no text for the cancelling button.
CString CancelText() { return CurrentLanguageId() == 2052 ? L"\u53D6\u6D88" : L"Cancel"; }
}  // namespace

// Measures the message at the manager's font with wrapping, across kWidth - 40 pixels. That
// matches the 20-pixel margins InitUI gives the text area on each side.
int CUIMessageBox::HeightFor(const CString& text) {
  // The box grows with its message (a long one was cut off below the fold),
  // up to a bound that still fits small screens.
  TextFormat format;
  format.family = Manager::GetFontName();
  format.sizePx = Manager::GetFontWidth();
  format.wrap = true;
  const int textHeight = Painter::MeasureText(text, format, kWidth - 40).cy;
  // Total of 126 pixels: 50 above the text (its top in InitUI), 60 below it for the buttons, plus
  // 16 of slack.
  constexpr int kAroundText = 50 + 60 + 16;  // caption above, buttons below, slack
  // With a 40-pixel message, 40 + 126 = 166, which is raised to kHeight (200). With a 500-pixel
  // message, 626 is cut to kMaxHeight (520). Anything longer is clipped in the text area.
  return std::clamp(textHeight + kAroundText, kHeight, kMaxHeight);
}

bool CUIMessageBox::CreateFor(MWindow* owner) {
  // The height comes from text_ before the window exists, so InitUI receives the final client size
  // and lays out against it.
  HWND h = Create(owner ? owner->GetSafeHwnd() : nullptr, L"MessageBox", WS_POPUP, WS_EX_TOOLWINDOW,
                  CRect(0, 0, kWidth, HeightFor(text_)));
  if (!h) return false;
  CenterWindow();
  return true;
}

void CUIMessageBox::InitUI(CRect client) {
  LoadBKImage(L"bk_prompt.png");
  SetBackMode(BACK_MODE_FRAME, 30);
  EnableWndDrag(1);
  const int w = client.Width(), h = client.Height();

  if (auto* caption = static_cast<MControlFont*>(
          CreateArea(L"MText", kIdCaption, CRect(20, 10, w - 50, 40), caption_.c_str()))) {
    caption->SetTextColor(kCaptionColor);
    caption->SetFontWidth(18);
  }
  if (auto* close = static_cast<MControlFont*>(
          CreateControl(L"CImageButton", kIdClose, CRect(w - 40, 10, w - 10, 40), L"")))
    close->SetImage(L"sysbtn_close.png", 4);
  if (auto* text = static_cast<MText*>(
          CreateArea(L"MText", kIdText, CRect(20, 50, w - 20, h - 60), text_.c_str()))) {
    text->SetTextColor(kTextColor);
    text->SetWordWrap(1);
    text->SetAlignment(1, 1);
  }

  // Only style kStyleConfirm (4) gets two buttons; every other style value gets a single centred
  // one.
  const bool two = style_ == kStyleConfirm;
  const int top = h - 16 - kButtonHeight;
  auto makeButton = [&](UINT id, int left, const CString& title) {
    if (auto* button = static_cast<MControlFont*>(
            CreateControl(L"MButton", id, CRect(left, top, left + kButtonWidth, top + kButtonHeight), title.c_str()))) {
      button->SetImage(L"btn_apply.png", 4);
      button->SetTextColor(kCaptionColor);
    }
  };
  if (two) {
    // The two buttons sit 10 pixels either side of the centre. At w = 380, the first spans 60–180
    // and the second 200–320.
    makeButton(kIdFirst, w / 2 - 10 - kButtonWidth, GetText(22));
    makeButton(kIdSecond, w / 2 + 10, CancelText());
  } else {
    // Centred alone: (380 - 120) / 2 = 130, so it spans 130–250.
    makeButton(kIdFirst, (w - kButtonWidth) / 2, GetText(22));
  }
}

LRESULT CUIMessageBox::OnMessage(UINT id, UINT code, WPARAM, LPARAM) {
  // Only clicks act; every other notification is ignored, and 0 is returned either way.
  if (code != korinui::kNotifyClick) return 0;
  if (id == kIdFirst) DoOK();
  // The close button ends the box like the second button, so both give IDCANCEL.
  if (id == kIdSecond || id == kIdClose) DoCancel();
  return 0;
}
