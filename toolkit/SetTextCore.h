#pragma once
// Screens write numbers and texts through a text setter: the value is
// formatted with the authored stringFormat, then a back-end writes the result
// (to a label, or as an event). A back-end overrides WriteText and SetColor.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/text/Format.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class SetTextCore : public platform::Component {
 public:
  bool showOnSet = false;            // writing a text also switches the object on
  std::string stringFormat = "{0}";  // composite format with the one argument {0}
  ActionEvent onUpdateLocalization;

  // Formats value with stringFormat and writes it. A malformed stringFormat is
  // a content error: logged (once per format), and the value is written
  // unformatted instead.
  void SetText(const platform::FormatArg& value);

  virtual std::string FormatValue(const platform::FormatArg& value);
  virtual void SetTextFormat(const platform::FormatArg& value);
  // Writes text as it is: shows the object when showOnSet asks for it.
  virtual void SetTextNoFormat(const std::string& text);
  virtual void ValidateStringFormat() {}
  virtual void SetColor(platform::Color color) = 0;

  void OnUpdateLocalization() { onUpdateLocalization.Invoke(); }

  // Why format cannot serve as a stringFormat, or nothing when it can; for the
  // content checker.
  static std::optional<std::string> CheckStringFormat(std::string_view format);

  template <class V>
  void Fields(V& v) {
    v("showOnSet", showOnSet);
    v("stringFormat", stringFormat);
    v("onUpdateLocalization", onUpdateLocalization);
  }

 protected:
  virtual void WriteText(const std::string& text) = 0;

 private:
  std::string reportedFormat_;  // the last malformed format already logged
};

// Back-end that hands the text and colour to listeners.
class SetTextEvent : public SetTextCore {
  PLATFORM_COMPONENT(SetTextEvent)
 public:
  StringEvent onTextChange;
  ColorEvent onColorChange;

  void SetColor(platform::Color color) override { onColorChange.Invoke(color); }

  template <class V>
  void Fields(V& v) {
    SetTextCore::Fields(v);
    v("onTextChange", onTextChange);
    v("onColorChange", onColorChange);
  }

 protected:
  void WriteText(const std::string& text) override { onTextChange.Invoke(text); }
};

}  // namespace qv
