#include "player/Registration.h"

#include "player/BulletBase.h"
#include "player/EffectPool.h"
#include "player/JoyStick.h"
#include "player/ParticleController.h"
#include "player/PlayerBullet.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerTargeting.h"
#include "player/ProjectileController.h"

namespace qv {

void RegisterPlayerComponents(platform::ComponentRegistry& registry) {
  registry.Add<BulletPool>("BulletPool");
  registry.Add<EffectPool>("EffectPool");
  registry.Add<EffectPoolArray>("EffectPoolArray");
  registry.Add<EffectPoolTimedObject>("EffectPoolTimedObject");
  registry.Add<ExplodingPlayerBullet>("ExplodingPlayerBullet");
  registry.Add<JoyStick>("JoyStick");
  registry.Add<PlayerCollider>("PlayerCollider");
  registry.Add<PlayerController>("PlayerController");
  registry.Add<ParticleController>("ParticleController");
  registry.Add<ParticlePool>("ParticlePool");
  registry.Add<PlayerBullet>("PlayerBullet");
  registry.Add<PlayerInstance>("PlayerInstance");
  registry.Add<PlayerTargeting>("PlayerTargeting");
  registry.Add<ProjectileController>("ProjectileController");
  registry.Add<RunSoundTrigger>("RunSoundTrigger");
  registry.Add<ScatterPlayerBullet>("ScatterPlayerBullet");
}

}  // namespace qv
