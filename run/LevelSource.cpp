#include "run/LevelSource.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace qv {
namespace {

using platform::Quaternion;
using platform::Vector3;

struct LegendEntry {
  bool isSpawn = false;
  LevelEntityType kind = LevelEntityType::G_Backdoor;
  float rotation = 0;
  float height = 0;
  std::vector<LevelEntitySpawnData> spawnData;
  bool hasSpawnData = false;
};

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::optional<float> Number(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

class Compiler {
 public:
  Compiler(const std::string& source, CompiledLevel& out) : source_(source), out_(out) {}

  void Run(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
      ++line;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      // The grid runs to the end of the text.
      if (section_ == Section::Grid) {
        if (!Trim(raw).empty()) gridRows_.push_back({line, GridText(raw)});
        continue;
      }
      const std::string trimmed = Trim(raw);
      if (trimmed.empty() || (section_ != Section::Legend && trimmed.front() == '#')) continue;
      if (section_ == Section::Legend && !IsHeader(trimmed)) {
        LegendLine(line, trimmed);
        continue;
      }
      Header(line, trimmed);
    }
    Finish(line);
  }

 private:
  enum class Section { Header, Legend, Grid };

  // Grid rows keep their inner spaces; the indentation of the first row is
  // taken off every row.
  std::string GridText(const std::string& raw) {
    if (!gridIndent_) gridIndent_ = raw.find_first_not_of(" \t");
    std::string row = raw.size() > *gridIndent_ ? raw.substr(*gridIndent_) : std::string();
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    return row;
  }

  static bool IsHeader(const std::string& trimmed) {
    const auto colon = trimmed.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string key = trimmed.substr(0, colon);
    return key == "type" || key == "tags" || key == "cell" || key == "spawn" ||
           key == "legend" || key == "grid";
  }

  void Error(int line, const std::string& reason) {
    out_.errors.push_back(source_ + ":" + std::to_string(line) + ": " + reason);
  }

  void Header(int line, const std::string& trimmed) {
    const auto colon = trimmed.find(':');
    if (colon == std::string::npos) {
      Error(line, "expected \"key: value\", \"legend:\" or \"grid:\", got \"" + trimmed + "\"");
      return;
    }
    const std::string key = Trim(trimmed.substr(0, colon));
    const std::string value = Trim(trimmed.substr(colon + 1));
    if (seen_.count(key)) {
      Error(line, "\"" + key + "\" is given twice");
      return;
    }
    seen_[key] = line;
    if (key == "type") {
      LevelType type{};
      if (!platform::serial::EnumFromName(value, type)) {
        Error(line, "unknown floor type \"" + value + "\" (one of " +
                        platform::serial::EnumNameList<LevelType>() + ")");
      }
      out_.data.levelType = type;
      out_.description.levelType = type;
    } else if (key == "tags") {
      std::vector<LevelTags> tags;
      std::string item;
      std::istringstream list(value);
      while (std::getline(list, item, ',')) {
        item = Trim(item);
        if (item.empty()) continue;
        LevelTags tag{};
        if (!platform::serial::EnumFromName(item, tag)) {
          Error(line, "unknown tag \"" + item + "\" (one of " +
                          platform::serial::EnumNameList<LevelTags>() + ")");
          continue;
        }
        tags.push_back(tag);
      }
      out_.description.levelTags = tags;
    } else if (key == "cell") {
      const auto n = Number(value);
      if (!n || *n <= 0 || *n > 100) {
        Error(line, "the cell size must be a number above 0 and at most 100");
      } else {
        cell_ = *n;
      }
    } else if (key == "spawn") {
      const auto w = Words(value);
      std::optional<float> x, y, z;
      if (w.size() == 3) {
        x = Number(w[0]);
        y = Number(w[1]);
        z = Number(w[2]);
      }
      if (!x || !y || !z) {
        Error(line, "the spawn point is three numbers: x y z");
      } else {
        spawn_ = Vector3{*x, *y, *z};
        spawnLine_ = line;
      }
    } else if (key == "legend") {
      if (!value.empty()) Error(line, "legend entries go on the lines after \"legend:\"");
      section_ = Section::Legend;
    } else if (key == "grid") {
      if (!value.empty()) Error(line, "grid rows go on the lines after \"grid:\"");
      section_ = Section::Grid;
    } else {
      Error(line, "unknown key \"" + key + "\"");
    }
  }

  void LegendLine(int line, const std::string& trimmed) {
    const auto w = Words(trimmed);
    if (w.size() < 2 || w[0].size() != 1) {
      Error(line, "a legend entry is one character and a kind, e.g. \"# G_Wall1\"");
      return;
    }
    const char symbol = w[0][0];
    if (symbol == '.' ) {
      Error(line, "'.' always stands for an empty cell");
      return;
    }
    if (legend_.count(symbol)) {
      Error(line, std::string("'") + symbol + "' is in the legend twice");
      return;
    }
    LegendEntry entry;
    if (w[1] == "spawn") {
      entry.isSpawn = true;
      if (w.size() > 2) Error(line, "the spawn mark takes nothing more");
      legend_[symbol] = entry;
      return;
    }
    if (!platform::serial::EnumFromName(w[1], entry.kind)) {
      Error(line, "unknown entity kind \"" + w[1] + "\"");
      return;
    }
    for (std::size_t i = 2; i < w.size(); ++i) {
      if (w[i] == "rot" || w[i] == "y") {
        const auto n = i + 1 < w.size() ? Number(w[i + 1]) : std::nullopt;
        if (!n) {
          Error(line, "\"" + w[i] + "\" needs a number");
          return;
        }
        (w[i] == "rot" ? entry.rotation : entry.height) = *n;
        ++i;
      } else if (w[i] == "spawn") {
        if (entry.kind != LevelEntityType::U_EntitySpawner) {
          Error(line, "only U_EntitySpawner takes a spawn list");
          return;
        }
        entry.hasSpawnData = true;
        for (++i; i < w.size(); ++i) {
          const auto colon = w[i].find(':');
          LevelEntitySpawnData data;
          const std::string kind = w[i].substr(0, colon);
          if (!platform::serial::EnumFromName(kind, data.type)) {
            Error(line, "unknown entity kind \"" + kind + "\" in the spawn list");
            return;
          }
          if (colon != std::string::npos) {
            const auto weight = Number(w[i].substr(colon + 1));
            if (!weight || *weight < 0) {
              Error(line, "a spawn weight is a number of at least 0");
              return;
            }
            data.spawnWeight = *weight;
          }
          entry.spawnData.push_back(data);
        }
      } else {
        Error(line, "unknown option \"" + w[i] + "\" (rot, y or spawn)");
        return;
      }
    }
    if (entry.kind == LevelEntityType::U_EntitySpawner) entry.hasSpawnData = true;
    legend_[symbol] = entry;
  }

  void Finish(int lastLine) {
    if (!seen_.count("type")) Error(lastLine, "no \"type:\" is given");
    if (gridRows_.empty()) {
      Error(lastLine, "no grid rows are given (after \"grid:\")");
      return;
    }
    std::size_t width = 0;
    for (const auto& row : gridRows_) width = std::max(width, row.text.size());
    const float height = static_cast<float>(gridRows_.size());
    int spawnMarks = 0;
    for (std::size_t r = 0; r < gridRows_.size(); ++r) {
      const auto& row = gridRows_[r];
      for (std::size_t c = 0; c < row.text.size(); ++c) {
        const char symbol = row.text[c];
        if (symbol == '.' || symbol == ' ') continue;
        const auto it = legend_.find(symbol);
        if (it == legend_.end()) {
          Error(row.line, std::string("'") + symbol + "' (column " + std::to_string(c + 1) +
                              ") is not in the legend");
          continue;
        }
        const LegendEntry& e = it->second;
        const float x = (static_cast<float>(c) - (static_cast<float>(width) - 1) / 2) * cell_;
        const float z = (height - 1 - static_cast<float>(r)) * cell_;
        if (e.isSpawn) {
          ++spawnMarks;
          if (spawnMarks == 1 && spawnLine_ == 0) {
            spawn_ = Vector3{x, 0, z};
            spawnLine_ = row.line;
          } else {
            Error(row.line, "a second spawn point (the first is on line " +
                                std::to_string(spawnLine_) + ")");
          }
          continue;
        }
        const Vector3 position{x, e.height, z};
        const Quaternion rotation = Quaternion::Euler(0, e.rotation, 0);
        if (e.hasSpawnData) {
          auto spawner = std::make_shared<LevelEntitySpawnerData>(e.kind, position, rotation);
          spawner->spawnData = e.spawnData;
          out_.data.levelEntityData.push_back(spawner);
        } else {
          out_.data.levelEntityData.push_back(
              std::make_shared<LevelEntityData>(e.kind, position, rotation));
        }
      }
    }
    if (spawnLine_ == 0) Error(lastLine, "no spawn point (\"spawn: x y z\" or a \"P spawn\" mark)");
    out_.data.playerSpawnPoint = spawn_;
  }

  struct Row {
    int line;
    std::string text;
  };

  const std::string& source_;
  CompiledLevel& out_;
  Section section_ = Section::Header;
  std::map<std::string, int> seen_;
  std::map<char, LegendEntry> legend_;
  std::vector<Row> gridRows_;
  std::optional<std::size_t> gridIndent_;
  float cell_ = 2;
  Vector3 spawn_;
  int spawnLine_ = 0;
};

}  // namespace

CompiledLevel LevelSource::Compile(const std::string& text, const std::string& source) {
  CompiledLevel out;
  Compiler(source, out).Run(text);
  out.ok = out.errors.empty();
  return out;
}

}  // namespace qv
