// On-screen keyboards: the shipped ORVA 100 layout in each display mode, with a key
// tip, checked keys, a running lighting preview and a rubber band.
#include "Gallery.h"

#include <korinui/KeyboardCtrl.h>
#include <korinui/MText.h>
#include <korinui/Manager.h>
#include <korinui/TextCodec.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Just enough of a layout file for the gallery: the picture and the keys.
struct GalleryLayout {
  // Name of the picture as written in the file; Fill puts "keyboard\\" in front of it.
  std::wstring image;
  // Taken from the Keyboard tag; they stay 0 when the file is missing or has no such tag.
  int width = 0, height = 0;
  struct Key {
    DWORD code;
    std::wstring name, desc;
    CRect rect;
  };
  std::vector<Key> keys;
};

// Collects name="value" pairs; names may contain only letters and underscores. A repeated name
// keeps its last value. For example, code="3A" rect="1#2#3#4" gives {code: 3A, rect: 1#2#3#4}.
std::map<std::string, std::string> Attributes(const std::string& tag) {
  static const std::regex attr(R"re(([A-Za-z_]+)="([^"]*)")re");
  std::map<std::string, std::string> out;
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attr); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

// "x#y#w#h" as a rectangle; empty when malformed.
CRect ParseRect(const std::string& text) {
  // "10#20#30#40" gives CRect(10, 20, 40, 60). A missing or empty part returns an empty rectangle,
  // a non-number part reads as 0, and text after the fourth part is ignored.
  int v[4] = {0, 0, 0, 0};
  std::istringstream in(text);
  std::string part;
  for (int i = 0; i < 4; ++i) {
    if (!std::getline(in, part, '#') || part.empty()) return {};
    v[i] = std::atoi(part.c_str());
  }
  return CRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
}

GalleryLayout ReadLayout(const std::string& path) {
  GalleryLayout layout;
  // If the file cannot be opened, the text is empty and the layout comes back with no image, zero
  // size and no keys.
  std::ifstream file(path);
  std::stringstream all;
  all << file.rdbuf();
  const std::string text = all.str();
  // Matches only opening tags named exactly Keyboard or key that are followed by whitespace, so a
  // bare <key> is not seen.
  static const std::regex tagRe(R"re(<(Keyboard|key)\s[^>]*>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), tagRe); it != std::sregex_iterator(); ++it) {
    auto a = Attributes((*it)[0]);
    // If there are several Keyboard tags, the last one's image and size win.
    if ((*it)[1] == "Keyboard") {
      layout.image = korinui::Utf8ToWide(a["image"]);
      layout.width = std::atoi(a["width"].c_str());
      layout.height = std::atoi(a["height"].c_str());
    } else {
      CRect r = ParseRect(a["rect"]);
      // Keys whose rect is malformed or has zero width or height are dropped.
      if (r.IsRectEmpty()) continue;
      // The code is read as hex; an empty or non-hex code makes std::stoul throw
      // std::invalid_argument out of ReadLayout.
      layout.keys.push_back({static_cast<DWORD>(std::stoul(a["code"], nullptr, 16)), korinui::Utf8ToWide(a["name"]),
                             korinui::Utf8ToWide(a["desc"]), r});
    }
  }
  return layout;
}

// The function-local static reads the file once, on first use, and all six keyboards share the
// result.
const GalleryLayout& Layout() {
  static const GalleryLayout layout =
      ReadLayout(korinui::WideToUtf8(Manager::GetProgramFolder()) + "layouts/orva100.xml");
  return layout;
}

// Cells sit in two columns 856 px wide and rows 300 px tall; each has a 24 px label above its
// keyboard.
constexpr int kCellWidth = 856, kCellHeight = 300, kLabelHeight = 24;

struct Cell {
  int mode;
  const wchar_t* english;
  const wchar_t* chinese;
};
// The sixth cell repeats mode 101 to show the rubber band beside the tip.
const Cell kCells[] = {
    {KeyboardCtrl::kModeKeys, L"100: plain keys", L"100：按键"},
    {KeyboardCtrl::kModeSelect, L"101: key page, tip and checked keys", L"101：按键页、提示与选中"},
    {KeyboardCtrl::kModePreview, L"102: lighting preview", L"102：灯效预览"},
    {KeyboardCtrl::kModeUserLight, L"103: user light", L"103：自定义灯光"},
    {KeyboardCtrl::kModeMusic, L"104: music", L"104：音乐律动"},
    {KeyboardCtrl::kModeSelect, L"101: rubber band", L"101：框选"},
};
// Cell i has its label at 100 + 2i and its keyboard at 101 + 2i; for example, cell 5 uses 110 and
// 111.
constexpr UINT kFirstId = 100;

// dynamic_cast yields null when the id is missing or is not a KeyboardCtrl, and every caller
// checks for that.
KeyboardCtrl* KeyboardAt(MDialog& dlg, int cell) {
  return dynamic_cast<KeyboardCtrl*>(dlg.GetControl(kFirstId + 2 * cell + 1));
}

void Fill(KeyboardCtrl* kb) {
  const GalleryLayout& layout = Layout();
  kb->SetKeyboardImage(L"keyboard\\" + layout.image);
  kb->SetWidthAndHeight(layout.width, layout.height);
  for (const auto& k : layout.keys) kb->AddKeyItem(k.name.c_str(), k.desc.c_str(), k.code, k.rect);
}

// A wave running from left to right, one frame per step.
std::vector<unsigned char> WaveFrames(const std::vector<KEY_INFO*>& keys, int frames) {
  std::vector<unsigned char> data;
  data.reserve(keys.size() * frames);
  for (int f = 0; f < frames; ++f)
    for (KEY_INFO* k : keys) {
      double phase = (k->rect.left / 842.0 - static_cast<double>(f) / frames) * 2 * 3.14159265;
      data.push_back(static_cast<unsigned char>(127.5 + 127.5 * std::sin(phase)));
    }
  return data;
}

// Bands are 120 px wide and cycle through seven colours; for example, left 250 gives band 2, which
// is yellow.
COLORREF Rainbow(int x) {
  static const COLORREF colours[] = {RGB(255, 0, 0), RGB(255, 128, 0), RGB(255, 255, 0), RGB(0, 255, 0),
                                     RGB(0, 255, 255), RGB(0, 64, 255), RGB(192, 0, 255)};
  return colours[(x / 120) % 7];
}

void Build(MDialog& dlg, CRect) {
  for (int i = 0; i < 6; ++i) {
    // Column i % 2 and row i / 2; for example, cell 3 starts at (866, 310).
    const int x = 10 + (i % 2) * kCellWidth, y = 10 + (i / 2) * kCellHeight;
    if (auto* label = dynamic_cast<MText*>(dlg.CreateControl(L"MText", kFirstId + 2 * i,
                                                             CRect(x, y, x + 842, y + kLabelHeight),
                                                             GalleryText(kCells[i].english, kCells[i].chinese)))) {
      label->SetTextColor(0xFFE6E6E6);
      label->SetFont(Manager::GetFontName().c_str(), 14, FontStyleRegular);
    }
    auto* kb = dynamic_cast<KeyboardCtrl*>(
        dlg.CreateControl(L"KeyboardCtrl", kFirstId + 2 * i + 1,
                          CRect(x, y + kLabelHeight, x + kCellWidth - 6, y + kLabelHeight + 266), L""));
    if (!kb) continue;
    Fill(kb);
    kb->SetKeyboardCtrlMode(kCells[i].mode);
  }
  if (KeyboardCtrl* keys = KeyboardAt(dlg, 1)) {
    keys->EnableKBTips(true);
    for (DWORD code : {0x1Au, 0x04u, 0x16u, 0x07u}) keys->SetKeyCheck(code, 1);  // W A S D
    // Uses the same code, 0x3A, that Drive later hovers, so the tip shown is this one.
    keys->SetTipKey(0x3A, GalleryText(L"Macro", L"宏"), GalleryText(L"Copy and paste", L"复制并粘贴"));
  }
  if (KeyboardCtrl* preview = KeyboardAt(dlg, 2)) {
    auto frames = WaveFrames(preview->GetKeyItems(), 24);
    // The data holds keys x 24 bytes, matching the layout WaveFrames produces.
    preview->SetLightModeData(frames.data(), static_cast<int>(frames.size()));
    preview->SetLightSpeed(2);
    preview->SetRunTimer(1);
  }
  if (KeyboardCtrl* user = KeyboardAt(dlg, 3)) {
    user->SetLightModeColor(0, 0);
    // Only keys whose top is below y 60 and whose left edge is before x 600 are coloured, each by
    // its left edge.
    for (KEY_INFO* k : user->GetKeyItems())
      if (k->rect.top > 60 && k->rect.left < 600) user->SetKeyColor(k->keyValue, Rainbow(k->rect.left));
  }
  if (KeyboardCtrl* music = KeyboardAt(dlg, 4)) {
    music->SetMusicBrightness(160);
    for (KEY_INFO* k : music->GetKeyItems())
      if (k->rect.top < 60) music->SetKeyColor(k->keyValue, RGB(255, 0, 160));
  }
  if (KeyboardCtrl* band = KeyboardAt(dlg, 5)) band->EnableFrameSelect(1);
}

void Drive(MDialog& dlg) {
  // Starts the dialog's timer; main destroys the windows to stop such timers before the objects
  // are freed.
  dlg.SetMTimer(10);
  if (KeyboardCtrl* keys = KeyboardAt(dlg, 1)) {
    // The pointer rests on F1, whose tip tells its assignment.
    CRect f1;
    for (KEY_INFO* k : keys->GetKeyItems())
      if (k->keyValue == 0x3A) f1 = keys->GetKeyScreenRect(k->index);
    CPoint at((f1.left + f1.right) / 2, (f1.top + f1.bottom) / 2);
    keys->OnMouseMove(0, at);
    // The item found under the pointer becomes the selected item, and the control is then updated.
    keys->SetSelectItem(keys->GetHoverItem());
    keys->UpdateControl(1);
  }
  if (KeyboardCtrl* band = KeyboardAt(dlg, 5)) {
    CRect r = band->GetRect();
    // The right-button drag runs from (120, 60) to (420, 170) relative to the control; no
    // button-up is sent, so the drag is still in progress when the picture is taken.
    CPoint from(r.left + 120, r.top + 60), to(r.left + 420, r.top + 170);
    band->OnMouseMove(0, from);
    band->OnRButtonDown(MK_RBUTTON, from);
    band->OnMouseMove(MK_RBUTTON, to);
  }
}

// 1724 x 920 holds two columns (10 + 2 x 856) and three rows (10 + 3 x 300).
GallerySectionRegistrar g_registrar({L"Keyboard", CSize(1724, 920), Build, Drive, 50});

}  // namespace
