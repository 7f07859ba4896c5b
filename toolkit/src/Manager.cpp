/*
 * Keeps a process-wide list of registered windows, finds the folder of the running program and
 * runs the message loop. The list lives on the heap and is never deleted, so it is never destroyed
 * at exit. InitGdiplus empties it before starting the window system, and AddWnd and DeleteWnd then
 * keep it free of duplicates. MessageLoop drops any message that arrives while Alt and F4 are both
 * held.
 */
#include <korinui/MWindow.h>
#include <korinui/Manager.h>
#include <korinui/TextCodec.h>
#include <korinui/WindowSystem.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {
std::vector<MWindow*>& Windows() {
  static auto* list = new std::vector<MWindow*>();
  return *list;
}
}  // namespace

CString Manager::GetProgramFolder() {
  // A folder set beforehand wins. The computed one is not cached, so each call reads the link
  // again.
  if (!m_programFolder.empty()) return m_programFolder;
  std::error_code ec;
  // For example, /opt/app/bin/app gives L"/opt/app/bin/". When the link cannot be read, the result
  // is L"./".
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return L"./";
  return korinui::Utf8ToWide(exe.parent_path().string()) + L"/";
}

BOOL Manager::InitGdiplus() {
  Windows().clear();
  return korinui::win::Initialize();
}

void Manager::AddWnd(MWindow* w) {
  auto& list = Windows();
  // Adding a window that is already listed does nothing.
  if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
}

void Manager::DeleteWnd(MWindow* w) { std::erase(Windows(), w); }

// Returns a copy, so callers may loop over it while windows register or unregister.
std::vector<MWindow*> Manager::GetWindows() { return Windows(); }

BOOL Manager::PreTranslateMessage(MSG*) {
  return korinui::win::IsKeyDown(VK_MENU) && korinui::win::IsKeyDown(VK_F4);
}

int Manager::MessageLoop() {
  MSG msg;
  while (korinui::win::GetMessage(&msg)) {
    if (PreTranslateMessage(&msg)) continue;
    korinui::win::DispatchMessage(&msg);
  }
  // The loop ends when GetMessage returns false, and the wParam of that last message becomes the
  // exit code.
  return static_cast<int>(msg.wParam);
}
