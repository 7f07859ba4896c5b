/*
 * Keeps one running instance per runtime folder. Claim takes a lock file there. When another
 * process holds it, Claim sends that process an Activate request over the socket and returns null,
 * so the caller can stop. The lock holder starts the activation server, and its handlers are set
 * afterwards. PostExternalExit sends an ExternalExit request to whichever instance is listening.
 */
#include "app/shell/SingleInstance.h"

#include "app/data/AppIdentity.h"
#include "base/TextCodec.h"
#include "platform/Folders.h"

namespace {

std::string RuntimeFile(const char* suffix) {
  const std::string dir = platform::RuntimeFolder();
  // Without a runtime folder the path is empty rather than one rooted at "/".
  if (dir.empty()) return {};
  return dir + "/" + base::WideToUtf8(kAppName) + suffix;
}

}  // namespace

std::string InstanceLockPath() { return RuntimeFile(".lock"); }
std::string ActivationSocketPath() { return RuntimeFile(".sock"); }

std::unique_ptr<SingleInstance> SingleInstance::Claim() {
  std::unique_ptr<SingleInstance> self(new SingleInstance());
  switch (platform::InstanceLock::TryAcquire(InstanceLockPath(), self->lock_)) {
    case platform::InstanceLock::Result::HeldElsewhere:
      platform::SendActivationRequest(ActivationSocketPath(),
                                      {platform::ActivationRequest::Kind::Activate, 0});
      return nullptr;
    // A failed lock still returns an instance so that the program runs, but no server is started,
    // so both handler setters do nothing.
    case platform::InstanceLock::Result::Failed:
      return self;
    case platform::InstanceLock::Result::Acquired:
      break;
  }
  self->server_ = platform::ActivationServer::Start(ActivationSocketPath());
  return self;
}

void SingleInstance::SetRequestHandler(platform::ActivationServer::Handler handler) {
  if (server_) server_->SetHandler(std::move(handler));
}

void SingleInstance::SetCommandHandler(platform::ActivationServer::CommandHandler handler) {
  if (server_) server_->SetCommandHandler(std::move(handler));
}

bool PostExternalExit(long long parameter) {
  return platform::SendActivationRequest(
      ActivationSocketPath(), {platform::ActivationRequest::Kind::ExternalExit, parameter});
}
