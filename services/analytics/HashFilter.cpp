/*
 * Hashes text by its UTF-16 code units and remembers a bounded number of such hashes in the save
 * store. The constructor loads the saved hashes; Add records a new one, drops the oldest past the
 * bound and writes the set back. order_ holds the age and set_ answers lookups, so both must
 * always contain the same hashes.
 */
#include "services/analytics/HashFilter.h"

#include "core/ISaveController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// The UTF-16 code units of UTF-8 text; a malformed byte counts as U+FFFD.
std::vector<char16_t> Utf16(std::string_view text) {
  std::vector<char16_t> units;
  units.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
    }
    if (n > 1) {
      // A sequence cut off by the end of the text uses up one byte and keeps U+FFFD.
      if (i + n > text.size()) {
        n = 1;
      } else {
        // Strips the length marker from the lead byte: for n = 2 the mask is 0x1F, for 3 it is
        // 0x0F and for 4 it is 0x07.
        cp = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
          const auto c = static_cast<unsigned char>(text[i + k]);
          if ((c & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh.
            n = 1;
            break;
          }
          cp = (cp << 6) | (c & 0x3F);
        }
      }
    }
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
    }
    i += n;
  }
  return units;
}

}  // namespace

std::uint64_t HashHelper::GetHashValue(std::string_view utf8) {
  std::uint64_t h = 3074457345618258791ull;
  for (char16_t c : Utf16(utf8)) h = (h + c) * 3074457345618258799ull;
  return h;
}

HashHelper::HashHelper(std::string_view text) {
  if (text.empty()) return;
  length = static_cast<int>(Utf16(text).size());
  hash = GetHashValue(text);
}

std::string HashHelper::ToString() const {
  return "Length:" + std::to_string(length) + ", Hash:" + std::to_string(hash);
}

HashFilter::HashFilter(ISaveController* saveGame, std::string saveKey, std::size_t maxHashes)
    : saveGame_(saveGame), saveKey_(std::move(saveKey)), maxHashes_(maxHashes == 0 ? 1 : maxHashes) {
  if (!saveGame_) return;
  const ObjectRead<HashFilterSave> read = saveGame_->ReadObject<HashFilterSave>(saveKey_);
  if (read.Unreadable())
    DevLog::LogWarning(nullptr, "[AppsFlyer] The duplicate filter {0} could not be read ({1}); it starts empty",
                       saveKey_, read.error);
  if (!read.value) return;
  // A set saved before the bound keeps its newest hashes.
  const std::vector<std::uint64_t>& saved = read.value->set;
  // With 12000 saved hashes and a bound of 10000, loading starts at index 2000.
  const std::size_t from = saved.size() > maxHashes_ ? saved.size() - maxHashes_ : 0;
  for (std::size_t i = from; i < saved.size(); ++i)
    if (set_.insert(saved[i]).second) order_.push_back(saved[i]);
}

void HashFilter::Add(std::uint64_t hash) {
  // A known hash keeps its place in the age order and causes no write.
  if (!set_.insert(hash).second) return;
  order_.push_back(hash);
  while (order_.size() > maxHashes_) {
    set_.erase(order_.front());
    order_.pop_front();
  }
  Write();
}

void HashFilter::Write() {
  if (!saveGame_) return;
  HashFilterSave record;
  record.set.assign(order_.begin(), order_.end());
  saveGame_->SetObject(saveKey_, record);
}

}  // namespace qv
