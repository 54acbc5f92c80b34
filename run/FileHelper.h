#pragma once
// Level files: one LevelData object graph in MS-NRBF, with vectors and
// rotations stored as objects of single-precision members (x, y, z and
// w, x, y, z). Exactly the level classes are accepted; anything else (other
// classes, missing members, unexpected records, lengths past the input)
// raises platform::serial::NrbfError to the caller.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/serial/Nrbf.h"
#include "run/LevelData.h"

namespace qv {

class FileHelper {
 public:
  static std::shared_ptr<LevelData> ReadLevelData(std::span<const std::uint8_t> bytes);
  static std::vector<std::uint8_t> WriteLevelData(const LevelData& level);

  template <class T>
  static std::shared_ptr<T> ReadFromBinaryByteArray(std::span<const std::uint8_t> bytes) {
    static_assert(std::is_same_v<T, LevelData>, "only level files are stored in this format");
    return ReadLevelData(bytes);
  }
  // A missing file raises.
  template <class T>
  static std::shared_ptr<T> ReadFromBinaryFile(const std::filesystem::path& filePath) {
    return ReadFromBinaryByteArray<T>(ReadAll(filePath));
  }
  // append: the graph goes after the file's bytes (created when absent);
  // otherwise the file is created or truncated. Errors raise.
  template <class T>
  static void WriteToBinaryFile(const std::filesystem::path& filePath, const T& objectToWrite,
                                bool append) {
    static_assert(std::is_same_v<T, LevelData>, "only level files are stored in this format");
    WriteAll(filePath, WriteLevelData(objectToWrite), append);
  }

 private:
  static std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file);
  static void WriteAll(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                       bool append);
};

}  // namespace qv
