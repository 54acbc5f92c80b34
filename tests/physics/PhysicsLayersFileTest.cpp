/*
 * Checks how a layer table written as JSON becomes the physics engine's ignored layer pairs. Text
 * is read into a matrix, validated, then applied to the engine, and the result is read back
 * through the static Physics queries. Faulty input is judged by the diagnostics gathered in the
 * read context.
 */
#include <gtest/gtest.h>

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Physics.h"
#include "support/SceneFixture.h"

namespace {

using platform::PhysicsLayerMatrix;

class PhysicsLayersFile : public testsupport::SceneTest {};

TEST_F(PhysicsLayersFile, TheAuthoredPairsAreIgnoredAndEveryOtherPairCollides) {
  platform::serial::ReadContext ctx("PhysicsLayers.json");
  PhysicsLayerMatrix m;
  ASSERT_TRUE(platform::serial::ReadJsonText(
      R"({"layers": {"8": "Bullet", "11": "Player", "12": "Enemy"},
          "ignore": [["Bullet", "Player"], ["Bullet", "Bullet"]]})",
      m, ctx));
  ASSERT_TRUE(m.Validate(ctx));
  // Must come before Apply: the file does not list Enemy with Player, so the last check below
  // passes only if applying resets unlisted pairs.
  platform::Physics::IgnoreLayerCollision(12, 11, true);  // left over from before: cleared
  m.Apply(engine());
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(8, 11));
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(11, 8));
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(8, 8));
  EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(8, 12));
  EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(11, 12));
}

TEST_F(PhysicsLayersFile, BadMatricesAreReportedByKeyAndTheGamesOwnIsValid) {
  platform::serial::ReadContext ctx("PhysicsLayers.json");
  ctx.SetLogging(false);
  PhysicsLayerMatrix m;
  // The result is not asserted here; Validate is the call that must fail.
  platform::serial::ReadJsonText(
      R"({"layers": {"3": "Low", "8": "Bullet", "9": "Bullet", "x": "Odd"},
          "ignore": [["Bullet", "Ghost"]]})",
      m, ctx);
  EXPECT_FALSE(m.Validate(ctx));
  std::string all;
  for (const auto& d : ctx.Diagnostics()) all += d.Text() + "\n";
  // Layer 3 is below the range, x is no number, and the repeated name is reported at the later
  // key, 9. The search ignores the order of the messages.
  for (const char* line : {"layers.3: the game's layers are numbered 8 to 27",
                           "layers.x: the game's layers are numbered 8 to 27",
                           "layers.9: the name \"Bullet\" is given to two layers",
                           "ignore[0]: no layer is named \"Ghost\""})
    EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;

  EXPECT_TRUE(PhysicsLayerMatrix::LoadInto(engine(), GATERUN_SOURCE_DIR
                                           "/content/settings/PhysicsLayers.json"));
  EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(8, 11));
  EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(8, 12));
  EXPECT_FALSE(PhysicsLayerMatrix::LoadInto(engine(), "/nonexistent/PhysicsLayers.json"));
}

}  // namespace
