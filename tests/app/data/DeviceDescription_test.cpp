/*
 * Tests the device-description readers: the decimal, hex and rectangle text parsers, config
 * reading into models and the software identity, the shipped config and layouts in the program
 * folder, and the per-page keyboard filling. The recording fakes turn every interface call into
 * one text line, so a test compares call order and arguments as one vector. Fixtures come from the
 * test data folder; the shipped files come from the build's binary folder.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/data/ConfigReader.h"
#include "app/data/LayoutReader.h"
#include "app/data/NumberText.h"
#include "korinui/TextCodec.h"

namespace {

// Both paths end in a slash because the readers append file names to them.
const std::wstring kFixtures = korinui::Utf8ToWide(KEYSTREL_TEST_FIXTURES "/data/description/");
const std::wstring kProgram = korinui::Utf8ToWide(KEYSTREL_BIN_DIR "/");

// Records every call the readers make, one line each.
class RecordingTargets : public DeviceFilterRegistry, public DeviceSelector, public FrameTexts, public InputReaderHost {
 public:
  std::vector<std::wstring> calls;
  void AddDeviceIdFilter(int vid, int pid, const std::wstring& name, const std::wstring& pattern) override {
    calls.push_back(L"filter " + std::to_wstring(vid) + L" " + std::to_wstring(pid) + L" [" + name + L"] " + pattern);
  }
  void AddDevice(const std::wstring& name, int vid, int pid, int type, bool present) override {
    // vid and pid are left out here because the filter line before the device already records
    // them.
    calls.push_back(L"device " + name + L" " + std::to_wstring(type) + (present ? L" present" : L" absent"));
    (void)vid;
    (void)pid;
  }
  void SetCaptionText(const std::wstring& t) override { calls.push_back(L"caption " + t); }
  void SetVersionText(const std::wstring& t) override { calls.push_back(L"version " + t); }
  void SetCopyrightText(const std::wstring& t) override { calls.push_back(L"copyright " + t); }
  void StartInputReader(int vid, int pid, int type) override {
    calls.push_back(L"reader " + std::to_wstring(vid) + L" " + std::to_wstring(pid) + L" " + std::to_wstring(type));
  }
  void RegisterDeviceNotifications() override { calls.push_back(L"notifications"); }
};

class RecordingKeyboard : public OnScreenKeyboard {
 public:
  std::vector<std::wstring> calls;
  // Counts every key added, but only the first key is recorded, which keeps the expected lists
  // short. ClearItem resets the count.
  int keys = 0;
  void ClearItem() override { calls.push_back(L"clear"); keys = 0; }
  void SetRect(const CRect& r) override {
    calls.push_back(L"rect " + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," +
                    std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom));
  }
  void SetKeyboardImage(const std::wstring& p) override { calls.push_back(L"image " + p); }
  void SetWidthAndHeight(int w, int h) override {
    calls.push_back(L"size " + std::to_wstring(w) + L"x" + std::to_wstring(h));
  }
  void AddKeyItem(const std::wstring& name, const std::wstring&, int code, const CRect&, const std::wstring& icon) override {
    ++keys;
    if (keys == 1) calls.push_back(L"key " + name + L" " + std::to_wstring(code) + L" [" + icon + L"]");
  }
  void SetLightModeColor(int mode, COLORREF c) override {
    calls.push_back(L"color " + std::to_wstring(mode) + L" " + std::to_wstring(c));
  }
};

TEST(DescriptionNumbers, DecimalHexAndRects) {
  struct N { const wchar_t* text; int dec; int hex; };
  // DecimalToInt stops at the first non-digit ("12ab" gives 12) and takes a leading space and
  // minus sign. HexToInt reads bare hex digits or a "0x" prefix and stops at a bad digit ("0x1g"
  // gives 1). Both clamp an overflow to 2147483647.
  const N nums[] = {{L"", 0, 0}, {L"12", 12, 0x12}, {L"0x12AB", 0, 0x12AB}, {L"12ab", 12, 0x12AB},
                    {L"x1", 0, 0}, {L"0x1g", 0, 1}, {L" -7", -7, 0}, {L"99999999999", 2147483647, 2147483647}};
  for (const auto& n : nums) {
    SCOPED_TRACE(korinui::WideToUtf8(n.text));
    EXPECT_EQ(DecimalToInt(n.text), n.dec);
    EXPECT_EQ(HexToInt(n.text), n.hex);
  }
  struct R { const wchar_t* text; CRect rect; };
  // Text is left#top#width#height and becomes CRect(left, top, left+width, top+height):
  // "10#20#30#40" gives (10,20,40,60). Missing or empty fields count as 0, and non-numeric text
  // gives an empty rect.
  const R rects[] = {{L"10#20#30#40", CRect(10, 20, 40, 60)}, {L"1#2#3", CRect(1, 2, 4, 2)},
                     {L"", CRect()}, {L"5##7#8", CRect(5, 0, 12, 8)}, {L"a#b#c#d", CRect()},
                     // A damaged file's huge numbers are held, never summed past int.
                     {L"1#0#2147483647#0", CRect(1, 0, 32769, 0)},
                     {L"-2147483648#0#-99999999999#9", CRect(-32768, 0, -65536, 9)}};
  // The huge cases show each number held to [-32768, 32768]: a width of 2147483647 becomes 32768,
  // so right = 1 + 32768 = 32769.
  for (const auto& r : rects) {
    SCOPED_TRACE(korinui::WideToUtf8(r.text));
    EXPECT_EQ(ParseKeyRect(r.text), r.rect);
  }
  // Ids are written as uppercase hex padded to four digits: 0xcd gives "00CD".
  EXPECT_EQ(MakeIdPattern(0x12ab, 0xcd), L"VID_12AB&PID_00CD");
}

TEST(DescriptionConfig, ModelsSoftwareAndCallsInOrder) {
  const ConfigContents c = ReadConfigFile(kFixtures + L"models.xml");
  ASSERT_TRUE(c.loaded);
  ASSERT_EQ(c.models.size(), 4u);
  // The fixture spells the same vendor id as "0x12AB" and as "12ab"; both parse alike.
  EXPECT_EQ(c.models[0].vid, c.models[1].vid);  // 0x12AB and 12ab
  EXPECT_EQ(c.models[1].id_pattern, L"VID_12AB&PID_0002");
  EXPECT_EQ(c.models[3].type, 0);
  EXPECT_EQ(c.models[3].vid, 0);
  EXPECT_EQ(c.models[3].pid, 1);
  EXPECT_EQ(c.models[0].device_index, -1);
  // Two models share type 7; the first in file order is returned.
  EXPECT_EQ(FindModelByType(c.models, 7)->name, L"Upper");  // first of two with type 7
  EXPECT_EQ(FindModelByType(c.models, 99), nullptr);
  EXPECT_EQ(c.software.caption, L"Cap & tion");
  EXPECT_EQ(c.software.website_url, L"w");
  EXPECT_EQ(c.software.store_url, L"");  // missing store: upgrade is still found after it
  EXPECT_EQ(c.software.upgrade_url, L"u");

  RecordingTargets t;
  // The list starts with two models so the test can show that a failed LoadConfig still empties
  // it.
  ModelList models(2);
  SoftwareIdentity sw;
  EXPECT_FALSE(LoadConfig(kFixtures, models, sw, &t, &t, &t, &t));  // reads <folder>config.xml: missing here
  EXPECT_TRUE(models.empty());
  // With no config file, only the device-notification registration happens.
  EXPECT_EQ(t.calls, std::vector<std::wstring>{L"notifications"});
}

// Searches only go forward, so a software element placed before the device info is never reached.
TEST(DescriptionConfig, SoftwareBeforeDeviceInfoIsNotFound) {
  const ConfigContents c = ReadConfigFile(kFixtures + L"software_first.xml");
  ASSERT_TRUE(c.loaded);
  ASSERT_EQ(c.models.size(), 1u);
  EXPECT_EQ(c.models[0].id_pattern, L"VID_12AB&PID_00CD");
  EXPECT_FALSE(c.has_software);
  EXPECT_EQ(c.software.caption, L"");
}

TEST(DescriptionConfig, ShippedConfigDrivesEveryTarget) {
  RecordingTargets t;
  ModelList models;
  SoftwareIdentity sw;
  sw.copyright = L"old";
  ASSERT_TRUE(LoadConfig(kProgram, models, sw, &t, &t, &t, &t));
  ASSERT_EQ(models.size(), 3u);
  const std::vector<std::wstring> expected = {
      L"filter 9390 16502 [] VID_24AE&PID_4076", L"device ORVA 100 101 absent",
      L"filter 6700 32767 [] VID_1A2C&PID_7FFF", L"device ORVA 100 SE 102 absent",
      L"filter 12125 3104 [] VID_2F5D&PID_0C20", L"device ORVA 200 201 absent",
      L"caption ORVA 100", L"version Ver: 1.0.1",
      L"copyright Copyright \u00a9 2026 The Keystrel developers. All rights reserved.",
      L"reader 9390 16502 101", L"reader 6700 32767 102", L"reader 12125 3104 201", L"notifications"};
  EXPECT_EQ(t.calls, expected);
  EXPECT_EQ(sw.version, L"1.0.1");
  EXPECT_FALSE(sw.upgrade_url.empty());
  EXPECT_EQ(sw.upgrade_url.back(), L'/');  // the version document is the base + "version"
}

TEST(DescriptionLayout, ShippedLayoutsAreComplete) {
  ModelList models;
  SoftwareIdentity sw;
  // Null targets are accepted; the models are still filled.
  LoadConfig(kProgram, models, sw, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(models.size(), 3u);
  for (const ModelEntry& m : models) {
    SCOPED_TRACE(korinui::WideToUtf8(m.layout_file));
    const std::wstring path = LayoutFilePath(kProgram, m.layout_file);
    DeviceFeatures f;
    ASSERT_TRUE(ReadLayoutFeatures(path, f));
    EXPECT_NE(f.page_mask & kPageLighting, 0);
    // Only models with a type below 200 have the key-assignment page.
    EXPECT_EQ((f.page_mask & kPageKeyAssign) != 0, m.type < 200);
    EXPECT_FALSE(f.firmware_url.empty());
    EXPECT_GT(f.brightness_max, 0);
    EXPECT_GT(f.speed_max, 0);
    bool userLight = false, music = false, defaultListed = false;
    for (const ModeEntry& mode : f.modes) {
      // Every layout must include a mode with attribute 0x101, one with 0x200, and its default
      // mode; each mode name must parse as a positive number.
      userLight = userLight || mode.attribute == 0x101;
      music = music || mode.attribute == 0x200;
      defaultListed = defaultListed || mode.mode == f.default_mode;
      EXPECT_GT(DecimalToInt(mode.name), 0);
    }
    EXPECT_TRUE(userLight && music && defaultListed);

    const KeyboardGeometry g = ReadLayoutKeyboard(path);
    ASSERT_TRUE(g.found);
    EXPECT_LE(g.xpos + g.width, 1199);  // inside the 1200-pixel window, right of the settings column
    EXPECT_GE(g.xpos, 320);
    EXPECT_LE(g.ypos + g.height, 470);  // above the pages' bottom panels
    ASSERT_EQ(g.keys.size(), 104u);
    std::set<int> codes;
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
      const KeyRecord& k = g.keys[i];
      // Key codes must be unique, and neither 0 nor 0xFE may be used.
      EXPECT_TRUE(codes.insert(k.code).second) << k.code;
      EXPECT_NE(k.code, 0);
      EXPECT_NE(k.code, 0xFE);
      EXPECT_FALSE(k.name.empty());
      EXPECT_FALSE(k.desc.empty());
      EXPECT_GE(k.rect.left, 0);
      EXPECT_GE(k.rect.top, 0);
      EXPECT_LE(k.rect.right, g.width);
      EXPECT_LE(k.rect.bottom, g.height);
      for (std::size_t j = 0; j < i; ++j) {
        const CRect& o = g.keys[j].rect;
        // Rects are half-open, so keys that only share an edge do not overlap. Each key is checked
        // against every earlier one.
        const bool overlap = k.rect.left < o.right && o.left < k.rect.right && k.rect.top < o.bottom && o.top < k.rect.bottom;
        EXPECT_FALSE(overlap) << k.code << " and " << g.keys[j].code;
      }
    }
    EXPECT_EQ(codes.count(0xFF), 1u);  // Fn
    EXPECT_EQ(codes.count(0x29), 1u);  // Esc, by its HID usage
  }
}

// The caller's values act as defaults, and the reader overwrites only what the file contains.
TEST(DescriptionLayout, FeaturesKeepWhatTheFileLacks) {
  DeviceFeatures f;
  f.firmware_url = L"kept";
  ASSERT_TRUE(ReadLayoutFeatures(kFixtures + L"light_only.xml", f));
  EXPECT_EQ(f.page_mask, 0x7F);        // no function element: the default stays
  EXPECT_EQ(f.firmware_url, L"kept");
  EXPECT_EQ(f.default_mode, 2);
  EXPECT_EQ(f.brightness_max, 5);
  EXPECT_EQ(f.speed_max, 6);
  EXPECT_TRUE(f.rgb_keyboard);
  EXPECT_FALSE(f.show_sleeptime);
  ASSERT_EQ(f.modes.size(), 2u);
  EXPECT_EQ(f.modes[1].name, L"809");
  EXPECT_EQ(f.modes[1].attribute, 0x101);

  // Searches go forward only: a firmware placed after light is found (the
  // search for the missing function left the position at the start), and
  // light is then looked for after it, so the modes stay.
  ASSERT_TRUE(ReadLayoutFeatures(kFixtures + L"partial.xml", f));
  EXPECT_EQ(f.firmware_url, L"too late: after light");
  EXPECT_EQ(f.modes.size(), 2u);

  // Failed reads of an ill-formed or missing file must leave f as it was.
  DeviceFeatures before = f;
  EXPECT_FALSE(ReadLayoutFeatures(kFixtures + L"illformed.xml", f));
  EXPECT_FALSE(ReadLayoutFeatures(kFixtures + L"missing.xml", f));
  EXPECT_EQ(f.page_mask, before.page_mask);
  EXPECT_EQ(f.modes.size(), before.modes.size());
}

TEST(DescriptionLayout, PageMaskChoosesTheKeyboards) {
  struct Case { const wchar_t* file; int mask; std::vector<std::wstring> keyPage, lightPage, settingsPage; };
  // The fixture's keyboard: position (10,20) and size 300x100 give the rect 10,20,310,120. Its
  // first key is Esc with code 41 and no icon.
  const std::vector<std::wstring> filled = {L"clear", L"rect 10,20,310,120", L"image keyboard/k.png", L"size 300x100",
                                            L"key Esc 41 []"};
  std::vector<std::wstring> settingsFilled = filled;
  settingsFilled.push_back(L"color 1 0");
  // Mask bit 0x01 selects the key page, 0x04 the light page and 0x40 the settings page; only the
  // settings page also gets a light-mode color. A selected page is cleared even when its file is
  // ill-formed or missing.
  const Case cases[] = {
      {L"function1.xml", 1, filled, {}, {}},
      {L"function1.xml", 0x45, filled, filled, settingsFilled},
      {L"illformed.xml", 0x45, {L"clear"}, {L"clear"}, {L"clear"}},
      {L"missing.xml", 0x04, {}, {L"clear"}, {}},
      // A damaged layout's huge numbers are held to pixels a picture can have.
      {L"huge_numbers.xml", 1,
       {L"clear", L"rect 32768,-32768,65536,0", L"image keyboard/k.png", L"size 32768x32768",
        L"key Esc 41 []"},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(korinui::WideToUtf8(c.file) + " mask " + std::to_string(c.mask));
    RecordingKeyboard a, b, s;
    FillPageKeyboards(kFixtures + c.file, c.mask, PageKeyboards{&a, &b, &s});
    EXPECT_EQ(a.calls, c.keyPage);
    EXPECT_EQ(b.calls, c.lightPage);
    EXPECT_EQ(s.calls, c.settingsPage);
  }
  const KeyboardGeometry g = ReadLayoutKeyboard(kFixtures + L"function1.xml");
  ASSERT_EQ(g.keys.size(), 2u);
  EXPECT_EQ(g.keys[0].rect, CRect(10, 20, 40, 60));
  EXPECT_EQ(g.keys[1].code, 255);
  // A key rect in the damaged layout is held in the same way, to (32768,32768,65536,65536).
  const KeyboardGeometry huge = ReadLayoutKeyboard(kFixtures + L"huge_numbers.xml");
  ASSERT_EQ(huge.keys.size(), 1u);
  EXPECT_EQ(huge.keys[0].rect, CRect(32768, 32768, 65536, 65536));
}

}  // namespace
