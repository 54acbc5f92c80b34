#pragma once
// The copies a pool has handed out, in the order it handed them out. Taking
// one back finds it through an address index and leaves a gap; the gaps close
// in one pass the next time the list is read. So a copy returned costs the
// same however many are out, and a list cycled at a steady size allocates
// nothing. Read like a vector of handles.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/AddressIndex.h"
#include "platform/scene/Ref.h"

namespace qv {

template <class T>
class InUseList {
 public:
  using value_type = platform::Ref<T>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using const_reverse_iterator = typename std::vector<value_type>::const_reverse_iterator;

  std::size_t size() const { return items_.size() - gaps_; }
  bool empty() const { return size() == 0; }

  const_iterator begin() const { return Closed().begin(); }
  const_iterator end() const { return Closed().end(); }
  const_reverse_iterator rbegin() const { return Closed().rbegin(); }
  const_reverse_iterator rend() const { return Closed().rend(); }
  const value_type& front() const { return Closed().front(); }
  const value_type& back() const { return Closed().back(); }
  const value_type& operator[](std::size_t i) const { return Closed()[i]; }
  const value_type& at(std::size_t i) const { return Closed().at(i); }
  // The entries as a vector, for readers that take one; a copy returned after
  // this read shows as an empty handle in it.
  const std::vector<value_type>& items() const { return Closed(); }

  void push_back(const value_type& item) {
    Index(item.get(), items_.size());
    items_.push_back(item);
  }
  void emplace_back(T* item) { push_back(value_type(item)); }
  void assign(std::size_t n, const value_type& item) {
    clear();
    for (std::size_t i = 0; i < n; ++i) push_back(item);
  }
  void clear() {
    items_.clear();
    index_.Clear();
    gaps_ = 0;
    repeats_ = 0;
  }

  // Takes the first entry of `item` out; false when it is not in use here.
  bool Remove(const T* item) {
    std::uint32_t* at = item ? index_.Find(item) : nullptr;
    if (!at || items_[*at].get() != item) return false;
    const std::size_t from = *at;
    items_[from].Reset();
    ++gaps_;
    index_.Erase(item);
    if (repeats_ > 0)  // the same copy handed out twice: its next entry takes over
      for (std::size_t i = from + 1; i < items_.size(); ++i)
        if (items_[i].get() == item) {
          index_.Set(item, static_cast<std::uint32_t>(i));
          --repeats_;
          break;
        }
    return true;
  }

 private:
  // Indexes the first live entry of each copy only.
  void Index(const T* item, std::size_t at) const {
    if (!item) return;
    if (const std::uint32_t* was = index_.Find(item); was && items_[*was].get() == item) {
      ++repeats_;
      return;
    }
    index_.Set(item, static_cast<std::uint32_t>(at));
  }
  const std::vector<value_type>& Closed() const {
    if (gaps_ == 0) return items_;
    std::size_t w = 0;
    for (std::size_t r = 0; r < items_.size(); ++r)
      if (items_[r].IsAssigned()) items_[w++] = items_[r];
    items_.resize(w);
    gaps_ = 0;
    repeats_ = 0;
    index_.Clear();
    for (std::size_t i = 0; i < items_.size(); ++i) Index(items_[i].get(), i);
    return items_;
  }

  // Reading closes the gaps, which changes nothing a reader can see.
  mutable std::vector<value_type> items_;
  mutable platform::AddressIndex index_;
  mutable std::size_t gaps_ = 0;
  mutable std::size_t repeats_ = 0;
};

}  // namespace qv
