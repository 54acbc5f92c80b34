#pragma once
// Run-time state of a component that a copy starts without: a copied Fresh
// holds a default T, so Instantiate copies the authored fields (the
// member-wise copy) and none of what the original did while it ran.
namespace platform {

template <class T>
struct Fresh {
  T v{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { return *this; }
  T* operator->() { return &v; }
  const T* operator->() const { return &v; }
  T& operator*() { return v; }
  const T& operator*() const { return v; }
};

// The same as a base, for state that other engine code reaches by its member
// names: class NavMeshAgent : public Component, private FreshBase<AgentRun>.
template <class T>
struct FreshBase : T {
  FreshBase() = default;
  FreshBase(const FreshBase&) : T() {}
  FreshBase& operator=(const FreshBase&) { return *this; }
};

}  // namespace platform
