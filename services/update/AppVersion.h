#pragma once
// A major.minor.patch version as the update check and the save conversion
// compare it.
#include <string>

namespace qv {

class AppVersion {
 public:
  static constexpr const char* BundleFormat = "{0}{1}{2}{3}";

  int Major = 0;
  int Minor = 0;
  int Patch = 0;
  int Build = 0;

  // Splits at "."; the first three parts, when present, are read as whole
  // numbers; a part that does not read gives 0, further parts are ignored.
  static AppVersion FromVersionString(const std::string& text);
  static AppVersion FromCurrentVersion();

  // False when the text was empty or one of its first three parts was not a
  // whole number, or when it reads as 0.0.x: such a version cannot be
  // compared with another one.
  bool Comparable() const { return comparable_ && (Major > 0 || Minor > 0); }

  std::string VersionString() const;
  std::string ToString() const { return VersionString(); }
  int BundleCode() const { return Major * 10000 + Minor * 100 + Patch * 10 + Build; }
  // This version is below (major, minor, patch); the build is not compared.
  bool CanUpgradeTo(int major, int minor, int patch) const;
  bool IsOlderOrSameMajor(int major) const { return major >= Major; }

 private:
  bool comparable_ = false;
};

}  // namespace qv
