#pragma once
// Choosing what to download: version comparison, the installation format of the running copy and
// the artefact of the manifest that fits it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vocara::aggiornamenti {

// The parts made of digits alone, as numbers: "1.20.1" gives 1, 20, 1; "0-beta" is dropped.
std::vector<unsigned long long> parti_versione(std::string_view versione);
// True when `remota` is a later version than `locale` ("1.20" > "1.19" > "1.2").
bool piu_recente(std::string_view remota, std::string_view locale);

enum class Formato { appimage, deb, altro };

// How the running Linux copy was installed: APPIMAGE naming an existing file, an executable under
// /opt/vocara/, or anything else.
Formato formato_installazione(const char* variabile_appimage, std::string_view eseguibile);

struct Artefatto {
  std::string versione;
  std::string url;
  std::string sha256;     // expected digest, as written in the manifest
  std::string nome_file;  // final file name in the temporary folder
};

// The artefact of the manifest for this platform and format, or nothing when there is no update
// for this copy: not a later version, no entry or no address for the format, no digest, or a
// version text that could not safely become part of a file name.
// `windows` picks the setup program; otherwise the Linux entry of `formato`.
std::optional<Artefatto> scegli_artefatto(const nlohmann::json& manifest, std::string_view locale,
                                          bool windows, Formato formato);

}  // namespace vocara::aggiornamenti
