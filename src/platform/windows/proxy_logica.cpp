#include "platform/windows/proxy_logica.h"

#include <vector>

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::proxy {

namespace {

std::vector<std::string> voci(std::string_view lista) {
  std::vector<std::string> risultato;
  std::string voce;
  for (const char c : lista) {
    if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!voce.empty()) risultato.push_back(voce);
      voce.clear();
    } else {
      voce += c;
    }
  }
  if (!voce.empty()) risultato.push_back(voce);
  return risultato;
}

// '*' matches any run of characters, the rest compares without case.
bool corrisponde(std::string_view modello, std::string_view testo) {
  if (modello.empty()) return testo.empty();
  if (modello.front() == '*') {
    for (std::size_t i = 0; i <= testo.size(); ++i) {
      if (corrisponde(modello.substr(1), testo.substr(i))) return true;
    }
    return false;
  }
  return !testo.empty() && modello.front() == testo.front() &&
         corrisponde(modello.substr(1), testo.substr(1));
}

struct Indirizzo {
  std::string schema;
  std::string host;
};

Indirizzo scomponi(std::string_view url) {
  Indirizzo a;
  const auto fine_schema = url.find("://");
  if (fine_schema == std::string_view::npos) return a;
  a.schema = minuscolo_ascii(url.substr(0, fine_schema));
  std::string_view resto = url.substr(fine_schema + 3);
  resto = resto.substr(0, resto.find_first_of("/?#"));
  if (const auto chiocciola = resto.rfind('@'); chiocciola != std::string_view::npos) {
    resto.remove_prefix(chiocciola + 1);
  }
  if (resto.starts_with('[')) {
    a.host = std::string(resto.substr(0, resto.find(']') + 1));
  } else {
    a.host = std::string(resto.substr(0, resto.find(':')));
  }
  a.host = minuscolo_ascii(a.host);
  return a;
}

bool loopback(std::string_view host) {
  return host == "localhost" || host.starts_with("127.") || host == "[::1]";
}

std::string con_schema(const std::string& voce, std::string_view schema_predefinito) {
  if (voce.find("://") != std::string::npos) return voce;
  return std::string(schema_predefinito) + "://" + voce;
}

}  // namespace

bool escluso(std::string_view eccezioni, std::string_view host) {
  const std::string h = minuscolo_ascii(host);
  for (const std::string& voce : voci(minuscolo_ascii(eccezioni))) {
    if (voce == "<local>") {
      if (h.find('.') == std::string::npos && !h.starts_with('[')) return true;
    } else if (corrisponde(voce, h)) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> proxy_per(const Impostazione& impostazione, std::string_view url) {
  const std::string lista = da_utf16(impostazione.proxy);
  if (voci(lista).empty()) return std::nullopt;
  const Indirizzo a = scomponi(url);
  if (a.host.empty() || loopback(a.host) || escluso(da_utf16(impostazione.eccezioni), a.host)) {
    return std::string();
  }
  std::optional<std::string> generica, per_schema, socks;
  for (const std::string& voce : voci(lista)) {
    const auto uguale = voce.find('=');
    if (uguale == std::string::npos) {
      if (!generica) generica = voce;
      continue;
    }
    const std::string schema = minuscolo_ascii(std::string_view(voce).substr(0, uguale));
    const std::string valore = voce.substr(uguale + 1);
    if (valore.empty()) continue;
    if (schema == a.schema && !per_schema) per_schema = valore;
    if (schema == "socks" && !socks) socks = valore;
  }
  if (per_schema) return con_schema(*per_schema, "http");
  if (generica) return con_schema(*generica, "http");
  if (socks) return con_schema(*socks, "socks4");
  return std::string();
}

}  // namespace vocara::windows::proxy
