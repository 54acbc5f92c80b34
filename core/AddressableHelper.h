#pragma once
// Loads an asset named by an addressable reference and hands the load handle
// to a callback: an empty handle when the key is not valid, cannot be located
// or does not load. The callback owns the handle and releases it when the
// asset is no longer shown.
#include <functional>

#include "platform/assets/Addressables.h"

namespace qv {

class AddressableHelper {
 public:
  using Callback = std::function<void(platform::AddressableHandle)>;

  template <class T>
  static void GetAssetAndInvoke(const platform::AssetReference& reference, Callback callback) {
    Run(reference, std::move(callback),
        [](const platform::AddressableHandle& h) { return h.ResultAs<T>() != nullptr; });
  }

  template <class T, class T2>
  static void GetAssetAndInvoke(const platform::AssetReference& reference,
                                std::function<void(platform::AddressableHandle, T2)> callback,
                                T2 extraArguments) {
    GetAssetAndInvoke<T>(
        reference, [callback = std::move(callback), extra = std::move(extraArguments)](
                       platform::AddressableHandle handle) { callback(std::move(handle), extra); });
  }

 private:
  static void Run(const platform::AssetReference& reference, Callback callback,
                  std::function<bool(const platform::AddressableHandle&)> isExpectedType);
};

}  // namespace qv
