#pragma once
// An ordering comparer built from a function: negative, zero or positive.
#include <functional>
#include <utility>

namespace qv {

template <class T>
class LambdaComparer {
 public:
  using CompareFunction = std::function<int(const T&, const T&)>;

  explicit LambdaComparer(CompareFunction compareFunction)
      : compareFunction_(std::move(compareFunction)) {}

  int Compare(const T& item1, const T& item2) const { return compareFunction_(item1, item2); }
  int operator()(const T& item1, const T& item2) const { return Compare(item1, item2); }

  // Ascending by key.
  template <class F>
  static LambdaComparer From(F func) {
    return LambdaComparer([func](const T& a, const T& b) { return CompareKeys(func(a), func(b)); });
  }
  // Descending by key.
  template <class F>
  static LambdaComparer FromReversed(F func) {
    return LambdaComparer([func](const T& a, const T& b) { return CompareKeys(func(b), func(a)); });
  }

 private:
  template <class K>
  static int CompareKeys(const K& a, const K& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }

  CompareFunction compareFunction_;
};

}  // namespace qv
