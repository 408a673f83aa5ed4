// The standard coroutine types, also where the library has them only in its experimental
// namespace (Emscripten's libc++ 14 ships <experimental/coroutine> alone).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
