#pragma once
// Window and kernel handles as the decision code sees them: plain numbers, 0 meaning none, so that
// the decisions compile without <windows.h> and a fake table can hand out any value it likes.

#include <cstdint>

namespace vocara::windows {

using Finestra = std::uintptr_t;  // HWND
using Maniglia = std::uintptr_t;  // HANDLE of a process or a token

}  // namespace vocara::windows
