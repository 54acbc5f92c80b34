#pragma once
// A component that owns one state record, kept as one entry of the save-game
// store under a fixed key. The record loads at initialisation (a fresh one,
// marked dirty, when none is stored), every change marks it dirty, and a save
// pass writes it only when dirty.
#include <optional>
#include <string>
#include <utility>

#include "core/GameBehaviour.h"
#include "core/ISaveController.h"
#include "toolkit/DevLog.h"

namespace qv {

// The untyped layer, so the hub can keep every persisted component in one list.
// (C++ cannot give a class and a class template one name.)
class PersistedGameBehaviourBase : public GameBehaviour {
 public:
  // The record's key in the store; never changes between versions.
  virtual std::string PersistedFieldName() const = 0;
  virtual void TestSaveLoad() = 0;
  // Called by the owner's save pass.
  virtual void SaveData() { stateDirty = false; }
  // True when a stored record was found.
  virtual bool LoadData() = 0;

 protected:
  virtual void SetDirty() { stateDirty = true; }
  virtual void InitializeData() = 0;
  void OnInitialize() override { LoadData(); }

  bool stateDirty = false;
};

// T: a record with a default constructor and described fields.
template <class T>
class PersistedGameBehaviour : public PersistedGameBehaviourBase {
 public:
  void SaveData() override {
    if (!IsDirty()) return;
    ISaveController* store = SaveGame();
    if (!store || !state) {
      DevLog::LogError(this, "[SaveGame] \"{0}\" not saved: no save-game store",
                       PersistedFieldName());
      return;
    }
    // A record that cannot be encoded (logged) stays dirty for the next pass.
    if (!store->SetObject(PersistedFieldName(), *state)) return;
    PersistedGameBehaviourBase::SaveData();
  }

  bool LoadData() override {
    stateDirty = false;
    bool setAside = false;
    const std::string key = PersistedFieldName();
    state.reset();
    if (ISaveController* store = SaveGame()) {
      ObjectRead<T> read = store->template ReadObject<T>(key);
      if (read.value && read.partial) {
        // Every entry that read is used; each one that did not is kept in
        // the store, so the next save loses nothing.
        for (const platform::serial::SetAsideEntry& aside : read.setAside) {
          const std::string kept = store->KeepSetAside(key, aside);
          DevLog::LogError(this,
                           "[SaveGame] The record \"{0}\" set aside its entry \"{1}\" (field \"{2}\": "
                           "{3}); its text was kept under \"{4}\" and everything else in the record "
                           "loaded.",
                           key, aside.entry, aside.field, aside.error, kept);
        }
        state = std::move(read.value);
        setAside = true;
      } else if (read.value) {
        state = std::move(read.value);
      } else if (read.Unreadable()) {
        // Keep the unreadable text before the fresh record replaces it.
        const std::string backup = store->KeepUnreadable(key, read.text);
        DevLog::LogError(
            this,
            "[SaveGame] The record \"{0}\" could not be read ({1}); its text was kept under "
            "\"{2}\" and a fresh record replaces it.",
            key, read.error, backup);
      }
    } else {
      DevLog::LogError(this, "[SaveGame] \"{0}\" not loaded: no save-game store", key);
    }
    if (state) {
      // What was set aside or repaired is written over at the next save.
      if (RepairLoaded(*state) || setAside) SetDirty();
      return true;
    }
    InitializeData();
    return false;
  }

 protected:
  // Called on a record that loaded from the store: mends values no play can
  // produce (each with RepairLine) and answers whether it changed any.
  virtual bool RepairLoaded(T& /*record*/) { return false; }
  void RepairLine(const std::string& what) {
    DevLog::LogError(this, "[SaveGame] The record \"{0}\" held {1}; repaired at load.",
                     PersistedFieldName(), what);
  }

 protected:
  void SetDirty() override { IsDirty(true); }
  void InitializeData() override {
    state.emplace();
    SetDirty();
  }
  virtual bool IsDirty() const { return stateDirty; }
  virtual void IsDirty(bool value) { stateDirty = value; }

  // The record; a component read before its first load gets a fresh one.
  T& State() {
    if (!state) state.emplace();
    return *state;
  }
  // Stores the record and marks it dirty, even when it is the same record.
  void State(T value) {
    state = std::move(value);
    SetDirty();
  }

  std::optional<T> state;  // none until LoadData ran
};

}  // namespace qv
