/*
 * Takes the song names from the sound settings, listens for floor starts and then starts the menu
 * song; each request ends in PlaySong, which decides whether anything changes.
 */
#include "services/sound/MusicController.h"

#include "core/GameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "run/LevelController.h"
#include "run/LevelMetadata.h"

namespace qv {

void MusicController::OnInitialize() {
  // Must come before the first song is played; without settings the songs already held stay.
  if (SoundSettings* sounds = soundSettings()) songs = sounds->music;
  if (gameController)
    if (LevelController* level = gameController->levelController.Get())
      EventExtensions::AddLazyListener(level->OnLevelStart, this, &MusicController::OnLevelStarted);
  PlayMainMenuMusic();
}

void MusicController::OnLevelStarted() {
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  const LevelMetadata* floor = level ? level->CurrentLevelData() : nullptr;
  // A missing level or floor falls through to the normal song.
  if (floor && floor->levelType == LevelType::Boss)
    PlayBossLevelMusic();
  else
    PlayNormalLevelMusic();
}

void MusicController::PlaySong(const std::string& id) {
  // Leaves the current song running rather than stopping it.
  if (id == SoundSettings::NOSOUND) return;
  auto* audio = platform::Engine::CurrentSystem<platform::AudioSystem>();
  if (!audio) return;
  if (audio->currentMusic() && audio->currentMusicId() == id) return;
  audio->PlayMusic(id, 1, 0, 0);
}

}  // namespace qv
