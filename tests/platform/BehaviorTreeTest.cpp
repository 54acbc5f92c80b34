// The behaviour-tree runtime: composites and decorators, conditional aborts,
// shared variables and their replacement, events matched by name and
// argument types, weak handles, and tree files read and checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bt/BehaviorTree.h"
#include "platform/scene/Scene.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace platform::bt;

namespace {

// A leaf that answers a scripted status and records its steps.
class Scripted : public Action {
 public:
  // Read afresh by each OnUpdate, so a test scripts a leaf by changing this between ticks, with no
  // rebuild of the tree.
  TaskStatus answer = TaskStatus::Success;
  // Not owned. Null, the default, means the leaf records nothing; the decorator and abort tests
  // leave it so and look at the counters or the status instead.
  std::string* trace = nullptr;
  std::string tag;
  // starts and ends count entries into and exits from the leaf, so starts 1 with ends 0 means it
  // is still running. awakes, completes and pauses count calls that also reach leaves the tree
  // never entered.
  int starts = 0, ends = 0, awakes = 0, completes = 0, pauses = 0;
  void OnAwake() override { ++awakes; }
  void OnStart() override { ++starts; }
  TaskStatus OnUpdate() override {
    // One tag for each update, not for each entry: a leaf left running over two ticks puts its
    // letter in twice.
    if (trace) *trace += tag;
    return answer;
  }
  void OnEnd() override { ++ends; }
  void OnBehaviorComplete() override { ++completes; }
  // The argument is dropped, so pausing and resuming each add one and a full pause cycle counts 2.
  void OnPause(bool) override { ++pauses; }
};

// The condition for the abort tests. It keeps no state, so its answer follows whatever the bound
// variable holds at the moment it is asked.
class Flag : public Conditional {
 public:
  Var<SharedBool> value;
  TaskStatus OnUpdate() override { return value.Value() ? TaskStatus::Success : TaskStatus::Failure; }
  template <class V>
  void Fields(V& v) {
    // The string is the key a tree file uses under "fields"; renaming it breaks the files that
    // bind the flag, even if the member keeps its name.
    v("value", value);
  }
};

// Finishes within the tick that enters it, so several counters in one sequence all run in a single
// tick and their steps add up.
class Counter : public Action {
 public:
  Var<SharedInt> count;
  float step = 1;
  TaskStatus OnUpdate() override {
    // Reads and writes through the shared variable, so a second counter bound to the same name
    // continues from this result. The cast drops the fraction of the step: 2.0 adds 2, 0.5 would
    // add 0.
    count.SetValue(count.Value() + static_cast<int>(step));
    return TaskStatus::Success;
  }
  template <class V>
  void Fields(V& v) {
    // A key missing from this list is an unknown field to the reader, as the "speed" case in the
    // file tests shows.
    v("count", count);
    v("step", step);
  }
};

// Letters keep the case tables short. Whatever is neither 's' nor 'f' counts as running, so a
// mistyped letter shows up as a leaf that does not finish.
TaskStatus S(char c) {
  return c == 's' ? TaskStatus::Success : c == 'f' ? TaskStatus::Failure : TaskStatus::Running;
}

// A composite over leaves a, b, c with the given answers.
template <class C>
struct Three {
  Tree tree;
  // root and leaf point at tasks the tree owns; they hold good for as long as the tree does.
  C* root;
  Scripted* leaf[3];
  // The leaves keep the address of this member, so a Three must stay where it was built.
  std::string trace;
  // The string needs a letter for each of the three leaves: "srs" makes a succeed, b keep running
  // and c succeed.
  explicit Three(const char* answers) {
    auto r = std::make_unique<C>();
    // Taken before the move, which leaves r empty; the composite itself stays at the same address.
    root = r.get();
    tree.SetRoot(std::move(r));
    for (int i = 0; i < 3; ++i) {
      leaf[i] = &tree.Add<Scripted>(*root);
      leaf[i]->answer = S(answers[i]);
      leaf[i]->trace = &trace;
      leaf[i]->tag = std::string(1, static_cast<char>('a' + i));
    }
    // With restarting left on, a finished tree would begin again at a later tick, and the checks
    // that it stopped and completed once would not hold.
    tree.restartWhenComplete = false;
    tree.Start();
  }
};

// Status and trace are checked together because the status alone cannot tell whether a composite
// stopped early: a sequence that fails at b must also have left c unticked.
TEST(BehaviorTreeComposites, SequenceSelectorAndParallelAnswerByTheirChildren) {
  struct Case {
    const char* kind;
    const char* answers;
    TaskStatus status;
    const char* trace;  // leaves ticked, in order, on the one tick
  };
  // Parallel differs from sequence in what a running child does. On "srs" the sequence stops at b
  // and gives "ab", while parallel goes on to c and gives "abc". A failure still ends parallel at
  // once: "sfr" never reaches c.
  const Case cases[] = {
      {"sequence", "sss", TaskStatus::Success, "abc"}, {"sequence", "sfs", TaskStatus::Failure, "ab"},
      {"sequence", "srs", TaskStatus::Running, "ab"},  {"selector", "ffs", TaskStatus::Success, "abc"},
      {"selector", "fsf", TaskStatus::Success, "ab"},  {"selector", "fff", TaskStatus::Failure, "abc"},
      {"selector", "frs", TaskStatus::Running, "ab"},  {"parallel", "sss", TaskStatus::Success, "abc"},
      {"parallel", "srs", TaskStatus::Running, "abc"}, {"parallel", "sfr", TaskStatus::Failure, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.answers);
    TaskStatus status;
    std::string trace;
    // The composite is a template argument, so the kind has to be chosen by branches. Each fixture
    // dies with its branch, which is why status and trace are copied out.
    if (std::string(c.kind) == "sequence") {
      Three<Sequence> t(c.answers);
      t.tree.Tick(0.1f);
      status = t.tree.Status();
      trace = t.trace;
    } else if (std::string(c.kind) == "selector") {
      Three<Selector> t(c.answers);
      t.tree.Tick(0.1f);
      status = t.tree.Status();
      trace = t.trace;
    } else {
      Three<Parallel> t(c.answers);
      t.tree.Tick(0.1f);
      status = t.tree.Status();
      trace = t.trace;
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(trace, c.trace);
  }
}

TEST(BehaviorTreeComposites, StepsRunInOrderAndARunningChildResumesWithoutRestarting) {
  Three<Sequence> t("srs");
  t.tree.Tick(0.1f);
  t.tree.Tick(0.1f);
  // a ran once; b stayed entered across both ticks; c not reached.
  EXPECT_EQ(t.trace, "abb");
  // Awake belongs to the tree's life and start and end to each entry, so two ticks still leave one
  // awake.
  EXPECT_EQ(t.leaf[0]->awakes, 1);
  EXPECT_EQ(t.leaf[0]->starts, 1);
  EXPECT_EQ(t.leaf[0]->ends, 1);
  EXPECT_EQ(t.leaf[1]->starts, 1);
  EXPECT_EQ(t.leaf[1]->ends, 0);
  EXPECT_EQ(t.leaf[2]->starts, 0);
  // The third tick resumes b, which now succeeds and is left, and goes on to c within the same
  // tick; c's 's' then completes the sequence.
  t.leaf[1]->answer = TaskStatus::Success;
  t.tree.Tick(0.1f);
  EXPECT_EQ(t.tree.Status(), TaskStatus::Success);
  EXPECT_EQ(t.leaf[1]->ends, 1);
  // The finished tree told every task, once, and stopped.
  for (Scripted* l : t.leaf) EXPECT_EQ(l->completes, 1);
  EXPECT_FALSE(t.tree.IsRunning());
  // Stopping a running tree leaves its running task and completes the tree.
  Three<Sequence> u("srs");
  u.tree.Tick(0.1f);
  u.tree.Stop();
  EXPECT_EQ(u.leaf[1]->ends, 1);
  // Leaf c was never entered, yet it hears of the completion: that call goes to the tasks of the
  // tree, not just to those that ran.
  EXPECT_EQ(u.leaf[2]->completes, 1);
  // Pause: no ticks, the tasks hear it both ways.
  Three<Sequence> p("rss");
  p.tree.SetPaused(true);
  // A tick while paused is dropped, not saved up: after resuming, one tick gives one "a".
  p.tree.Tick(0.1f);
  EXPECT_EQ(p.trace, "");
  p.tree.SetPaused(false);
  p.tree.Tick(0.1f);
  EXPECT_EQ(p.trace, "a");
  // Also checked on a leaf that was not reached, since pausing is announced to tasks whether or
  // not they are running.
  EXPECT_EQ(p.leaf[2]->pauses, 2);
}

TEST(BehaviorTreeDecorators, DecoratorsReshapeTheirChildsAnswer) {
  struct Case {
    const char* name;
    // A factory, because each case needs a fresh decorator that its tree can own. The function
    // type lets lambdas returning different decorator classes share one table.
    std::function<std::unique_ptr<Decorator>()> make;
    // Both strings have one letter for each tick and must be equally long, since the answers
    // gathered are compared as a whole.
    const char* childAnswers;  // the child's answer on each tick
    const char* expected;      // the decorator's answer on each tick
  };
  // "repeat 3" shows that a failed run counts as a repetition when endOnFailure is off: "sfs" is
  // running, running, success. "until failure" answers success once its child fails, while the
  // repeater with endOnFailure passes the failure on, hence "rrs" against "rrf" for the same
  // child.
  const Case cases[] = {
      {"inverter", [] { return std::make_unique<Inverter>(); }, "sfr", "fsr"},
      {"return success", [] { return std::make_unique<ReturnSuccess>(); }, "fr", "sr"},
      {"return failure", [] { return std::make_unique<ReturnFailure>(); }, "sr", "fr"},
      {"repeat 3", [] { auto r = std::make_unique<Repeater>(); r->count = 3; return r; }, "sfs", "rrs"},
      {"repeat until a failure",
       [] { auto r = std::make_unique<Repeater>(); r->repeatForever = true; r->endOnFailure = true; return r; },
       "ssf", "rrf"},
      {"until failure", [] { return std::make_unique<UntilFailure>(); }, "ssf", "rrs"},
      {"until success", [] { return std::make_unique<UntilSuccess>(); }, "ffs", "rrs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    auto d = c.make();
    // Taken while d still owns the decorator; after the move d is empty, but the reference stays
    // good because the tree now holds the same object.
    Decorator& deco = *d;
    tree.SetRoot(std::move(d));
    auto& leaf = tree.Add<Scripted>(deco);
    // Restarting is left at its default here. The inverter finishes on its first tick, so its
    // second and third letters exist because the tree begins again.
    tree.Start();
    std::string got;
    for (std::size_t i = 0; c.childAnswers[i]; ++i) {
      // Must come before the tick, which is when the leaf reads it.
      leaf.answer = S(c.childAnswers[i]);
      tree.Tick(0.1f);
      const TaskStatus s = tree.Status();
      got += s == TaskStatus::Success ? 's' : s == TaskStatus::Failure ? 'f' : 'r';
    }
    EXPECT_EQ(got, c.expected);
  }
}

// Time comes from the deltas given to Tick, not from a clock, so the result is the same on each
// run. Quarters add up exactly in binary floating point, so the edge of the duration can be tested
// without a tolerance.
TEST(BehaviorTreeDecorators, CooldownFailsForItsDurationOfTreeTime) {
  Tree tree;
  auto c = std::make_unique<Cooldown>();
  c->duration = 1;
  Cooldown& cool = *c;
  tree.SetRoot(std::move(c));
  auto& leaf = tree.Add<Scripted>(cool);
  tree.Start();
  // This first run succeeds and starts the cooldown.
  tree.Tick(0.25f);
  EXPECT_EQ(tree.Status(), TaskStatus::Success);
  std::string got;
  for (int i = 0; i < 5; ++i) {
    tree.Tick(0.25f);
    got += tree.Status() == TaskStatus::Success ? 's' : 'f';
  }
  // The next three ticks are 0.25, 0.5 and 0.75 after the success and fail. The fourth is exactly
  // 1 after it and passes, so the end of the duration is already open; that success starts a new
  // cooldown and the fifth fails.
  EXPECT_EQ(got, "fffsf");
  // The blocked ticks do not enter the child: it started on the first tick and on the fourth of
  // the loop.
  EXPECT_EQ(leaf.starts, 2);
}

// Selector [ Sequence(abort) [ Flag(see), Scripted(attack, running) ], Scripted(wander, running) ].
struct AbortTree {
  Tree tree;
  Sequence* guard;
  Flag* see;
  Scripted* attack;
  Scripted* wander;
  // Kept by the fixture as well as the tree, so a test changes what the condition sees without
  // looking the variable up by name.
  std::shared_ptr<SharedBool> seen = SharedBool::From(false);
  explicit AbortTree(AbortType type) {
    auto sel = std::make_unique<Selector>();
    Selector& root = *sel;
    tree.SetRoot(std::move(sel));
    // Added before wander, and a selector tries its children in order, so this branch has the
    // higher priority.
    guard = &tree.Add<Sequence>(root);
    guard->abortType = type;
    see = &tree.Add<Flag>(*guard);
    attack = &tree.Add<Scripted>(*guard);
    // Both actions keep running and never finish by themselves, so a switch from one branch to the
    // other can come from an abort alone.
    attack->answer = TaskStatus::Running;
    wander = &tree.Add<Scripted>(root);
    wander->answer = TaskStatus::Running;
    tree.SetVariable("Seen", seen);
    // Ties the flag's field to the same object as seen; SetValue on it is visible at the next
    // tick.
    tree.Bind(see->value, "Seen");
    tree.Start();
  }
};

TEST(BehaviorTreeAborts, AChangedConditionStopsTheRunningBranchItGuards) {
  struct Case {
    AbortType type;
    bool lowerStops;  // seeing the hero stops the wandering
    bool selfStops;   // losing it stops the attack
  };
  const Case cases[] = {{AbortType::None, false, false},
                        {AbortType::LowerPriority, true, false},
                        {AbortType::Self, false, true},
                        {AbortType::Both, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    AbortTree t(c.type);
    t.tree.Tick(0.1f);
    // With seen false the guard fails at its flag and the selector falls through to wander. The
    // later checks mean nothing unless this holds.
    ASSERT_TRUE(t.wander->IsActive());
    t.seen->SetValue(true);
    t.tree.Tick(0.1f);
    EXPECT_EQ(t.attack->IsActive(), c.lowerStops);
    // Without a lower-priority abort the selector resumes its running child and does not look at
    // the guard again, so wander goes on although the condition is now true.
    EXPECT_EQ(t.wander->IsActive(), !c.lowerStops);
    EXPECT_EQ(t.wander->ends, c.lowerStops ? 1 : 0);
    // Where the guard did not take over, attack is not running and there is no attack for the
    // second half to stop.
    if (!c.lowerStops) continue;
    t.seen->SetValue(false);
    t.tree.Tick(0.1f);
    // With LowerPriority alone the attack carries on after the flag turns false, as the sequence
    // resumes at its running child. With Both the sequence gives up and the selector enters wander
    // again.
    EXPECT_EQ(t.attack->IsActive(), !c.selfStops);
    EXPECT_EQ(t.attack->ends, c.selfStops ? 1 : 0);
    EXPECT_EQ(t.wander->IsActive(), c.selfStops);
  }
}

TEST(BehaviorTreeVariables, ReplacingAVariableRepointsEveryBoundField) {
  Tree tree;
  auto seq = std::make_unique<Sequence>();
  Sequence& root = *seq;
  tree.SetRoot(std::move(seq));
  auto& a = tree.Add<Counter>(root);
  auto& b = tree.Add<Counter>(root);
  // Nothing declared "Hits" before this: binding from code creates the variable, and the second
  // bind finds that same one.
  ASSERT_TRUE(tree.Bind(a.count, "Hits"));
  ASSERT_TRUE(tree.Bind(b.count, "Hits"));
  EXPECT_EQ(a.count.Get(), b.count.Get());
  tree.Start();
  tree.Tick(0.1f);
  // Both counters run in the one tick, each adding 1 to a variable that began at 0.
  EXPECT_EQ(tree.GetVariable<SharedInt>("Hits")->Value(), 2);

  // The replacement is shared with whoever made it; both fields follow.
  auto replacement = SharedInt::From(10);
  tree.SetVariable("Hits", replacement);
  tree.Tick(0.1f);
  // The tree restarts for this tick, and 10 becomes 11 and then 12 only if both counters write to
  // the new object.
  EXPECT_EQ(replacement->Value(), 12);
  EXPECT_EQ(a.count.Get(), replacement.get());

  // Writing a value keeps the variable object the tasks hold.
  tree.SetVariableValue<SharedInt>("Hits", 0);
  EXPECT_EQ(a.count.Get(), replacement.get());
  EXPECT_EQ(replacement->Value(), 0);

  // A replacement of another type leaves the fields empty, with an error:
  // reads give the default and writes go nowhere.
  testsupport::LogCapture log;
  tree.SetVariable("Hits", SharedFloat::From(1.5f));
  EXPECT_TRUE(log.Contains("bound to it is left empty"));
  EXPECT_FALSE(a.count.IsValid());
  // The counters still run with empty fields; the tick must get through, with the write dropped
  // and the read staying at 0.
  tree.Tick(0.1f);
  EXPECT_EQ(a.count.Value(), 0);
  // Binding a name that holds another type is refused.
  Counter loose;
  EXPECT_FALSE(tree.Bind(loose.count, "Hits"));
}

TEST(BehaviorTreeVariables, NoneMarkAndTextForms) {
  Var<SharedFloat> f(2.5f);
  EXPECT_TRUE(f.IsValid());
  // The mark sits on the variable, not on the field, and makes the field invalid although a value
  // is still stored.
  f->SetNone(true);
  EXPECT_FALSE(f.IsValid());
  EXPECT_EQ(SharedBool::From(true)->ToString(), "True");
  EXPECT_EQ(SharedInt::From(-3)->ToString(), "-3");
  EXPECT_EQ(SharedString::From("abc")->ToString(), "abc");
  EXPECT_EQ(SharedGameObject().ToString(), "null");
  // An empty list gives the same text as an empty object reference.
  EXPECT_EQ(SharedGameObjectList().ToString(), "null");
}

class BehaviorTreeScene : public testsupport::SceneTest {};

// A leaf with an object field of its own.
class Aim : public Action {
 public:
  // Authored as a literal in the task's fields, so its path has to be resolved apart from those of
  // the declared variables.
  Var<SharedTransform> at;
  template <class V>
  void Fields(V& v) {
    v("at", at);
  }
};

// One tree file on two holders of the same shape: every variable authored
// by a path finds that holder's own node, whether the tree declares it or a
// task holds it; a path that names nothing there is reported and left empty.
TEST_F(BehaviorTreeScene, ObjectsAuthoredByPathAreFoundUnderEachHolder) {
  TaskRegistry tasks;
  VariableTypes types;
  RegisterRuntime(tasks, types);
  tasks.Add<Aim>("Aim");
  // Parsed once and instantiated for each holder, so no tree may leave what it found in the asset.
  // An empty path means the holder itself, and a null in a list keeps its place as an entry.
  auto asset = TreeAsset::FromJson(serial::Json::parse(R"({
    "variables": [{"name": "Muzzle", "type": "SharedTransform", "value": {"path": "Gun/Muzzle"}},
                  {"name": "Self", "type": "SharedGameObject", "value": {"path": ""}},
                  {"name": "Parts", "type": "SharedGameObjectList", "value": [{"path": "Gun"}, null]}],
    "root": {"task": "Aim", "fields": {"at": {"path": "Gun"}}}})"),
                                   "paths");
  auto holder = [&](const char* name) {
    GameObject* root = scene().CreateGameObject(name);
    GameObject* gun = scene().CreateGameObject("Gun", &root->transform());
    scene().CreateGameObject("Muzzle", &gun->transform());
    return root;
  };
  // The first holder stays in the scene during the second pass, so a search of the whole scene,
  // instead of below the holder, could find the wrong Gun and fail.
  for (const char* name : {"First", "Second"}) {
    SCOPED_TRACE(name);
    GameObject* root = holder(name);
    serial::ReadContext ctx(name);
    // Errors are still gathered in the context with logging off; the tests read them from there.
    ctx.SetLogging(false);
    std::unique_ptr<Tree> tree = asset->Instantiate(ctx, tasks, types);
    ASSERT_EQ(ctx.ErrorCount(), 0u);
    EXPECT_FALSE(tree->GetVariable<SharedTransform>("Muzzle")->Value()) << "nothing is found before a holder";
    // The holder must be set before paths are resolved, since they are looked up from it.
    tree->SetHolder(root);
    EXPECT_TRUE(tree->ResolveHolderPaths(ctx));
    Transform* gun = root->transform().Find("Gun");
    EXPECT_EQ(tree->GetVariable<SharedTransform>("Muzzle")->Value().get(), gun->Find("Muzzle"));
    EXPECT_EQ(tree->GetVariable<SharedGameObject>("Self")->Value().get(), root);
    const auto& parts = tree->GetVariable<SharedGameObjectList>("Parts")->Value();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].get(), gun->gameObject());
    EXPECT_FALSE(parts[1]);
    EXPECT_EQ(static_cast<Aim*>(tree->Root())->at.Value().get(), gun);
  }
  // A holder without the muzzle.
  GameObject* bare = scene().CreateGameObject("Bare");
  scene().CreateGameObject("Gun", &bare->transform());
  serial::ReadContext ctx("Bare");
  ctx.SetLogging(false);
  std::unique_ptr<Tree> tree = asset->Instantiate(ctx, tasks, types);
  tree->SetHolder(bare);
  EXPECT_FALSE(tree->ResolveHolderPaths(ctx));
  // Exactly one error: a failed path is reported once and does not stop or spoil the paths that do
  // resolve.
  ASSERT_EQ(ctx.ErrorCount(), 1u);
  EXPECT_NE(ctx.Diagnostics()[0].message.find("no object 'Gun/Muzzle'"), std::string::npos);
  EXPECT_FALSE(tree->GetVariable<SharedTransform>("Muzzle")->Value());
  EXPECT_TRUE(static_cast<Aim*>(tree->Root())->at.Value()) << "what is there is still found";
}

// A tree switches a component's authored field; a name that is not there is
// reported when the tree gets its holder, and the task then fails.
TEST_F(BehaviorTreeScene, SetFieldValueWritesAComponentsAuthoredField) {
  struct Case {
    const char* name;
    const char* fields;
    // Drives three checks: what resolving returns, whether the task succeeds, and whether the
    // component's field was changed.
    bool found;
    const char* message;
  };
  const Case cases[] = {
      {"on the holder", R"({"componentName": "BehaviorTree", "values": {"restartWhenComplete": false}})", true, ""},
      {"on a child", R"({"componentName": "BehaviorTree", "path": "Arm", "values": {"restartWhenComplete": false}})",
       true, ""},
      {"unknown field", R"({"componentName": "BehaviorTree", "values": {"restart": false}})", false,
       "has no field \"restart\""},
      {"missing component", R"({"componentName": "Light", "values": {"intensity": 2}})", false, "has no component"},
      {"missing object", R"({"componentName": "BehaviorTree", "path": "Leg", "values": {}})", false,
       "no object \"Leg\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = scene().CreateGameObject("Holder");
    GameObject* arm = scene().CreateGameObject("Arm", &root->transform());
    auto* own = root->AddComponent<BehaviorTree>();
    auto* armTree = arm->AddComponent<BehaviorTree>();
    auto asset = TreeAsset::FromJson(
        serial::Json::parse(std::string(R"({"root": {"task": "SetFieldValue", "fields": )") + c.fields + "}}"), "set");
    serial::ReadContext ctx("set");
    ctx.SetLogging(false);
    std::unique_ptr<Tree> tree = asset->Instantiate(ctx);
    // Even the faulty cases instantiate without error, because component, field and object can be
    // looked up only once there is a holder.
    ASSERT_EQ(ctx.ErrorCount(), 0u);
    tree->SetHolder(root);
    EXPECT_EQ(tree->ResolveHolderPaths(ctx), c.found);
    if (!c.found) {
      ASSERT_GE(ctx.ErrorCount(), 1u);
      EXPECT_NE(ctx.Diagnostics()[0].message.find(c.message), std::string::npos) << ctx.Diagnostics()[0].message;
    }
    // This is the flag of the tree under test, not the one on the components that the task writes
    // to.
    tree->restartWhenComplete = false;
    tree->Start();
    tree->Tick(0.1f);
    EXPECT_EQ(tree->Status(), c.found ? TaskStatus::Success : TaskStatus::Failure);
    // Just one case aims at the child; the failing ones check that the holder's component was left
    // alone.
    BehaviorTree* written = std::string(c.name) == "on a child" ? armTree : own;
    // The field starts out true and every case that writes sets it to false, so true here means
    // nothing was written.
    EXPECT_EQ(written->restartWhenComplete, !c.found);
    scene().Destroy(root);
    // Takes place before the next case builds another holder of the same name.
    Step();
  }
}

TEST_F(BehaviorTreeScene, AVariableHoldingADestroyedObjectReadsNull) {
  GameObject* target = scene().CreateGameObject("Target");
  auto v = SharedGameObject::From(Ref<GameObject>(target));
  auto list = SharedGameObjectList::From({Ref<GameObject>(target)});
  EXPECT_EQ(v->ToString(), "Target");
  scene().Destroy(target);
  // The references are checked after a step has followed the destroy call.
  Step();
  EXPECT_FALSE(v->Value());
  EXPECT_EQ(v->ToString(), "null");
  // The list keeps its entry and the entry reads null; it is not removed, so indexes into the list
  // stay good.
  EXPECT_FALSE(list->Value()[0]);
  // The variable itself stays valid: it exists and is not marked none.
  Var<SharedGameObject> field;
  field.Set(v);
  // Validity is about the variable, not the object it refers to, so a task must test the value as
  // well before using it.
  EXPECT_TRUE(field.IsValid());
}

TEST(BehaviorTreeEvents, AnEventReachesOnlyHandlersOfItsNameAndArgumentTypes) {
  Tree tree;
  std::vector<std::string> heard;
  // The template arguments are part of what an event is matched by, so these handlers share a name
  // without getting in each other's way.
  tree.RegisterEvent<>("Ping", [&] { heard.push_back("ping0"); });
  tree.RegisterEvent<int>("Ping", [&](int a) { heard.push_back("ping1:" + std::to_string(a)); });
  tree.RegisterEvent<int, float>("Ping", [&](int a, float) { heard.push_back("ping2:" + std::to_string(a)); });
  tree.RegisterEvent<int, float, bool>("Ping", [&](int, float, bool c) { heard.push_back(c ? "ping3" : "ping3f"); });
  const auto other = tree.RegisterEvent<int>("Pong", [&](int) { heard.push_back("pong"); });
  // Guards against matching by argument count alone: a "Ping" with one int must not arrive here.
  tree.RegisterEvent<float>("Ping", [&](float) { heard.push_back("float"); });

  struct Case {
    std::function<int()> send;
    std::vector<std::string> heard;
  };
  // C++ would convert a bool to an int or a float, yet sending one reaches nobody: the types must
  // match exactly. An unknown name is no error either and just calls no handler.
  const Case cases[] = {
      {[&] { return tree.SendEvent("Ping"); }, {"ping0"}},
      {[&] { return tree.SendEvent<int>("Ping", 7); }, {"ping1:7"}},
      {[&] { return tree.SendEvent<int, float>("Ping", 8, 1.f); }, {"ping2:8"}},
      {[&] { return tree.SendEvent<int, float, bool>("Ping", 1, 1.f, true); }, {"ping3"}},
      {[&] { return tree.SendEvent<bool>("Ping", true); }, {}},
      {[&] { return tree.SendEvent<int>("Pang", 1); }, {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    const int called = c.send();
    EXPECT_EQ(heard, c.heard);
    // The return value is the number of handlers called, checked against what they recorded.
    EXPECT_EQ(called, static_cast<int>(c.heard.size()));
  }
  tree.UnregisterEvent(other);
  heard.clear();
  EXPECT_EQ(tree.SendEvent<int>("Pong", 1), 0);
  EXPECT_TRUE(heard.empty());
}

TEST(BehaviorTreeEvents, AHandlerMayUnregisterItselfAndOthersWhileTheEventRuns) {
  Tree tree;
  int first = 0, second = 0;
  // Declared before the handlers because these capture them by reference; the ids are read when
  // the event runs, by which time both are set.
  Tree::HandlerId a = 0, b = 0;
  a = tree.RegisterEvent<>("Go", [&] {
    ++first;
    tree.UnregisterEvent(a);
    tree.UnregisterEvent(b);
  });
  b = tree.RegisterEvent<>("Go", [&] { ++second; });
  EXPECT_EQ(tree.SendEvent("Go"), 1);
  EXPECT_EQ(first, 1);
  // The second handler was registered when the event was sent but is gone before its turn, so it
  // must be skipped and not counted.
  EXPECT_EQ(second, 0);
  EXPECT_EQ(tree.HandlerCount(), 0u);
}

// --- tree files ---

class BehaviorTreeFiles : public ::testing::Test {
 protected:
  // The test's own leaves go into the same registry as the runtime's tasks, so a file can mix Flag
  // and Counter with Sequence or Idle.
  BehaviorTreeFiles() {
    tasks.Add<Flag>("Flag");
    tasks.Add<Counter>("Counter");
    RegisterRuntime(tasks, types);
  }
  // Reading mistakes land in ctx and not in the return value, so callers check its error count.
  std::unique_ptr<Tree> Read(const char* text, serial::ReadContext& ctx) {
    return TreeAsset::FromJson(serial::Json::parse(text), "test")->Instantiate(ctx, tasks, types);
  }
  TaskRegistry tasks;
  VariableTypes types;
};

TEST_F(BehaviorTreeFiles, ATreeFileBuildsItsTasksFieldsAndVariables) {
  serial::ReadContext ctx("test");
  ctx.SetLogging(false);
  // Covers the three forms of a variable field: bound by "var", marked "none", and a plain literal
  // that belongs to the task alone.
  auto tree = Read(R"({
    "variables": [{"name": "Hits", "type": "SharedInt", "value": 5},
                  {"name": "Ready", "type": "SharedBool", "value": true}],
    "root": {"task": "Sequence", "fields": {"abortType": "Self"}, "children": [
      {"task": "Flag", "fields": {"value": {"var": "Ready"}}},
      {"task": "Counter", "label": "count", "fields": {"count": {"var": "Hits"}, "step": 2}},
      {"task": "Counter", "fields": {"count": {"none": true}}},
      {"task": "Counter", "fields": {"count": 40}}]}})",
                   ctx);
  ASSERT_EQ(ctx.ErrorCount(), 0u) << (ctx.Diagnostics().empty() ? "" : ctx.Diagnostics()[0].message);
  // A checked cast, since the class built from the task name is itself under test; the casts below
  // rely on the file's order of children.
  auto* root = dynamic_cast<Sequence*>(tree->Root());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->abortType, AbortType::Self);
  ASSERT_EQ(root->Children().size(), 4u);
  auto& counted = static_cast<Counter&>(*root->Children()[1]);
  EXPECT_EQ(counted.Label(), "count");
  EXPECT_EQ(counted.TypeName(), "Counter");
  EXPECT_FALSE(static_cast<Counter&>(*root->Children()[2]).count.IsValid());
  // Checked before the tick, which would make it 41.
  EXPECT_EQ(static_cast<Counter&>(*root->Children()[3]).count.Value(), 40);
  tree->Start();
  tree->Tick(0.1f);
  // Ready is true, so the sequence gets past the flag, and the labelled counter takes Hits from 5
  // to 7 with its step of 2. The other two counters are not bound to Hits and leave it alone.
  EXPECT_EQ(tree->GetVariable<SharedInt>("Hits")->Value(), 7);
}

TEST_F(BehaviorTreeFiles, EveryMistakeInATreeFileIsReportedWithItsPlace) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  // A binding in a file is stricter than Bind in code: the name must be declared under
  // "variables", where Bind would create it.
  const Case cases[] = {
      {"unknown task", R"({"root": {"task": "Fly"}})", "unknown task \"Fly\""},
      {"unknown field", R"({"root": {"task": "Counter", "fields": {"speed": 1}}})",
       "'Counter' has no field \"speed\""},
      {"wrong field type", R"({"root": {"task": "Counter", "fields": {"step": "fast"}}})", ""},
      {"wrong literal type", R"({"root": {"task": "Counter", "fields": {"count": "many"}}})", ""},
      {"undeclared binding", R"({"root": {"task": "Counter", "fields": {"count": {"var": "Hits"}}}})",
       "variable \"Hits\" is not declared in the tree"},
      {"binding of another type",
       R"({"variables": [{"name": "Hits", "type": "SharedFloat"}],
           "root": {"task": "Counter", "fields": {"count": {"var": "Hits"}}}})",
       "variable \"Hits\" is a SharedFloat, the field takes a SharedInt"},
      {"unknown variable type", R"({"variables": [{"name": "X", "type": "SharedThing"}], "root": {"task": "Idle"}})",
       "unknown variable type \"SharedThing\""},
      {"declared twice",
       R"({"variables": [{"name": "X", "type": "SharedInt"}, {"name": "X", "type": "SharedInt"}],
           "root": {"task": "Idle"}})",
       "declared twice"},
      {"children on a leaf", R"({"root": {"task": "Idle", "children": [{"task": "Idle"}]}})", "takes no children"},
      {"two children of a decorator",
       R"({"root": {"task": "Inverter", "children": [{"task": "Idle"}, {"task": "Idle"}]}})", "takes 1 child"},
      {"decorator without its child", R"({"root": {"task": "Sequence", "children": [{"task": "Inverter"}]}})",
       "has no child to decorate"},
      {"no root", R"({"variables": []})", "needs a \"root\""},
      {"stray key", R"({"root": {"task": "Idle", "kids": []}})", "a task node has no key \"kids\""},
      {"object literal", R"({"variables": [{"name": "T", "type": "SharedGameObject", "value": 3}],
                             "root": {"task": "Idle"}})",
       "a reference is null"},
      {"missing template", R"({"variables": [{"name": "T", "type": "SharedGameObject",
                                              "value": {"asset": "Nowhere/Nothing"}}],
                               "root": {"task": "Idle"}})",
       "no resource 'Nowhere/Nothing'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh context for each case, so an error from one cannot satisfy the next.
    serial::ReadContext ctx("test");
    ctx.SetLogging(false);
    auto tree = Read(c.text, ctx);
    // Stops here if nothing was reported, as the failure message below reads the first diagnostic.
    ASSERT_GE(ctx.ErrorCount(), 1u);
    bool found = false;
    // The wanted message may be any of those reported, since their order is not part of what is
    // tested.
    for (const auto& d : ctx.Diagnostics()) found = found || d.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << ctx.Diagnostics()[0].message;
    // What could be read still makes a tree that runs.
    ASSERT_NE(tree, nullptr);
    tree->Start();
    tree->Tick(0.1f);
  }
}

}  // namespace
