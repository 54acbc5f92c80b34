#pragma once
// A SettingsSection inside a saved record: it reads and writes the XML of the
// plain field it stands for. The subsystem that owns T completes the two
// beside its sections, with core/SettingsSectionXmlImpl.h:
//   template void qv::ToXml(const SettingsSection<T>&, pugi::xml_node&);
//   template bool qv::FromXml(const pugi::xml_node&, SettingsSection<T>&,
//                             platform::serial::ReadContext&);
#include "core/SettingsSection.h"

namespace pugi {
class xml_node;
}

namespace platform::serial {
class ReadContext;
}

namespace qv {

template <class T>
void ToXml(const SettingsSection<T>& section, pugi::xml_node& node);
template <class T>
bool FromXml(const pugi::xml_node& node, SettingsSection<T>& section, platform::serial::ReadContext& ctx);

}  // namespace qv
