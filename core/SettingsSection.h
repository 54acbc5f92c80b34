#pragma once
// One subsystem's part of a settings root. The root names the part's type
// without including its header, so touching one subsystem's settings
// rebuilds only the sources that use them. The part is always there (a
// fresh section holds the type's defaults) and reads and writes as the
// plain field it stands for.
//
// The subsystem that owns T completes its sections once, in its
// registration file:
//   #include "core/SettingsSectionImpl.h"
//   template class qv::SettingsSection<qv::DropSettings>;
#include "platform/serial/JsonFwd.h"

namespace qv {

template <class T>
class SettingsSection {
 public:
  SettingsSection();
  SettingsSection(const SettingsSection& other);
  SettingsSection& operator=(const SettingsSection& other);
  SettingsSection& operator=(const T& value);
  ~SettingsSection();

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_; }
  const T* operator->() const { return value_; }
  T* get() { return value_; }
  const T* get() const { return value_; }
  operator T&() { return *value_; }
  operator const T&() const { return *value_; }

  // An object keeps the fields that read well, as a plain field would; the
  // problems are in ctx. False only when nothing of the value was taken.
  bool Read(const platform::serial::Json& j, platform::serial::ReadContext& ctx);
  void Write(platform::serial::Json& j) const;

 private:
  T* value_;  // never null
};

template <class T>
bool FromJson(const platform::serial::Json& j, SettingsSection<T>& section,
              platform::serial::ReadContext& ctx) {
  return section.Read(j, ctx);
}

template <class T>
void ToJson(const SettingsSection<T>& section, platform::serial::Json& j) {
  section.Write(j);
}

}  // namespace qv
