#include "core/errori.h"

#include <cxxabi.h>
#include <array>
#include <cctype>
#include <ctime>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "core/file_atomico.h"
#include "core/portabile.h"
#include "core/utf8.h"

namespace vocara::errori {

namespace {

struct Regola {
  std::array<std::string_view, 5> parole;
  std::string_view categoria;
};

// Checked in this order: a text naming both a refused key and a connection is a limit.
constexpr std::array<Regola, 3> REGOLE{{
    {{"429", "402", "quota", "insufficient", "credit"}, LIMITE},
    {{"401", "403", "api key", "authentication"}, LIMITE},
    {{"connection", "timeout", "temporarily", "dns", "getaddrinfo"}, RETE},
}};

std::mutex& blocco_log() {
  static std::mutex m;
  return m;
}

std::string ora_locale() {
  const std::time_t adesso = std::time(nullptr);
  const std::tm tm = portabile::ora_locale(adesso);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string nome_tipo(const std::exception& e) {
  const char* grezzo = typeid(e).name();
  int stato = 0;
  std::unique_ptr<char, void (*)(void*)> leggibile(
      abi::__cxa_demangle(grezzo, nullptr, nullptr, &stato), std::free);
  std::string nome = (stato == 0 && leggibile) ? leggibile.get() : grezzo;
  // Namespaces say nothing to whoever reads the log; the class name does.
  if (const auto pos = nome.rfind("::"); pos != std::string::npos) nome.erase(0, pos + 2);
  return nome;
}

}  // namespace

namespace {

// The text without the addresses it names: a port or a path ("http://127.0.0.1:40123/...") must
// not read as a status code.
std::string senza_indirizzi(std::string testo) {
  for (const std::string_view schema : {"http://", "https://"}) {
    for (std::size_t da = testo.find(schema); da != std::string::npos; da = testo.find(schema, da)) {
      std::size_t a = da;
      while (a < testo.size() && testo[a] != ' ' && testo[a] != '\t' && testo[a] != '\n') ++a;
      // The colon that ends "METHOD address: detail" is not part of it.
      if (a > da && testo[a - 1] == ':') --a;
      testo.erase(da, a - da);
    }
  }
  return testo;
}

// A word found in `testo`; a number only as a number of its own, not inside a longer one.
bool contiene(const std::string& testo, std::string_view parola) {
  const bool numero = std::isdigit(static_cast<unsigned char>(parola.front())) != 0;
  for (std::size_t da = testo.find(parola); da != std::string::npos;
       da = testo.find(parola, da + 1)) {
    if (!numero) return true;
    const auto cifra = [&](std::size_t i) {
      return i < testo.size() && std::isdigit(static_cast<unsigned char>(testo[i])) != 0;
    };
    if (!(da > 0 && cifra(da - 1)) && !cifra(da + parola.size())) return true;
  }
  return false;
}

}  // namespace

std::string_view classifica(std::string_view testo) {
  const std::string basso = senza_indirizzi(utf8::in_minuscolo(testo));
  for (const Regola& r : REGOLE) {
    for (std::string_view parola : r.parole) {
      if (!parola.empty() && contiene(basso, parola)) return r.categoria;
    }
  }
  return SERVIZIO;
}

std::string_view classifica(const std::exception& e) {
  return classifica(e.what());
}

std::string_view chiave_messaggio(std::string_view categoria, bool chiave_propria,
                                  std::string_view testo_errore) {
  if (categoria == AUDIO) return "err_audio";
  if (categoria == RETE) return "err_rete";
  // A 402 is the provider saying that the balance is used up: the user must top it up before a
  // retry can pass, which a rate limit's message would not tell.
  if (categoria == LIMITE && chiave_propria && testo_errore.starts_with("402")) {
    return "err_credito_propria";
  }
  if (categoria == LIMITE) return chiave_propria ? "err_limite_propria" : "err_limite_servizio";
  return chiave_propria ? "err_servizio_propria" : "err_servizio";
}

std::string descrivi(const std::exception& e) {
  const std::string messaggio = e.what();
  const std::string tipo = nome_tipo(e);
  return messaggio.empty() ? tipo : tipo + ": " + messaggio;
}

void registra(const std::filesystem::path& percorso, std::string_view categoria,
              std::string_view contesto, std::string_view dettaglio) noexcept {
  try {
    std::scoped_lock blocco(blocco_log());
    std::vector<std::string_view> righe;
    const auto vecchio = file::leggi_testo(percorso);
    const std::string testo = vecchio ? utf8::ripara(*vecchio) : std::string();
    std::string_view resto = testo;
    while (!resto.empty()) {
      const auto fine = resto.find('\n');
      righe.push_back(resto.substr(0, fine));
      if (fine == std::string_view::npos) break;
      resto.remove_prefix(fine + 1);
    }
    const std::size_t da = righe.size() > MAX_RIGHE_LOG ? righe.size() - MAX_RIGHE_LOG : 0;

    std::string uscita;
    for (std::size_t i = da; i < righe.size(); ++i) {
      uscita.append(righe[i]);
      uscita += '\n';
    }
    uscita += ora_locale();
    uscita += '\t';
    uscita += categoria;
    uscita += '\t';
    uscita += contesto;
    uscita += '\t';
    uscita += utf8::ripara(utf8::senza_spazi_ai_lati(dettaglio));
    uscita += '\n';
    file::scrivi_atomico(percorso, uscita);
  } catch (...) {
    // The log serves support; losing one entry must never disturb the user's dictation.
  }
}

void registra(const std::filesystem::path& percorso, std::string_view categoria,
              std::string_view contesto, const std::exception& errore) noexcept {
  std::string dettaglio;
  try {
    dettaglio = descrivi(errore);
  } catch (...) {
    return;
  }
  registra(percorso, categoria, contesto, dettaglio);
}

}  // namespace vocara::errori
