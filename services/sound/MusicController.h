#pragma once
// Plays the main-menu song, and at each floor start the boss song on boss
// floors and the normal song elsewhere. A song already playing is never
// restarted.
#include <string>

#include "core/GameBehaviour.h"
#include "core/SoundSettings.h"

namespace qv {

class MusicController : public GameBehaviour {
  PLATFORM_COMPONENT(MusicController)

 public:
  MusicSettings songs;

  void PlayMainMenuMusic() { PlaySong(songs.mainMenu); }
  void PlayNormalLevelMusic() { PlaySong(songs.normalLevel); }
  void PlayBossLevelMusic() { PlaySong(songs.bossLevel); }
  void PlaySong(const std::string& id);

  template <class V>
  void Fields(V& v) {
    v("songs", songs);
  }

 protected:
  void OnInitialize() override;

 private:
  void OnLevelStarted();
};

}  // namespace qv
