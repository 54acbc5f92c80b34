/*
 * Shows the snapshots as rows and passes the player's clicks and note edits on to the snapshot
 * tool. A row knows only its slot data and its picker: its listeners call the picker, which calls
 * SaveSlots. RefreshSlots rereads the folder and fits the rows to the result, and it must run
 * after a deletion because slots are numbered anew. Until OnInitialize has fetched the tool from
 * the hub, these actions leave the snapshots alone.
 */
#include "services/debug/UI_SaveSlots.h"

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "toolkit/DevLog.h"

namespace qv {

void UI_SaveSlot::Awake() {
  // A row made as a copy of the template starts without the template's code
  // listeners, so each row binds its own.
  const platform::Ref<UI_SaveSlot> self(this);
  if (load) load->onClick.AddListener([self] {
      if (self) self->Load();
    });
  if (deleteButton) deleteButton->onClick.AddListener([self] {
      if (self) self->Delete();
    });
  if (textInput) textInput->onEndEdit.AddListener([self](const std::string&) {
      if (self) self->UpdateInfo();
    });
}

void UI_SaveSlot::Set(const SaveSlotInspector& shown, UI_SaveSlots* picker) {
  slot = shown;
  controller.Reset(picker);
  if (filename) filename->text = slot.filename;
  // Filling the field must not raise its text events as if the player had typed.
  if (textInput) textInput->SetTextWithoutNotify(slot.saveInfo);
  // Rows are copied from a template that OnInitialize switched off, so each has to be switched on.
  gameObject()->SetActive(true);
}

void UI_SaveSlot::Load() {
  if (controller) controller->LoadSlot(slot.slotID);
}

// Do not touch this row after the call. The picker refreshes and drops surplus rows from the end:
// deleting slot 2 of three removes this very row, while deleting slot 0 makes this row show the
// former slot 1.
void UI_SaveSlot::Delete() {
  if (controller) controller->DeleteSlot(slot.slotID);
}

void UI_SaveSlot::UpdateInfo() {
  if (!textInput) return;
  slot.saveInfo = textInput->text();
  if (controller) controller->ReplaceNoteInfo(slot.slotID, slot.saveInfo);
}

void UI_SaveSlots::OnInitialize() {
  if (prefabSlot) prefabSlot->gameObject()->SetActive(false);
  slots = gameController ? gameController->saveSlots : nullptr;
  if (!slots) DevLog::LogWarning(this, "[SaveSlots] The picker has no snapshot tool to show");
  RefreshSlots();
}

void UI_SaveSlots::OnEnable() {
  if (gameController) RefreshSlots();
}

// Reuses existing rows and changes only their number: five rows for three snapshots lose the last
// two, two rows gain one copy. All rows are then filled again, since a slot number may now mean
// another file.
void UI_SaveSlots::RefreshSlots() {
  if (!slots) return;
  slots->RefreshSlotsList();
  const std::size_t count = static_cast<std::size_t>(slots->SlotCount());
  platform::Scene* scene = gameObject()->scene();
  while (uiSlots.size() > count) {
    if (UI_SaveSlot* row = uiSlots.back().get(); row && scene) scene->Destroy(row->gameObject());
    uiSlots.pop_back();
  }
  while (uiSlots.size() < count && prefabSlot && scene) {
    // Without a list object, new rows go next to the template.
    platform::Transform* parent = slotList ? slotList.get() : prefabSlot->transform()->parent();
    platform::GameObject* made = scene->Instantiate(*prefabSlot->gameObject(), parent);
    made->SetName("Slot" + std::to_string(uiSlots.size()));
    uiSlots.emplace_back(made->GetComponent<UI_SaveSlot>());
  }
  // Both limits are needed, because without a template or a scene there can be fewer rows than
  // snapshots.
  for (std::size_t i = 0; i < uiSlots.size() && i < count; ++i)
    if (UI_SaveSlot* row = uiSlots[i].get()) row->Set(slots->savegames[i], this);
}

void UI_SaveSlots::Show() {
  if (window) window->SetActive(true);
  RefreshSlots();
}

void UI_SaveSlots::Hide() {
  if (window) window->SetActive(false);
}

bool UI_SaveSlots::IsShown() const { return window && window->activeInHierarchy(); }

void UI_SaveSlots::NewSave() {
  if (slots) slots->SaveSlot();
  Hide();
}

void UI_SaveSlots::SaveSlot(int slotID) {
  if (slots) slots->SaveSlotData(slotID, true);
  Hide();
}

// Neither hides nor refreshes the picker: a successful restore starts the game again, and a failed
// one leaves the list as it was.
void UI_SaveSlots::LoadSlot(int slotID) {
  if (slots) slots->LoadSlotData(slotID, true);
}

void UI_SaveSlots::DeleteSlot(int slotID) {
  if (slots) slots->DeleteSlot(slotID);
  RefreshSlots();
}

void UI_SaveSlots::ReplaceNoteInfo(int slotID, const std::string& text) {
  if (slots) slots->ReplaceNoteInfo(slotID, text);
}

// These names must match the ones ReceiveMessage handles.
bool UI_SaveSlots::AnswersMessage(std::string_view name) const {
  return name == "Show" || name == "Hide" || name == "NewSave";
}

bool UI_SaveSlots::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "Show") Show();
  else if (name == "Hide") Hide();
  else if (name == "NewSave") NewSave();
  else return false;
  return true;
}

}  // namespace qv
