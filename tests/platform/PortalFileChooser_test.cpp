// The desktop's file dialog through a stand-in portal on a private bus: the
// request it receives, a chosen file, a cancel, no portal at all, and a
// dialog abandoned while open.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "FakePortal.h"
#include "platform/PortalFileChooser.h"

using bustest::FakePortal;
using bustest::PrivateBus;
using bustest::SessionBusOverride;
using platform::FileChoice;
using platform::FileRequest;
using platform::PortalFileChooser;

namespace {

// A save request with a title, one filter and a suggested name; tests that need an open request
// copy it and clear save.
FileRequest SaveRequest() {
  FileRequest r;
  r.save = true;
  r.title = "Export";
  r.filterName = "Profile (*.xml)";
  r.filterPattern = "*.xml";
  r.suggestedName = "Profile 1.xml";
  return r;
}

class PortalChooser : public ::testing::Test {
 protected:
  // Tests are skipped, not failed, where no private bus could be started.
  void SetUp() override {
    if (!bus_.Ok()) GTEST_SKIP() << "no dbus-daemon";
  }
  PrivateBus bus_;
};

TEST_F(PortalChooser, AChosenFileComesBackAsALocalPathAndTheRequestCarriesTheFilter) {
  FakePortal portal(bus_.Address(), FakePortal::Answer::File, "/tmp/some where/Profile 1.xml");
  ASSERT_TRUE(portal.Owned());
  // While in scope, the session bus is the private bus that the portal here owns a name on.
  SessionBusOverride session(bus_.Address());
  PortalFileChooser chooser;
  const FileChoice choice = chooser.Run(SaveRequest());
  EXPECT_EQ(choice.outcome, FileChoice::Outcome::Chosen);
  EXPECT_EQ(choice.path, "/tmp/some where/Profile 1.xml");
  const auto calls = portal.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "SaveFile");
  EXPECT_EQ(calls[0].title, "Export");
  EXPECT_EQ(calls[0].currentName, "Profile 1.xml");
  EXPECT_EQ(calls[0].filterName, "Profile (*.xml)");
  EXPECT_EQ(calls[0].pattern, "*.xml");
  EXPECT_TRUE(calls[0].modal);

  // Turned into an open request, the same fields must go out through OpenFile with no current
  // name, so the suggested name is only sent for saves.
  FileRequest open = SaveRequest();
  open.save = false;
  open.filterName = "Custom Key (*.xml)";
  EXPECT_EQ(PortalFileChooser().Run(open).outcome, FileChoice::Outcome::Chosen);
  EXPECT_EQ(portal.Calls().at(1).method, "OpenFile");
  EXPECT_EQ(portal.Calls().at(1).currentName, "");
}

// A cancel in the dialog is Cancelled with an empty path, not NoPortal, so the caller does not go
// on to another dialog.
TEST_F(PortalChooser, ACancelIsNotAFallback) {
  FakePortal portal(bus_.Address(), FakePortal::Answer::Cancel);
  SessionBusOverride session(bus_.Address());
  const FileChoice choice = PortalFileChooser().Run(SaveRequest());
  EXPECT_EQ(choice.outcome, FileChoice::Outcome::Cancelled);
  EXPECT_TRUE(choice.path.empty());
}

TEST_F(PortalChooser, NoPortalOnTheBusOrNoBusAskForAnotherDialog) {
  {
    SessionBusOverride session(bus_.Address());
    EXPECT_EQ(PortalFileChooser().Run(SaveRequest()).outcome, FileChoice::Outcome::NoPortal);
  }
  // A bus address that cannot be reached gives the same NoPortal as a bus with no portal on it.
  SessionBusOverride nowhere("unix:path=/nonexistent/bus");
  EXPECT_EQ(PortalFileChooser().Run(SaveRequest()).outcome, FileChoice::Outcome::NoPortal);
}

TEST_F(PortalChooser, AbandoningAnOpenDialogEndsTheWaitAsACancel) {
  FakePortal portal(bus_.Address(), FakePortal::Answer::Never);
  SessionBusOverride session(bus_.Address());
  PortalFileChooser chooser;
  auto result = std::async(std::launch::async, [&] { return chooser.Run(SaveRequest()); });
  // Polls up to 200 times 10 ms, two seconds in all, until the portal has received the call.
  for (int i = 0; i < 200 && portal.Calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(portal.Calls().size(), 1u);
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);  // still open
  // Abandon is called from this thread while Run waits on the async one; Run must then return
  // Cancelled within five seconds.
  chooser.Abandon();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(result.get().outcome, FileChoice::Outcome::Cancelled);
}

}  // namespace
