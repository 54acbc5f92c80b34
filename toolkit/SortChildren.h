#pragma once
#include <string>

namespace platform {
class GameObject;
}

namespace qv {

class SortChildren {
 public:
  // Orders every node below the object by name; each gets the sibling
  // position of its rank (past the end of its siblings puts it last).
  static void SortChildrenByName(platform::GameObject& go);
  // Culture-aware comparison: case-insensitive first, then by case.
  static int Compare(const std::string& a, const std::string& b);
};

}  // namespace qv
