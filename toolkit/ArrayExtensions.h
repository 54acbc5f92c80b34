#pragma once
// Array helpers: resizing with create/remove callbacks, range sorting,
// compaction of empty slots and wrapped indices.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <vector>

namespace qv {

struct ArrayExtensions {
  // Shrinking calls removeT on each dropped element from the last one down;
  // growing fills each new slot in order with newT() (empty slots without it).
  template <class T>
  static void ResizeArrayTo(std::vector<T>& array, int newSize, const std::function<T()>& newT = {},
                            const std::function<void(T&)>& removeT = {}) {
    if (newSize < 0) newSize = 0;
    const int oldSize = static_cast<int>(array.size());
    if (oldSize == newSize) return;
    if (newSize < oldSize && removeT) {
      for (int i = oldSize - 1; i >= newSize; --i) removeT(array[i]);
    }
    array.resize(static_cast<std::size_t>(newSize));
    if (newSize > oldSize && newT) {
      for (int i = oldSize; i < newSize; ++i) array[i] = newT();
    }
  }
  template <class T>
  static void ResizeArrayTo(std::vector<T>* array, int newSize, const std::function<T()>& newT = {},
                            const std::function<void(T&)>& removeT = {}) {
    if (array != nullptr) ResizeArrayTo(*array, newSize, newT, removeT);
  }

  // Sorts start to end - 1 with a comparer answering negative/zero/positive;
  // end -1 or beyond the array means the whole rest. A stable merge sort, so an
  // inconsistent comparer can misorder but never run off the array.
  template <class T, class Compare>
  static void SortQV(std::vector<T>& arr, Compare compare, int start, int end) {
    const int size = static_cast<int>(arr.size());
    if (end < 0 || end > size) end = size;
    if (start < 0) start = 0;
    if (start >= end || end - start == 1) return;
    std::stable_sort(arr.begin() + start, arr.begin() + end,
                     [&compare](const T& a, const T& b) { return compare(a, b) < 0; });
  }

  template <class T>
  static void Swap(std::vector<T>& arr, int left, int right) {
    using std::swap;
    swap(arr[left], arr[right]);
  }

  // Moves the non-empty elements to the front in their order; answers how many.
  template <class T>
  static int FrontSort(std::vector<T>& arr) {
    auto middle = std::stable_partition(arr.begin(), arr.end(),
                                        [](const T& e) { return static_cast<bool>(e); });
    return static_cast<int>(middle - arr.begin());
  }

  template <std::ranges::range R>
  static bool IsNullOrEmpty(const R* arr) {
    return arr == nullptr || std::ranges::empty(*arr);
  }
  template <std::ranges::range R>
  static bool IsNullOrEmpty(const R& arr) {
    return std::ranges::empty(arr);
  }

  // index wrapped into 0 to count - 1 (-1 in five answers 4, 12 answers 2).
  // An empty collection has no index: answers -1.
  template <std::ranges::forward_range R>
  static int LoopyIndex(const R& collection, int index) {
    const auto count = static_cast<long long>(std::ranges::distance(collection));
    if (count == 0) return -1;
    long long wrapped = index % count;
    if (wrapped < 0) wrapped += count;
    return static_cast<int>(wrapped);
  }
};

}  // namespace qv
