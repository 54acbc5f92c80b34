#pragma once
// The snapshot picker: one row per listed snapshot (its file name, its note
// to edit, load and delete), and a button that takes a new snapshot. The
// tool lives on the hub; the picker only shows it.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "services/debug/SaveSlots.h"

namespace qv {

class UI_SaveSlots;

class UI_SaveSlot : public platform::Component {
  PLATFORM_COMPONENT(UI_SaveSlot)

 public:
  platform::Ref<platform::Text> filename;
  platform::Ref<platform::InputField> textInput;
  platform::Ref<platform::Button> load;
  platform::Ref<platform::Button> deleteButton;
  SaveSlotInspector slot;
  platform::Ref<UI_SaveSlots> controller;

  template <class V>
  void Fields(V& v) {
    v("filename", filename);
    v("textInput", textInput);
    v("load", load);
    v("delete", deleteButton);
  }

  void Awake() override;
  void Set(const SaveSlotInspector& shown, UI_SaveSlots* picker);
  void Load();
  void Delete();
  // The note was edited.
  void UpdateInfo();
};

class UI_SaveSlots : public GameBehaviour {
  PLATFORM_COMPONENT(UI_SaveSlots)

 public:
  platform::Ref<UI_SaveSlot> prefabSlot;
  platform::Ref<platform::Transform> slotList;
  // What Show and Hide switch; the picker's own object stays on, so the
  // content's calls into it always find it.
  platform::Ref<platform::GameObject> window;
  SaveSlots* slots = nullptr;
  std::vector<platform::Ref<UI_SaveSlot>> uiSlots;

  template <class V>
  void Fields(V& v) {
    v("prefabSlot", prefabSlot);
    v("slotList", slotList);
    v("window", window);
  }

  void OnEnable() override;
  void RefreshSlots();
  void Show();
  void Hide();
  bool IsShown() const;
  void NewSave();
  void SaveSlot(int slotID);
  void LoadSlot(int slotID);
  void DeleteSlot(int slotID);
  void ReplaceNoteInfo(int slotID, const std::string& text);

  bool AnswersMessage(std::string_view name) const override;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;

 protected:
  void OnInitialize() override;
};

}  // namespace qv
