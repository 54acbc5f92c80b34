#include "toolkit/SortChildren.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace qv {

int SortChildren::Compare(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Same letters: lower case sorts first, as the culture-aware order does.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
  return 0;
}

void SortChildren::SortChildrenByName(platform::GameObject& go) {
  std::vector<platform::Transform*> nodes;
  std::vector<platform::Transform*> stack(go.transform().children().rbegin(),
                                          go.transform().children().rend());
  while (!stack.empty()) {
    platform::Transform* t = stack.back();
    stack.pop_back();
    nodes.push_back(t);
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  std::stable_sort(nodes.begin(), nodes.end(), [](platform::Transform* a, platform::Transform* b) {
    return Compare(a->gameObject()->name(), b->gameObject()->name()) < 0;
  });
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->SetSiblingIndex(static_cast<int>(i));
}

}  // namespace qv
