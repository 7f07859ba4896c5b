/*
 * Shows a borderless, topmost popup that does not take activation and holds a title and two text
 * lines near an anchor point. Create makes the window once and adds a single Face control, which
 * draws the owner's three strings into fixed boxes, each cut with an ellipsis to fit. SetTipText
 * stores the strings and anchor and moves the window by TopLeftFor. It repaints only when the text
 * changed. Calls made before the window exists only store the values. ShowTip shows or hides the
 * window without activating it.
 */
#include <korinui/CKeyboardTips.h>
#include <korinui/Manager.h>
#include <korinui/WindowSystem.h>

namespace win = korinui::win;

namespace {

constexpr COLORREF kBody = 0x141414, kBorder = 0x505050;
constexpr ARGB kTitleColour = 0xFFE6E6E6, kLineColour = 0xFFFFFFFF;
constexpr int kTextSize = 14;

// `text` cut to `width` pixels with an ellipsis at the end.
CString Ellipsize(const CString& text, const TextFormat& format, int width) {
  // Text that already fits comes back unchanged with no ellipsis.
  if (Painter::MeasureText(text, format).cx <= width) return text;
  // The longest prefix whose shortened form fits, by halving.
  size_t lo = 0, hi = text.size();
  // lo is always a prefix length known to fit, starting at 0, so text where even the ellipsis
  // alone is too wide yields just the ellipsis.
  while (lo < hi) {
    // Rounding up makes the loop end: with lo=4 and hi=5, mid is 5, while rounding down would give
    // 4 and repeat forever.
    size_t mid = (lo + hi + 1) / 2;
    if (Painter::MeasureText(text.substr(0, mid) + L"\u2026", format).cx <= width) lo = mid;
    else hi = mid - 1;
  }
  return text.substr(0, lo) + L"\u2026";
}

}  // namespace

// Draws the three texts over the tip's background.
class CKeyboardTips::Face : public MControl {
 public:
  Face(CKeyboardTips* owner, CRect rect) : MControl(owner, 1, rect), owner_(owner) {}
  void DrawControl(HDC& hdc, CRect) override {
    const int w = GetRect().Width();
    TextFormat f;
    // Without a manager, or when the font is not found, the TextFormat keeps its default family.
    if (const FontFamily* family = manager_ ? manager_->FindTempFont(Manager::GetFontName().c_str()) : nullptr)
      f.family = family->name;
    f.sizePx = kTextSize;
    f.hAlign = 1;
    f.vAlign = 4;
    // Three 20-pixel-high boxes at tops 10, 39 and 67, with right edges at w - 20; only the last
    // line is bold, since the style is set after the second.
    Line(*hdc, owner_->title_, CRect(10, 10, w - 20, 30), f, kTitleColour);
    Line(*hdc, owner_->line1_, CRect(10, 39, w - 20, 59), f, kLineColour);
    f.style = FontStyleBold;
    Line(*hdc, owner_->line2_, CRect(10, 67, w - 20, 87), f, kLineColour);
  }

 private:
  static void Line(Painter& p, const CString& text, CRect box, const TextFormat& f, ARGB colour) {
    p.DrawText(Ellipsize(text, f, box.Width()), box, f, colour);
  }
  CKeyboardTips* owner_;
};

CKeyboardTips::CKeyboardTips() {
  manager_.SetBackColor(kBody, kBorder);
  manager_.EnableWndDrag(0);
}

CKeyboardTips::~CKeyboardTips() = default;

HWND CKeyboardTips::Create(HWND owner) {
  // Calling Create again while the window exists returns it without building a second one.
  if (hwnd_ && win::IsWindow(hwnd_)) return hwnd_;
  HWND h = MWindow::Create(owner, L"KeyboardTip Window", WS_POPUP,
                           WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, CRect(0, 0, kWidth, kHeight));
  if (!h) return nullptr;
  manager_.LoadBKImage(L"img_tip_bk.png");
  face_ = new Face(this, CRect(0, 0, kWidth, kHeight));
  face_->SetManager(&manager_);
  manager_.AddControl(1, face_);
  return h;
}

void CKeyboardTips::SetTipText(const CString& title, const CString& line1, const CString& line2, CPoint anchor) {
  const bool textChanged = title != title_ || line1 != line1_ || line2 != line2_;
  // Nothing happens when the text and anchor are unchanged and a placement has already been
  // stored.
  if (!textChanged && anchor == anchor_ && placed_) return;
  title_ = title;
  line1_ = line1;
  line2_ = line2;
  anchor_ = anchor;
  placed_ = true;
  if (!hwnd_) return;
  CPoint at = TopLeftFor(anchor);
  MoveWindow(CRect(at.x, at.y, at.x + kWidth, at.y + kHeight), 1);
  // A move alone needs no redraw of the face; only new text invalidates it.
  if (textChanged) manager_.Invalidate();
}

void CKeyboardTips::ShowTip(bool show) {
  if (!hwnd_) return;
  // Nothing happens when the visibility already matches; SW_SHOWNOACTIVATE leaves the focus where
  // it is.
  if (show == static_cast<bool>(IsWindowVisible())) return;
  ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
}
