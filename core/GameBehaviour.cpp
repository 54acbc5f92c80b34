#include "core/GameBehaviour.h"

#include "core/GameController.h"
#include "platform/scene/Engine.h"

namespace qv {

namespace {
// Without an engine there is no audio system to play on.
platform::AudioSystem* Sounds(const std::string& id) {
  if (id == platform::AudioSystem::kNoSound) return nullptr;
  return platform::Engine::CurrentSystem<platform::AudioSystem>();
}
}  // namespace

platform::AudioHandle GameBehaviour::PlaySFX(const std::string& id) {
  platform::AudioSystem* sounds = Sounds(id);
  return sounds ? sounds->Play(id) : platform::AudioHandle{};
}

platform::AudioHandle GameBehaviour::PlaySFX(const std::string& id, platform::Transform* follow) {
  platform::AudioSystem* sounds = Sounds(id);
  return sounds ? sounds->PlayFollowing(id, follow) : platform::AudioHandle{};
}

platform::AudioHandle GameBehaviour::PlaySFX(const std::string& id, platform::Vector3 position) {
  platform::AudioSystem* sounds = Sounds(id);
  return sounds ? sounds->PlayAt(id, position) : platform::AudioHandle{};
}

void GameBehaviour::StopAllSFXByID(const std::string& id) {
  platform::AudioSystem* sounds = Sounds(id);
  if (sounds && sounds->IsPlaying(id)) sounds->StopAllById(id);
}

SoundSettings* GameBehaviour::soundSettings() const {
  return gameController ? gameController->soundSettings.get() : nullptr;
}

}  // namespace qv
