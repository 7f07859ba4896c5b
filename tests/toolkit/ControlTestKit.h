// Helpers for testing single controls without a window: a parent that records what its
// children report, a manager that loads the fixture skin, and drawing into memory.
//
// Fixture strips (skins/theme1): strip4.png has 4 frames of 10 x 6 coloured
// kStripColors[0..3]; strip8.png 8 frames of 10 x 6 coloured kStripColors[0..7].
#pragma once

#include "ToolkitFixture.h"

#include <korinui/PaintManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr ARGB kStripColors[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080,
                                  0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF};

class TestParent : public MObject {
 public:
  struct Note {
    UINT id, code;
    WPARAM w;
    LPARAM l;
    bool operator==(const Note&) const = default;
  };
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM w, LPARAM l) override {
    notes.push_back({id, code, w, l});
    return 0;
  }
  LRESULT OnControlUpdate(CRect, int, MControl*) override {
    ++repaints;
    return 0;
  }
  std::vector<Note> notes;
  std::atomic<int> repaints{0};
};

// A windowless manager over the fixture skin (or another program folder).
struct SkinManager {
  explicit SkinManager(const std::string& programFolder = std::string(KEYSTREL_TEST_FIXTURES) + "/toolkit/") {
    Manager::SetProgramFolder(korinui::Utf8ToWide(programFolder));
  }
  PaintManager pm;
};

// A control of type T (built from the arguments after its parent) on the fixture skin,
// showing `image` as a strip of `frames` frames (no image when null).
template <class T>
struct Rig {
  SkinManager skin;
  TestParent parent;
  T control;
  template <class... Args>
  Rig(const wchar_t* image, int frames, Args&&... args) : control(&parent, std::forward<Args>(args)...) {
    control.SetManager(&skin.pm);
    if (image) {
      EXPECT_TRUE(control.SetImage(image, frames));
    }
    parent.notes.clear();
  }
};

// Draws `control` alone into a transparent surface of width x height.
inline std::unique_ptr<Painter> DrawAlone(MControl& control, int width = 200, int height = 100) {
  auto p = std::make_unique<Painter>(width, height);
  HDC hdc = p.get();
  control.DrawControl(hdc, CRect(0, 0, width, height));
  return p;
}

}  // namespace
