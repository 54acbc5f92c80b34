#pragma once
// The developer tools of the main scene: the hub's cheat links, the game's
// options in the debug console (which only a window draws), and the
// save-snapshot tool on the hub with its entry table from content, its picker
// over the menus and the debug hook that opens the picker.
namespace platform {
class Scene;
}

namespace qv {
class GameController;
}

namespace qv::app {

void BuildDebugTools(platform::Scene& scene, GameController& hub);

// After the screens: the picker goes over them.
void BuildSaveSnapshots(platform::Scene& scene, GameController& hub);

// `--save-slots`: the picker opens when the main menu first shows.
void SetOpenSaveSlotsAtMenu(bool open);

}  // namespace qv::app
