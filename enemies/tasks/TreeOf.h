#pragma once
// What the tree tasks ask of the world around a tree: another enemy's tree,
// the enemy that carries a tree, and the current floor's bounds.
namespace platform {
class Bounds;
class GameObject;
namespace bt {
class Tree;
}
}  // namespace platform

namespace qv {

class EnemyBase;

// The running tree of a tree-driven enemy; null for a classic one (or a
// tree enemy whose tree file is missing).
platform::bt::Tree* TreeOf(EnemyBase& enemy);
// The enemy on that object; null for none (a bare holder in tests).
EnemyBase* EnemyOn(platform::GameObject* holder);
// The object a task acts on: the one its variable holds, else the holder.
inline platform::GameObject* ObjectOrHolder(platform::GameObject* object, platform::GameObject* holder) {
  return object ? object : holder;
}
// The bounds of the floor being played; null before any floor was built.
const platform::Bounds* CurrentFloorBounds();

}  // namespace qv
