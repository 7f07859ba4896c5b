/*
 * Writes generated images under a resource root and keeps a record of each file written. Every
 * save maps the name to its scaled path, creates the parent folders, then writes. Success appends
 * a record with the path, frame count, logical size and optional preview; any failure prints to
 * stderr, sets a failure flag that nothing here clears, and adds no record.
 */
#include "SkinOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace skingen {

SkinOutput::SkinOutput(std::string resourceRoot) : root_(std::move(resourceRoot)) {
  // The trailing slash lets paths be joined by plain concatenation; an empty root stays empty,
  // leaving paths relative.
  if (!root_.empty() && root_.back() != '/') root_ += '/';
}

namespace {
// Double-size copies lie beside the plain files: "a/b.png" -> "a/b@2x.png".
std::string ScaledPath(const std::string& relPath) {
  if (PixelScale() == 1.0) return relPath;
  const size_t dot = relPath.rfind('.');
  // A dot inside a folder name, or no dot at all, appends the suffix at the end: "a.b/c" becomes
  // "a.b/c@2x".
  if (dot == std::string::npos || relPath.find('/', dot) != std::string::npos) return relPath + "@2x";
  return relPath.substr(0, dot) + "@2x" + relPath.substr(dot);
}
}  // namespace

bool SkinOutput::Prepare(const std::string& relPath) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(root_ + relPath).parent_path(), ec);
  if (ec) {
    std::fprintf(stderr, "skingen: cannot create the folder of %s: %s\n", relPath.c_str(),
                 ec.message().c_str());
    failed_ = true;
    return false;
  }
  return true;
}

bool SkinOutput::SavePng(const std::string& plainPath, const Surface& image, int frames) {
  const std::string relPath = ScaledPath(plainPath);
  if (!Prepare(relPath)) return false;
  if (!image.WritePng(root_ + relPath)) {
    std::fprintf(stderr, "skingen: cannot write %s\n", relPath.c_str());
    failed_ = true;
    return false;
  }
  records_.push_back({relPath, frames, image.Width(), image.Height(), nullptr});
  return true;
}

bool SkinOutput::SaveEncoded(const std::string& plainPath, const std::vector<std::uint8_t>& bytes,
                             int frames, std::shared_ptr<const Surface> preview) {
  const std::string relPath = ScaledPath(plainPath);
  if (bytes.empty()) {
    std::fprintf(stderr, "skingen: could not encode %s\n", relPath.c_str());
    failed_ = true;
    return false;
  }
  if (!Prepare(relPath)) return false;
  std::ofstream out(root_ + relPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checking after close catches a failure to open, write or flush the file.
  if (!out) {
    std::fprintf(stderr, "skingen: cannot write %s\n", relPath.c_str());
    failed_ = true;
    return false;
  }
  const int w = preview ? preview->Width() : 0, h = preview ? preview->Height() : 0;
  records_.push_back({relPath, frames, w, h, std::move(preview)});
  return true;
}

}  // namespace skingen
