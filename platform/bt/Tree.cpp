/*
 * Wakes, ticks, pauses and stops a tree of tasks, and keeps the named variables they share. Start
 * must come before Tick has any effect; Tick steps the root, and parents step their children back
 * through Tree::Step. root_ owns the tasks, while tasks_ lists them flat for calls that reach
 * every task. bindings_ remembers which field uses which name, so SetVariable can re-point them.
 * The abort checks at the end let a composite ask earlier conditionals again and give control back
 * to them.
 */
#include "platform/bt/Tree.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace platform::bt {

GameObject* Task::Holder() const { return owner_ ? owner_->Holder() : nullptr; }

Tree::Tree() = default;
Tree::~Tree() = default;

void Tree::Adopt(Task& task) {
  // Lists a parent before its children, so OnAwake, OnPause and OnBehaviorComplete reach parents
  // first.
  task.owner_ = this;
  tasks_.push_back(&task);
  if (task.IsParent())
    for (auto& child : static_cast<ParentTask&>(task).children_) Adopt(*child);
}

void Tree::SetRoot(std::unique_ptr<Task> root) {
  root_ = std::move(root);
  tasks_.clear();
  if (root_) Adopt(*root_);
}

Task& Tree::AddChild(ParentTask& parent, std::unique_ptr<Task> child) {
  // Taken before the move, which leaves child null; the task itself stays at the same address.
  Task& added = *child;
  parent.children_.push_back(std::move(child));
  // A parent not yet in the tree is skipped, because SetRoot adopts the whole subtree later and
  // the child would otherwise be listed twice.
  if (parent.owner_ == this) Adopt(added);
  return added;
}

std::shared_ptr<Variable> Tree::GetVariable(std::string_view name) const {
  for (const NamedVariable& v : variables_)
    if (v.name == name) return v.variable;
  return nullptr;
}

bool Tree::Bind(VarSlot& field, std::string_view name) {
  std::shared_ptr<Variable> variable = GetVariable(name);
  // The first field to use an undeclared name creates the variable in its own type. If a float
  // field binds "Speed" first, a bool field binding it later is refused.
  if (!variable) {
    variable = field.MakePrivate();
    variable->SetShared(true);
    variables_.push_back({std::string(name), variable});
  } else if (!field.Rebind(variable)) {
    log::Write(LogLevel::Error, "[BehaviorTree] " + name_ + ": variable \"" + std::string(name) + "\" is a " +
                                    std::string(variable->TypeName()) + ", not a " +
                                    std::string(field.TypeName()));
    return false;
  }
  field.SetBoundName(std::string(name));
  // Holds a raw pointer, so the field must stay at its address for as long as the binding is used.
  bindings_.push_back({std::string(name), &field});
  return true;
}

void Tree::SetVariable(std::string_view name, std::shared_ptr<Variable> variable) {
  if (!variable) {
    log::Write(LogLevel::Error, "[BehaviorTree] " + name_ + ": no variable given for \"" + std::string(name) + "\"");
    return;
  }
  variable->SetShared(true);
  auto it = std::find_if(variables_.begin(), variables_.end(),
                         [&](const NamedVariable& v) { return v.name == name; });
  if (it != variables_.end())
    it->variable = variable;
  else
    variables_.push_back({std::string(name), variable});
  // Changing the table is not enough: each bound field holds its own pointer to the old variable.
  for (Binding& b : bindings_) {
    if (b.name != name) continue;
    if (!b.field->Rebind(variable)) {
      log::Write(LogLevel::Error, "[BehaviorTree] " + name_ + ": variable \"" + std::string(name) +
                                      "\" replaced by a " + std::string(variable->TypeName()) +
                                      "; a task field of type " + std::string(b.field->TypeName()) +
                                      " bound to it is left empty");
    }
  }
}

bool Tree::ResolveHolderPaths(serial::ReadContext& ctx) {
  if (!holder_) return true;
  bool ok = true;
  for (const NamedVariable& v : variables_) {
    if (!v.variable->HasHolderPath()) continue;
    auto scope = ctx.EnterKey(v.name);
    // The call stands left of && so that it runs even after a failure, and every problem is
    // reported in one pass.
    ok = v.variable->ResolveHolderPath(*holder_, ctx) && ok;
  }
  for (const auto& v : holderPathVariables_) ok = v->ResolveHolderPath(*holder_, ctx) && ok;
  for (std::size_t i = 0; i < tasks_.size(); ++i) ok = tasks_[i]->ResolveHolder(ctx) && ok;
  return ok;
}

void Tree::UnregisterEvent(HandlerId id) {
  for (Handler& h : handlers_)
    if (h.id == id) h.call.reset();
  // During a send the handler is only emptied, so handlers_ keeps its length and order; erasing is
  // left for when sending_ is zero.
  if (sending_ == 0) CompactHandlers();
}

void Tree::CompactHandlers() {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.call; }),
                  handlers_.end());
}

std::size_t Tree::HandlerCount() const {
  return static_cast<std::size_t>(
      std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.call != nullptr; }));
}

// --- running ---

void Tree::Start() {
  if (!root_ || running_) return;
  if (!awake_) {
    // Set before the loop, so a Start called from OnAwake does not wake the tasks again. It is not
    // cleared by Stop, so a restarted tree skips OnAwake.
    awake_ = true;
    // Index loop: a waking task may not add tasks, but it may look others up.
    for (std::size_t i = 0; i < tasks_.size(); ++i) tasks_[i]->OnAwake();
  }
  running_ = true;
  status_ = TaskStatus::Inactive;
}

void Tree::Tick(float deltaTime) {
  if (!running_ || paused_ || !root_) return;
  // Tree time stands still while paused, so a Cooldown does not run out during a pause.
  time_ += deltaTime;
  status_ = Step(*root_);
  if (status_ == TaskStatus::Running) return;
  Complete();
  // With restartWhenComplete the tree stays running; the root is inactive by now, so the next Tick
  // enters it afresh.
  if (!restartWhenComplete) running_ = false;
}

void Tree::Stop() {
  if (!running_ || !root_) return;
  // Interrupting first gives active tasks their OnEnd before OnBehaviorComplete. Clearing running_
  // before Complete makes a Stop called from there return at once.
  Interrupt(*root_);
  running_ = false;
  Complete();
}

void Tree::Complete() {
  for (std::size_t i = 0; i < tasks_.size(); ++i) tasks_[i]->OnBehaviorComplete();
}

void Tree::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (std::size_t i = 0; i < tasks_.size(); ++i) tasks_[i]->OnPause(paused);
}

TaskStatus Tree::Step(Task& task) {
  if (!task.active_) {
    task.active_ = true;
    task.OnStart();
  }
  const TaskStatus s = task.OnUpdate();
  task.lastStatus_ = s;
  // active_ is checked again because OnUpdate may itself have caused an interrupt, for instance by
  // stopping the tree, and OnEnd has then already run.
  if (s != TaskStatus::Running && task.active_) {
    task.active_ = false;
    task.OnEnd();
  }
  return s;
}

void Tree::Interrupt(Task& task) {
  if (!task.active_) return;
  // Children are left before their parent, so OnEnd runs from the innermost task outwards.
  // lastStatus_ keeps the answer of the last tick.
  if (task.IsParent())
    for (auto& child : static_cast<ParentTask&>(task).children_) Interrupt(*child);
  task.active_ = false;
  task.OnEnd();
}

// --- parents ---

TaskStatus ParentTask::Step(Task& child) { return Owner().Step(child); }
void ParentTask::Interrupt(Task& child) { Owner().Interrupt(child); }

namespace {

// A conditional, or a chain of mapping decorators over one: what an abort
// may re-ask without running anything.
bool Reaskable(const Task& t) {
  if (t.IsConditional()) return true;
  if (auto* d = dynamic_cast<const Decorator*>(&t)) return d->MapsStatus() && d->Child() && Reaskable(*d->Child());
  return false;
}

// Call only where Reaskable holds, as the cast and the child are not checked here. It runs
// OnUpdate without OnStart or OnEnd and leaves lastStatus_ alone, so the old answer can still be
// compared. An Inverter over a conditional that now fails gives Success.
TaskStatus Reask(Task& t) {
  if (t.IsConditional()) return t.OnUpdate();
  auto& d = static_cast<Decorator&>(t);
  return d.Map(Reask(*d.Child()));
}

// Re-asks the conditionals a composite ran up to its current child; true
// when one answers differently from last time.
bool AnswerChanged(const Composite& c, int upTo) {
  const auto& kids = c.Children();
  for (int j = 0; j < upTo && j < static_cast<int>(kids.size()); ++j) {
    Task& k = *kids[j];
    // An Inactive child has not been ticked, so it has no earlier answer to compare with.
    if (!Reaskable(k) || k.LastStatus() == TaskStatus::Inactive) continue;
    if (Reask(k) != k.LastStatus()) return true;
  }
  return false;
}

}  // namespace

void Composite::CheckAborts() {
  const auto& kids = Children();
  // At index 0 there is no earlier child to ask; this also covers the -1 left by a composite
  // without children.
  if (index_ <= 0 || index_ >= static_cast<int>(kids.size())) return;
  Task& running = *kids[index_];
  if (!running.IsActive()) return;
  for (int j = 0; j < index_; ++j) {
    Task& k = *kids[j];
    bool changed = false;
    // AbortType works as bits: Both is 3, so it passes the test for Self (1) and for LowerPriority
    // (2).
    if ((static_cast<int>(abortType) & static_cast<int>(AbortType::Self)) && Reaskable(k) &&
        k.LastStatus() != TaskStatus::Inactive) {
      changed = Reask(k) != k.LastStatus();
    } else if (auto* lower = dynamic_cast<Composite*>(&k);
               lower && (static_cast<int>(lower->abortType) & static_cast<int>(AbortType::LowerPriority)) &&
               lower->LastStatus() != TaskStatus::Inactive) {
      // The + 1 takes in the child the sibling ended on: a Sequence that failed at child 1 has
      // children 0 and 1 asked again.
      changed = AnswerChanged(*lower, lower->index_ + 1);
    }
    if (changed) {
      // The earliest changed child wins. If child 3 runs and conditional 1 changes, 3 is left and
      // index_ becomes 1, so the caller's loop steps 1 again and goes on from its new answer.
      Interrupt(running);
      index_ = j;
      return;
    }
  }
}

}  // namespace platform::bt
