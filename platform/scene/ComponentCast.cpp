#include "platform/scene/ComponentCast.h"

#include <vector>

namespace platform::detail {
namespace {
constexpr std::size_t kFirstSlots = 32;  // a power of two

// Frees this thread's tables when the thread ends and empties them, so a
// cast made later in the thread's teardown finds no table and just casts.
struct CastTables {
  std::vector<CastTable*> tables;
  ~CastTables();
};
thread_local bool tablesFreed = false;
thread_local CastTables owned;

CastTables::~CastTables() {
  for (CastTable* t : tables) {
    delete[] t->slots;
    *t = {};
  }
  tablesFreed = true;
}

void Place(CastTable& table, const CastSlot& entry) {
  std::size_t i = CastHome(table, entry.type);
  while (table.slots[i].type) i = (i + 1) & table.mask;
  table.slots[i] = entry;
}

void Allocate(CastTable& table, std::size_t count) {
  table.slots = new CastSlot[count]();
  table.mask = count - 1;
  unsigned log2 = 0;
  while ((std::size_t{1} << log2) < count) ++log2;
  table.shift = 64 - log2;
}
}  // namespace

void RememberCast(CastTable& table, const std::type_info* type, std::ptrdiff_t offset) {
  if (tablesFreed) return;
  if (!table.slots) {
    owned.tables.push_back(&table);
    Allocate(table, kFirstSlots);
  } else if ((table.used + 1) * 2 > table.mask + 1) {
    CastSlot* old = table.slots;
    std::size_t oldCount = table.mask + 1;
    Allocate(table, oldCount * 2);
    for (std::size_t i = 0; i < oldCount; ++i)
      if (old[i].type) Place(table, old[i]);
    delete[] old;
  }
  Place(table, {type, offset});
  ++table.used;
}

}  // namespace platform::detail
