#pragma once

// The coroutine library types in std. g++ and newer libc++ ship <coroutine>; the libc++ of the
// web toolchain (clang 14) has them only in <experimental/coroutine>, while its compiler already
// takes C++20 coroutines written against std, so the web build brings the names across.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
