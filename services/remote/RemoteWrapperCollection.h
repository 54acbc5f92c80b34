#pragma once
// Base of the per-world payload collections.
#include <string>
#include <vector>

#include "core/IRemoteConfig.h"

namespace qv {

template <class T>
class RemoteWrapperCollection : public IRemoteConfig {
 public:
  virtual std::vector<T>& WrappedCollection() = 0;
  virtual const std::vector<T>& WrappedCollection() const = 0;
  // The element whose id matches, or none.
  virtual T* GetCollectionConfigValue(const std::string& id) = 0;
};

}  // namespace qv
