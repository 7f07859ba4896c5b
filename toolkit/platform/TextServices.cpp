// Text input and clipboard over SDL.
#include <korinui/TextServices.h>

#include <korinui/TextCodec.h>

#include "WindowRecord.h"

#include <algorithm>
#include <cstring>

namespace korinui::win {
namespace {
// The editor that holds text input; only it may stop it.
const void* g_textOwner = nullptr;  // UI thread only
}

// A new owner silently replaces the previous one; SDL text input is started only if it is not
// already running.
void StartTextInput(const void* owner, HWND hwnd, CRect area) {
  if (!owner || !IsWindow(hwnd)) return;
  g_textOwner = owner;
  SDL_Rect r{area.left, area.top, area.Width(), area.Height()};
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

// A stop from anyone but the current owner is ignored, so an editor losing focus after another
// took over cannot switch input off.
void StopTextInput(const void* owner) {
  if (!owner || owner != g_textOwner) return;
  g_textOwner = nullptr;
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

bool IsTextInputActive() { return g_textOwner != nullptr && SDL_IsTextInputActive(); }
const void* TextInputOwner() { return g_textOwner; }

bool SetClipboardText(const std::wstring& text) {
  if (!Initialize()) return false;
  return SDL_SetClipboardText(WideToUtf8(text).c_str()) == 0;
}

// False also for empty clipboard text; `text` is then left unchanged.
bool GetClipboardText(std::wstring& text) {
  if (!Initialize() || !SDL_HasClipboardText()) return false;
  char* raw = SDL_GetClipboardText();  // never null; empty on failure
  if (!raw) return false;
  bool ok = *raw != '\0';
  if (ok) text = Utf8ToWide(raw);
  SDL_free(raw);
  return ok;
}

void InjectText(HWND h, const std::wstring& text) {
  if (!IsWindow(h)) return;
  // One event carries at most 31 bytes of UTF-8; longer text goes in pieces that never
  // split a character.
  std::string utf8 = WideToUtf8(text);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t len = std::min<std::size_t>(utf8.size() - pos, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so a piece ends before a lead byte. With
    // 30 ASCII bytes and then a three-byte character, position 31 is a continuation byte, so the
    // piece is 30 bytes and the character starts the next one.
    while (len > 0 && pos + len < utf8.size() &&
           (static_cast<unsigned char>(utf8[pos + len]) & 0xC0) == 0x80)
      --len;
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = h->sdlId;
    // The zeroed event keeps a terminating zero after at most 31 copied bytes.
    std::memcpy(ev.text.text, utf8.data() + pos, len);
    SDL_PushEvent(&ev);
    pos += len;
  }
}

}  // namespace korinui::win
