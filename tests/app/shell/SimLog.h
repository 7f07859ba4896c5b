// Reading the simulated keyboards' report log: the ground truth of what the
// program sent.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace controllertest {

// The hex bytes of every line of `kind` ("feature", "output", "get"), in order.
inline std::vector<std::string> LogLines(const std::string& path, const std::string& kind) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string ms, k;
    s >> ms >> k;
    if (k != kind) continue;
    std::string rest;
    std::getline(s, rest);
    out.push_back(rest.substr(rest.empty() ? 0 : 1));
  }
  return out;
}

// `head` as the log writes it, padded with 00 to `total` bytes.
inline std::string Bytes(std::initializer_list<int> head, size_t total) {
  std::string out;
  static const char kHex[] = "0123456789ABCDEF";
  size_t n = 0;
  for (int b : head) {
    if (n++) out += ' ';
    out += kHex[(b >> 4) & 0xF];
    out += kHex[b & 0xF];
  }
  for (; n < total; ++n) out += " 00";
  return out;
}

}  // namespace controllertest
