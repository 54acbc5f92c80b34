/*
 * Turns the command-line words into an options record, or into an error text at the first word
 * that does not fit. One loop walks the words from left to right; options that take a value
 * consume the following word too, and numbers and upgrade kinds are checked before they are
 * accepted. Options read before an error stay in the result, so the error text has to be looked at
 * before the options are used.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "run/UpgradeType.h"

namespace qv::app {

namespace {
// The whole text must be one number: from_chars skips no blanks and accepts no plus sign, and the
// end pointer check refuses leftovers such as the "x" in "12x". Empty text and values too large
// for T fail as well. On failure out keeps its old value.
template <class T>
bool ParseNumber(const std::string& text, T& out, T minimum) {
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < minimum) return false;
  out = value;
  return true;
}

bool IsUpgradeKind(const std::string& name) {
  for (const auto& e : platform::serial::EnumNames<UpgradeType>::entries)
    if (e.value != UpgradeType::None && e.name == name) return true;
  return false;
}
}  // namespace

std::string HelpText() {
  return "Usage: gaterun [options]\n"
         "Runs the game in a window, or headless with --headless.\n"
         "\n"
         "Options:\n"
         "  --headless          run without window or sound\n"
         "  --frames N          stop after N frames\n"
         "  --autoplay          let the pilot play (steer, shoot, take the first card)\n"
         "  --autoplay-cards K  the pilot takes a card of these upgrade kinds when one is\n"
         "                      offered (comma-separated, first preferred, e.g. Fury,DieHard)\n"
         "  --runs N            number of autoplay runs (default 1)\n"
         "  --seed S            random seed, for repeatable runs\n"
         "  --content DIR       content folder (default: the one beside the binary)\n"
         "  --save-dir DIR      folder of the saved game (default: $XDG_DATA_HOME/gaterun)\n"
         "  --screenshot FILE   write a PNG of the last rendered frame\n"
         "  --save-slots        open the save-snapshot picker when the main menu shows\n"
         "  --verbose           show info and warning lines on stderr\n"
         "  --debug-console     open the debug console at start (F1 or ` opens and closes it)\n"
         "  --version           print the version and exit\n"
         "  --help              print this help and exit\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  AppOptions& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      // A following word that starts with "--" counts as the next option, so "--seed --headless"
      // reports a missing value. A single dash passes here, which leaves "-5" for the number check
      // to refuse.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = "option '" + a + "' needs a value";
        return false;
      }
      // Moving i makes the main loop skip the value; a still refers to the option's own word.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.showHelp = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-cards") {
      if (!value(v)) return r;
      // A repeated option replaces the earlier list instead of adding to it.
      o.autoplayCards.clear();
      size_t from = 0;
      // With "Fury,DieHard" (12 characters) from goes 0, 5, 13 and the loop ends. The <= lets the
      // empty piece after a trailing comma be checked too.
      while (from <= v.size()) {
        const size_t comma = std::min(v.find(',', from), v.size());
        const std::string kind = v.substr(from, comma - from);
        if (!IsUpgradeKind(kind)) {
          r.error = "--autoplay-cards takes upgrade kinds such as Fury,BubbleShield, not '" + kind + "'";
          return r;
        }
        o.autoplayCards.push_back(kind);
        from = comma + 1;
      }
    } else if (a == "--save-slots") {
      o.saveSlots = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--debug-console") {
      o.debugConsole = true;
    } else if (a == "--frames") {
      // Parsed into a local because frames is optional: unset stays distinct from 0, which is
      // accepted.
      int n = 0;
      if (!value(v)) return r;
      if (!ParseNumber(v, n, 0)) {
        r.error = "--frames takes a whole number of frames, not '" + v + "'";
        return r;
      }
      o.frames = n;
    } else if (a == "--runs") {
      if (!value(v)) return r;
      if (!ParseNumber(v, o.runs, 1)) {
        r.error = "--runs takes a whole number from 1, not '" + v + "'";
        return r;
      }
    } else if (a == "--seed") {
      uint32_t s = 0;
      if (!value(v)) return r;
      if (!ParseNumber(v, s, 0u)) {
        r.error = "--seed takes a whole number from 0 to 4294967295, not '" + v + "'";
        return r;
      }
      o.seed = s;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return r;
    } else if (a == "--save-dir") {
      if (!value(o.saveDir)) return r;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace qv::app
