#include "gui/logica/regole_barra.h"

#include <utility>

#include "core/utf8.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

using traduzioni::t;

constexpr const char* DOPO_CROCE = "   ✕";
constexpr const char* SEGNO_ATTUALE = "●  ";
constexpr const char* SEGNO_ALTRI = "     ";

StatoBarra da_stato(Stato s) {
  switch (s) {
    case Stato::rec: return StatoBarra::rec;
    case Stato::lavoro: return StatoBarra::lavoro;
    case Stato::riprova: return StatoBarra::riprova;
    case Stato::nascosto: break;
  }
  return StatoBarra::nascosto;
}

const std::string* etichetta_di(const Mappa& mappa, std::string_view codice) {
  for (const auto& [etichetta, c] : mappa) {
    if (c == codice) return &etichetta;
  }
  return nullptr;
}

std::string etichetta_o(const Mappa& mappa, std::string_view codice, std::string_view riserva) {
  const std::string* e = etichetta_di(mappa, codice);
  return e ? *e : t(riserva);
}

std::string prima_lettera_maiuscola(std::string_view testo) {
  const std::u32string punti = utf8::decodifica(testo);
  if (punti.empty()) return {};
  std::string r;
  utf8::aggiungi(r, utf8::maiuscola(punti.front()));
  return r;
}

}  // namespace

Indicazione da_mostrare(Stato stato, const std::optional<AvvisoBarra>& avviso, double adesso_s) {
  Indicazione r{da_stato(stato), false};
  if (avviso && stato == Stato::nascosto) {
    if (adesso_s >= avviso->scadenza_s) {
      r.scarta_avviso = true;
    } else if (!avviso->con_click) {
      r.stato = StatoBarra::avviso;
    }
  }
  return r;
}

bool avviso_annulla_attivo(Stato stato, const std::optional<AvvisoBarra>& avviso, double adesso_s) {
  return avviso && avviso->con_click && adesso_s < avviso->scadenza_s && stato == Stato::nascosto;
}

Coppia coppia_tinta(Tinta tinta) {
  switch (tinta) {
    case Tinta::rosso_rec: return {ROSSO_TESTO.chiaro, ROSSO_REC.scuro};
    case Tinta::giallo_lavoro: return GIALLO_LAVORO;
    case Tinta::accento: return {ACCENTO_SCURO.chiaro, ACCENTO.scuro};
    case Tinta::accento_scuro: break;
  }
  return ACCENTO_SCURO;
}

std::optional<TestoStato> etichetta_stato(StatoBarra stato, const std::string& avviso) {
  switch (stato) {
    case StatoBarra::rec: return TestoStato{t("overlay_rec"), Tinta::rosso_rec};
    case StatoBarra::lavoro:
      return TestoStato{t("overlay_lavoro") + DOPO_CROCE, Tinta::giallo_lavoro};
    case StatoBarra::riprova: return TestoStato{t("overlay_riprova"), Tinta::accento};
    case StatoBarra::avviso: return TestoStato{avviso, Tinta::accento_scuro};
    case StatoBarra::nascosto: break;
  }
  return std::nullopt;
}

std::optional<ContenutoPillola> contenuto_pillola(Stato stato) {
  switch (stato) {
    case Stato::rec: return ContenutoPillola{{t("overlay_rec") + DOPO_CROCE, Tinta::rosso_rec}};
    case Stato::lavoro:
      return ContenutoPillola{{t("overlay_lavoro") + DOPO_CROCE, Tinta::giallo_lavoro}};
    case Stato::riprova: return ContenutoPillola{{t("overlay_riprova"), Tinta::accento}, true};
    case Stato::nascosto: break;
  }
  return std::nullopt;
}

AzioneStato click_su_stato(Stato stato, std::optional<double> x_nella_pillola) {
  switch (stato) {
    case Stato::rec: return AzioneStato::annulla_registrazione;
    case Stato::riprova:
      return x_nella_pillola && *x_nella_pillola >= LARGHEZZA_PILLOLA - ZONA_SCARTA_PX
                 ? AzioneStato::scarta_riprova
                 : AzioneStato::riprova_dettatura;
    case Stato::lavoro: return AzioneStato::annulla_elaborazione;
    case Stato::nascosto: break;
  }
  return AzioneStato::nessuna;
}

AzioneStato annulla_da_bottone(Stato stato) {
  return stato == Stato::riprova ? AzioneStato::scarta_riprova : AzioneStato::annulla_registrazione;
}

AzioneStato scarta_su_stato(Stato stato) {
  return stato == Stato::riprova ? AzioneStato::scarta_riprova : AzioneStato::nessuna;
}

Faccia faccia_tasto(bool registra, Stato stato, bool connessa, bool puntatore_sopra) {
  if (registra) return puntatore_sopra ? Faccia::rec_hover : Faccia::rec;
  if (stato == Stato::lavoro) return Faccia::lavoro;
  if (!connessa) return Faccia::spento;
  return puntatore_sopra ? Faccia::hover : Faccia::riposo;
}

std::string simbolo_modalita(std::string_view modalita) {
  static constexpr std::pair<std::string_view, const char*> SIMBOLI_MODALITA[] = {
      {"nessuna", "≡"}, {"pulizia", "✓"}, {"riscrivi", "✍"}, {"riassumi", "∑"}, {"coding", "⌨"}};
  for (const auto& [nome, simbolo] : SIMBOLI_MODALITA) {
    if (nome == modalita) return simbolo;
  }
  return "✓";
}

TestiScelte testi_scelte(const ConfigScelte& c, const MappeMenu& mappe) {
  TestiScelte r;
  r.etichetta_dett = etichetta_o(mappe.dett, c.lingua, "lingua_auto");
  r.etichetta_uscita = etichetta_o(mappe.uscita, c.lingua_uscita, "uscita_originale");
  r.etichetta_modalita = etichetta_o(mappe.modalita, c.modalita, "mod_pulizia");
  r.etichetta_stile = etichetta_o(mappe.stile, c.stile, "stile_neutro");
  r.dett = c.lingua.empty() ? std::string(BREVE_DETT_AUTO) : utf8::in_maiuscolo(c.lingua);
  const std::string* breve = nullptr;
  for (const auto& [interno, corto] : mappe.breve_uscita) {
    if (interno == c.lingua_uscita) breve = &corto;
  }
  r.uscita = breve ? *breve : t("breve_uscita_orig");
  r.modalita = simbolo_modalita(c.modalita);
  r.stile = prima_lettera_maiuscola(r.etichetta_stile);
  r.stile_attivo = c.con_stile;
  return r;
}

std::vector<VoceScelta> voci_scelta(const Mappa& mappa, std::string_view attuale) {
  std::vector<VoceScelta> voci;
  voci.reserve(mappa.size());
  for (const auto& [etichetta, codice] : mappa) {
    voci.push_back({(codice == attuale ? SEGNO_ATTUALE : SEGNO_ALTRI) + etichetta, codice,
                    etichetta, codice == attuale});
  }
  return voci;
}

std::string anteprima(std::string_view testo) {
  std::u32string una_riga;
  bool spazio = false;
  for (char32_t c : utf8::decodifica(utf8::senza_spazi_ai_lati(testo))) {
    if (utf8::e_spazio(c)) {
      spazio = true;
      continue;
    }
    if (spazio) una_riga.push_back(U' ');
    spazio = false;
    una_riga.push_back(c);
  }
  if (una_riga.size() <= ANTEPRIMA_CARATTERI) return utf8::codifica(una_riga);
  una_riga.resize(ANTEPRIMA_CARATTERI);
  while (!una_riga.empty() && utf8::e_spazio(una_riga.back())) una_riga.pop_back();
  return utf8::codifica(una_riga) + "…";
}

std::vector<VoceStoria> voci_storia(const std::vector<storia::Voce>& storia) {
  std::vector<VoceStoria> voci;
  for (auto it = storia.rbegin(); it != storia.rend() && voci.size() < VOCI_STORIA_MENU; ++it) {
    voci.push_back({it->ora + "   " + anteprima(it->testo), it->testo});
  }
  return voci;
}

std::vector<VoceScelta> voci_microfono(const std::vector<std::string>& nomi,
                                       std::string_view attuale, const std::string& predefinito) {
  std::vector<VoceScelta> voci;
  voci.push_back({(attuale.empty() ? SEGNO_ATTUALE : SEGNO_ALTRI) + predefinito, "", predefinito,
                  attuale.empty()});
  for (const std::string& nome : nomi) {
    if (nome.empty()) continue;
    voci.push_back(
        {(nome == attuale ? SEGNO_ATTUALE : SEGNO_ALTRI) + nome, nome, nome, nome == attuale});
  }
  return voci;
}

int conta_parole(std::string_view testo) {
  int parole = 0;
  bool in_parola = false;
  for (char32_t c : utf8::decodifica(testo)) {
    const bool spazio = utf8::e_spazio(c);
    if (!spazio && !in_parola) ++parole;
    in_parola = !spazio;
  }
  return parole;
}

bool proposta_possibile(const IngressiProposta& in) {
  return in.barra_a_video && in.tasto_disposto && !in.avviso_annulla && !in.occupato && !in.spento;
}

Proposta decidi_proposta(const IngressiProposta& in) {
  if (!in.barra_a_video || !in.tasto_disposto) return {};
  if (in.avviso_annulla) return {TipoProposta::annulla};
  if (!proposta_possibile(in)) return {};
  const int parole = conta_parole(in.selezione);
  if (parole == 0) return {};
  if (parole > SELEZIONE_MAX_PAROLE) return {TipoProposta::troppo};
  return {TipoProposta::proposta, parole};
}

bool Lontananza::scaduta(bool vicino, double adesso_s, double soglia_s) {
  if (vicino) {
    fuori_da_.reset();
    return false;
  }
  if (!fuori_da_) {
    fuori_da_ = adesso_s;
    return false;
  }
  return adesso_s - *fuori_da_ > soglia_s;
}

bool click_fuori(bool giu_ora, bool& giu_prima, bool dentro_un_menu) {
  const bool premuto_ora = giu_ora && !giu_prima;
  giu_prima = giu_ora;
  return premuto_ora && !dentro_un_menu;
}

}  // namespace vocara::gui
