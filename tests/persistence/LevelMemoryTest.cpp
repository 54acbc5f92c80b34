// A crafted level file may not make the reader take memory out of all
// proportion to its size. Allocations are counted through the global
// operator new of this test program.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "run/FileHelper.h"
#include "platform/serial/Nrbf.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (gCounting) {
    const std::int64_t live = gLive += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = gPeak;
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
  }
  return p;
}
void Release(void* p) {
  if (!p) return;
  if (gCounting) gLive -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

void Put32(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// 83 KB of arrays, each as long as the bytes left after it, each filled by
// one five-byte run of nulls.
std::vector<std::uint8_t> NullFilledArrays() {
  constexpr std::size_t kArrays = 3200;
  constexpr std::size_t kHeader = 17, kLibrary = 1 + 4 + 2, kArray = 26, kEnd = 1;
  const std::size_t total = kHeader + kLibrary + kArrays * kArray + kEnd;
  std::vector<std::uint8_t> out;
  out.push_back(0);  // header: root 1, header id -1, version 1.0
  Put32(out, 1);
  Put32(out, -1);
  Put32(out, 1);
  Put32(out, 0);
  out.push_back(12);  // library 2 named "L"
  Put32(out, 2);
  out.push_back(1);
  out.push_back('L');
  for (std::size_t i = 0; i < kArrays; ++i) {
    out.push_back(7);  // single-dimension array of class X
    Put32(out, static_cast<std::int32_t>(100 + i));
    out.push_back(0);
    Put32(out, 1);
    const auto length = static_cast<std::int32_t>(total - (out.size() + 4));
    Put32(out, length);
    out.push_back(4);
    out.push_back(1);
    out.push_back('X');
    Put32(out, 2);
    out.push_back(14);  // ObjectNullMultiple
    Put32(out, length);
  }
  out.push_back(11);
  EXPECT_EQ(out.size(), total);
  return out;
}

TEST(LevelFileMemory, NullFilledArraysAreRefusedWithMemoryOfTheOrderOfTheFile) {
  const std::vector<std::uint8_t> bytes = NullFilledArrays();
  ASSERT_GT(bytes.size(), 80'000u);
  gLive = 0;
  gPeak = 0;
  gCounting = true;
  std::string refusal;
  try {
    qv::FileHelper::ReadLevelData(bytes);
  } catch (const platform::serial::NrbfError& e) {
    refusal = e.what();
  }
  gCounting = false;
  EXPECT_NE(refusal.find("more than the file can hold"), std::string::npos) << refusal;
  EXPECT_LT(gPeak.load(), static_cast<std::int64_t>(64 * bytes.size()))
      << "peak " << gPeak.load() << " bytes for a " << bytes.size() << "-byte file";
}

}  // namespace
