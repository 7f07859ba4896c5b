// korinui-gallery [--lang 1033|2052] [--seconds N] [--only NAME]
// Opens one window per section. With --seconds the gallery closes itself after N seconds
// (set KORINUI_DUMP_DIR to keep each window's picture); without it, close any window to quit.
#include "Gallery.h"

#include <korinui/CArea.h>
#include <korinui/Manager.h>
#include <korinui/TextCodec.h>
#include <korinui/WindowSystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace win = korinui::win;

namespace {

// Defaults to 1033 and is replaced by --lang before any window is built, so every GalleryText call
// during Build sees the final value.
int g_language = 1033;

// The function-local static exists before the registrars in other files push into it, whatever
// order their static initialisers run in.
std::vector<GallerySection>& Registry() {
  static std::vector<GallerySection> sections;
  return sections;
}

// section_ refers to an entry in main's sorted copy. That copy is declared before windows, so it
// outlives every dialog.
class GalleryDialog : public MDialog {
 public:
  explicit GalleryDialog(const GallerySection& section) : section_(section) {}
  void InitUI(CRect client) override {
    // The background gets id 1, inset 1 px on each side; sections use other ids.
    auto* back = static_cast<CArea*>(CreateArea(L"CArea", 1, CRect(1, 1, client.right - 1, client.bottom - 1), L""));
    if (back) back->SetTransparent(1, 255, RGB(0x1E, 0x1E, 0x1E));
    section_.build(*this, client);
  }
  LRESULT OnWindowMessage(UINT msg, WPARAM w, LPARAM l) override {
    // Closing any window posts a quit message, which ends the message loop for the whole gallery.
    if (msg == WM_CLOSE) {
      win::PostQuitMessage(0);
      return 0;
    }
    return MDialog::OnWindowMessage(msg, w, l);
  }

 private:
  const GallerySection& section_;
};

}  // namespace

void RegisterGallerySection(GallerySection section) { Registry().push_back(std::move(section)); }
const std::vector<GallerySection>& GallerySections() { return Registry(); }
int GalleryLanguage() { return g_language; }

int main(int argc, char** argv) {
  // Line-buffered, so output shows up line by line even when stdout is piped.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int seconds = 0;
  std::string only;
  // Arguments are taken in pairs, flag then value. An unknown flag skips its value, a trailing
  // flag with no value is ignored, and a non-number value reads as 0, so --seconds 0 falls through
  // to the message loop.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--lang") == 0) g_language = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  if (!Manager::InitGdiplus()) {
    std::fprintf(stderr, "korinui-gallery: no window system\n");
    return 2;
  }
  // A copy is sorted, leaving the registry as it is, by order and then by name; for example,
  // Checks (21) comes before Texts (22).
  auto sections = Registry();
  std::stable_sort(sections.begin(), sections.end(), [](const GallerySection& a, const GallerySection& b) {
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  std::vector<std::unique_ptr<GalleryDialog>> windows;
  int x = 0;
  for (const auto& section : sections) {
    // --only must match a section name exactly in UTF-8; if none matches, no window is opened.
    if (!only.empty() && korinui::WideToUtf8(section.name) != only) continue;
    auto dlg = std::make_unique<GalleryDialog>(section);
    CString caption = L"Gallery " + section.name;
    // Each window is placed 40 px to the right of the one before, starting at x 0; one failed
    // Create ends the program with 2.
    if (!dlg->Create(nullptr, caption.c_str(), WS_POPUP, 0, CRect(x, 0, x + section.size.cx, section.size.cy))) {
      std::fprintf(stderr, "korinui-gallery: cannot open %s\n", korinui::WideToUtf8(section.name).c_str());
      return 2;
    }
    x += 40;
    dlg->ShowWindow(SW_SHOWNA);
    windows.push_back(std::move(dlg));
  }
  // Gives the new windows 200 ms to show and paint before any drive step changes their state.
  win::PumpFor(200);
  // j counts only the opened sections, so it follows windows, which was filled in the same order
  // with the same filter.
  for (size_t i = 0, j = 0; i < sections.size(); ++i) {
    if (!only.empty() && korinui::WideToUtf8(sections[i].name) != only) continue;
    if (sections[i].drive) sections[i].drive(*windows[j]);
    ++j;
  }
  if (seconds > 0) {
    win::PumpFor(seconds * 1000);
    // Windows are destroyed before the unique_ptrs free them.
    for (auto& w : windows) w->DestroyWindow();  // stops their animation timers before the objects go
    return 0;
  }
  // Runs until a WM_CLOSE on any gallery window posts the quit message.
  return Manager::MessageLoop();
}
