// The update manifest: whatever the site serves, an artefact is chosen only when it is a later
// version with an address and a digest, and its file name stays inside the download folder.

#include <nlohmann/json.hpp>

#include "aggiornamenti/versioni.h"
#include "bersaglio.h"

using namespace vocara;
using aggiornamenti::Formato;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const auto manifest = nlohmann::json::parse(fuzz::come_testo(dati, n), nullptr, false);
  if (manifest.is_discarded()) return 0;
  for (const char* locale : {"1.19", "0"}) {
    for (const bool windows : {true, false}) {
      for (const Formato formato : {Formato::appimage, Formato::deb, Formato::altro}) {
        const auto a = aggiornamenti::scegli_artefatto(manifest, locale, windows, formato);
        if (!a) continue;
        fuzz::promessa(aggiornamenti::piu_recente(a->versione, locale), "only a later version");
        fuzz::promessa(!a->url.empty() && !a->sha256.empty(), "an address and a digest");
        const std::filesystem::path nome(a->nome_file);
        fuzz::promessa(nome.filename() == nome && nome != "." && nome != ".." &&
                           a->nome_file.find('\\') == std::string::npos,
                       "the file name is a plain name in the download folder");
      }
    }
  }
  return 0;
}
