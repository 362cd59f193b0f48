#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// The key of an action mix: a string that keeps up to 11 bytes in place. Every name the
// editor uses ("Raise", "Call", "Fold") fits, so copying a mix copies a few bytes and never
// allocates; a longer name, which only a hand-edited stored text can hold, lives on the heap.
// Twelve bytes in all, so a mix entry with its frequency is sixteen. Reads as a
// std::string_view.
class ActionName {
 public:
  static constexpr std::size_t kInlineCapacity = 11;

  ActionName() { Zero(); }
  // Implicit, so that a mix can be written as {{"Fold", 1}, {"Call", 0}} and looked up by any
  // string.
  ActionName(std::string_view text) {
    Zero();
    if (text.size() <= kInlineCapacity) {
      std::memcpy(bytes_, text.data(), text.size());
      bytes_[kInlineCapacity] = static_cast<char>(text.size());
    } else {
      SetHeap(new std::string(text));
    }
  }
  ActionName(const char* text) : ActionName(std::string_view(text)) {}
  ActionName(const std::string& text) : ActionName(std::string_view(text)) {}
  ActionName(const ActionName& other) {
    if (other.onHeap()) {
      Zero();
      SetHeap(new std::string(*other.heap()));
    } else {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
  }
  ActionName(ActionName&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.Zero();
  }
  ActionName& operator=(const ActionName& other) {
    if (this == &other) return *this;
    if (!onHeap() && !other.onHeap()) {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    } else if (onHeap() && other.onHeap()) {
      *heap() = *other.heap();
    } else {
      *this = ActionName(other);
    }
    return *this;
  }
  ActionName& operator=(ActionName&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.Zero();
    }
    return *this;
  }
  ~ActionName() {
    if (onHeap()) delete heap();
  }

  std::string_view view() const {
    if (onHeap()) return *heap();
    return std::string_view(bytes_, static_cast<unsigned char>(bytes_[kInlineCapacity]));
  }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return view().empty(); }

  // Inline names keep zeros after their text, and a name is inline exactly when it is short,
  // so unless both are long, two names are equal exactly when their bytes are.
  friend bool operator==(const ActionName& a, const ActionName& b) {
    if (a.onHeap() && b.onHeap()) return *a.heap() == *b.heap();
    return std::memcmp(a.bytes_, b.bytes_, sizeof a.bytes_) == 0;
  }
  friend bool operator==(const ActionName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(std::string_view a, const ActionName& b) { return a == b.view(); }
  friend bool operator==(const ActionName& a, const char* b) { return a.view() == b; }
  friend bool operator==(const ActionName& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const char* a, const ActionName& b) { return a == b.view(); }
  friend bool operator==(const std::string& a, const ActionName& b) { return a == b.view(); }
  friend std::ostream& operator<<(std::ostream& out, const ActionName& name) { return out << name.view(); }

 private:
  // The last byte holds the inline length, or kHeap when the first bytes hold a pointer to the
  // heap string; every byte after the text or the pointer is zero. The pointer is copied in and
  // out with memcpy so that the class needs no alignment beyond a char's.
  static constexpr char kHeap = static_cast<char>(0xFF);
  bool onHeap() const { return bytes_[kInlineCapacity] == kHeap; }
  std::string* heap() const {
    std::string* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  void SetHeap(std::string* p) {
    std::memcpy(bytes_, &p, sizeof p);
    bytes_[kInlineCapacity] = kHeap;
  }
  void Zero() { std::memset(bytes_, 0, sizeof bytes_); }
  void Release() {
    if (onHeap()) delete heap();
    Zero();
  }

  char bytes_[kInlineCapacity + 1];
};

static_assert(sizeof(ActionName) == 12);
static_assert(sizeof(std::string*) <= ActionName::kInlineCapacity);
