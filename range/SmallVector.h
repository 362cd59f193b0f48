#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// A vector that keeps its first N elements in place and moves them all to the heap when an
// element beyond N arrives. A range holds 1,326 action mixes of three entries each; keeping
// those entries inline is what makes copying a whole range a handful of allocations instead
// of thousands. Elements stay contiguous in either state, so iteration is plain pointers.
//
// Only the elements in use are constructed. Once on the heap, the first bytes of the inline
// room hold the pointer to the heap vector, so the spilled state costs no extra member and a
// mix stays small. Copy assignment assigns element by element into what is already there, so
// refreshing a copy of a map of the same shape allocates nothing.
template <class T, std::size_t N>
class SmallVector {
  static_assert(N > 0);
  static_assert(N * sizeof(T) >= sizeof(std::vector<T>*), "the inline room must hold the heap pointer");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() = default;
  SmallVector(const SmallVector& other) { CopyConstructFrom(other); }
  SmallVector(SmallVector&& other) noexcept { StealFrom(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this == &other) return *this;
    if (onHeap()) {
      heap()->assign(other.begin(), other.end());
    } else if (!other.onHeap()) {
      const std::size_t common = std::min(size_, other.size_);
      T* mine = inlineData();
      const T* theirs = other.inlineData();
      for (std::size_t i = 0; i < common; ++i) mine[i] = theirs[i];
      for (std::size_t i = common; i < other.size_; ++i) ::new (static_cast<void*>(mine + i)) T(theirs[i]);
      for (std::size_t i = other.size_; i < size_; ++i) mine[i].~T();
      size_ = other.size_;
    } else {
      Clear();
      CopyConstructFrom(other);
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      Clear();
      StealFrom(other);
    }
    return *this;
  }
  ~SmallVector() { Clear(); }

  std::size_t size() const { return onHeap() ? heap()->size() : size_; }
  bool empty() const { return size() == 0; }

  T* data() { return onHeap() ? heap()->data() : inlineData(); }
  const T* data() const { return onHeap() ? heap()->data() : inlineData(); }

  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }

  T& operator[](std::size_t i) {
    assert(i < size());
    return data()[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < size());
    return data()[i];
  }
  T& back() { return (*this)[size() - 1]; }

  void reserve(std::size_t n) {
    if (onHeap()) {
      heap()->reserve(n);
    } else if (n > N) {
      Spill(n);
    }
  }

  void push_back(T value) {
    if (!onHeap() && size_ < N) {
      ::new (static_cast<void*>(inlineData() + size_)) T(std::move(value));
      ++size_;
      return;
    }
    if (!onHeap()) Spill(2 * N + 1);
    heap()->push_back(std::move(value));
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (!onHeap() && size_ < N) {
      T* slot = ::new (static_cast<void*>(inlineData() + size_)) T(std::forward<Args>(args)...);
      ++size_;
      return *slot;
    }
    if (!onHeap()) Spill(2 * N + 1);
    return heap()->emplace_back(std::forward<Args>(args)...);
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // size_ holds this instead of a count once the elements live on the heap.
  static constexpr uint32_t kOnHeap = UINT32_MAX;

  bool onHeap() const { return size_ == kOnHeap; }
  T* inlineData() { return std::launder(reinterpret_cast<T*>(room_)); }
  const T* inlineData() const { return std::launder(reinterpret_cast<const T*>(room_)); }
  std::vector<T>* heap() const {
    std::vector<T>* p;
    std::memcpy(&p, room_, sizeof p);
    return p;
  }
  void SetHeap(std::vector<T>* p) {
    std::memcpy(room_, &p, sizeof p);
    size_ = kOnHeap;
  }

  // Requires an empty inline state.
  void CopyConstructFrom(const SmallVector& other) {
    if (other.onHeap()) {
      SetHeap(new std::vector<T>(*other.heap()));
      return;
    }
    T* mine = inlineData();
    const T* theirs = other.inlineData();
    for (std::size_t i = 0; i < other.size_; ++i) {
      ::new (static_cast<void*>(mine + i)) T(theirs[i]);
      size_ = static_cast<uint32_t>(i + 1);
    }
  }
  // Requires an empty inline state; leaves `other` empty and inline.
  void StealFrom(SmallVector& other) noexcept {
    if (other.onHeap()) {
      SetHeap(other.heap());
      other.size_ = 0;
      return;
    }
    T* mine = inlineData();
    T* theirs = other.inlineData();
    for (std::size_t i = 0; i < other.size_; ++i) {
      ::new (static_cast<void*>(mine + i)) T(std::move(theirs[i]));
      theirs[i].~T();
    }
    size_ = other.size_;
    other.size_ = 0;
  }
  // Destroys every element and returns to the empty inline state.
  void Clear() noexcept {
    if (onHeap()) {
      delete heap();
    } else {
      T* mine = inlineData();
      for (std::size_t i = 0; i < size_; ++i) mine[i].~T();
    }
    size_ = 0;
  }
  void Spill(std::size_t capacity) {
    auto heap = std::make_unique<std::vector<T>>();
    heap->reserve(std::max(capacity, static_cast<std::size_t>(size_)));
    T* mine = inlineData();
    for (std::size_t i = 0; i < size_; ++i) heap->push_back(std::move(mine[i]));
    Clear();
    SetHeap(heap.release());
  }

  alignas(T) unsigned char room_[N * sizeof(T)];
  uint32_t size_ = 0;
};
