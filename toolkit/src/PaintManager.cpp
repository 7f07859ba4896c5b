/*
 * A per-window manager that owns two control lists, areas_ drawn first and then controls_, and
 * paints them into one back buffer kept between paints. Paints are paced to about one per frame
 * unless input came in. OnWindowMessage first offers every message to each top-level control, then
 * handles painting, timers and the routing of mouse, key and wheel input to the hovered, pressed
 * or focused control. Updates asked for from other threads are queued and replayed on the window
 * thread. The manager also caches skin images and fonts, runs per-control timers and one shared
 * animation timer, and draws a tooltip and a fading message or progress overlay. Init comes first,
 * and DestroyData tears everything down once.
 */
#include <korinui/ControlFactory.h>
#include <korinui/MRender.h>
#include <korinui/MWindow.h>
#include <korinui/Manager.h>
#include <korinui/PaintManager.h>
#include <korinui/TextCodec.h>
#include <korinui/WindowSystem.h>

#include "FontRegistry.h"
#include "SkinPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace win = korinui::win;

namespace {

// The tooltip popup: a white box with the text, drawn from its own picture.
LRESULT CALLBACK_Tooltip(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    // The pointer is the manager's tooltipText_, set through SetUserData, so each paint shows the
    // current text. It is null until that is set.
    auto* text = static_cast<CString*>(win::GetUserData(h));
    CRect client = win::GetClientRect(h);
    Painter p(client.Width(), client.Height(), win::Scale());
    p.FillRect(client, 0xFFFFFFFF);
    p.DrawRect(client, 0xFF767676, 1.0f);
    if (text) {
      TextFormat f;
      f.family = Manager::GetFontName();
      f.sizePx = 12;
      f.vAlign = 4;
      CRect inner = client;
      inner.DeflateRect(4, 0);
      p.DrawText(*text, inner, f, 0xFF000000);
    }
    win::ValidateRect(h);
    win::Present(h, p.Pixels(), p.PixelWidth(), p.PixelHeight(), p.Stride(), client);
    return 0;
  }
  return win::DefWindowProc(h, msg, w, l);
}

// At a fractional scale a logical edge can fall inside a pixel, and a partial
// repaint clipped there would blend the new picture into the old one. Edges on
// multiples of 4 land on whole pixels at every quarter-step scale.
CRect WholePixels(CRect r, CSize size) {
  // At a whole-number scale the rect is returned as it is. Otherwise, for example, (5,6,13,14) in
  // a 100×100 client becomes (4,4,16,16), with right and bottom clamped to the client size.
  if (win::Scale() == std::floor(win::Scale())) return r;
  r.left &= ~3;
  r.top &= ~3;
  r.right = std::min<int>((r.right + 3) & ~3, size.cx);
  r.bottom = std::min<int>((r.bottom + 3) & ~3, size.cy);
  return r;
}

bool Intersects(const CRect& a, const CRect& b) {
  CRect i;
  return i.IntersectRect(a, b);
}

}  // namespace

PaintManager::PaintManager() = default;

PaintManager::~PaintManager() {
  // DestroyData does nothing if WM_NCDESTROY already ran it, because it clears initialized_.
  RKTimer::KillTimer();
  DestroyData();
}

void PaintManager::Init(HWND hwnd, MWindow* window) {
  hwnd_ = hwnd;
  window_ = window;
  // IsWindowThread compares callers against this thread.
  windowThread_ = std::this_thread::get_id();
  initialized_ = 1;
  scrollV_ = 102;
  scrollH_ = 101;
  static const wchar_t* kFonts[][2] = {{L"Open Sans", L"OpenSans-Regular.ttf"},
                                        {L"Open Sans Light", L"OpenSans-Light.ttf"},
                                        {L"Open Sans Semibold", L"OpenSans-Semibold.ttf"},
                                        {L"Open Sans Extrabold", L"OpenSans-ExtraBold.ttf"}};
  CString folder = Manager::GetProgramFolder() + L"font/";
  for (auto& f : kFonts) {
    std::error_code ec;
    // Only fonts whose files exist under the program's font/ folder are registered. Missing ones
    // are skipped without notice.
    if (std::filesystem::exists(korinui::WideToUtf8(folder + f[1]), ec)) AddTempFont(f[0], (folder + f[1]).c_str());
  }
}

// ---- repainting ----

void PaintManager::Invalidate() {
  if (hwnd_) win::InvalidateRect(hwnd_, nullptr);
}

void PaintManager::InvalidateRect(CRect rect, BOOL) {
  if (!hwnd_) return;
  // A layered window is always invalidated whole. The BOOL argument is ignored.
  if (layered_) win::InvalidateRect(hwnd_, nullptr);
  else win::InvalidateRect(hwnd_, &rect);
}

bool PaintManager::IsWindowThread() const {
  std::thread::id t = windowThread_;
  // Before Init the id is default, so every thread counts as the window thread.
  return t == std::thread::id() || t == std::this_thread::get_id();
}

void PaintManager::QueueControlUpdate(MControl* control, CRect rect, int resetCache) {
  if (!control || !hwnd_) return;
  bool first;
  {
    std::lock_guard<std::mutex> g(queuedLock_);
    // Only the first entry of a batch posts kMsgQueuedUpdates. Later entries are handled by the
    // same post, so a burst from a worker costs one message.
    first = queued_.empty();
    queued_.push_back({control, rect, resetCache});
  }
  if (first) win::PostMessage(hwnd_, kMsgQueuedUpdates, 0, 0);
}

void PaintManager::RunQueuedUpdates() {
  // One at a time, so a control deleted by an earlier replay has already left the
  // queue (ForgetOne) when its turn would come.
  for (;;) {
    QueuedUpdate next;
    {
      std::lock_guard<std::mutex> g(queuedLock_);
      if (queued_.empty()) return;
      // The entry is copied and removed under the lock, and the lock is released before the parent
      // runs, so ForgetOne can take it.
      next = queued_.front();
      queued_.erase(queued_.begin());
    }
    // The replay goes through the control's parent, which may be this manager or a container
    // control.
    if (MObject* parent = next.control->GetParantObject())
      parent->OnControlUpdate(next.rect, next.resetCache, next.control);
  }
}

LRESULT PaintManager::OnControlUpdate(CRect rect, int resetCache, MControl* control) {
  if (!IsWindowThread()) {
    // The window thread may hold a child's list lock while it waits for ours: never
    // take a list lock from here.
    if (control) QueueControlUpdate(control, rect, resetCache);
    else InvalidateRect(rect, 0);
    return 1;
  }
  // SetUpdate(0) is applied to the requesting control and, below, to each later control that the
  // rect overlaps.
  if (resetCache && control) control->SetUpdate(0);
  if (initialized_) {
    // Later controls paint over the rectangle: they are redrawn with it. Only this
    // thread edits the lists, so reading them here needs no lock (taking one would
    // invert the parent-before-child order when a child asks from inside a handler).
    bool after = control == nullptr;
    // For example, with controls A, B, C and an update from B whose rect overlaps C, C is marked
    // and the rect becomes the union of both. A sits under B and is left alone. A null control
    // marks every overlapping control. The after flag carries from areas_ into controls_, so an
    // area's update also pulls in overlapping controls. The check is a single pass, so an earlier
    // control is not looked at again once the rect grows.
    auto grow = [&](const std::vector<MControl*>& list) {
      for (MControl* c : list) {
        if (c == control) { after = true; continue; }
        if (after && c->IsVisible() && Intersects(c->GetRect(), rect)) {
          c->SetUpdate(0);
          rect.UnionRect(rect, c->GetRect());
        }
      }
    };
    grow(areas_);
    grow(controls_);
  }
  InvalidateRect(rect, 0);
  return 1;
}

void PaintManager::PaintInto(Painter& p, CRect update) {
  CRect client(0, 0, p.Width(), p.Height());
  // Save, ClipRect and Restore keep the clip from reaching later drawing.
  p.Save();
  p.ClipRect(update);
  // A layered window's pixels carry alpha, so the region is cleared before the background goes on.
  if (layered_) p.Clear(update);
  if (bkImage_) {
    // In frame mode the image is stretched to the client using corner_. Otherwise it is drawn at
    // its own size from the top left.
    if (backMode_ == BACK_MODE_FRAME)
      MRender::DrawImageFrame(p, bkImage_.get(), client, 0, 0, bkImage_->Width(), bkImage_->Height(), corner_);
    else
      p.DrawImage(*bkImage_, CRect(0, 0, bkImage_->Width(), bkImage_->Height()),
                  CRect(0, 0, bkImage_->Width(), bkImage_->Height()));
  } else {
    auto argb = [](COLORREF c) { return 0xFE000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    // With no image, a 1-pixel border in borderColor_ is drawn around a fill in backColor_.
    p.FillRect(client, argb(borderColor_));
    CRect inner = client;
    inner.DeflateRect(1, 1);
    p.FillRect(inner, argb(backColor_));
  }
  // In a layered window, controls get the whole client as their clip. In other windows they get
  // only the update rect.
  CRect clip = layered_ ? client : update;
  HDC hdc = &p;
  {
    std::lock_guard<std::recursive_mutex> g(areasLock_);
    for (MControl* c : areas_) c->Draw(hdc, clip);
  }
  {
    std::lock_guard<std::recursive_mutex> g(controlsLock_);
    for (MControl* c : controls_) c->Draw(hdc, clip);
  }
  if (layered_) p.FixAlpha(update);
  DrawOverlay(p);
  p.Restore();
}

std::unique_ptr<Painter> PaintManager::PaintBuffer(CRect update) {
  CSize size = GetClientSize();
  auto p = std::make_unique<Painter>(size.cx, size.cy, win::Scale());
  // Returns null if the buffer could not be made. This buffer is separate from lastBuffer_.
  if (!p->IsValid()) return nullptr;
  PaintInto(*p, update);
  return p;
}

void PaintManager::DrawOverlay(Painter& p) {
  // The overlay is hidden once it has faded to 10 or below, or when it has no text.
  if (overlayAlpha_ <= 10 || overlayText_.empty()) return;
  ARGB a = static_cast<ARGB>(overlayAlpha_ & 0xFF) << 24;
  CRect r = overlayRect_;
  p.FillRect(r, a | 0xE6E6E6);
  CRect inner = r;
  inner.DeflateRect(2, 2);
  p.FillRect(inner, a | 0xFEFEFE);
  TextFormat f;
  const FontFamily* fam = FindTempFont(overlayFont_.c_str());
  if (fam) f.family = fam->name;
  f.sizePx = 12;
  // A shownPercent_ of 0 means a plain message in a 190×50 box. Otherwise a progress layout is
  // drawn.
  if (shownPercent_ == 0) {
    f.vAlign = 4;
    p.DrawText(overlayText_, CRect(r.left + 5, r.top + 5, r.left + 5 + 190, r.top + 5 + 50), f, a | 0x050505);
    return;
  }
  f.hAlign = 1;
  f.vAlign = 4;
  p.DrawText(overlayText_, CRect(r.left + 5, r.top + 5, r.right - 5, r.top + 35), f, a | 0x050505);
  p.DrawLine(r.left + 10, r.bottom - 15, r.right - 20, r.bottom - 15, 0xC8C8C8C8, 1.0f);
  // For example, an overlay 220 wide at 50% gives a bar 50*200/100 = 100 wide, 3 high, under a
  // track line.
  int w = shownPercent_ * (r.Width() - 20) / 100;
  p.FillRect(CRect(r.left + 10, r.bottom - 16, r.left + 10 + w, r.bottom - 13), 0xFEFFE100);
}

void PaintManager::OnPaint() {
  CRect update = win::GetUpdateRect(hwnd_);
  win::ValidateRect(hwnd_);
  if (win::IsIconic(hwnd_) || update.IsRectEmpty()) return;
  // Animations repaint near 60 times a second however fast their timers run:
  // a paint too soon after the last one waits for a timer, so the thread stays
  // free for input meanwhile. A paint that answers input never waits.
  const auto now = std::chrono::steady_clock::now();
  const auto sinceLast = now - lastPaint_;
  // For example, if the last paint was 5 ms ago, the rect is merged into pacedUpdate_ and one
  // timer is set for the rest of the frame period (at least 1 ms). When it fires, the merged rect
  // is invalidated, and by then the period has passed.
  if (!inputSincePaint_ && sinceLast < kFramePeriod) {
    CRect merged;
    merged.UnionRect(pacedUpdate_, update);
    pacedUpdate_ = merged;
    if (!pacedTimer_) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kFramePeriod - sinceLast).count();
      pacedTimer_ = win::SetTimer(hwnd_, kTimerPacedPaint, static_cast<UINT>(std::max<long long>(wait, 1))) != 0;
    }
    return;
  }
  // Regions that were put off are painted now, together with this one.
  update.UnionRect(update, pacedUpdate_);
  pacedUpdate_.SetRectEmpty();
  inputSincePaint_ = false;
  lastPaint_ = now;
  // One back buffer kept between paints: an update repaints its part only, and
  // the buffer always holds the whole current picture.
  const CSize size = GetClientSize();
  // A buffer of a new size starts blank, so the whole client is painted. If it cannot be made,
  // nothing is painted and the old buffer stays.
  if (!lastBuffer_ || lastBuffer_->Width() != size.cx || lastBuffer_->Height() != size.cy) {
    auto fresh = std::make_unique<Painter>(size.cx, size.cy, win::Scale());
    if (!fresh->IsValid()) return;
    lastBuffer_ = std::move(fresh);
    update = CRect(0, 0, size.cx, size.cy);
  }
  update = WholePixels(update, size);
  PaintInto(*lastBuffer_, update);
  win::Present(hwnd_, lastBuffer_->Pixels(), lastBuffer_->PixelWidth(), lastBuffer_->PixelHeight(),
               lastBuffer_->Stride(), update);
  ++paintCount_;
  DumpPicture();
}

void PaintManager::DumpPicture() {
  const char* dir = std::getenv("KORINUI_DUMP_DIR");
  // Runs only when KORINUI_DUMP_DIR is set and not empty. A window whose owner is itself is
  // skipped.
  if (!dir || !*dir || !hwnd_ || win::GetOwner(hwnd_) == hwnd_) return;
  auto now = std::chrono::steady_clock::now();
  // At most one file per 250 ms. The 260 ms timer writes the final state after a burst.
  if (now - lastDump_ < std::chrono::milliseconds(250)) {
    // Too soon: write once more when the pause is over, so the last state is kept.
    if (!dumpPending_) {
      dumpPending_ = true;
      win::SetTimer(hwnd_, kTimerDump, 260);
    }
    return;
  }
  lastDump_ = now;
  dumpPending_ = false;
  CString caption = win::GetWindowText(hwnd_);
  // Slashes in the caption would make directories, so they become '_'. An empty caption is saved
  // as "window.png", and windows with the same caption overwrite each other's file.
  for (auto& c : caption)
    if (c == L'/' || c == L'\\') c = L'_';
  if (caption.empty()) caption = L"window";
  std::string path = std::string(dir) + "/" + korinui::WideToUtf8(caption) + ".png";
  if (lastBuffer_) lastBuffer_->SavePng(path);
}

// ---- controls ----

MControl* PaintManager::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id,
                                      CRect rect, const wchar_t* title, int visible, int enabled) {
  MControl* c = ControlFactory::Create(ControlFactory::Level::Window, parent, className, id, rect,
                                       title, visible, enabled);
  if (!c) return nullptr;
  c->SetManager(this);
  // Kind 0 adds to areas_ and kind 1 to controls_.
  AddControl(kind, c);
  return c;
}

void PaintManager::AddControl(UINT kind, MControl* c) {
  if (!c) return;
  if (kind == 0) {
    std::lock_guard<std::recursive_mutex> g(areasLock_);
    areas_.push_back(c);
  } else if (kind == 1) {
    std::lock_guard<std::recursive_mutex> g(controlsLock_);
    controls_.push_back(c);
  }
}

// Searches controls_ first, then areas_. Each control's own subtree is searched before the next
// sibling, and the first match wins.
MControl* PaintManager::GetControl(UINT id) {
  {
    std::lock_guard<std::recursive_mutex> g(controlsLock_);
    for (MControl* c : controls_) {
      if (c->GetControlID() == id) return c;
      if (MControl* f = c->GetControl(id)) return f;
    }
  }
  std::lock_guard<std::recursive_mutex> g(areasLock_);
  for (MControl* c : areas_) {
    if (c->GetControlID() == id) return c;
    if (MControl* f = c->GetControl(id)) return f;
  }
  return nullptr;
}

std::vector<MControl*> PaintManager::GetControls() {
  std::lock_guard<std::recursive_mutex> g(controlsLock_);
  // Returns a copy, so routing loops can keep going while handlers add or remove controls.
  return controls_;
}
std::vector<MControl*> PaintManager::GetAreas() {
  std::lock_guard<std::recursive_mutex> g(areasLock_);
  return areas_;
}

// Looks only in controls_ and returns 0 when the control is not found there. Deletion happens
// after the lock is released.
BOOL PaintManager::RemoveControl(MControl* control) {
  {
    std::lock_guard<std::recursive_mutex> g(controlsLock_);
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return 0;
    controls_.erase(it);
  }
  MControl::DeleteControl(control);
  return 1;
}

void PaintManager::ClearAreaControls() {
  std::vector<MControl*> list;
  {
    std::lock_guard<std::recursive_mutex> g(areasLock_);
    // The list is emptied under the lock and deleted outside it, so while controls are being
    // destroyed the manager already lists none of them.
    list.swap(areas_);
  }
  for (MControl* c : list) MControl::DeleteControl(c);
}

void PaintManager::ClearControls() {
  std::vector<MControl*> list;
  {
    std::lock_guard<std::recursive_mutex> g(controlsLock_);
    list.swap(controls_);
  }
  for (MControl* c : list) MControl::DeleteControl(c);
}

void PaintManager::ClearAllControls() {
  ClearAreaControls();
  ClearControls();
}

// Clears every raw pointer the manager keeps to c, so that none of them points to it after
// deletion: hover, focus, press, animation list, timers, queued updates and the parent's
// currentChild_.
void PaintManager::ForgetOne(MControl* c) {
  if (hover_ == c) hover_ = nullptr;
  if (focus_ == c) focus_ = nullptr;
  if (pressed_ == c) pressed_ = nullptr;
  DeleteTarnTimer(c);
  KillTimer(c);
  {
    std::lock_guard<std::mutex> g(queuedLock_);
    std::erase_if(queued_, [c](const QueuedUpdate& q) { return q.control == c; });
  }
  if (auto* parent = dynamic_cast<MControl*>(c->GetParantObject()))
    if (parent->currentChild_ == c) parent->currentChild_ = nullptr;
}

void PaintManager::ForgetControl(MControl* control) {
  if (!control) return;
  ForgetOne(control);
  // Also recurses into the control's own areas and controls.
  for (MControl* c : control->GetAreas()) ForgetControl(c);
  for (MControl* c : control->GetControls()) ForgetControl(c);
}

void PaintManager::SetFocusControl(MControl* control) {
  if (focus_ == control) return;
  MControl* old = focus_;
  // focus_ changes before the callbacks, so both of them see the new focus. The old control is
  // told first.
  focus_ = control;
  if (old) old->SetControlFocus(0);
  if (control) control->SetControlFocus(1);
}

namespace {

// The first visible, enabled tab stop after `from` in `list`, wrapping to the start.
template <typename List>
MControl* FirstFocusableAfter(const List& list, MControl* from) {
  auto ok = [](MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); };
  // For example, list [A,B,C] with from = B: if C cannot take focus, the search wraps to A. A from
  // that is null or not listed gives the first control that can.
  auto it = std::find(list.begin(), list.end(), from);
  if (it != list.end())
    for (auto j = it + 1; j != list.end(); ++j)
      if (ok(*j)) return *j;
  for (MControl* c : list)
    if (ok(c)) return c;
  return nullptr;
}

}  // namespace

MControl* PaintManager::GetNextFocusableControl(MControl* from) {
  // Only top-level controls_ take part, not areas_ or children.
  return FirstFocusableAfter(GetControls(), from);
}

MControl* PaintManager::GetPrevFocusableControl(MControl* from) {
  // The same search on a reversed copy steps backwards.
  auto list = GetControls();
  std::reverse(list.begin(), list.end());
  return FirstFocusableAfter(list, from);
}

// ---- background, images, fonts ----

BOOL PaintManager::LoadBKImage(const CString& name) {
  // On failure the previous background stays.
  ImgResInfo* info = AddImgResInfo(name.c_str(), 1);
  if (!info) return 0;
  bkImage_ = info->image;
  Invalidate();
  return 1;
}

CString PaintManager::GetSkinFolder() {
  CString theme = Manager::GetTheme();
  // For example, theme "dark\blue" gives "<program folder>skins/dark/blue", with no trailing
  // slash.
  for (auto& c : theme)
    if (c == L'\\') c = L'/';
  return Manager::GetProgramFolder() + L"skins/" + theme;
}

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* name, int frames) {
  if (!name || !*name) return nullptr;
  std::lock_guard<std::recursive_mutex> g(imageLock_);
  auto it = images_.find(name);
  // Cached by name: the frame count from the first load applies to every later call with that
  // name.
  if (it != images_.end()) return it->second.get();
  const CString path = korinui::SkinImagePath(name);  // names may use '\\' or '//'
  auto image = korinui::LoadSkinImage(name);
  if (!image) {
    // A skin that cannot be read is a broken installation: said once, where
    // the user or a packager can see it, instead of a silently blank control.
    if (unreadableImages_.insert(name).second)
      std::fprintf(stderr, "korinui: cannot read the skin image %s\n", korinui::WideToUtf8(path).c_str());
    return nullptr;
  }
  auto info = std::make_unique<ImgResInfo>();
  if (frames <= 0) frames = 1;
  info->image = image;
  info->frames = frames;
  // Integer division: width 102 in 4 frames gives frameWidth 25.
  info->frameWidth = image->Width() / frames;
  info->height = image->Height();
  info->name = name;
  ImgResInfo* raw = info.get();
  images_[name] = std::move(info);
  // The pointer is valid until ClearImgResInfo empties the cache.
  return raw;
}

void PaintManager::ClearImgResInfo() {
  std::lock_guard<std::recursive_mutex> g(imageLock_);
  images_.clear();
}

BOOL PaintManager::AddTempFont(const wchar_t* family, const wchar_t* file) {
  if (!family || !file) return 0;
  CString found;
  if (!korinui::fonts::AddFontFile(file, &found)) return 0;
  std::lock_guard<std::recursive_mutex> g(fontLock_);
  // The family name is mapped to the name the font file reports, which is what text drawing uses.
  fonts_[family] = std::make_unique<FontFamily>(FontFamily{found});
  return 1;
}

const FontFamily* PaintManager::FindTempFont(const wchar_t*) {
  // Every text is drawn in the global family; a control's own name does not choose it.
  CString key = Manager::GetFontName();
  std::lock_guard<std::recursive_mutex> g(fontLock_);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  // An installed font is named as its file would name it when added.
  const CString family = korinui::fonts::FirstFamilyOf(key);
  // An unknown name returns null and is not cached, so it is looked up again next time.
  if (family.empty()) return nullptr;
  auto f = std::make_unique<FontFamily>(FontFamily{family});
  const FontFamily* raw = f.get();
  fonts_[key] = std::move(f);
  return raw;
}

void PaintManager::ClearTempFont() {
  std::lock_guard<std::recursive_mutex> g(fontLock_);
  fonts_.clear();
}

// ---- timers ----

UINT PaintManager::SetTimer(MControl* control, UINT key, UINT ms) {
  std::lock_guard<std::recursive_mutex> g(timerLock_);
  // Records are keyed by (control, key). A running timer is not restarted and keeps its old
  // interval, and the call returns 0.
  for (auto& t : timers_) {
    if (t.control == control && t.key == key) {
      if (t.running) return 0;
      if (!win::SetTimer(hwnd_, t.id, ms)) return 0;
      t.running = true;
      return 1;
    }
  }
  // Ids run 1, 2, … 239, 0, 1, …, so two records can share an id, which KillTimer allows for. The
  // counter moves only when the platform timer starts.
  UINT id = (timerCounter_ + 1) % 240;
  if (!win::SetTimer(hwnd_, id, ms)) return 0;
  timerCounter_ = id;
  timers_.push_back(TimerRecord{control, key, id, true});
  return 1;
}

UINT PaintManager::GetTimerId(MControl* control, UINT key) {
  std::lock_guard<std::recursive_mutex> g(timerLock_);
  for (auto& t : timers_)
    if (t.control == control && t.key == key) return t.id;
  return 0;
}

void PaintManager::KillTimer(MControl* control, UINT key) {
  std::lock_guard<std::recursive_mutex> g(timerLock_);
  for (auto& t : timers_) {
    if (t.control == control && t.key == key && t.running) {
      t.running = false;
      // Another record may share the id (the counter wraps); keep its platform timer.
      bool shared = std::any_of(timers_.begin(), timers_.end(),
                                [&](const TimerRecord& o) { return &o != &t && o.id == t.id && o.running; });
      if (!shared) win::KillTimer(hwnd_, t.id);
    }
  }
}

void PaintManager::KillTimer(MControl* control) {
  std::lock_guard<std::recursive_mutex> g(timerLock_);
  std::vector<UINT> keys;
  // The keys are collected first so the loop does not change timers_ while walking it. The
  // recursive mutex lets the inner KillTimer lock again.
  for (auto& t : timers_)
    if (t.control == control) keys.push_back(t.key);
  for (UINT k : keys) KillTimer(control, k);
  // A deleted control must leave no record behind.
  std::erase_if(timers_, [control](const TimerRecord& t) { return t.control == control; });
}

void PaintManager::ClearTimers() {
  std::lock_guard<std::recursive_mutex> g(timerLock_);
  for (auto& t : timers_)
    if (t.running) win::KillTimer(hwnd_, t.id);
  timers_.clear();
}

UINT PaintManager::SetMTimer(UINT ms) {
  // There is one animation timer per manager: repeat calls return its id and ignore the new ms.
  if (mtimerId_) return mtimerId_;
  mtimerPeriod_ = std::max<UINT>(ms, 1);
  mtimerId_ = kTimerAnimation;
  // Zero ticks makes ScheduleAnimation treat this as a start from rest.
  scheduledTicks_ = 0;
  ScheduleAnimation();
  return mtimerId_;
}

void PaintManager::KillMTimer(UINT id) {
  if (id && id == mtimerId_) {
    win::KillTimer(hwnd_, kTimerAnimation);
    mtimerId_ = 0;
    scheduledTicks_ = 0;
  }
}

void PaintManager::AnimationChanged() {
  if (!mtimerId_) return;
  if (win::IsUiThread())
    ScheduleAnimation();
  else
    win::PostMessage(hwnd_, WM_TIMER, kTimerAnimationChanged, 0);
}

int PaintManager::NextAnimationTicks() {
  std::lock_guard<std::recursive_mutex> g(mtimerLock_);
  int best = 0;
  for (MControl* c : mtimerControls_) {
    if (!c->IsRunTimer() || !c->IsVisible() || !c->IsParentVisible()) continue;
    const int t = c->NextTick();
    // The smallest positive wait among running controls that can be seen. For example, waits of 3
    // and 5 give 3, and 0 means nothing moves.
    if (t > 0 && (best == 0 || t < best)) best = t;
  }
  return best;
}

void PaintManager::ScheduleAnimation() {
  const auto now = std::chrono::steady_clock::now();
  const auto period = std::chrono::milliseconds(mtimerPeriod_);
  if (scheduledTicks_ > 0) {
    // The ticks that passed since the last delivery are given first, so a
    // change mid-frame counts on from where the control was, as with a tick
    // every period.
    const auto passed = std::min<long long>((now - animationDue_) / period, scheduledTicks_);
    if (passed > 0) {
      DeliverTicks(static_cast<int>(passed));
      animationDue_ += period * passed;
    }
  } else {
    animationDue_ = now;  // starting from rest
  }
  ArmAnimation(now);
}

void PaintManager::ArmAnimation(std::chrono::steady_clock::time_point now) {
  scheduledTicks_ = mtimerId_ ? NextAnimationTicks() : 0;
  if (scheduledTicks_ == 0) {
    // Nothing moves: no wake-up at all until something changes.
    win::KillTimer(hwnd_, kTimerAnimation);
    return;
  }
  // For example, due 5 ms ago, a 16 ms period and 3 ticks give a timer in 43 ms, at least 1 ms.
  const auto due = animationDue_ + std::chrono::milliseconds(mtimerPeriod_) * scheduledTicks_;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
  win::SetTimer(hwnd_, kTimerAnimation, static_cast<UINT>(std::max<long long>(left, 1)));
}

void PaintManager::DeliverTicks(int ticks) {
  std::lock_guard<std::recursive_mutex> g(mtimerLock_);
  for (MControl* c : mtimerControls_)
    if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible())
      for (int i = 0; i < ticks; ++i) c->OnTimer();
}
void PaintManager::KillMTimer() { KillMTimer(mtimerId_); }

void PaintManager::AddMTimer(MControl* control) {
  std::lock_guard<std::recursive_mutex> g(mtimerLock_);
  if (std::find(mtimerControls_.begin(), mtimerControls_.end(), control) == mtimerControls_.end())
    mtimerControls_.push_back(control);
}

void PaintManager::DeleteTarnTimer(MControl* control) {
  // Waits for a tick in progress: after this no tick reaches the control.
  std::lock_guard<std::recursive_mutex> g(mtimerLock_);
  std::erase(mtimerControls_, control);
}

void PaintManager::OnMTimer(UINT id) {
  // Ignores stale ids and calls made after KillMTimer.
  if (id != mtimerId_ || !id) return;
  DeliverTicks(1);
}

void PaintManager::OnTimerMessage(UINT id) {
  switch (id) {
    case kTimerAnimation: {
      // animationDue_ is where the delivered ticks started; the next ones
      // count from where these end, or from now when the window was held up
      // (never a burst of frames to catch up).
      const auto now = std::chrono::steady_clock::now();
      const auto period = std::chrono::milliseconds(mtimerPeriod_);
      if (mtimerId_ && scheduledTicks_ > 0) {
        DeliverTicks(scheduledTicks_);
        animationDue_ += period * scheduledTicks_;
        // A window held up by more than one period restarts its count from now.
        if (animationDue_ + period < now) animationDue_ = now;
      }
      ArmAnimation(now);
      return;
    }
    case kTimerAnimationChanged:
      ScheduleAnimation();
      return;
    case kTimerPacedPaint:
      win::KillTimer(hwnd_, kTimerPacedPaint);
      pacedTimer_ = false;
      if (!pacedUpdate_.IsRectEmpty()) win::InvalidateRect(hwnd_, &pacedUpdate_);
      return;
    case kTimerDump:
      win::KillTimer(hwnd_, kTimerDump);
      if (dumpPending_) {
        lastDump_ = {};
        DumpPicture();
      }
      return;
    case kTimerMessageEnd:
      win::KillTimer(hwnd_, kTimerMessageEnd);
      win::SetTimer(hwnd_, kTimerFade, 50);
      return;
    case kTimerFade:
      // Alpha drops by 10 every 50 ms: from 255 it goes below 20 after 24 steps, about 1.2 s, and
      // then the whole window repaints without the overlay.
      overlayAlpha_ -= 10;
      if (overlayAlpha_ < 20) {
        win::KillTimer(hwnd_, kTimerFade);
        overlayAlpha_ = 0;
        shownPercent_ = 0;
        Invalidate();
      } else {
        InvalidateRect(overlayRect_);
      }
      return;
    case kTimerProgress:
      // Moves 2 points every 10 ms toward the target, and reaching 100 starts the fade.
      shownPercent_ = std::min(shownPercent_ + 2, targetPercent_);
      if (shownPercent_ >= targetPercent_) win::KillTimer(hwnd_, kTimerProgress);
      InvalidateRect(overlayRect_);
      if (shownPercent_ >= 100) StartFade();
      return;
    default:
      break;
  }
  std::vector<MControl*> due;
  {
    std::lock_guard<std::recursive_mutex> g(timerLock_);
    for (auto& t : timers_)
      if (t.running && t.id == id) due.push_back(t.control);
  }
  for (MControl* c : due) c->OnTimer();
}

// ---- tooltip and overlay ----

void PaintManager::SetTooltip(const wchar_t* text, CRect) {
  tooltipText_ = text ? text : L"";
  if (!hwnd_ || tooltipText_.empty()) return;
  TextFormat f;
  f.family = Manager::GetFontName();
  f.sizePx = 12;
  // The tooltip is the measured text plus 8 in width and 6 in height, placed 12 right of and 20
  // below the cursor. The CRect argument is ignored.
  CSize size = Painter::MeasureText(tooltipText_, f, 256);
  CPoint at = win::GetCursorPos();
  CRect r(at.x + 12, at.y + 20, at.x + 12 + size.cx + 8, at.y + 20 + size.cy + 6);
  // One popup is reused, and it is made again only if it no longer exists. SW_SHOWNA shows it
  // without taking activation.
  if (!tooltipWnd_ || !win::IsWindow(tooltipWnd_)) {
    tooltipWnd_ = win::CreateWindow(L"Tooltip", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                    r, hwnd_, CALLBACK_Tooltip, nullptr);
    if (!tooltipWnd_) return;
  }
  win::SetUserData(tooltipWnd_, &tooltipText_);
  win::MoveWindow(tooltipWnd_, r, true);
  win::ShowWindow(tooltipWnd_, SW_SHOWNA);
}

void PaintManager::ClearTooltip() {
  tooltipText_.clear();
  tooltipOwner_ = 0;
  // The popup is hidden, not destroyed.
  if (tooltipWnd_ && win::IsWindow(tooltipWnd_)) win::ShowWindow(tooltipWnd_, SW_HIDE);
}

void PaintManager::SetMessage(const CString& text, CRect rect, MsgLevel level) {
  // Both timers are stopped so the new message gets its full 3 s before fading. A shownPercent_ of
  // 0 picks the message layout.
  win::KillTimer(hwnd_, kTimerMessageEnd);
  win::KillTimer(hwnd_, kTimerFade);
  overlayAlpha_ = 255;
  overlayText_ = text;
  overlayLevel_ = level;
  overlayRect_ = rect;
  shownPercent_ = 0;
  InvalidateRect(rect);
  win::SetTimer(hwnd_, kTimerMessageEnd, 3000);
}

void PaintManager::StartFade() { win::SetTimer(hwnd_, kTimerFade, 50); }

void PaintManager::SetProgress(int percent, const CString& text, CRect rect) {
  // The same target again does nothing. Below 5 counts as a new run, so a fade already under way
  // stops.
  if (percent == targetPercent_) return;
  if (percent < 5) win::KillTimer(hwnd_, kTimerFade);
  overlayAlpha_ = 255;
  overlayText_ = text;
  targetPercent_ = percent;
  if (rect.IsRectEmpty()) {
    CRect c = GetClientRect();
    // An empty rect means a 58-high strip at the bottom of the client.
    rect = CRect(c.left, c.bottom - 60, c.right, c.bottom - 2);
  }
  overlayRect_ = rect;
  // Jumps under 6 points show at once. Larger ones are animated: for example, 10 to 50 takes 20
  // ticks of 10 ms.
  if (targetPercent_ - shownPercent_ < 6) {
    shownPercent_ = targetPercent_;
    InvalidateRect(overlayRect_);
    if (shownPercent_ >= 100) StartFade();
  } else {
    win::SetTimer(hwnd_, kTimerProgress, 10);
  }
}

// ---- window side ----

UINT PaintManager::MakeModifierValue(bool shift, bool ctrl, bool alt) {
  return (shift ? 16u : 0u) | (ctrl ? 17u : 0u) | (alt ? 18u : 0u);
}

void PaintManager::SetCursor(HCURSOR c) { win::SetCursor(c); }
void PaintManager::SetCapture() { win::SetCapture(hwnd_); }
void PaintManager::ReleaseCapture() {
  // Capture is released only when this window holds it.
  if (win::GetCapture() == hwnd_) win::ReleaseCapture();
}
BOOL PaintManager::IsCaptured() const { return hwnd_ && win::GetCapture() == hwnd_; }
CRect PaintManager::GetClientRect() const { return win::GetClientRect(hwnd_); }
CRect PaintManager::GetWindowRect() const { return win::GetWindowRect(hwnd_); }
CSize PaintManager::GetClientSize() const { return GetClientRect().Size(); }
LRESULT PaintManager::SendMessageW(UINT m, WPARAM w, LPARAM l) { return win::SendMessage(hwnd_, m, w, l); }
BOOL PaintManager::PostMessageW(UINT m, WPARAM w, LPARAM l) { return win::PostMessage(hwnd_, m, w, l); }

LRESULT PaintManager::PreTranslateMessage(const MSG* msg) {
  if (!msg || msg->hwnd != hwnd_) return 0;
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_TAB &&
      !win::IsKeyDown(VK_CONTROL) && !win::IsKeyDown(VK_MENU)) {
    // Shift moves focus backwards. The Tab is consumed even when no control can take the focus.
    MControl* next = win::IsKeyDown(VK_SHIFT) ? GetPrevFocusableControl(focus_) : GetNextFocusableControl(focus_);
    if (next) {
      SetFocusControl(next);
      next->UpdateControl(0);
    }
    return 1;
  }
  return 0;
}

LRESULT PaintManager::RouteKey(WPARAM w, LPARAM l) {
  UINT mods = MakeModifierValue(win::IsKeyDown(VK_SHIFT), win::IsKeyDown(VK_CONTROL), win::IsKeyDown(VK_MENU));
  // The repeat count is the low 16 bits of lParam.
  UINT vk = static_cast<UINT>(w), repeat = static_cast<UINT>(l & 0xFFFF);
  // The hovered control gets the key first, then each other top-level control, until one returns
  // nonzero.
  if (hover_ && hover_->OnKeyDown(vk, repeat, mods)) return 1;
  for (MControl* c : GetControls())
    if (c != hover_ && c->OnKeyDown(vk, repeat, mods)) return 1;
  return 0;
}

LRESULT PaintManager::RouteWheel(WPARAM w, LPARAM l) {
  CPoint pt = win::ScreenToClient(hwnd_, CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
  int delta = GET_WHEEL_DELTA_WPARAM(w);
  // For example, delta -240 gives 2 steps with dir 1, and delta 60 gives 1 step with dir 0. Each
  // step goes to the hovered control first, and then to the first control that accepts it.
  int steps = std::abs(delta / WHEEL_DELTA);
  if (steps == 0) steps = 1;
  for (int i = 0; i < steps; ++i) {
    UINT dir = delta <= 0 ? 1 : 0;
    if (hover_ && hover_->OnScroll(1, dir, pt)) continue;
    for (MControl* c : GetControls())
      if (c->OnScroll(1, dir, pt)) break;
  }
  return 1;
}

void PaintManager::HoverAt(CPoint pt) {
  // The pointer may have left and come back without a move (a leave clears the hover):
  // a press or double click then goes to the control under it.
  if (hover_) return;
  for (MControl* c : GetControls())
    if (c->PtInRect(pt) && c->GetRresponse()) hover_ = c;
}

LRESULT PaintManager::RouteMouse(UINT msg, WPARAM w, LPARAM l) {
  CPoint pt(GET_X_LPARAM(l), GET_Y_LPARAM(l));
  UINT flags = static_cast<UINT>(w);
  switch (msg) {
    case WM_MOUSEMOVE: {
      if (!tracking_) {
        // Asks for the leave notice that the WM_MOUSELEAVE case handles. tracking_ keeps this to
        // one request per visit.
        win::TrackMouse(hwnd_, 400);
        tracking_ = true;
      }
      // Fast path: while the hovered control is still under the pointer and accepts it, only that
      // control gets the move.
      if (hover_ && hover_->PtInRect(pt) && hover_->OnCheckMouseResponse(flags, pt)) {
        hover_->OnMouseMove(flags, pt);
        return 1;
      }
      if (tooltipOwner_ != 0) ClearTooltip();
      // A press dragged outside still reaches its control, and the control that
      // holds the press keeps it until the release, whatever the move's flags say.
      if (pressed_ || ((flags & (MK_LBUTTON | MK_RBUTTON)) && hover_)) {
        // hover_ follows the press so the release goes to the same control.
        if (pressed_) hover_ = pressed_;
        hover_->OnMouseMove(flags, pt);
        return 1;
      }
      MControl* found = nullptr;
      for (MControl* c : GetControls()) {
        // Every control gets the move, so one the pointer has left can drop its hot look. The last
        // one under the pointer becomes the hover.
        c->OnMouseMove(flags, pt);
        if (c->PtInRect(pt) && c->GetRresponse()) found = c;
      }
      hover_ = found;
      return 1;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      bool right = msg == WM_RBUTTONDOWN;
      HoverAt(pt);
      // A press somewhere else takes the focus away.
      if (focus_ && focus_ != hover_) SetFocusControl(nullptr);
      MControl* h = hover_;
      if (h && h->IsVisible() && h->GetRresponse() && h->PtInRect(pt) && h->OnCheckMouseResponse(flags, pt)) {
        pressed_ = h;
        // The control's own routing hands the focus to the control that takes the press
        // (SetFocusControl, which tells it); otherwise the pressed control holds it.
        if (right) h->OnRButtonDown(flags, pt); else h->OnLButtonDown(flags, pt);
        if (!focus_ && hover_ == h) focus_ = h;
        // Capture lets the release reach this window even outside it.
        if (!IsCaptured()) SetCapture();
        return 1;
      }
      if (!right && wndDrag_) {
        ReleaseCapture();
        // With no control taking the press, a caption press is sent so the window can be dragged.
        win::SendMessage(hwnd_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), l);
      }
      return 1;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      ReleaseCapture();
      MControl* h = hover_;
      pressed_ = nullptr;
      if (h && h->IsVisible() && h->GetRresponse()) {
        if (msg == WM_RBUTTONUP) h->OnRButtonUp(flags, pt); else h->OnLButtonUp(flags, pt);
        // A release outside the control clears the hover, so the next move tests for hits again.
        if (hover_ == h && !h->GetRect().PtInRect(pt)) hover_ = nullptr;
      }
      return 1;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      HoverAt(pt);
      MControl* h = hover_;
      if (h && h->IsVisible() && h->GetRresponse()) {
        if (msg == WM_RBUTTONDBLCLK) h->OnRButtonDblClk(flags, pt); else h->OnLButtonDblClk(flags, pt);
        if (!IsCaptured()) SetCapture();
      }
      return 1;
    }
    case WM_MOUSELEAVE: {
      ClearTooltip();
      tracking_ = false;
      if (!pressed_ && hover_) {
        MControl* h = hover_;
        hover_ = nullptr;
        // The move at (-1,-1) lets the control drop its hot state. This is skipped while a press
        // is held.
        h->OnMouseMove(0, CPoint(-1, -1));
      }
      return 1;
    }
    default:
      return 0;
  }
}

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM w, LPARAM l) {
  {
    // Any control that returns nonzero takes the message, and the manager then returns 0 without
    // handling it.
    for (MControl* c : GetControls())
      if (c->OnWindowMessage(msg, w, l)) return 0;
  }
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
      if (mmi) {
        // A limit applies only when both of its sizes are positive.
        if (maxSize_.cx > 0 && maxSize_.cy > 0) {
          mmi->ptMaxTrackSize = CPoint(maxSize_.cx, maxSize_.cy);
          mmi->ptMaxSize = mmi->ptMaxTrackSize;
        }
        if (minSize_.cx > 0 && minSize_.cy > 0) mmi->ptMinTrackSize = CPoint(minSize_.cx, minSize_.cy);
      }
      return 1;
    }
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_MOUSEHOVER:
      return 1;
    case WM_NCDESTROY:
      DestroyData();
      return 1;
    case WM_NCACTIVATE:
      // On deactivation any press is dropped, and the hovered control gets a button up at (-1,-1)
      // so it leaves its pressed state.
      if (!w) {
        ReleaseCapture();
        pressed_ = nullptr;
        tracking_ = false;
        if (MControl* h = hover_) {
          hover_ = nullptr;
          h->OnLButtonUp(0, CPoint(-1, -1));
        }
      }
      Invalidate();
      return 0;
    case WM_SHOWWINDOW:
      // A hidden window (the tray's whole life) keeps no picture: showing it
      // again repaints everything into a fresh buffer.
      if (!w && lastBuffer_) {
        lastBuffer_.reset();
        win::ReturnFreedMemory();
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Input makes the next paint skip the pacing.
      inputSincePaint_ = true;
      return RouteKey(w, l);
    case WM_TIMER:
      OnTimerMessage(static_cast<UINT>(w));
      return 1;
    case kMsgQueuedUpdates:
      RunQueuedUpdates();
      return 1;
    case WM_MOUSEWHEEL:
      inputSincePaint_ = true;
      return RouteWheel(w, l);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSELEAVE:
      if (msg != WM_MOUSEMOVE) inputSincePaint_ = true;  // moves alone may be many
      return RouteMouse(msg, w, l);
    default:
      return 0;
  }
}

void PaintManager::DestroyData() {
  // Runs once, because initialized_ is cleared first. Timers stop before the controls are deleted,
  // so no tick reaches a control being destroyed. Caches and the stored pointers are emptied last.
  if (!initialized_) return;
  initialized_ = 0;
  KillMTimer();
  ClearTimers();
  if (hwnd_) {
    win::KillTimer(hwnd_, kTimerMessageEnd);
    win::KillTimer(hwnd_, kTimerFade);
    win::KillTimer(hwnd_, kTimerProgress);
    win::KillTimer(hwnd_, kTimerDump);
  }
  ClearAllControls();
  {
    std::lock_guard<std::recursive_mutex> g(mtimerLock_);
    mtimerControls_.clear();
  }
  if (tooltipWnd_ && win::IsWindow(tooltipWnd_)) win::DestroyWindow(tooltipWnd_);
  tooltipWnd_ = nullptr;
  bkImage_.reset();
  ClearImgResInfo();
  ClearTempFont();
  hover_ = focus_ = pressed_ = nullptr;
}
