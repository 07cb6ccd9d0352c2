#include "aggiornamenti/versioni.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vocara::aggiornamenti {

std::vector<unsigned long long> parti_versione(std::string_view v) {
  std::vector<unsigned long long> parti;
  while (true) {
    const auto punto = v.find('.');
    const std::string_view parte = v.substr(0, punto);
    if (!parte.empty() && parte.size() <= 18 &&
        std::all_of(parte.begin(), parte.end(), [](unsigned char c) { return std::isdigit(c); })) {
      parti.push_back(std::stoull(std::string(parte)));
    }
    if (punto == std::string_view::npos) break;
    v.remove_prefix(punto + 1);
  }
  return parti;
}

bool piu_recente(std::string_view remota, std::string_view locale) {
  return parti_versione(remota) > parti_versione(locale);
}

Formato formato_installazione(const char* appimage, std::string_view eseguibile) {
  std::error_code ec;
  if (appimage && *appimage && std::filesystem::exists(appimage, ec)) return Formato::appimage;
  if (eseguibile.starts_with("/opt/vocara/")) return Formato::deb;
  return Formato::altro;
}

namespace {

std::string testo(const nlohmann::json& j, const char* chiave) {
  if (!j.is_object()) return {};
  const auto it = j.find(chiave);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool sicura_per_nome_file(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

std::optional<Artefatto> scegli_artefatto(const nlohmann::json& manifest, std::string_view locale,
                                          bool windows, Formato formato) {
  const std::string versione = testo(manifest, "versione");
  if (!piu_recente(versione, locale)) return std::nullopt;

  Artefatto a;
  a.versione = versione;
  if (windows) {
    a.url = testo(manifest, "url");
    a.sha256 = testo(manifest, "sha256");
    a.nome_file = "VocaraSetup-v" + versione + ".exe";
  } else {
    const bool deb = formato == Formato::deb;
    const auto sezione =
        manifest.is_object() ? manifest.value("linux", nlohmann::json()) : nlohmann::json();
    const auto voce = sezione.is_object()
                          ? sezione.value(deb ? "deb" : "appimage", nlohmann::json())
                          : nlohmann::json();
    a.url = testo(voce, "url");
    a.sha256 = testo(voce, "sha256");
    a.nome_file = deb ? "vocara-linux_" + versione + "_amd64.deb"
                      : "Vocara-v" + versione + "-x86_64.AppImage";
  }
  if (a.url.empty() || a.sha256.empty() || !sicura_per_nome_file(versione)) return std::nullopt;
  return a;
}

}  // namespace vocara::aggiornamenti
