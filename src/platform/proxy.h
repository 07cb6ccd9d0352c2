#pragma once
// The proxy the user set for the whole system, for the HTTP client (http::imposta_proxy_sistema).

#include <optional>
#include <string>

namespace vocara::platform {

// The proxy for `url` as the system's per-user setting has it: "http://host:port" (or
// "socks4://host:port"), "" for a direct connection, absent when there is no such setting (and
// always elsewhere than Windows, where the proxy variables are the setting).
std::optional<std::string> proxy_sistema(const std::string& url);

}  // namespace vocara::platform
