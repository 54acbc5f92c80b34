/*
 * Turns a tree of .level sources into a matching tree of binary level files and JSON descriptions.
 * A source that does not compile, or an output that cannot be written, adds to the error list and
 * the loop moves on, so one run reports on the whole folder. Only levels with both outputs written
 * are returned.
 */
#include "run/LevelCompiler.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "run/FileHelper.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

bool WriteFile(const fs::path& file, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Written beside and renamed, so a reader never sees half a file.
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  // The block above has closed the stream by now, and the temporary file lies in the target's own
  // folder, so the rename stays within one directory.
  fs::rename(temp, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

LevelFolderResult CompileLevelFolder(const fs::path& sources, const fs::path& out) {
  LevelFolderResult result;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(sources, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".level") files.push_back(it->path());
  }
  if (ec) result.errors.push_back(sources.string() + ": cannot be read: " + ec.message());
  // Directory iteration has no defined order; sorting keeps the order of errors and levels
  // repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = file.lexically_relative(sources);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name given to the compiler starts with the source folder: "content/levels" and
    // "world0/Start01.level" give "levels/world0/Start01.level". A path ending in a slash has an
    // empty filename, so the relative path stands alone.
    CompiledLevel level = LevelSource::Compile(
        text, (sources.filename().empty() ? relative : sources.filename() / relative)
                  .generic_string());
    if (!level.ok) {
      result.errors.insert(result.errors.end(), level.errors.begin(), level.errors.end());
      continue;
    }
    const auto bytes = FileHelper::WriteLevelData(level.data);
    const std::string description =
        platform::serial::ToJsonText(level.description, 2, {.enumsAsNames = true}) + "\n";
    fs::path target = out / relative;
    // Drops ".level" only; the new endings are appended as text, so "a.b.level" becomes
    // "a.b.bytes" and keeps its inner dot.
    target.replace_extension();
    std::string error;
    if (!WriteFile(target.string() + ".bytes", std::string(bytes.begin(), bytes.end()), error) ||
        !WriteFile(target.string() + ".json", description, error)) {
      result.errors.push_back(error);
      continue;
    }
    std::string reference = relative.generic_string();
    reference.resize(reference.size() - std::string(".level").size());
    result.levels.emplace_back(reference, std::move(level));
    ++result.compiled;
  }
  return result;
}

}  // namespace qv
