#pragma once
// Base of a remote payload that is a plain list of values; a payload names
// its remote-configuration key and checks its own values.
#include <string>
#include <vector>

namespace qv {

template <class T>
class Arr {
 public:
  std::vector<T> set;

  virtual ~Arr() = default;
  virtual std::string FieldName() const = 0;
  virtual bool SanityCheck() const = 0;

  template <class V>
  void Fields(V& v) {
    v("set", set);
  }
};

}  // namespace qv
