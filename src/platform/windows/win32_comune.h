#pragma once
// What every Win32 binding shares: <windows.h> with the program's settings, and the conversions
// between the decision code's types (UTF-8, char16_t, plain numbers) and Win32's (wchar_t,
// handles). Included only by the bindings, never by a header the Linux build sees.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The COM declarations need windows.h first.
#include <objbase.h>

#include <string>
#include <string_view>

#include "platform/windows/testo_utf16.h"
#include "platform/windows/tipi_win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 text is UTF-16");

namespace vocara::windows {

inline std::wstring largo(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}
inline std::wstring largo(std::string_view utf8) {
  return largo(a_utf16(utf8));
}
inline std::u16string u16(std::wstring_view s) {
  return std::u16string(s.begin(), s.end());
}
inline std::string utf8(std::wstring_view s) {
  return da_utf16(u16(s));
}

inline HWND hwnd(Finestra f) {
  return reinterpret_cast<HWND>(f);
}
inline Finestra finestra(HWND h) {
  return reinterpret_cast<Finestra>(h);
}
inline HANDLE handle(Maniglia m) {
  return reinterpret_cast<HANDLE>(m);
}
inline Maniglia maniglia(HANDLE h) {
  return reinterpret_cast<Maniglia>(h);
}

// Initialises COM for the calling thread for as long as it lives, and uninitialises it only when
// it was this object that initialised it (S_OK or S_FALSE): a thread already in another model
// (RPC_E_CHANGED_MODE) is used as it is.
class ComDelThread {
 public:
  explicit ComDelThread(DWORD modello) : esito_(CoInitializeEx(nullptr, modello)) {}
  ~ComDelThread() {
    if (esito_ == S_OK || esito_ == S_FALSE) CoUninitialize();
  }
  ComDelThread(const ComDelThread&) = delete;
  ComDelThread& operator=(const ComDelThread&) = delete;

 private:
  HRESULT esito_;
};

// Releases a COM interface when it goes out of scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() { reset(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** indirizzo() {
    reset();
    return &p_;
  }
  void** indirizzo_void() { return reinterpret_cast<void**>(indirizzo()); }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace vocara::windows
