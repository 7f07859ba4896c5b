// Update checks and downloads against a loopback server: the version rules,
// which published versions count as newer, checks that offer nothing on bad
// answers without hanging, and a download that replaces an earlier archive,
// extracts it, starts the program in it and ends this one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "FeatureTestSupport.h"
#include "app/features/update/UpdateFeature.h"
#include "app/features/update/VersionRules.h"
#include "base/TextCodec.h"
#include "platform/AtomicFile.h"
#include "support/LoopbackHttp.h"
#include "support/TempFolder.h"

namespace {

using Reply = testsupport::LoopbackHttp::Reply;

// Each case holds the expected CompareVersions result: 1 for a newer patch ("1.0.1" to "1.0.2"), 2
// for a newer minor ("1.0.1" to "1.1"), -1 for an older one and 0 for equal text. "1.2" against
// "1.10" gives 1, so parts compare as numbers and not as text. " 1.x" against "1.0" gives 0, and
// an empty current version against "1" gives 1.
TEST(VersionRules, NewerVersions) {
  struct Case {
    const char* current;
    const char* latest;
    int result;
  };
  const Case cases[] = {{"1.0.1", "1.0.2", 1}, {"1.0.1", "1.1", 2},  {"2.0", "1.9", -1},  {"1.0.1", "1.0.1", 0},
                        {"1.2", "1.10", 1},    {" 1.x", "1.0", 0},   {"1.0", "+1.-1", -1}, {"", "1", 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.current, c.latest), c.result) << c.current << " " << c.latest;
  // The keyboard's version is read through its hex digits: 0x0099 reads as 99, below "100", so an
  // update is offered. 0x0103 against "103" is equal and 0x0100 against "99" is older, so neither
  // is offered.
  EXPECT_TRUE(FirmwareIsNewer(0x0099, "100"));
  EXPECT_FALSE(FirmwareIsNewer(0x0103, "103"));
  EXPECT_FALSE(FirmwareIsNewer(0x0100, "99"));
  // A keyboard version of 0 offers nothing, even against a higher published "5".
  EXPECT_FALSE(FirmwareIsNewer(0, "5"));
  EXPECT_TRUE(FirmwareIsNewer(0x001A, "2"));  // "1a" reads as 1
}

// Keeps the last status each setter received. The tests set it back to 0 before a check and read 1
// as "offered".
class FakeUpdateView final : public UpdateView {
 public:
  void SetSoftwareUpdate(int status) override { software = status; }
  void SetFirmwareUpdate(int status) override { firmware = status; }
  int software = 0, firmware = 0;
};

class UpdateLogic : public ::testing::Test {
 protected:
  // Members start in declaration order: server_, box_, ctx_ and opener_ all exist before update_
  // is built from them. SetView runs in the body, after view_ exists.
  UpdateLogic() : ctx_(DeviceFamily::First), update_(ctx_, opener_, box_.path() + "/temp", Quick()) {
    ctx_.software.version = L"1.0.1";
    // Both URLs point at the loopback server, so the check tasks fetch the routes
    // "/software/version" and "/firmware/version".
    ctx_.software.upgrade_url = base::Utf8ToWide(server_.Base() + "software/");
    ctx_.features.firmware_url = base::Utf8ToWide(server_.Base() + "firmware/");
    update_.SetView(&view_);
  }
  // A 2-second connect timeout and a 1-second stall limit keep the silent-server cases well inside
  // the 5-second and 500 ms bounds the tests check.
  static platform::HttpClient::Options Quick() {
    platform::HttpClient::Options o;
    o.connectTimeoutMs = 2000;
    o.stallSeconds = 1;
    return o;
  }
  // WaitForChecks runs after RunTask because the checks run beside the worker; without it the view
  // and queue could still be unchanged when they are read.
  void Run(int task) {
    KeyboardProtocol protocol = ctx_.Keyboard();
    update_.RunTask(task, ctx_.Current(), protocol);
    update_.WaitForChecks();
  }
  // Reads at most 1 << 20 bytes (1 MiB) from the update fixtures folder.
  static std::string Fixture(const char* name) {
    return *platform::ReadWholeFile(std::string(KEYSTREL_TEST_FIXTURES) + "/update/" + name, 1 << 20);
  }

  testsupport::LoopbackHttp server_;
  testsupport::TempFolder box_;
  TestFeatureContext ctx_;
  RecordingOpener opener_;
  UpdateFeature update_;
  FakeUpdateView view_;
};

TEST_F(UpdateLogic, TheSoftwareCheckOffersOnlyWhatIsNewer) {
  ASSERT_TRUE(server_.Ok());
  struct Case {
    Reply reply;
    bool offered;
  };
  // The last case uses the same reply that the silent-server test below uses for a server that
  // sends nothing back. The eleven-character reply looks newer than 1.0.1 but is still not
  // offered.
  const Case cases[] = {{{200, "1.0.2", "", false}, true},
                        {{200, "1.1", "", false}, true},
                        {{200, "1.0.1", "", false}, false},
                        {{200, "", "", false}, false},
                        {{200, "1.0.2.00000", "", false}, false},  // eleven characters
                        {{404, "1.0.2", "", false}, false},
                        {{200, "", "", true}, false}};
  for (const Case& c : cases) {
    server_.Route("/software/version", c.reply);
    view_.software = 0;
    ctx_.queued.clear();
    // Timed for each case, so a reply that never comes still has to finish within 5 seconds.
    const auto start = std::chrono::steady_clock::now();
    Run(task::kSoftwareCheck);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.reply.body;
    EXPECT_EQ(view_.software, c.offered ? 1 : 0) << c.reply.body;
    // ASSERT and not EXPECT, because queued[0] is read just below.
    ASSERT_EQ(ctx_.queued.size(), c.offered ? 1u : 0u) << c.reply.body;
    if (c.offered) {
      EXPECT_EQ(ctx_.queued[0].id, task::kSoftwareDownload);
      // The download that is offered is queued to run without the busy dialog.
      EXPECT_EQ(ctx_.queued[0].busy, Busy::No);
    }
  }
  // Nobody listening.
  ctx_.software.upgrade_url = L"http://127.0.0.1:1/";
  // Port 1 on loopback has no listener: the refused connection must leave the queue empty.
  ctx_.queued.clear();
  Run(task::kSoftwareCheck);
  EXPECT_TRUE(ctx_.queued.empty());
}

// Starting both checks returns in under 500 ms, so neither check blocks its caller while the
// server stays silent.
TEST_F(UpdateLogic, ASilentServerHoldsUpNeitherTheWorkerNorTheEnd) {
  ASSERT_TRUE(server_.Ok());
  server_.Route("/software/version", {200, "", "", true});
  server_.Route("/firmware/version", {200, "", "", true});
  const auto start = std::chrono::steady_clock::now();
  KeyboardProtocol protocol = ctx_.Keyboard();
  update_.RunTask(task::kSoftwareCheck, ctx_.Current(), protocol);
  update_.RunTask(task::kFirmwareCheck, ctx_.Current(), protocol);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  // Closing the window ends the waiting check at once, marking nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The 200 ms sleep before this puts both checks mid-wait. WindowClosing must still return within
  // 500 ms and set no mark.
  const auto closing = std::chrono::steady_clock::now();
  update_.WindowClosing();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::milliseconds(500));
  EXPECT_EQ(view_.software, 0);
  EXPECT_TRUE(ctx_.queued.empty());
  // A check asked for after the end is not run.
  server_.Route("/software/version", {200, "1.0.2", "", false});
  // The server now answers with a newer version, yet after WindowClosing the view stays at 0, so
  // the check never ran.
  update_.RunTask(task::kSoftwareCheck, ctx_.Current(), protocol);
  update_.WaitForChecks();
  EXPECT_EQ(view_.software, 0);
}

TEST_F(UpdateLogic, TheFirmwareCheckReadsTheKeyboardAndComparesItsDigits) {
  ASSERT_TRUE(server_.Ok());
  // 0x0099 against "100" is the offered case from VersionRules.
  ctx_.rig.keyboard->SetFirmwareVersion(0x0099);
  server_.Route("/firmware/version", {200, "100", "", false});
  Run(task::kFirmwareCheck);
  EXPECT_EQ(update_.FirmwareVersion(), 0x0099);
  EXPECT_EQ(view_.firmware, 1);
  ASSERT_EQ(ctx_.queued.size(), 1u);
  EXPECT_EQ(ctx_.queued[0].id, task::kFirmwareDownload);
  // A keyboard selected again clears the mark; an older published text offers nothing.
  update_.KeyboardSelected(ctx_.Current());
  EXPECT_EQ(view_.firmware, 0);
  // "98" is below the keyboard's 99, so nothing is offered or queued.
  server_.Route("/firmware/version", {200, "98", "", false});
  ctx_.queued.clear();
  Run(task::kFirmwareCheck);
  EXPECT_EQ(view_.firmware, 0);
  EXPECT_TRUE(ctx_.queued.empty());
}

TEST_F(UpdateLogic, ADownloadReplacesTheOldArchiveStartsItsProgramAndEnds) {
  ASSERT_TRUE(server_.Ok());
  server_.Route("/software/version", {200, "1.0.2", "", false});
  // The archive path carries the published version 1.0.2 taken from the check.
  server_.Route("/software/Keyboard-Software-1.0.2.zip", {200, Fixture("Keyboard-Software-1.0.2.zip"), "", false});
  Run(task::kSoftwareCheck);
  const std::string temp = box_.path() + "/temp";
  std::filesystem::create_directories(temp);
  // An earlier file sits at the exact path the download writes to. The download still succeeds, so
  // it replaces that file.
  ASSERT_TRUE(platform::ReplaceFileAtomically(temp + "/Keyboard-Software-1.0.2.zip", "an earlier, broken archive"));
  Run(task::kSoftwareDownload);
  // The program ended once, with code 0, through the recorded end and not a real exit.
  EXPECT_EQ(ctx_.ended, std::vector<int>{0});
  EXPECT_FALSE(std::filesystem::exists(temp + "/Keyboard-Software-1.0.2.zip"));  // extracted, then removed
  // The program ran in the temp folder (its marker is created before its
  // line is written: wait for the whole line).
  const std::string marker = temp + "/installer-ran";
  std::optional<std::string> ran;
  // Polls for up to 250 × 20 ms = 5 seconds, because the installer runs on its own.
  for (int i = 0; i < 250; ++i) {
    ran = platform::ReadWholeFile(marker, 4096);
    if (ran && ran->find('\n') != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(ran && ran->find('\n') != std::string::npos);
  // The marker's first line is the folder the installer ran in. canonical() on both sides keeps a
  // symlinked temp path from failing the comparison.
  EXPECT_EQ(std::filesystem::canonical(ran->substr(0, ran->find('\n'))), std::filesystem::canonical(temp));
  // The program was found in the archive, so no folder is opened.
  EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(UpdateLogic, AnArchiveWithoutItsProgramShowsTheFolderAndNothingArrivedChangesNothing) {
  ASSERT_TRUE(server_.Ok());
  server_.Route("/software/version", {200, "1.0.2", "", false});
  Run(task::kSoftwareCheck);
  // Nothing arrives: the program goes on.
  Run(task::kSoftwareDownload);
  EXPECT_TRUE(ctx_.ended.empty());
  EXPECT_TRUE(opener_.opened.empty());
  // An archive without the program: the folder is shown, and the program still ends.
  server_.Route("/software/Keyboard-Software-1.0.2.zip", {200, Fixture("no-program.zip"), "", false});
  // This archive lacks the program, so the temp folder is opened for the user and the program
  // still ends with code 0.
  Run(task::kSoftwareDownload);
  EXPECT_EQ(ctx_.ended, std::vector<int>{0});
  ASSERT_EQ(opener_.opened.size(), 1u);
  EXPECT_EQ(base::WideToUtf8(opener_.opened[0]), box_.path() + "/temp");
}

}  // namespace
