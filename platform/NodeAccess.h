// What decides whether this user may open a device node: its owner, group and
// mode, the access control list entries that name this user or one of its
// groups (what the seat's "uaccess" tag adds), and the kernel's own verdict.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct NodeAccess {
  bool exists = false;
  std::string owner, group;  // names (numbers when unnamed)
  unsigned mode = 0;         // permission bits
  bool aclForUser = false;   // an ACL entry names this user
  unsigned aclUserPerms = 0; // its rwx bits (after the mask), when aclForUser
  bool readWrite = false;    // the kernel lets this process read and write it
};

NodeAccess ReadNodeAccess(const std::string& path);

// "rw-rw----" from permission bits.
std::string ModeText(unsigned mode);

// The udev rule files in the standard rule folders whose text names every one
// of `needles` (e.g. a vendor id); each with whether its name sorts before
// `before` ("73-seat-late.rules"), where uaccess is applied.
struct RuleFile {
  std::string path;
  bool sortsBefore = false;
};
std::vector<RuleFile> FindUdevRules(const std::vector<std::string>& needles, const std::string& before,
                                    const std::vector<std::string>& folders = {});

}  // namespace platform
