/*
 * Tests TextEditor, a single-line edit layer that opens over a window's paint manager. The tests
 * cover keyboard editing and selection, copying through an in-memory clipboard, limits and digit
 * filtering on typed text, each way it can close and the Result it reports, mouse selection, close
 * handlers that delete or reopen it, moving to another window, drawing above the controls, and the
 * window being destroyed first. The EditorWindow fixture shows a dialog with a RecordingControl
 * under the editor's rectangle; that control's log shows which input got past the editor. Every
 * close that reports appends its Result to results, so the size of results tells which closes
 * reported.
 */
#include "ToolkitFixture.h"

#include <korinui/TextEditor.h>
#include <korinui/TextServices.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace win = korinui::win;

namespace {

class FakeClipboard : public ITextClipboard {
 public:
  bool SetClipboardText(const CString& text) override {
    content = text;
    return true;
  }
  bool GetClipboardText(CString& text) override {
    // Empty content is reported as no clipboard text, so a paste then has nothing to insert.
    if (content.empty()) return false;
    text = content;
    return true;
  }
  CString content;
};

// A shown window with one plain control under the editor's place.
class EditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = CreateDialog(dlg, L"EditorTest", CRect(40, 40, 340, 140));
    ASSERT_NE(hwnd, nullptr);
    // The control beneath fills the whole 300 by 100 client area, logs its input to log, and
    // paints 0xFF204060, the colour checked outside the editor.
    under = new RecordingControl(&dlg, 7, CRect(0, 0, 300, 100), &log, 0xFF204060);
    under->SetManager(&dlg.GetPaintManager());
    dlg.GetPaintManager().AddControl(1, under);
    dlg.ShowWindow(SW_SHOW);
    win::SetActiveWindow(hwnd);
    win::PumpFor(30);
    editor = std::make_unique<TextEditor>();
    editor->SetClipboard(&clipboard);
    editor->SetCloseHandler([this](const TextEditor::Result& r) { results.push_back(r); });
  }
  void TearDown() override {
    // The editor is released before the window is destroyed.
    editor.reset();
    if (win::IsWindow(hwnd)) dlg.DestroyWindow();
  }
  // Every open uses kRect, which runs from (20, 30) to (220, 60) in client coordinates.
  bool Open(const CString& text) { return editor->Open(&dlg.GetPaintManager(), kRect, text); }
  // Each key is pressed and released through the window's input queue, then one 30 ms pump lets
  // all of them be routed.
  void Keys(std::initializer_list<UINT> vks) {
    for (UINT vk : vks) {
      win::InjectKey(hwnd, vk, true);
      win::InjectKey(hwnd, vk, false);
    }
    win::PumpFor(30);
  }

  static constexpr CRect kRect{20, 30, 220, 60};
  RecordingDialog dlg;
  HWND hwnd = nullptr;
  std::vector<Event> log;
  RecordingControl* under = nullptr;
  FakeClipboard clipboard;
  std::unique_ptr<TextEditor> editor;
  std::vector<TextEditor::Result> results;
};

TEST_F(EditorWindow, EditingKeys) {
  struct Step {
    UINT vk;
    bool shift, ctrl;
  };
  struct Case {
    const char* what;
    const wchar_t* start;
    std::vector<Step> steps;
    const wchar_t* text;
    std::size_t selStart, selEnd, caret;
  };
  // The last three numbers are selection start, selection end and caret. For Ctrl+A, X, V, V:
  // select 0 to 3, cut to "" with "abc" on the clipboard, then two pastes give "abcabc" with the
  // caret at 6.
  const Case cases[] = {
      {"backspace at the end", L"abc", {{VK_BACK, false, false}}, L"ab", 2, 2, 2},
      {"delete after home", L"abc", {{VK_HOME, false, false}, {VK_DELETE, false, false}}, L"bc", 0, 0, 0},
      {"left then backspace", L"abc", {{VK_LEFT, false, false}, {VK_BACK, false, false}}, L"ac", 1, 1, 1},
      {"shift+home selects to the start", L"abc", {{VK_LEFT, false, false}, {VK_HOME, true, false}}, L"abc", 0, 2, 0},
      {"shift+left twice", L"abcd", {{VK_LEFT, true, false}, {VK_LEFT, true, false}}, L"abcd", 2, 4, 2},
      {"ctrl+a then delete empties", L"abc", {{'A', false, true}, {VK_DELETE, false, false}}, L"", 0, 0, 0},
      {"ctrl+a, ctrl+x, ctrl+v restores", L"abc",
       {{'A', false, true}, {'X', false, true}, {'V', false, true}, {'V', false, true}}, L"abcabc", 6, 6, 6},
      {"ctrl+c keeps the text", L"abc", {{VK_HOME, true, false}, {'C', false, true}}, L"abc", 0, 3, 0},
      {"end after home", L"abc", {{VK_HOME, false, false}, {VK_END, false, false}}, L"abc", 3, 3, 3},
      {"backspace at the start does nothing", L"ab", {{VK_HOME, false, false}, {VK_BACK, false, false}}, L"ab", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The clipboard is emptied so that a case's paste sees only what that same case copied or cut.
    clipboard.content.clear();
    // Opening while already open replaces the text without a close report; results is still empty
    // at the end.
    ASSERT_TRUE(Open(c.start)) << c.what;
    // OnKey is called directly, without going through the window's input.
    for (const Step& s : c.steps) editor->OnKey(s.vk, s.shift, s.ctrl);
    EXPECT_EQ(editor->GetText(), c.text) << c.what;
    EXPECT_EQ(editor->GetSelectionStart(), c.selStart) << c.what;
    EXPECT_EQ(editor->GetSelectionEnd(), c.selEnd) << c.what;
    EXPECT_EQ(editor->GetCaret(), c.caret) << c.what;
    EXPECT_TRUE(editor->IsOpen()) << c.what;
  }
  EXPECT_TRUE(results.empty());
}

TEST_F(EditorWindow, PasswordFieldRefusesToCopy) {
  editor->SetPasswordChar(L'*');
  ASSERT_TRUE(Open(L"secret"));
  // With a password character set, Ctrl+C and Ctrl+X put nothing on the clipboard, and Ctrl+X
  // leaves the text whole.
  editor->OnKey('A', false, true);
  editor->OnKey('C', false, true);
  editor->OnKey('X', false, true);
  EXPECT_TRUE(clipboard.content.empty());
  EXPECT_EQ(editor->GetText(), L"secret");
}

TEST_F(EditorWindow, TypingThroughTheWindowHonoursLimitAndDigits) {
  struct Case {
    const char* what;
    std::size_t limit;
    bool digits;
    const wchar_t* start;
    const wchar_t* typed;
    const wchar_t* result;
  };
  // With limit 5 and digits only, "12a34-567" drops 'a' and '-' and stops after five digits,
  // giving "12345". A field already holding five digits accepts nothing more. Limit 0 in the plain
  // case lets the whole text through.
  const Case cases[] = {
      {"plain", 0, false, L"", L"Fn \x952E", L"Fn \x952E"},
      {"digits only, five at most", 5, true, L"", L"12a34-567", L"12345"},
      {"full field takes nothing", 5, true, L"99999", L"1", L"99999"},
  };
  for (const Case& c : cases) {
    editor->SetLimit(c.limit);
    editor->SetDigitsOnly(c.digits);
    ASSERT_TRUE(Open(c.start)) << c.what;
    // Opening the editor turns on the platform's text input.
    EXPECT_TRUE(win::IsTextInputActive()) << c.what;
    win::InjectText(hwnd, c.typed);
    // The text comes through the event queue, which a slow (sanitizer) build drains
    // later: wait for it up to a second.
    win::PumpFor(30);
    // Up to 50 more pumps of 20 ms each, about one second, until the text matches.
    for (int i = 0; i < 50 && editor->GetText() != c.result; ++i) win::PumpFor(20);
    EXPECT_EQ(editor->GetText(), c.result) << c.what;
    // Typed characters and keys belong to the editor, not to the control beneath.
    for (const Event& e : log) EXPECT_NE(e.what, "key") << c.what;
  }
  // Enter closes the editor once after the last case, which gives a single report and turns text
  // input off.
  Keys({VK_RETURN});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(win::IsTextInputActive());
}

TEST_F(EditorWindow, CloseRoads) {
  // Enter and Escape through the window's key road.
  ASSERT_TRUE(Open(L"old"));
  // Backspace then Enter turns "old" into "ol", reported as not cancelled with reason Enter.
  Keys({VK_BACK, VK_RETURN});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].text, L"ol");
  EXPECT_FALSE(results[0].cancelled);
  EXPECT_EQ(results[0].reason, TextEditor::CloseReason::Enter);
  EXPECT_FALSE(editor->IsOpen());

  ASSERT_TRUE(Open(L"old"));
  // Escape reports the edit as cancelled, with reason Escape.
  Keys({VK_BACK, VK_ESCAPE});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[1].cancelled);
  EXPECT_EQ(results[1].reason, TextEditor::CloseReason::Escape);

  // A press outside is focus loss, and the press still reaches the control there.
  ASSERT_TRUE(Open(L"abc"));
  log.clear();
  // (250, 80) lies outside kRect but over the control beneath.
  win::InjectMouseButton(hwnd, CPoint(250, 80), false, true);
  win::InjectMouseButton(hwnd, CPoint(250, 80), false, false);
  win::PumpFor(30);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[2].reason, TextEditor::CloseReason::FocusLost);
  EXPECT_FALSE(results[2].cancelled);
  ASSERT_FALSE(log.empty());
  // The press is passed on to the control, so the control's first logged event is "down".
  EXPECT_EQ(log.front().what, "down");

  // A press inside keeps it open and moves the caret.
  ASSERT_TRUE(Open(L"abcdef"));
  log.clear();
  // x 21 is one pixel inside the editor's left edge, so the caret lands at 0, and the control logs
  // nothing.
  win::InjectMouseButton(hwnd, CPoint(kRect.left + 1, 45), false, true);
  win::InjectMouseButton(hwnd, CPoint(kRect.left + 1, 45), false, false);
  win::PumpFor(30);
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_EQ(editor->GetCaret(), 0u);
  EXPECT_TRUE(log.empty());

  // The window losing activation is focus loss too.
  win::SendMessage(hwnd, WM_NCACTIVATE, 0, 0);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[3].reason, TextEditor::CloseReason::FocusLost);

  // The owner's Close reports; Dismiss does not.
  ASSERT_TRUE(Open(L"x"));
  // Close gives the fifth report; Dismiss closes without a report and also turns text input off.
  editor->Close();
  ASSERT_EQ(results.size(), 5u);
  ASSERT_TRUE(Open(L"x"));
  editor->Dismiss();
  EXPECT_EQ(results.size(), 5u);
  EXPECT_FALSE(win::IsTextInputActive());
}

TEST_F(EditorWindow, OutsidePressCanBeLeftToTheOwner) {
  // With this turned off, an outside press leaves the editor open and reports nothing.
  editor->SetCloseOnOutsidePress(false);
  ASSERT_TRUE(Open(L"abc"));
  win::InjectMouseButton(hwnd, CPoint(250, 80), false, true);
  win::InjectMouseButton(hwnd, CPoint(250, 80), false, false);
  win::PumpFor(30);
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_TRUE(results.empty());
}

TEST_F(EditorWindow, MouseDragSelects) {
  // Zero padding keeps CaretX positions in line with the press positions used below.
  editor->SetTextPadding(0, 0);
  ASSERT_TRUE(Open(L"abcdef"));
  int x2 = editor->CaretX(2), x5 = editor->CaretX(5);
  EXPECT_LT(x2, x5);
  // HitTest maps a caret's x back to its index.
  EXPECT_EQ(editor->HitTest(x2), 2u);
  EXPECT_TRUE(editor->OnMouseDown(CPoint(x2, 45), false));
  EXPECT_TRUE(editor->OnMouseMove(CPoint(x5, 45)));
  EXPECT_TRUE(editor->OnMouseUp(CPoint(x5, 45)));
  EXPECT_EQ(editor->GetSelectionStart(), 2u);
  EXPECT_EQ(editor->GetSelectionEnd(), 5u);
  // Shift+press extends from the anchor.
  EXPECT_TRUE(editor->OnMouseDown(CPoint(editor->CaretX(0), 45), true));
  editor->OnMouseUp(CPoint(editor->CaretX(0), 45));
  EXPECT_EQ(editor->GetSelectionStart(), 0u);
  EXPECT_EQ(editor->GetSelectionEnd(), 2u);
  // A double-click at index 2 of the unbroken "abcdef" moves the selection end to 6.
  EXPECT_TRUE(editor->OnDoubleClick(CPoint(x2, 45)));
  EXPECT_EQ(editor->GetSelectionEnd(), 6u);
}

TEST_F(EditorWindow, HandlerMayDeleteOrReopenTheEditor) {
  // The close report may delete the editor's owner while the window is still routing
  // the key that closed it.
  editor->SetCloseHandler([this](const TextEditor::Result&) { editor.reset(); });
  ASSERT_TRUE(Open(L"abc"));
  Keys({VK_RETURN});
  EXPECT_EQ(editor, nullptr);
  // Pumping afterwards shows the window goes on running with the editor gone.
  win::PumpFor(30);  // the window keeps working with the inert layer

  editor = std::make_unique<TextEditor>();
  int reopened = 0;
  editor->SetCloseHandler([&](const TextEditor::Result&) {
    // The counter limits the reopen to the first report, so a later close, such as at teardown,
    // does not reopen it.
    if (reopened++ == 0) editor->Open(&dlg.GetPaintManager(), CRect(20, 70, 120, 95), L"next");
  });
  ASSERT_TRUE(Open(L"first"));
  Keys({VK_RETURN});
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_EQ(editor->GetText(), L"next");
  EXPECT_EQ(editor->GetRect(), CRect(20, 70, 120, 95));
}

TEST_F(EditorWindow, MovesToAnotherWindow) {
  ASSERT_TRUE(Open(L"abc"));
  // While open, the editor counts as one control of the window.
  size_t before = dlg.GetControls().size();
  RecordingDialog second;
  ASSERT_NE(CreateDialog(second, L"EditorSecond", CRect(400, 40, 600, 140)), nullptr);
  // Opening on another manager moves the editor there without reporting a close.
  ASSERT_TRUE(editor->Open(&second.GetPaintManager(), CRect(10, 10, 100, 40), L"moved"));
  // The first window keeps no layer; the second draws the editor.
  EXPECT_EQ(dlg.GetControls().size(), before - 1);
  EXPECT_EQ(second.GetControls().size(), 1u);
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_TRUE(results.empty());
  editor.reset();
  // Destroying the editor removes its layer from the second window.
  EXPECT_TRUE(second.GetControls().empty());
  second.DestroyWindow();
}

TEST_F(EditorWindow, DrawsAboveTheControlsWithItsSelection) {
  // An opaque back colour and a frame colour of 0 let the pixels be compared exactly.
  editor->SetBackColor(0xFF080808);
  editor->SetFrameColor(0);
  editor->SetSelectionColors(0xFFCA5100, 0xFFFFFFFF);
  ASSERT_TRUE(Open(L"MMMM"));
  editor->SetSelection(0, 4);
  // The 60 ms pump lets a paint run, and GetLastBuffer returns the picture that was painted last.
  win::PumpFor(60);
  const Painter* buf = dlg.GetPaintManager().GetLastBuffer();
  ASSERT_NE(buf, nullptr);
  // Inside the editor, right of the text: its back colour, not the control beneath.
  EXPECT_EQ(buf->GetPixel(kRect.right - 3, kRect.top + 3), 0xFF080808u);
  // Under the selected text's left edge: the selection colour somewhere in the line.
  int x = editor->CaretX(0) + 1;
  bool selection = false;
  for (int y = kRect.top; y < kRect.bottom; ++y) selection |= buf->GetPixel(x, y) == 0xFFCA5100u;
  EXPECT_TRUE(selection);
  // Outside: the control.
  EXPECT_EQ(buf->GetPixel(250, 80), 0xFF204060u);
  editor->Dismiss();
  win::PumpFor(60);
  buf = dlg.GetPaintManager().GetLastBuffer();
  // After Dismiss and a repaint, the control beneath shows through again.
  EXPECT_EQ(buf->GetPixel(kRect.right - 3, kRect.top + 3), 0xFF204060u);
}

TEST_F(EditorWindow, WindowGoingFirstLeavesTheEditorHarmless) {
  ASSERT_TRUE(Open(L"abc"));
  // Destroying the window first closes the editor with exactly one FocusLost report, keeping the
  // edit.
  dlg.DestroyWindow();
  EXPECT_FALSE(editor->IsOpen());
  // The window deactivating on its way out is focus loss: the edit is kept, once.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].reason, TextEditor::CloseReason::FocusLost);
  EXPECT_FALSE(win::IsTextInputActive());
  // Opening on the destroyed window's manager fails.
  EXPECT_FALSE(editor->Open(&dlg.GetPaintManager(), kRect, L"x"));
}

TEST(TextEditorAlone, ClosedEditorIgnoresInput) {
  TextEditor e;
  // A fresh editor takes no keys or text, fails to open with a null manager, and reports nothing
  // on Close.
  EXPECT_FALSE(e.OnKey('A', false, false));
  EXPECT_FALSE(e.OnText(L"abc"));
  EXPECT_FALSE(e.Open(nullptr, CRect(0, 0, 10, 10), L""));
  e.Close();  // nothing to report
  EXPECT_FALSE(e.IsOpen());
}

}  // namespace
