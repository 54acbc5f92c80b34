#include "toolkit/SetTextCore.h"

#include "platform/scene/GameObject.h"
#include "toolkit/DevLog.h"

namespace qv {

void SetTextCore::SetText(const platform::FormatArg& value) {
  ValidateStringFormat();
  SetTextFormat(value);
}

std::string SetTextCore::FormatValue(const platform::FormatArg& value) {
  return platform::Format(std::string_view(stringFormat), std::span(&value, 1));
}

void SetTextCore::SetTextFormat(const platform::FormatArg& value) {
  std::string text;
  try {
    text = FormatValue(value);
  } catch (const platform::FormatError& error) {
    if (reportedFormat_ != stringFormat) {
      reportedFormat_ = stringFormat;
      DevLog::LogError(this, "[SetText] Malformed stringFormat \"" + stringFormat + "\" on '" +
                                 objectName() + "' (" + error.what() +
                                 "); writing the value unformatted");
    }
    try {
      text = platform::FormatValue(value, "");
    } catch (const platform::FormatError&) { text.clear(); }
  }
  SetTextNoFormat(text);
}

void SetTextCore::SetTextNoFormat(const std::string& text) {
  if (showOnSet && gameObject() != nullptr && !gameObject()->activeSelf()) {
    gameObject()->SetActive(true);
  }
  WriteText(text);
}

std::optional<std::string> SetTextCore::CheckStringFormat(std::string_view format) {
  // Format parts like X suit only integers and F2 suits any number, so the
  // format is sound when either kind of number formats with it.
  std::optional<std::string> firstError;
  for (const platform::FormatArg& probe : {platform::FormatArg(0), platform::FormatArg(0.5)}) {
    try {
      platform::Format(format, std::span(&probe, 1));
      return std::nullopt;
    } catch (const platform::FormatError& error) {
      if (!firstError) firstError = error.what();
    }
  }
  return firstError;
}

}  // namespace qv
