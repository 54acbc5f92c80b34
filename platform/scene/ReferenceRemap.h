#pragma once
// Maps objects of a template tree to their copies while instantiating.
#include <algorithm>
#include <functional>
#include <cstddef>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class ReferenceRemap {
 public:
  // A later pair for the same original wins.
  void Add(const Object* original, Object* copy) {
    pairs_.push_back(Pair{original, copy, pairs_.size()});
    sorted_ = false;
  }
  Object* Find(const Object* original) const {
    const std::less<const Object*> before;
    if (!sorted_) {
      // Every copy is added before the first lookup, so one sort serves them
      // all (a floor makes hundreds of small trees: no hash nodes to allocate).
      std::sort(pairs_.begin(), pairs_.end(), [&](const Pair& a, const Pair& b) {
        return before(a.original, b.original) || (a.original == b.original && a.order < b.order);
      });
      sorted_ = true;
    }
    auto it = std::upper_bound(pairs_.begin(), pairs_.end(), original,
                               [&](const Object* o, const Pair& p) { return before(o, p.original); });
    if (it == pairs_.begin() || (it - 1)->original != original) return nullptr;
    return (it - 1)->copy;
  }
  template <class T>
  void operator()(Ref<T>& ref) const {
    if (T* t = ref.get())
      if (Object* c = Find(t)) ref.Reset(static_cast<T*>(c));
  }
  template <class T>
  void operator()(T*& ptr) const {
    if (ptr)
      if (Object* c = Find(ptr)) ptr = static_cast<T*>(c);
  }

 private:
  struct Pair {
    const Object* original;
    Object* copy;
    std::size_t order;
  };
  mutable std::vector<Pair> pairs_;
  mutable bool sorted_ = true;
};

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};

// Visitor that remaps every Ref field (also inside vectors and described
// values) and ignores the rest.
struct RemapVisitor {
  ReferenceRemap& remap;
  template <class F>
  void operator()(const char*, F& field) const {
    if constexpr (IsRef<F>::value) {
      remap(field);
    } else if constexpr (requires(RemapVisitor& v) { field.Fields(v); }) {
      RemapVisitor inner{remap};  // described values (an event's authored calls)
      field.Fields(inner);
    } else if constexpr (requires { field.begin(); field.end(); typename F::value_type; }) {
      using E = typename F::value_type;
      if constexpr (IsRef<E>::value) {
        for (auto& r : field) remap(r);
      } else if constexpr (requires(E& e, RemapVisitor& v) { e.Fields(v); }) {
        for (auto& e : field) {
          RemapVisitor inner{remap};
          e.Fields(inner);
        }
      }
    }
  }
};
}  // namespace detail

template <class C>
void RemapDescribedReferences(C& component, ReferenceRemap& remap) {
  if constexpr (requires(detail::RemapVisitor& v) { component.Fields(v); }) {
    detail::RemapVisitor v{remap};
    component.Fields(v);
  }
}

}  // namespace platform
