#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A vector that keeps its first N elements in place and moves them all to the heap when an
// element beyond N arrives. A range holds 1,326 action mixes of three entries each; keeping
// those entries inline is what makes copying a whole range a handful of allocations instead
// of thousands. Elements stay contiguous in either state, so iteration is plain pointers.
template <class T, std::size_t N>
class SmallVector {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() = default;
  SmallVector(const SmallVector& other) : size_(other.size_) {
    if (other.heap_) {
      heap_ = std::make_unique<std::vector<T>>(*other.heap_);
    } else {
      std::copy(other.inline_.begin(), other.inline_.begin() + size_, inline_.begin());
    }
  }
  SmallVector(SmallVector&& other) noexcept
      : inline_(std::move(other.inline_)), size_(other.size_), heap_(std::move(other.heap_)) {
    other.size_ = 0;
  }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) *this = SmallVector(other);
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      inline_ = std::move(other.inline_);
      size_ = other.size_;
      heap_ = std::move(other.heap_);
      other.size_ = 0;
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* data() { return heap_ ? heap_->data() : inline_.data(); }
  const T* data() const { return heap_ ? heap_->data() : inline_.data(); }

  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }

  T& operator[](std::size_t i) {
    assert(i < size_);
    return data()[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < size_);
    return data()[i];
  }
  T& back() { return (*this)[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > N && !heap_) Spill(n);
  }

  void push_back(T value) {
    if (!heap_ && size_ < N) {
      inline_[size_++] = std::move(value);
      return;
    }
    if (!heap_) Spill(2 * N + 1);
    heap_->push_back(std::move(value));
    ++size_;
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Spill(std::size_t capacity) {
    auto heap = std::make_unique<std::vector<T>>();
    heap->reserve(std::max(capacity, static_cast<std::size_t>(size_)));
    for (std::size_t i = 0; i < size_; ++i) heap->push_back(std::move(inline_[i]));
    inline_ = {};
    heap_ = std::move(heap);
  }

  std::array<T, N> inline_{};
  uint32_t size_ = 0;
  std::unique_ptr<std::vector<T>> heap_;
};
