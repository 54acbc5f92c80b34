#pragma once
// A shared_ptr field whose copies get their own pointee. Code may hand the
// pointer around while it runs, but a copied component (Instantiate) never
// edits its original's value, nor the original its copy's.
#include <memory>
#include <utility>

#include "platform/serial/Json.h"

namespace platform {

template <class T>
class Unshared : public std::shared_ptr<T> {
  using Base = std::shared_ptr<T>;

 public:
  Unshared() = default;
  Unshared(Base p) : Base(std::move(p)) {}
  Unshared(const Unshared& o) : Base(Own(o)) {}
  Unshared(Unshared&&) noexcept = default;
  Unshared& operator=(const Unshared& o) {
    if (this != &o) Base::operator=(Own(o));
    return *this;
  }
  Unshared& operator=(Unshared&&) noexcept = default;
  Unshared& operator=(Base p) {
    Base::operator=(std::move(p));
    return *this;
  }

 private:
  static Base Own(const Unshared& o) { return o ? std::make_shared<T>(*o) : Base(); }
};

// In content it reads and writes as the pointer it wraps.
template <class T>
bool FromJson(const serial::Json& j, Unshared<T>& p, serial::ReadContext& ctx) {
  return serial::ReadJson(j, static_cast<std::shared_ptr<T>&>(p), ctx);
}
template <class T>
void ToJson(const Unshared<T>& p, serial::Json& j) {
  j = serial::ToJson(static_cast<const std::shared_ptr<T>&>(p));
}

}  // namespace platform
