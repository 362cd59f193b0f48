#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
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

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* data() { return size_ <= N ? inline_.data() : heap_.data(); }
  const T* data() const { return size_ <= N ? inline_.data() : heap_.data(); }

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
    if (n > N && size_ <= N) heap_.reserve(n);
  }

  void push_back(T value) {
    if (size_ < N) {
      inline_[size_++] = std::move(value);
      return;
    }
    if (size_ == N) {
      heap_.reserve(2 * N + 1);
      for (auto& element : inline_) heap_.push_back(std::move(element));
      inline_ = {};
    }
    heap_.push_back(std::move(value));
    ++size_;
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<T, N> inline_{};
  std::vector<T> heap_;
  std::size_t size_ = 0;
};
