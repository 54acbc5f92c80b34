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

}  // namespace

int Overlay::AddSource(Source source, int order) {
  static int nextId = 1;
  auto& s = Sources();
  s.push_back({nextId, order, std::move(source)});
  std::stable_sort(s.begin(), s.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return nextId++;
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

}  // namespace platform
