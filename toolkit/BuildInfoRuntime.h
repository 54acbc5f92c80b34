#pragma once
// Description of the build (date, commit, branch), written by the build into
// the built-in resources as "BuildInfoRuntime".
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Object.h"

namespace qv {

class BuildInfoRuntime : public platform::Object {
 public:
  std::string buildDate;
  std::string gitCommitHash;
  std::string currentBranch;
  bool isDataSet = false;

  const std::string& BuildDate() const { return buildDate; }
  const std::string& GitCommitHash() const { return gitCommitHash; }
  const std::string& CurrentBranch() const { return currentBranch; }
  bool IsDataSet() const { return isDataSet; }

  // Loaded on first use; stays empty while the resource is missing, and the
  // next use tries again.
  static BuildInfoRuntime* Instance();
  static std::string BuildInfoString();
  // "L6.1-Model-1a2b3c4d": platform letter, OS release, device model, commit.
  std::string GetBuildInfoString() const;
  static std::string GetOSString();
  static std::string GetSDKLevel();
  static std::string DeviceModel();

  // Where Instance() reads from; the default reads the resource file.
  using Loader = std::function<std::unique_ptr<BuildInfoRuntime>()>;
  static void SetLoaderForTesting(Loader loader);
  static void ResetInstanceForTesting();

  template <class V> void Fields(V& v) {
    v("buildDate", buildDate);
    v("gitCommitHash", gitCommitHash);
    v("currentBranch", currentBranch);
    v("isDataSet", isDataSet);
  }
};

}  // namespace qv
