#include "toolkit/PickAText.h"

#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "toolkit/DevLog.h"

namespace qv {

void PickAText::OnEnable() {
  if (onEnable) PickText();
}

void PickAText::PickText() {
  if (texts.empty()) {
    DevLog::LogError(this, "[PickAText] '" + objectName() + "' has no texts to pick from");
    return;
  }
  const int index = platform::Random::Range(0, static_cast<int>(texts.size()));
  onText.Invoke(texts[static_cast<std::size_t>(index)]);
}

void PickAText::ForcedPick() {
  platform::GameObject* go = gameObject();
  if (go == nullptr) return;
  if (go->activeInHierarchy()) go->SetActive(false);
  go->SetActive(true);
}

}  // namespace qv
