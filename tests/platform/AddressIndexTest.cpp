// The open address table behind the per-kind active sets and the pools' lists
// of copies in use, checked against a map over long seeded mixes of adds,
// removes and look-ups packed into few home slots (long probe runs that wrap
// round the table's end).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/scene/AddressIndex.h"

namespace {

TEST(AddressIndex, AgreesWithAMapThroughAddsRemovesAndClears) {
  static char block[1 << 14];
  struct Case {
    int keys;    // distinct addresses in play
    int stride;  // bytes between them
  };
  for (const Case c : {Case{12, 1}, Case{300, 16}, Case{3000, 4}, Case{900, 64}}) {
    platform::AddressIndex index;
    std::unordered_map<const void*, std::uint32_t> model;
    std::mt19937 draw(static_cast<unsigned>(c.keys));
    for (int step = 0; step < 200000; ++step) {
      const void* key = block + 1 + (draw() % static_cast<unsigned>(c.keys)) * static_cast<unsigned>(c.stride);
      switch (draw() % 4) {
        case 0:
        case 1: {
          const auto value = static_cast<std::uint32_t>(draw());
          index.Set(key, value);
          model[key] = value;
          break;
        }
        case 2:
          ASSERT_EQ(index.Erase(key), model.erase(key) == 1) << "step " << step;
          break;
        default: {
          const std::uint32_t* found = index.Find(key);
          auto it = model.find(key);
          ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step;
          if (found) {
            ASSERT_EQ(*found, it->second) << "step " << step;
          }
        }
      }
      ASSERT_EQ(index.size(), model.size());
      if (step % 70000 == 69999) {
        index.Clear();
        model.clear();
        ASSERT_EQ(index.Find(key), nullptr);
      }
    }
    // Every key left is still found after the last removals shifted the runs.
    for (const auto& [key, value] : model) {
      const std::uint32_t* found = index.Find(key);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, value);
    }
  }
}

TEST(AddressIndex, KeepsNoNullKey) {
  platform::AddressIndex index;
  index.Set(nullptr, 3);
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.Find(nullptr), nullptr);
  EXPECT_FALSE(index.Erase(nullptr));
}

}  // namespace
