// What the doctor reads of a device node and of the udev rule folders: owner,
// mode, this user's access list entry and the kernel's verdict; the rule files
// that name our ids, and whether each comes before the seat's uaccess rule.
#include "platform/NodeAccess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

using testsupport::TempFolder;

namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(NodeAccess, ModeOwnerAndTheKernelsVerdict) {
  TempFolder folder;
  const std::string node = folder / "hidraw0";
  Write(node, "");
  ::chmod(node.c_str(), 0620);
  platform::NodeAccess facts = platform::ReadNodeAccess(node);
  EXPECT_TRUE(facts.exists);
  EXPECT_EQ(facts.mode, 0620u);
  EXPECT_EQ(platform::ModeText(facts.mode), "rw--w----");
  EXPECT_FALSE(facts.owner.empty());
  EXPECT_FALSE(facts.aclForUser);
  EXPECT_TRUE(facts.readWrite);
  EXPECT_FALSE(platform::ReadNodeAccess(folder / "none").exists);
}

TEST(NodeAccess, AnAccessListEntryForThisUserIsRead) {
  TempFolder folder;
  const std::string node = folder / "hidraw1";
  Write(node, "");
  // user::rw- user:<me>:rw- group::--- mask::r-- other::---, as the kernel stores it.
  const uint32_t me = ::getuid();
  const unsigned char acl[] = {2, 0, 0, 0,                                                    //
                               0x01, 0, 6, 0, 0xFF, 0xFF, 0xFF, 0xFF,                         // user::
                               0x02, 0, 6, 0, static_cast<unsigned char>(me), static_cast<unsigned char>(me >> 8),
                               static_cast<unsigned char>(me >> 16), static_cast<unsigned char>(me >> 24),  // user:me
                               0x04, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                         // group::
                               0x10, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF,                         // mask::r
                               0x20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};                        // other::
  if (::setxattr(node.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
    GTEST_SKIP() << "no access lists on this file system (" << errno << ")";
  const platform::NodeAccess facts = platform::ReadNodeAccess(node);
  EXPECT_TRUE(facts.aclForUser);
  EXPECT_EQ(facts.aclUserPerms, 4u);  // rw- limited by the mask to r--
}

TEST(UdevRules, OnlyFilesNamingEveryIdCountAndTheirPlaceIsTold) {
  TempFolder etc, lib;
  const std::string ids = "ATTRS{idVendor}==\"24ae\", ATTRS{idProduct}==\"4076\", TAG+=\"uaccess\"\n";
  Write(lib / "70-keystrel.rules", ids);
  Write(lib / "80-late.rules", ids);
  Write(lib / "60-other.rules", "ATTRS{idVendor}==\"24ae\"\n");  // not our product
  Write(lib / "50-hidden.rules", ids);
  Write(etc / "50-hidden.rules", "# emptied by the administrator\n");  // hides the one above
  Write(lib / "40-notes.txt", ids);
  const auto rules = platform::FindUdevRules({"24ae", "4076", "uaccess"}, "73-seat-late.rules", {etc.path(), lib.path()});
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].path, lib / "70-keystrel.rules");
  EXPECT_TRUE(rules[0].sortsBefore);
  EXPECT_EQ(rules[1].path, lib / "80-late.rules");
  EXPECT_FALSE(rules[1].sortsBefore);
  EXPECT_TRUE(platform::FindUdevRules({"24ae"}, "73", {std::string(etc / "missing")}).empty());
}

}  // namespace
