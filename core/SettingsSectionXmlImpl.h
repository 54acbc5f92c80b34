#pragma once
// The bodies of a section's XML (see SettingsSectionXml.h).
#include "core/SettingsSectionXml.h"
#include "platform/serial/Xml.h"

namespace qv {

template <class T>
void ToXml(const SettingsSection<T>& section, pugi::xml_node& node) {
  platform::serial::WriteXml(*section, node);
}

template <class T>
bool FromXml(const pugi::xml_node& node, SettingsSection<T>& section, platform::serial::ReadContext& ctx) {
  return platform::serial::ReadXml(node, *section, ctx);
}

}  // namespace qv
