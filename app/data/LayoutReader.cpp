/*
 * Reads a per-model layout file with XmlDocument, which only searches forward, so each group opens
 * its own document and reads its elements in file order. ReadLayoutFeatures fills a DeviceFeatures
 * in place, and ReadLayoutKeyboard returns a KeyboardGeometry with every coordinate clamped.
 * FillPageKeyboards clears the keyboards that the page mask enables, then passes that geometry and
 * its keys to each of them.
 */
#include "app/data/LayoutReader.h"

#include <algorithm>
#include <vector>

#include "app/data/NumberText.h"
#include "app/data/XmlDocument.h"

namespace {

// Loads the file and steps into its `device.info` root; false if that fails.
bool EnterDeviceInfo(XmlDocument& doc, const std::wstring& path) {
  return doc.Load(path) && doc.FindElement(L"device.info") && doc.EnterElement();
}

// The order is key page, lighting page, settings page; a mask bit whose keyboard pointer is null
// adds nothing.
std::vector<OnScreenKeyboard*> Enabled(int pageMask, const PageKeyboards& k) {
  std::vector<OnScreenKeyboard*> out;
  if ((pageMask & kPageKeyAssign) && k.key_page) out.push_back(k.key_page);
  if ((pageMask & kPageLighting) && k.lighting_page) out.push_back(k.lighting_page);
  if ((pageMask & kPageSettings) && k.settings_page) out.push_back(k.settings_page);
  return out;
}

// A layout's numbers are pixels on a picture a few thousand wide; anything
// beyond this is a damaged file, and held here every sum made of them later
// (right = x + w, the keyboard's place) stays far inside int.
constexpr int kMaxCoordinate = 1 << 15;

int Coordinate(std::wstring_view text) {
  return std::clamp(DecimalToInt(text), -kMaxCoordinate, kMaxCoordinate);
}

}  // namespace

std::wstring LayoutFilePath(const std::wstring& programFolder, const std::wstring& layoutFile) {
  return programFolder + L"layouts/" + layoutFile + L".xml";
}

CRect ParseKeyRect(const std::wstring& text) {
  int v[4] = {0, 0, 0, 0};
  std::size_t from = 0;
  // The "<=" lets text ending in '#' give one more part, read from empty text; after four parts
  // any further '#' pieces are ignored.
  for (int i = 0; i < 4 && from <= text.size(); ++i) {
    const std::size_t hash = text.find(L'#', from);
    const std::size_t end = hash == std::wstring::npos ? text.size() : hash;
    v[i] = Coordinate(std::wstring_view(text).substr(from, end - from));
    if (hash == std::wstring::npos) break;
    from = hash + 1;
  }
  // Width and height become offsets: "10#20#30#40" gives left 10, top 20, right 40, bottom 60.
  return CRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
}

bool ReadLayoutFeatures(const std::wstring& path, DeviceFeatures& f) {
  XmlDocument doc;
  if (!EnterDeviceInfo(doc, path)) return false;
  // The value is neither clamped nor checked; any number replaces the 0x7F default, and 0 enables
  // no page keyboard in FillPageKeyboards.
  if (doc.FindElement(L"function")) f.page_mask = DecimalToInt(doc.GetAttribute(L"value"));
  if (doc.FindElement(L"firmware")) f.firmware_url = doc.GetAttribute(L"url");
  if (doc.FindElement(L"light")) {
    f.rgb_keyboard = DecimalToInt(doc.GetAttribute(L"rgb_keyboard")) == 1;
    f.show_sleeptime = DecimalToInt(doc.GetAttribute(L"show_sleeptime")) == 1;
    f.default_mode = DecimalToInt(doc.GetAttribute(L"default_mode"));
    f.default_brightness = DecimalToInt(doc.GetAttribute(L"default_brightness"));
    f.default_speed = DecimalToInt(doc.GetAttribute(L"default_speed"));
    f.brightness_max = DecimalToInt(doc.GetAttribute(L"brightness_max"));
    f.speed_max = DecimalToInt(doc.GetAttribute(L"speed_max"));
    // The list is emptied only when "light" is found, so a read of a file without it keeps the
    // earlier modes.
    f.modes.clear();
    // Steps into "light" so that FindElement looks at its "info" children; each search resumes
    // after the previous match.
    doc.EnterElement();
    while (doc.FindElement(L"info")) {
      ModeEntry m;
      m.name = doc.GetAttribute(L"name");
      m.mode = DecimalToInt(doc.GetAttribute(L"mode"));
      m.attribute = DecimalToInt(doc.GetAttribute(L"attribute"));
      f.modes.push_back(std::move(m));
    }
  }
  return true;
}

KeyboardGeometry ReadLayoutKeyboard(const std::wstring& path) {
  KeyboardGeometry g;
  XmlDocument doc;
  if (!EnterDeviceInfo(doc, path) || !doc.FindElement(L"Keyboard")) return g;
  g.found = true;
  g.xpos = Coordinate(doc.GetAttribute(L"xpos"));
  g.ypos = Coordinate(doc.GetAttribute(L"ypos"));
  g.width = Coordinate(doc.GetAttribute(L"width"));
  g.height = Coordinate(doc.GetAttribute(L"height"));
  g.image = doc.GetAttribute(L"image");
  doc.EnterElement();
  // A "Keyboard" without "KeyItems" still counts as found, with no keys.
  if (!doc.FindElement(L"KeyItems")) return g;
  doc.EnterElement();
  while (doc.FindElement(L"key")) {
    KeyRecord k;
    k.code = HexToInt(doc.GetAttribute(L"code"));
    k.name = doc.GetAttribute(L"name");
    k.desc = doc.GetAttribute(L"desc");
    k.key_index = DecimalToInt(doc.GetAttribute(L"key_index"));
    k.light_index = DecimalToInt(doc.GetAttribute(L"light_index"));
    k.icon = doc.GetAttribute(L"icon");
    k.rect = ParseKeyRect(doc.GetAttribute(L"rect"));
    g.keys.push_back(std::move(k));
  }
  return g;
}

bool FillPageKeyboards(const std::wstring& path, int pageMask, const PageKeyboards& keyboards) {
  const std::vector<OnScreenKeyboard*> enabled = Enabled(pageMask, keyboards);
  // Clearing comes before the read, so a missing or broken file leaves no keys from the previously
  // selected model.
  for (OnScreenKeyboard* k : enabled) k->ClearItem();
  const KeyboardGeometry g = ReadLayoutKeyboard(path);
  if (!g.found) return false;
  // Every enabled keyboard gets the same rectangle; with the clamp to 32768, xpos + width stays at
  // most 65536.
  const CRect place(g.xpos, g.ypos, g.xpos + g.width, g.ypos + g.height);
  for (OnScreenKeyboard* k : enabled) {
    k->SetRect(place);
    k->SetKeyboardImage(L"keyboard/" + g.image);
    k->SetWidthAndHeight(g.width, g.height);
  }
  for (const KeyRecord& key : g.keys) {
    // Keys are added in file order; every enabled keyboard receives every key, always with an
    // empty icon path.
    for (OnScreenKeyboard* k : enabled) k->AddKeyItem(key.name, key.desc, key.code, key.rect, L"");
  }
  if ((pageMask & kPageSettings) && keyboards.settings_page) keyboards.settings_page->SetLightModeColor(1, 0);
  return true;
}
