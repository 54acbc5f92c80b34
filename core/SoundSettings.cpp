#include "core/SoundSettings.h"

#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace qv {

const std::string& SFXSettings::EnemySFX::GetSFX(EnemyType type) const {
  for (const EnemyTypeSFX& entry : enemies)
    if (entry.type == type) return entry.sound;
  return defaultSound;
}

namespace {

void ListKinds(SFXSettings::EnemySFX& table, const std::vector<EnemyType>& kinds, bool bosses) {
  table.enemies.clear();
  for (EnemyType kind : kinds) {
    const int id = static_cast<int>(kind);
    if (id == 0 || (bosses ? id <= 1000 : id >= 1000)) continue;
    const bool listed = std::any_of(table.enemies.begin(), table.enemies.end(),
                                    [kind](const auto& e) { return e.type == kind; });
    if (!listed) table.enemies.push_back({kind, table.defaultSound});
  }
}

}  // namespace

void SFXSettings::EnemySFX::GetAllEnemies(const std::vector<EnemyType>& kinds) {
  ListKinds(*this, kinds, false);
}

void SFXSettings::EnemySFX::GetAllBosses(const std::vector<EnemyType>& kinds) {
  ListKinds(*this, kinds, true);
}

std::vector<std::string> SoundSettings::GetMusic() const {
  std::vector<std::string> ids{NOSOUND};
  for (std::string& id :
       platform::Audio::system().ItemIds(platform::AudioSystem::kMusicCategory))
    ids.push_back(std::move(id));
  return ids;
}

std::vector<std::pair<std::string, std::string>> SoundSettings::GetSFX() const {
  std::vector<std::pair<std::string, std::string>> ids{{NOSOUND, NOSOUND}};
  platform::AudioSystem& audio = platform::Audio::system();
  for (const std::string& category : audio.Categories())
    for (std::string& id : audio.ItemIds(category)) ids.emplace_back(category + "/" + id, id);
  return ids;
}

std::vector<std::string> SoundSettings::GetCategories() const {
  std::vector<std::string> names{NOSOUND};
  for (std::string& name : platform::Audio::system().Categories()) names.push_back(std::move(name));
  return names;
}

void SoundOnEvent::PlaySound() { platform::Audio::Play(sound); }

std::vector<std::string> ButtonSound::GetButtonSounds(const SFXSettings& table) {
  std::vector<std::string> ids{SoundSettings::NOSOUND};
  ids.insert(ids.end(), table.buttonSounds.begin(), table.buttonSounds.end());
  return ids;
}

void ButtonSound::OnEnable() {
  if (attached_) return;
  auto* button = gameObject()->GetComponent<platform::Button>();
  if (!button) return;
  attached_ = true;
  button->onClick.AddListener([self = platform::Ref<ButtonSound>(this)] {
    if (self && self->sound != SoundSettings::NOSOUND) platform::Audio::Play(self->sound);
  });
}

}  // namespace qv
