/*
 * Gathers the facts that decide access to a device node, and searches udev rule files.
 * ReadNodeAccess combines stat, the raw POSIX ACL attribute decoded by ReadAcl, and an access()
 * check, which uses the process's real ids as getuid does. ModeText renders permission bits.
 * FindUdevRules resolves rule files by name across the folders in priority order and returns those
 * whose text holds every needle.
 */
#include "platform/NodeAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {
namespace {

std::string UserName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw ? pw->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* gr = ::getgrgid(gid);
  return gr ? gr->gr_name : std::to_string(gid);
}

// The POSIX ACL as the kernel stores it in "system.posix_acl_access": a
// little-endian version 2 header, then {tag u16, perm u16, id u32} entries.
struct AclEntry {
  uint16_t tag;
  uint16_t perm;
  uint32_t id;
};
constexpr uint16_t kAclUser = 0x02, kAclMask = 0x10;

std::vector<AclEntry> ReadAcl(const std::string& path) {
  unsigned char buf[1024];
  const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", buf, sizeof buf);
  std::vector<AclEntry> entries;
  // A missing attribute, an ACL larger than the 1024-byte buffer (getxattr then fails), or a
  // header that is not version 2 as a little-endian 32-bit word yields no entries.
  if (n < 4 || buf[0] != 2 || buf[1] || buf[2] || buf[3]) return entries;
  // Each entry takes 8 bytes after the 4-byte header, so 28 bytes give three entries; a trailing
  // partial entry is ignored.
  for (ssize_t at = 4; at + 8 <= n; at += 8) {
    AclEntry e;
    e.tag = static_cast<uint16_t>(buf[at] | buf[at + 1] << 8);
    e.perm = static_cast<uint16_t>(buf[at + 2] | buf[at + 3] << 8);
    e.id = static_cast<uint32_t>(buf[at + 4] | buf[at + 5] << 8 | buf[at + 6] << 16) |
           static_cast<uint32_t>(buf[at + 7]) << 24;
    entries.push_back(e);
  }
  return entries;
}

}  // namespace

NodeAccess ReadNodeAccess(const std::string& path) {
  NodeAccess facts;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.exists = true;
  facts.owner = UserName(st.st_uid);
  facts.group = GroupName(st.st_gid);
  // Keeps the setuid, setgid and sticky bits along with the nine permission bits.
  facts.mode = st.st_mode & 07777;
  // Without a mask entry the user's ACL bits pass unmasked; with one, the last mask entry bounds
  // what a named-user entry grants.
  unsigned mask = 7;
  const std::vector<AclEntry> acl = ReadAcl(path);
  for (const AclEntry& e : acl)
    if (e.tag == kAclMask) mask = e.perm;
  for (const AclEntry& e : acl)
    if (e.tag == kAclUser && e.id == ::getuid()) {
      facts.aclForUser = true;
      facts.aclUserPerms = e.perm & mask;
    }
  facts.readWrite = ::access(path.c_str(), R_OK | W_OK) == 0;
  return facts;
}

std::string ModeText(unsigned mode) {
  std::string text = "---------";
  const char* letters = "rwx";
  for (int i = 0; i < 9; ++i)
    if (mode & (0400u >> i)) text[static_cast<size_t>(i)] = letters[i % 3];
  return text;
}

std::vector<RuleFile> FindUdevRules(const std::vector<std::string>& needles, const std::string& before,
                                    const std::vector<std::string>& folders) {
  static const std::vector<std::string> kFolders = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                    "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                                    "/lib/udev/rules.d"};
  // A file of one name in an earlier folder hides the later ones, as udev reads them.
  std::map<std::string, std::string> byName;
  for (const std::string& folder : folders.empty() ? kFolders : folders) {
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = item.path().filename().string();
      if (item.path().extension() == ".rules" && !byName.count(name)) byName[name] = item.path().string();
    }
  }
  std::vector<RuleFile> found;
  for (const auto& [name, path] : byName) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // An empty needle list matches no file, rather than every file.
    bool all = !needles.empty();
    for (const std::string& n : needles) all = all && body.find(n) != std::string::npos;
    // A plain string comparison, as udev orders rule files by name; the map also yields the files
    // in that order.
    if (all) found.push_back({path, name < before});
  }
  return found;
}

}  // namespace platform
