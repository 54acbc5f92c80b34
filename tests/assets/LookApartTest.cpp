// Every enemy kind and every pickup is told apart at a glance: no two kinds
// of one group have a body of the same shape, near colour and near size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace fs = std::filesystem;
using platform::serial::Json;

namespace {

// Reads enemy and pickup templates as plain JSON, reduces each to one body (shape, colour, volume)
// and fails when two of a group are too alike. FindBody walks a template's tree and keeps the
// largest coloured candidate, BodyOf runs it on one file, and LookAlikes compares each pair of the
// collected kinds. The two content tests expect an empty list of pairs, while the last test hands
// made-up bodies to LookAlikes to pin the thresholds without touching files.
const fs::path kResources = fs::path(GATERUN_SOURCE_DIR) / "content" / "resources";

// An empty shape with zero volume means that no coloured body was found.
struct Body {
  std::string shape;
  float r = 0, g = 0, b = 0;
  float volume = 0;
};

// A missing scale, or one that is not an array of three, counts as 1 and so leaves the parent's
// scale unchanged.
float Scale(const Json& node, int axis) {
  const auto it = node.find("scale");
  return it != node.end() && it->is_array() && it->size() == 3 ? (*it)[axis].get<float>() : 1.0f;
}

// The biggest coloured shape of the template, the one the eye reads first.
void FindBody(const Json& node, const float parentScale[3], Body& best) {
  // Scales multiply down the tree: a child of 0.5 under a parent of 2 counts as 1. Rotation can be
  // ignored because it does not change a volume.
  const float scale[3] = {parentScale[0] * Scale(node, 0), parentScale[1] * Scale(node, 1),
                          parentScale[2] * Scale(node, 2)};
  if (const auto comps = node.find("components"); comps != node.end())
    for (const Json& c : *comps) {
      // A pickup drawn as particles: its dots are its body.
      if (c.value("type", "") == "ParticleSystem" && c.contains("fields") && c["fields"].contains("main")) {
        const Json& main = c["fields"]["main"];
        const Json colour = main.contains("startColor") ? main["startColor"].value("colorMax", Json::object()) : Json::object();
        const float size = main.contains("startSize") ? main["startSize"].value("constantMax", 1.0f) : 1.0f;
        // The start size cubed stands for the volume, so a size of 0.5 competes as 0.125. The
        // scale of the tree is not applied here.
        const float volume = size * size * size;
        if (volume > best.volume)
          best = {"Particle", colour.value("r", 1.0f), colour.value("g", 1.0f), colour.value("b", 1.0f), volume};
        continue;
      }
      if (c.value("type", "") != "ColoredPrimitive" || !c.contains("fields")) continue;
      const Json& f = c["fields"];
      // A mirrored part has a negative scale; without abs its volume could never win.
      const float volume = std::abs(scale[0] * scale[1] * scale[2]);
      // On a tie the part found first stays. As best starts at volume 0, a part flattened to a
      // zero scale is not taken.
      if (!f.contains("color") || volume <= best.volume) continue;
      best = {f.value("shape", ""), f["color"].value("r", 1.0f), f["color"].value("g", 1.0f),
              f["color"].value("b", 1.0f), volume};
    }
  if (const auto kids = node.find("children"); kids != node.end())
    for (const Json& child : *kids) FindBody(child, scale, best);
}

Body BodyOf(const fs::path& file) {
  std::ifstream in(file);
  // With exceptions off, a missing or malformed file gives a discarded value and the body stays
  // empty.
  const Json json = Json::parse(in, nullptr, false);
  Body body;
  const float one[3] = {1, 1, 1};
  if (!json.is_discarded()) FindBody(json, one, body);
  return body;
}

struct Kind {
  std::string name;
  Body body;
};

// Same shape, colours closer than this and sizes within this ratio look alike.
constexpr float kNearColour = 0.3f;
// Compared with a ratio of edge lengths, not of volumes.
constexpr float kNearSize = 1.4f;

std::vector<std::string> LookAlikes(const std::vector<Kind>& kinds) {
  std::vector<std::string> pairs;
  for (size_t i = 0; i < kinds.size(); ++i)
    for (size_t j = i + 1; j < kinds.size(); ++j) {
      const Body& a = kinds[i].body;
      const Body& b = kinds[j].body;
      const float colour = std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
      // The cube root turns the volume ratio into an edge ratio: 0.51 / 0.22 is 2.32, which gives
      // 1.32 and counts as near. The floor of 1e-6 avoids dividing by a zero volume.
      const float size = std::cbrt(std::max(a.volume, b.volume) / std::max(1e-6f, std::min(a.volume, b.volume)));
      if (a.shape == b.shape && colour < kNearColour && size < kNearSize)
        pairs.push_back(kinds[i].name + " and " + kinds[j].name);
    }
  return pairs;
}

TEST(LookApart, EveryEnemyKindHasABodyOfItsOwn) {
  std::vector<Kind> kinds;
  for (const auto& entry : fs::directory_iterator(kResources / "Enemies")) {
    if (entry.path().extension() != ".json") continue;
    Kind k{entry.path().stem().string(), BodyOf(entry.path())};
    if (k.body.shape.empty()) continue;  // bullets and other parts without a coloured body
    kinds.push_back(k);
  }
  // Directory order is unspecified; sorting keeps the names in a failure message stable between
  // runs.
  std::sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.name < b.name; });
  // With too few templates there would be no pairs to compare, and the test would pass without
  // checking anything.
  ASSERT_GE(kinds.size(), 10u) << "the enemy templates were not found";
  EXPECT_EQ(LookAlikes(kinds), std::vector<std::string>{});
}

TEST(LookApart, EveryPickupHasABodyOfItsOwn) {
  std::vector<Kind> kinds;
  for (const char* file : {"Items/CoinPickup", "Items/GemPickup", "Items/HealthPack", "Floors/Common/WorldKey",
                           "Floors/Common/UpgradeArrow"}) {
    Kind k{file, BodyOf(kResources / (std::string(file) + ".json"))};
    // An unreadable file ends up here too, since BodyOf returns an empty body for it.
    EXPECT_FALSE(k.body.shape.empty()) << file << " has no coloured body";
    kinds.push_back(k);
  }
  EXPECT_EQ(LookAlikes(kinds), std::vector<std::string>{});
}

// The rule itself: the light enemy and the kamikaze were both orange balls.
TEST(LookApart, TwoOrangeBallsOfOneSizeLookAlike) {
  // Light and orange are 0.25 apart in green and 0.05 in blue, a distance of about 0.26, under
  // 0.3. Dark is about 0.96 away from light, and the cube is spared by its shape alone.
  const Body light{"Sphere", 1.0f, 0.55f, 0.1f, 0.51f};
  const Body orange{"Sphere", 1.0f, 0.3f, 0.05f, 0.22f};
  const Body dark{"Sphere", 0.14f, 0.14f, 0.17f, 0.22f};
  const Body cube{"Cube", 1.0f, 0.3f, 0.05f, 0.22f};
  EXPECT_EQ(LookAlikes({{"light", light}, {"orange", orange}}), std::vector<std::string>{"light and orange"});
  EXPECT_EQ(LookAlikes({{"light", light}, {"dark", dark}, {"cube", cube}}), std::vector<std::string>{});
}

}  // namespace
