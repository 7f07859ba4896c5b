/*
 * A container whose children scroll inside it with a vertical and a horizontal scroll bar, both
 * kept in its own control list with ids 1 and 2. UpdateVirtualSize measures how far the children
 * reach, and LayoutBars places the bars, shows them only when that extent exceeds the panel, and
 * gives them range and page. GetScrollOffset turns the bar positions into a pixel shift, used both
 * to move pointer positions into content space and to move children's repaint areas back onto the
 * screen. Repaint requests from children climb to the parent through OnControlUpdate, merged with
 * any later overlapping siblings.
 */
#include <korinui/ControlFactory.h>
#include <korinui/Notify.h>
#include <korinui/MPanel.h>
#include <korinui/PaintManager.h>

MPanel::MPanel(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, visible, enabled),
      vbar_(new CScrollVertical(this, 1, CRect())),
      hbar_(new CScrollHorizontal(this, 2, CRect())) {
  AddChild(1, vbar_);
  AddChild(1, hbar_);
  LayoutBars();
}

void MPanel::InitControl(PaintManager* manager) {
  // The manager is handed to the two bars here, since they are created before the panel has one.
  attached_ = 1;
  vbar_->SetManager(manager);
  hbar_->SetManager(manager);
}

// Kind 0 puts the new control into the area list, while CreateControl below uses list 1, the one
// holding the bars.
MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                             int visible, int enabled) {
  return CreateControl(0, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title,
                                int visible, int enabled) {
  return CreateControl(1, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(UINT kind, MObject* parent, const wchar_t* className, UINT id,
                                CRect rect, const wchar_t* title, int visible, int enabled) {
  MControl* c = ControlFactory::Create(ControlFactory::Level::Panel, parent, className, id, rect,
                                       title, visible, enabled);
  if (!c) return nullptr;
  if (manager_) c->SetManager(manager_);
  // Any other kind returns the control in no list: the caller owns it.
  if (kind == 0 || kind == 1) AddChild(kind, c);
  else return c;  // in no list: the caller owns it
  return c;
}

void MPanel::SetControlRect(CRect rect) {
  MControlFont::SetControlRect(rect);
  UpdateVirtualSize();
}

// The extent is measured from the panel's own top-left corner: a panel at top 100 whose lowest
// child ends at 400 has a virtual height of 300. The bars are skipped so their own position does
// not count as content.
void MPanel::UpdateVirtualSize() {
  CRect r = GetRect();
  int bottom = r.top, right = r.left;
  {
    std::lock_guard<std::recursive_mutex> guard(controlsLock_);
    for (MControl* c : controls_) {
      if (c == vbar_ || c == hbar_) continue;
      CRect cr = c->GetRect();
      if (cr.bottom > bottom) bottom = cr.bottom;
      if (cr.right > right) right = cr.right;
    }
  }
  virtualHeight_ = bottom - r.top;
  virtualWidth_ = right - r.left;
  LayoutBars();
}

void MPanel::LayoutBars() {
  CRect r = GetRect();
  vbar_->SetControlRect(CRect(r.right - barThickness_, r.top, r.right, r.bottom));
  hbar_->SetControlRect(CRect(r.left, r.bottom - barThickness_, r.right, r.bottom));
  bool vOver = virtualHeight_ > r.Height();
  bool hOver = virtualWidth_ > r.Width();
  vbar_->SetControlVisible(vOver);
  hbar_->SetControlVisible(hOver);
  // A range of 0 is set when the content fits, which GetScrollOffset treats as no scrolling.
  vbar_->SetRange(vOver ? virtualHeight_.load() : 0);
  hbar_->SetRange(hOver ? virtualWidth_.load() : 0);
  vbar_->SetPage(r.Height());
  hbar_->SetPage(r.Width());
}

CPoint MPanel::GetScrollOffset() const {
  CPoint off;
  if (!enableScroll_) return off;
  CRect r = GetRect();
  int vr = vbar_->GetRange(), hr = hbar_->GetRange();
  // The offset is the hidden part scaled by the position over the range: height 200, virtual
  // height 500, range 500, position 250 gives 300 * 250 / 500 = 150.
  if (virtualHeight_ > r.Height() && vr > 0)
    off.y = (r.top + virtualHeight_ - r.bottom) * vbar_->GetPosition() / vr;
  if (virtualWidth_ > r.Width() && hr > 0)
    off.x = (r.left + virtualWidth_ - r.right) * hbar_->GetPosition() / hr;
  return off;
}

// Shifts a pointer position by the scroll offset into content coordinates before the children see
// it.
LRESULT MPanel::OnMousePointChange(CPoint& pt) {
  CPoint off = GetScrollOffset();
  pt.x += off.x;
  pt.y += off.y;
  return 0;
}

LRESULT MPanel::OnControlScroll(int, UINT direction, CPoint) {
  CRect r = GetRect();
  if (virtualHeight_ <= r.Height()) return 0;
  // Direction 1 moves down by one line step and any other value moves up; the panel is redrawn
  // only when the bar takes the new position.
  int pos = vbar_->GetPosition() + (direction == 1 ? vbar_->GetLineStep() : -vbar_->GetLineStep());
  if (vbar_->SetPosition(pos)) UpdateControl(1);
  return 1;
}

LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if ((id == 1 || id == 2) && code == korinui::kNotifyPosition) UpdateControl(1);  // a bar moved: redraw the content
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MPanel::OnControlUpdate(CRect rect, int resetCache, MControl* control) {
  if (control && manager_ && !manager_->IsWindowThread()) {
    // Never take our list lock from another thread: the window thread may hold it
    // while waiting for a child's.
    manager_->QueueControlUpdate(control, rect, resetCache);
    return 1;
  }
  // The bars are not scrolled with the content, so only other children's areas are shifted back by
  // the offset.
  if (control && control != vbar_ && control != hbar_) {
    CPoint off = GetScrollOffset();
    rect.OffsetRect(-off.x, -off.y);
  }
  if (resetCache && control) control->SetUpdate(0);
  {
    // Only the window thread edits the list, and this is it: no lock, so a child asking
    // from inside a handler does not invert the parent-before-child lock order.
    bool after = false;
    // Children after the updated one in the list draw over it, so each visible one that overlaps
    // is marked for repaint and its rectangle joins the area.
    for (MControl* c : controls_) {
      if (c == control) { after = true; continue; }
      CRect i;
      if (after && c->IsVisible() && i.IntersectRect(c->GetRect(), rect)) {
        c->SetUpdate(0);
        rect.UnionRect(rect, c->GetRect());
      }
    }
  }
  CRect mine = GetRect(), clipped;
  // The area is clipped to the panel and passed up with the panel as the control that changed;
  // nothing is sent when it lies wholly outside.
  if (!clipped.IntersectRect(rect, mine)) return 0;
  if (parent_) return parent_->OnControlUpdate(clipped, 0, this);
  return 0;
}
