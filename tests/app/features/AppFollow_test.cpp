// The key profile following the application in front, through a stand-in
// watch: which profile a window gets, the quiet uploads and their merging,
// the links and the setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FeatureTestSupport.h"
#include "app/data/LanguageId.h"
#include "app/features/FeatureTasks.h"
#include "app/features/profiles/AppFollowFeature.h"
#include "app/features/profiles/ProfileListFeature.h"
#include "support/TempFolder.h"

namespace {

// Records what the feature asked of it; the test reports focus changes.
struct WatchRecord {
  // made counts calls to the factory, and alive counts watches that exist now: the constructor
  // raises it and the destructor lowers it.
  int made = 0, alive = 0;
  // This holds the callback given to Start; the destructor clears it, so Front fails once no watch
  // is left.
  platform::ActiveAppWatch::Changed report;
  std::vector<platform::ActiveApp> running;
};

// Start always succeeds and keeps the callback in the record, and Running returns whatever the
// test put in record.running.
class StandInWatch final : public platform::ActiveAppWatch {
 public:
  explicit StandInWatch(WatchRecord& record) : record_(record) { ++record_.alive; }
  ~StandInWatch() override {
    --record_.alive;
    record_.report = nullptr;
  }
  std::string Name() const override { return "stand-in"; }
  bool Start(Changed changed) override {
    record_.report = std::move(changed);
    return true;
  }
  std::string Problem() const override { return ""; }
  std::vector<platform::ActiveApp> Running() const override { return record_.running; }

 private:
  WatchRecord& record_;
};

platform::ActiveApp App(std::vector<std::string> names) { return platform::ActiveApp{std::move(names)}; }

class AppFollow : public ::testing::Test {
 protected:
  AppFollow()
      : ctx_(DeviceFamily::First),
        keys_(ctx_, opener_, paster_),
        list_(ctx_, keys_),
        follow_(ctx_, keys_, list_, [this] {
          ++watch_.made;
          return std::make_unique<StandInWatch>(watch_);
        }) {}
  void SetUp() override {
    SetCurrentLanguageId(1033);
    ASSERT_TRUE(ctx_.opened);
    list_.SeedProfiles();
    // The current profile and the keyboard's profile both start at 1, so a change to profile 1
    // needs no upload until another profile has been sent.
    keys_.SetKeyProfile(1);
    keys_.SetProfileOnKeyboard(1);
    follow_.Reload();
  }
  // The application in front changes, as the watch reports it.
  void Front(std::vector<std::string> names) {
    ASSERT_TRUE(watch_.report) << "no watch running";
    watch_.report(App(std::move(names)));
  }
  size_t QuietUploads() const {
    size_t n = 0;
    // Each queued kUploadKeys task with Busy::No adds one, since the bool converts to 0 or 1.
    for (const auto& q : ctx_.queued) n += q.id == task::kUploadKeys && q.busy == Busy::No;
    return n;
  }
  // The worker runs the waiting upload.
  void RunUpload() {
    KeyboardProtocol protocol = ctx_.Keyboard();
    // Plays the worker's part by running the upload on the calling thread.
    keys_.RunTask(task::kUploadKeys, ctx_.Current(), protocol);
  }

  TestFeatureContext ctx_;
  RecordingOpener opener_;
  RecordingPaster paster_;
  KeyAssignmentFeature keys_;
  ProfileListFeature list_;
  WatchRecord watch_;
  AppFollowFeature follow_;
};

}  // namespace

TEST_F(AppFollow, NothingIsWatchedUntilAProfileIsLinkedAndLinkingTurnsItOn) {
  EXPECT_FALSE(follow_.Following());
  EXPECT_EQ(watch_.made, 0);
  ASSERT_TRUE(follow_.Link(2, L"Gimp"));
  EXPECT_TRUE(follow_.Following());
  // Linking also stores the follow setting as true.
  EXPECT_EQ(ctx_.settings.followApps, std::optional<bool>(true));
  EXPECT_EQ(watch_.alive, 1);
  // Off stops the watch; on starts one again.
  ASSERT_TRUE(follow_.SetFollowing(false));
  EXPECT_EQ(watch_.alive, 0);
  ASSERT_TRUE(follow_.SetFollowing(true));
  EXPECT_EQ(watch_.alive, 1);
}

TEST_F(AppFollow, LinksAreKeptOnceEachAndOnlyForProfilesThatExist) {
  ASSERT_TRUE(follow_.Link(2, L"gimp"));
  ASSERT_TRUE(follow_.Link(2, L" GIMP "));
  ASSERT_TRUE(follow_.Link(2, L"org.mozilla.firefox"));
  // " GIMP " counts as a second "gimp" once spaces and case are set aside, so Link returns true
  // but keeps one entry.
  EXPECT_EQ(follow_.Links(2), (std::vector<std::wstring>{L"gimp", L"org.mozilla.firefox"}));
  EXPECT_FALSE(follow_.Link(2, L"  "));
  // A name of spaces only, or a profile that does not exist, is refused.
  EXPECT_FALSE(follow_.Link(99, L"gimp"));
  ASSERT_TRUE(follow_.Unlink(2));
  EXPECT_TRUE(follow_.Links(2).empty());
  std::vector<ProfileRow> rows;
  ctx_.db.ListProfiles(rows);
  // After Unlink, the database row of the second listed profile, profile 2 here, carries no
  // application.
  EXPECT_EQ(rows[1].app, L"");
}

TEST_F(AppFollow, TheLinkedProfileComesToTheFrontWithItsApplicationAndTheActiveOneAfter) {
  ASSERT_TRUE(follow_.Link(2, L"gimp"));
  ASSERT_TRUE(follow_.Link(3, L"org.kde.krita"));
  struct Step {
    std::vector<std::string> front;
    int current;
  };
  // Names match the window's instance, class or app_id, case aside; this
  // program's own window changes nothing.
  const Step steps[] = {{{"gimp-2.10", "Gimp"}, 2}, {{"xterm", "XTerm"}, 1}, {{"org.kde.krita"}, 3},
                        {{"keystrel", "keystrel"}, 3}, {{}, 1}};
  // "gimp-2.10" does not match "gimp" but the class "Gimp" does, giving 2; xterm is unlinked,
  // giving the active 1; krita gives 3; the own window keeps 3; an empty front gives 1.
  for (const Step& s : steps) {
    Front(s.front);
    EXPECT_EQ(keys_.KeyProfile(), s.current) << (s.front.empty() ? "nothing" : s.front[0]);
    RunUpload();
    EXPECT_EQ(keys_.ProfileOnKeyboard(), s.current);
  }
  EXPECT_EQ(ctx_.db.GetActiveProfile(), 1);  // current, never marked active
  // Five steps, and the step with the own window queued nothing, so four.
  EXPECT_EQ(QuietUploads(), 4u);             // the own window's step sent nothing
}

TEST_F(AppFollow, QuickChangesEndInOneUploadOfTheLastAndAHeldProfileIsNotSentAgain) {
  ASSERT_TRUE(follow_.Link(2, L"gimp"));
  Front({"gimp"});
  Front({"xterm"});
  Front({"gimp"});
  // The first change queues an upload, and the two that follow before it runs add none; the
  // waiting upload then sends the last one, profile 2.
  EXPECT_EQ(QuietUploads(), 1u);
  RunUpload();
  EXPECT_EQ(keys_.ProfileOnKeyboard(), 2);
  Front({"gimp"});  // the keyboard holds it already
  EXPECT_EQ(QuietUploads(), 1u);
  // A change while an upload runs gets an upload of its own after it.
  Front({"xterm"});
  EXPECT_EQ(QuietUploads(), 2u);
  // The follow-up upload is quiet as well, so it queues with Busy::No.
  EXPECT_TRUE(ctx_.queued.back().busy == Busy::No);
  RunUpload();
  EXPECT_EQ(keys_.ProfileOnKeyboard(), 1);
}

TEST_F(AppFollow, TurningItOffBringsTheActiveProfileBack) {
  ASSERT_TRUE(follow_.Link(2, L"gimp"));
  Front({"gimp"});
  RunUpload();
  ASSERT_TRUE(follow_.SetFollowing(false));
  // Turning following off brings back the active profile 1 and queues a second quiet upload after
  // the one for gimp.
  EXPECT_EQ(keys_.KeyProfile(), 1);
  EXPECT_EQ(QuietUploads(), 2u);
}

TEST_F(AppFollow, ADesktopEntryLinkMatchesItsWindowClassAndProgram) {
  testsupport::TempFolder home;
  testsupport::ScopedEnv env;
  // Under the XDG layout, applications are looked up in the data folders, so only the entry
  // written here can be found.
  env.Set("XDG_DATA_HOME", home.path()).Set("XDG_DATA_DIRS", home / "none");
  std::filesystem::create_directories(home / "applications");
  std::ofstream(home / "applications/org.example.Paint.desktop")
      << "[Desktop Entry]\nType=Application\nName=Paint\nExec=/usr/bin/xpaint %U\nStartupWMClass=XPaintMain\n";
  ASSERT_TRUE(follow_.Link(3, L"org.example.Paint"));
  // The entry is matched by its StartupWMClass with case aside, by the base name of its Exec
  // program, and by its id without ".desktop". xterm comes first each time so every match is a
  // fresh change.
  for (const std::vector<std::string>& front : {std::vector<std::string>{"xpaintmain"}, {"xpaint"},
                                                {"org.example.Paint"}}) {
    Front({"xterm"});
    Front(front);
    EXPECT_EQ(keys_.KeyProfile(), 3) << front[0];
  }
  // The dialog offers running applications first, then installed ones.
  watch_.running = {App({"gimp", "Gimp"}), App({"keystrel", "keystrel"})};
  const auto choices = follow_.Choices();
  // This program's own window is left out; the running gimp is offered by its second name, and the
  // desktop entry by its id with Name as its label.
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].name, L"Gimp");
  EXPECT_TRUE(choices[0].running);
  EXPECT_EQ(choices[1].name, L"org.example.Paint");
  EXPECT_EQ(choices[1].label, L"Paint");
}

TEST(AppFollowSecondFamily, AKeyboardWithoutKeyProfilesIsNeitherWatchedForNorSentOne) {
  TestFeatureContext ctx(DeviceFamily::Second);
  ASSERT_TRUE(ctx.opened);
  RecordingOpener opener;
  RecordingPaster paster;
  KeyAssignmentFeature keys(ctx, opener, paster);
  ProfileListFeature list(ctx, keys);
  WatchRecord record;
  AppFollowFeature follow(ctx, keys, list, [&record] {
    ++record.made;
    return std::make_unique<StandInWatch>(record);
  });
  list.SeedProfiles();
  ASSERT_TRUE(follow.Link(2, L"gimp"));
  // For this family, linking succeeds but no watch is made and no upload is queued.
  EXPECT_EQ(record.made, 0);
  EXPECT_TRUE(ctx.queued.empty());
}
