#pragma once
// What the autoplay pilot sees of the screens: an element by its full path
// from a scene root ("UIRoot/MainMenu/BottomBar/TabWorlds"), and whether it
// is shown. Only the exact path is looked up, never a search of the whole UI,
// since the pilot asks several times a second.
#include <string_view>

namespace platform {
class GameObject;
}

namespace qv::app {

platform::GameObject* FindOnScreen(std::string_view path);
bool Shown(std::string_view path);

}  // namespace qv::app
