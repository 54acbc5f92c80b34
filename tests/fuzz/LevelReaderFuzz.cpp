// The level reader takes any bytes: it reads a level or refuses the file
// with NrbfError; anything else (a crash, another exception, runaway memory)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "run/FileHelper.h"
#include "platform/serial/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    qv::FileHelper::ReadLevelData(std::span(data, size));
  } catch (const platform::serial::NrbfError&) {
  }
  return 0;
}
