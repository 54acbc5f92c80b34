/*
 * Loads a tree file on first demand, keeps the resulting tree and ticks it each Update. Enabling,
 * variable access and GetTree all go through Build, whereas Update, pausing and disabling touch
 * only a tree that already exists. SetTree and SwitchTree replace the tree, stopping the old one
 * first.
 */
#include "platform/bt/BehaviorTree.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace platform {

// The running tree and built_ keep their defaults, so two components never share one running tree.
BehaviorTree::BehaviorTree(const BehaviorTree& other)
    : Component(other),
      tree(other.tree),
      startWhenEnabled(other.startWhenEnabled),
      restartWhenComplete(other.restartWhenComplete) {}

bool BehaviorTree::Build() {
  // A failed attempt counts as built too, so a missing file is tried and logged once, not on every
  // call, until SwitchTree clears the flag.
  if (built_) return running_ != nullptr;
  built_ = true;
  if (tree.empty()) {
    log::Write(LogLevel::Error, "[BehaviorTree] " + objectName() + " names no tree file", this);
    return false;
  }
  std::shared_ptr<const bt::TreeAsset> asset = bt::TreeAsset::Load(tree);
  if (!asset) return false;
  serial::ReadContext ctx(tree);
  running_ = asset->Instantiate(ctx);
  running_->SetHolder(gameObject());
  running_->ResolveHolderPaths(ctx);
  running_->restartWhenComplete = restartWhenComplete;
  return true;
}

bt::Tree* BehaviorTree::GetTree() {
  if (!running_) Build();
  return running_.get();
}

void BehaviorTree::SetTree(std::unique_ptr<bt::Tree> made) {
  if (running_) running_->Stop();
  running_ = std::move(made);
  // Keeps Build from loading the file over this tree, even when null was passed. The tree isn't
  // started here.
  built_ = true;
  if (running_) {
    running_->SetHolder(gameObject());
    serial::ReadContext ctx(running_->Name());
    running_->ResolveHolderPaths(ctx);
    running_->restartWhenComplete = restartWhenComplete;
  }
}

void BehaviorTree::EnableBehavior() {
  if (bt::Tree* t = GetTree()) t->Start();
}

void BehaviorTree::DisableBehavior() {
  if (running_) running_->Stop();
}

void BehaviorTree::SwitchTree(const std::string& file) {
  // Read before stopping, since afterwards it would always be false.
  const bool wasRunning = IsRunning();
  DisableBehavior();
  running_.reset();
  built_ = false;
  tree = file;
  if (wasRunning) EnableBehavior();
}

std::shared_ptr<bt::Variable> BehaviorTree::GetVariable(std::string_view name) {
  bt::Tree* t = GetTree();
  return t ? t->GetVariable(name) : nullptr;
}

void BehaviorTree::SetVariable(std::string_view name, std::shared_ptr<bt::Variable> variable) {
  if (bt::Tree* t = GetTree()) t->SetVariable(name, std::move(variable));
}

void BehaviorTree::Update() {
  if (running_) running_->Tick(Time::deltaTime());
}

void BehaviorTree::OnEnable() {
  if (startWhenEnabled) EnableBehavior();
}

void BehaviorTree::OnDestroy() { DisableBehavior(); }

void BehaviorTree::OnApplicationPause(bool paused) {
  if (running_) running_->SetPaused(paused);
}

}  // namespace platform
