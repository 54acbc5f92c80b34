#include "core/AddressableHelper.h"

#include <memory>

namespace qv {

void AddressableHelper::Run(
    const platform::AssetReference& reference, Callback callback,
    std::function<bool(const platform::AddressableHandle&)> isExpectedType) {
  if (!reference.RuntimeKeyIsValid()) {
    callback(platform::AddressableHandle{});
    return;
  }
  auto locations = std::make_shared<platform::AddressableHandle>(
      platform::Addressables::LoadResourceLocationsAsync(reference.key));
  locations->OnCompleted([locations, reference, callback = std::move(callback),
                          isExpectedType = std::move(isExpectedType)]() mutable {
    const bool located = locations->Status() == platform::AsyncOperationStatus::Succeeded &&
                         !locations->locations().empty();
    if (!located) {
      callback(platform::AddressableHandle{});
      platform::Addressables::Release(*locations);
      return;
    }
    auto load = std::make_shared<platform::AddressableHandle>(
        platform::Addressables::LoadAssetAsync(reference));
    load->OnCompleted([load, locations, callback = std::move(callback),
                       isExpectedType = std::move(isExpectedType)] {
      // An asset of another type is as unusable to the caller as a failed load.
      const bool loaded =
          load->Status() == platform::AsyncOperationStatus::Succeeded && isExpectedType(*load);
      if (loaded) {
        callback(*load);
      } else {
        platform::Addressables::Release(*load);
        callback(platform::AddressableHandle{});
      }
      platform::Addressables::Release(*locations);
    });
  });
}

}  // namespace qv
