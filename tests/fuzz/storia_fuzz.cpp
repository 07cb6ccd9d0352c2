// storia.json: any file either loads as the history or is set aside whole under another name,
// never written over; the next entry is saved and loads again with the entries kept.

#include <algorithm>

#include "bersaglio.h"
#include "dettatura/storia.h"

using namespace vocara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::filesystem::path percorso = fuzz::cartella_vuota() / "storia.json";
  const std::string_view testo = fuzz::come_testo(dati, n);
  test::scrivi_file(percorso, testo);

  std::vector<storia::Voce> prima;
  {
    storia::Storia s(percorso, [] { return std::time_t{1700000000}; });
    prima = s.copia();
    fuzz::promessa(prima.size() <= storia::MAX_STORIA, "at most MAX_STORIA entries");
    if (const auto& a = s.accantonato()) {
      fuzz::promessa(!a->accantonato.empty(), "a private folder lets the file be moved aside");
      fuzz::promessa(test::leggi_file(a->accantonato) == testo,
                     "the file set aside holds every byte it held");
      fuzz::promessa(!std::filesystem::exists(percorso), "the file set aside is not left in place");
    }
    s.aggiungi({.testo = "ultima"});
  }
  storia::Storia dopo(percorso);
  fuzz::promessa(!dopo.accantonato(), "the history written loads again");
  const auto voci = dopo.copia();
  fuzz::promessa(!voci.empty() && voci.back().testo == "ultima", "the new entry is kept");
  const std::size_t tenute = std::min(prima.size(), storia::MAX_STORIA - 1);
  fuzz::promessa(
      voci.size() == tenute + 1 &&
          std::equal(prima.end() - static_cast<std::ptrdiff_t>(tenute), prima.end(), voci.begin()),
      "the entries read before are kept, oldest dropped first");
  return 0;
}
