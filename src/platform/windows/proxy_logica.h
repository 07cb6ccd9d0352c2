#pragma once
// The user's proxy setting of Internet Options (WinHttpGetIEProxyConfigForCurrentUser), turned
// into what libcurl takes for one address. A manual proxy is either one "host:port" for every
// scheme or a list "http=host:port;https=host:port;socks=host:port"; the exceptions are patterns
// with '*' ("*.example.com;10.*") and "<local>" for names without a dot, separated by ';' or
// blanks.

#include <optional>
#include <string>
#include <string_view>

namespace vocara::windows::proxy {

struct Impostazione {
  bool rileva_automaticamente = false;  // fAutoDetect (WPAD)
  std::u16string script_automatico;     // lpszAutoConfigUrl (a PAC file)
  std::u16string proxy;                 // lpszProxy
  std::u16string eccezioni;             // lpszProxyBypass
};

// The proxy for `url`: "http://host:port" or "socks4://host:port" (IE's socks is SOCKS 4), "" for
// a direct connection (an exception, loopback, a list without an entry for the scheme), absent when
// no manual proxy is set: automatic detection and PAC scripts are left to curl's own behaviour,
// which is a direct connection.
std::optional<std::string> proxy_per(const Impostazione& impostazione, std::string_view url);

// Whether `host` matches one of the exceptions.
bool escluso(std::string_view eccezioni, std::string_view host);

}  // namespace vocara::windows::proxy
