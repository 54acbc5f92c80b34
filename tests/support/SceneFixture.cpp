#include "support/SceneFixture.h"

#include "app/Registration.h"
#include "platform/assets/ComponentRegistry.h"

namespace testsupport {

void RegisterGameComponents() {
  auto& registry = platform::ComponentRegistry::Templates();
  if (registry.Find("Rigidbody")) return;
  qv::app::RegisterGameComponents(registry);
}

LogCapture::LogCapture() {
  previous_ = platform::log::SetCaptureSink(
      [this](platform::LogLevel level, std::string_view line, const platform::Object*) {
        lines_.push_back({level, std::string(line)});
      });
}

LogCapture::~LogCapture() { platform::log::SetCaptureSink(previous_); }

bool LogCapture::Contains(const std::string& fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(platform::LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace testsupport
