// Every walking enemy kind stands on the floor: the lowest point it draws is
// at its root's height, the height the navigation mesh keeps it at. Nothing
// casts a shadow, so a look that floats or sinks reads as standing in the
// wrong place; a gap of a hand's breadth does not show from the camera's
// height (the small balls hover that much).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "enemies/EnemyBase.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "support/DrawnBounds.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The kinds that fly or hover by design.
const std::set<std::string> kAirborne = {"BatEnemy", "DrifterEnemy", "PhantomEnemy"};

class EnemyFootingTest : public testsupport::SceneTest {
 protected:
  void SetUp() override { platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources"); }
  void TearDown() override { platform::Resources::SetRoot({}); }
};

TEST_F(EnemyFootingTest, EveryWalkingKindStandsOnTheFloorAndTheFliersAboveIt) {
  constexpr float kRootY = 2.0f;  // away from 0, so a look placed in world space shows up too
  constexpr float kTolerance = 0.15f;
  int walkers = 0, fliers = 0;
  std::vector<std::string> wrong;
  for (const auto& file : fs::directory_iterator(fs::path(GATERUN_SOURCE_DIR) / "content/resources/Enemies")) {
    if (file.path().extension() != ".json") continue;
    const std::string kind = file.path().stem().string();
    platform::GameObject* copy = scene().Instantiate(*platform::Resources::LoadTemplate("Enemies/" + kind),
                                                     {3, kRootY, -4}, platform::Quaternion::identity());
    if (!copy->GetComponent<EnemyBase>()) continue;  // shots, grenades and other parts
    const float lowest = testsupport::LowestDrawnPoint(*copy);
    ASSERT_LT(lowest, std::numeric_limits<float>::infinity()) << kind << " draws nothing";
    const float above = lowest - kRootY;
    if (kAirborne.count(kind)) {
      ++fliers;
      if (above < 0.1f) wrong.push_back(kind + " should fly but reaches " + std::to_string(above));
    } else {
      ++walkers;
      if (std::abs(above) > kTolerance)
        wrong.push_back(kind + (above > 0 ? " floats " : " sinks ") + std::to_string(above));
    }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(fliers, static_cast<int>(kAirborne.size()));
  EXPECT_GE(walkers, 20) << "the enemy templates were not found";
}

}  // namespace
}  // namespace qv
