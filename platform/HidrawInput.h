// Input reports straight from a hidraw node: one poll on the node and on an
// eventfd of its own, so the reading thread sleeps until a report comes, the
// node goes away or Cancel is called, with no timeout to wake it.
#pragma once

#include <memory>
#include <string>

#include "platform/HidAccess.h"
#include "platform/UniqueFd.h"

namespace platform {

class HidrawInput final : public HidInputStream {
 public:
  // Opens the node read-only; null when it cannot be opened.
  static std::unique_ptr<HidrawInput> Open(const std::string& path);
  // Reads from any readable descriptor (a hidraw node, or a pipe in tests).
  // Invalid when no eventfd can be made: every Read then returns -1.
  explicit HidrawInput(UniqueFd fd);

  int Read(uint8_t* buffer, size_t length) override;
  void Cancel() override;

 private:
  UniqueFd fd_;
  UniqueFd cancel_;  // eventfd: readable once Cancel ran
};

}  // namespace platform
