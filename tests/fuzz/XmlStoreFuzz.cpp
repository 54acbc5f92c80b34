// The XML store reader: whatever text reads as the store's dictionary (in
// full or in part) must write back, and what it writes must read again to
// the same entries, so a store that loads can always be saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/SerializableDictionary.h"
#include "platform/log/Log.h"
#include "platform/serial/Xml.h"

using Dictionary = qv::SerializableDictionary<std::string, std::string>;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetCaptureSink([](platform::LogLevel, std::string_view, const platform::Object*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::serial::ReadContext ctx;
  ctx.SetLogging(false);
  Dictionary store;
  if (platform::serial::ReadXmlText(text, store, ctx) != platform::serial::XmlReadResult::Read)
    return 0;
  const std::string written = platform::serial::ToXmlText(store);  // throws on a finding
  Dictionary back;
  platform::serial::ReadContext again;
  again.SetLogging(false);
  if (platform::serial::ReadXmlText(written, back, again) != platform::serial::XmlReadResult::Read ||
      again.WarningCount() != 0 || !again.SetAsides().empty() || !(back == store))
    std::abort();
  return 0;
}
