#pragma once
// The bodies of SettingsSection, for the one source of each subsystem that
// completes its sections (see SettingsSection.h).
#include "core/SettingsSection.h"
#include "platform/serial/Json.h"

namespace qv {

template <class T>
SettingsSection<T>::SettingsSection() : value_(new T()) {}

template <class T>
SettingsSection<T>::SettingsSection(const SettingsSection& other) : value_(new T(*other.value_)) {}

template <class T>
SettingsSection<T>& SettingsSection<T>::operator=(const SettingsSection& other) {
  if (this != &other) *value_ = *other.value_;
  return *this;
}

template <class T>
SettingsSection<T>& SettingsSection<T>::operator=(const T& value) {
  *value_ = value;
  return *this;
}

template <class T>
SettingsSection<T>::~SettingsSection() {
  delete value_;
}

template <class T>
bool SettingsSection<T>::Read(const platform::serial::Json& j, platform::serial::ReadContext& ctx) {
  // The caller reads into a copy and keeps it only on true: a section with
  // one bad field must still keep the good ones.
  return platform::serial::ReadJson(j, *value_, ctx) ||
         platform::serial::detail::IsPartialRead<T>(j);
}

template <class T>
void SettingsSection<T>::Write(platform::serial::Json& j) const {
  j = platform::serial::ToJson(*value_);
}

}  // namespace qv
