#include "app/BootPilot.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

namespace qv::app {

void StepBootPilot() {
  platform::GameObject* agree = platform::EventSystem::Find("BootCanvas/GDPRPopup/Panel/Agree");
  if (!agree || !agree->activeInHierarchy()) return;
  platform::Toggle* box = agree->GetComponent<platform::Toggle>();
  if (box && !box->isOn()) {
    platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Agree");
    return;
  }
  platform::EventSystem::ClickByName("BootCanvas/GDPRPopup/Panel/Accept");
}

}  // namespace qv::app
