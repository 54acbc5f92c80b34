// The save pass encodes the whole store at once on the main thread; these
// measure the full form for a store of realistic size and the decode at start.
#include <benchmark/benchmark.h>

#include <string>

#include "core/SerializableDictionary.h"
#include "core/SerializationExtensions.h"

namespace {

using Dictionary = qv::SerializableDictionary<std::string, std::string>;

// 25 records of a few kilobytes each, stored as the base64 of their XML,
// like a late-game save.
Dictionary MakeStore(int records, int bytesPerRecord) {
  Dictionary store;
  std::uint32_t seed = 12345;
  for (int i = 0; i < records; ++i) {
    std::string xml = "<Record>";
    while (xml.size() < static_cast<std::size_t>(bytesPerRecord) * 3 / 4) {
      seed = seed * 1664525u + 1013904223u;
      xml += "<item><key><int>" + std::to_string(seed % 1000) + "</int></key><value><float>" +
             std::to_string((seed >> 8) % 100000 / 7.0) + "</float></value></item>";
    }
    xml += "</Record>";
    store.Add("Record" + std::to_string(i),
              qv::SerializationExtensions::ToStringBase64(platform::crypto::ToBytes(xml)));
  }
  return store;
}

const qv::AesCipher& Cipher() {
  static const qv::AesCipher cipher = qv::AESEncryptor::GenerateSymmetricKey();
  return cipher;
}

void BM_EncodeFullForm(benchmark::State& state) {
  const Dictionary store = MakeStore(25, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qv::SerializationExtensions::SerializeToBase64(store, true, &Cipher()));
  }
}
BENCHMARK(BM_EncodeFullForm)->Arg(1024)->Arg(8192);

void BM_DecodeFullForm(benchmark::State& state) {
  const std::string text = qv::SerializationExtensions::SerializeToBase64(
      MakeStore(25, static_cast<int>(state.range(0))), true, &Cipher());
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv::SerializationExtensions::DeserializeFromBase64<Dictionary>(
        text, Dictionary{}, true, &Cipher()));
  }
}
BENCHMARK(BM_DecodeFullForm)->Arg(1024)->Arg(8192);

}  // namespace

BENCHMARK_MAIN();
