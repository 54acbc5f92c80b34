#pragma once
// Maps objects of a template tree to their copies while instantiating.
#include <unordered_map>

#include "platform/scene/Ref.h"

namespace platform {

class ReferenceRemap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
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
  std::unordered_map<const Object*, Object*> map_;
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
