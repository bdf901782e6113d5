#pragma once

// The coroutine library's types under one name. Standard libraries that predate C++20's <coroutine>
// (the web build's libc++) keep the same types in <experimental/coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
