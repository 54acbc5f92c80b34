#pragma once
// Authored settings of the save-game store; the product's AppKey and SaveKey
// live in the content, never in code.
#include <string>

namespace qv {

struct SaveStoreSettings {
  std::string SaveStats = "Secrets";  // the preferences entry holding the whole store
  std::string SaveKey;                // mask that unmasks the app key
  bool compressed = true;
  bool encrypted = true;
  bool saveOnQuit = true;
  std::string AppKey;  // base64 of the masked key material (tools/appkey)

  template <class V>
  void Fields(V& v) {
    v("SaveStats", SaveStats);
    v("SaveKey", SaveKey);
    v("compressed", compressed);
    v("encrypted", encrypted);
    v("saveOnQuit", saveOnQuit);
    v("AppKey", AppKey);
  }
};

}  // namespace qv
