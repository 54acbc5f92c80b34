#include "platform/render/Overlay.h"

#include <algorithm>

namespace platform {
namespace {

struct Entry {
  int id;
  int order;
  Overlay::Source source;
};

std::vector<Entry>& Sources() {
  static std::vector<Entry> s;
  return s;
}

struct WorldEntry {
  int id;
  Overlay::WorldSource source;
};

std::vector<WorldEntry>& WorldSources() {
  static std::vector<WorldEntry> s;
  return s;
}

int gNextId = 1;

}  // namespace

int Overlay::AddSource(Source source, int order) {
  auto& s = Sources();
  int id = gNextId++;
  s.push_back({id, order, std::move(source)});
  std::stable_sort(s.begin(), s.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}

void Overlay::RemoveSource(int id) {
  std::erase_if(Sources(), [id](const Entry& e) { return e.id == id; });
}

void Overlay::Collect(std::vector<OverlayQuad>& out) {
  // A copy, so a source may add or remove sources while it runs.
  std::vector<Entry> sources = Sources();
  for (auto& e : sources)
    if (e.source) e.source(out);
}

int Overlay::AddWorldSource(WorldSource source) {
  int id = gNextId++;
  WorldSources().push_back({id, std::move(source)});
  return id;
}

void Overlay::RemoveWorldSource(int id) {
  std::erase_if(WorldSources(), [id](const WorldEntry& e) { return e.id == id; });
}

void Overlay::CollectWorld(const Camera& camera, std::vector<WorldQuadBatch>& out) {
  std::vector<WorldEntry> sources = WorldSources();
  for (auto& e : sources)
    if (e.source) e.source(camera, out);
}

}  // namespace platform
