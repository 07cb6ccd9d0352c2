#include "gui/logica/presentazione.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/utf8.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui::logica::presentazione {

namespace {

constexpr double W = LARGHEZZA_BASE;
constexpr double H = ALTEZZA_BASE;
constexpr double CX = W / 2;

// The sample program's window and its text field.
constexpr Rett FINESTRA{40, 36, W - 40, H - 44};
constexpr Rett TITOLO_FINESTRA{40, 36, W - 40, 54};
constexpr Rett CAMPO{56, 96, W - 56, 130};
constexpr double X_TESTO_CAMPO = 62;
constexpr Rett RIGA_CAMPO{X_TESTO_CAMPO, 102, W - 62, 122};
constexpr double X_EVIDENZA = 60;
constexpr double DIM_CAMPO = 10;

constexpr Rett DIDASCALIA{12, 4, W - 12, 28};
constexpr double DIM_DIDASCALIA = 9;

// The miniature bar: a pill with the dot and the word; the wave strokes on its right.
constexpr double BARRA_Y0 = H - 36;
constexpr double BARRA_Y1 = H - 12;
constexpr Rett BARRA{CX - 44, BARRA_Y0, CX + 44, BARRA_Y1};
constexpr Rett PUNTO_BARRA{CX - 30, BARRA_Y0 + 4, CX - 14, BARRA_Y1 - 4};
// Centred on cx + 6, as wide as the pill allows on both sides of that centre.
constexpr Rett PAROLA_BARRA{CX - 12, BARRA_Y0, CX + 24, BARRA_Y1};
constexpr double DIM_BARRA = 9;
constexpr std::array<double, 5> ONDE = {5, 9, 6, 10, 5};
constexpr double Y_ONDE = H - 24;

constexpr Rett TASTO{CX - 44, 62, CX + 44, 86};
constexpr Rett SCRITTA_TASTO{CX - 40, 62, CX + 40, 86};

// The menu of scene 4: four rows of name and value, a separator, the Rewrite command.
constexpr double MENU_X0 = 96;
constexpr double MENU_Y0 = 40;
constexpr double ALTEZZA_RIGA = 26;
constexpr Rett MENU{MENU_X0, MENU_Y0, W - MENU_X0, MENU_Y0 + ALTEZZA_RIGA * 5 + 10};
constexpr double MENU_TESTO_X0 = MENU_X0 + 14;
constexpr double MENU_TESTO_X1 = W - MENU_X0 - 14;
constexpr double SPAZIO_NOME_VALORE = 8;
constexpr double Y_SEPARATORE = MENU_Y0 + 8 + ALTEZZA_RIGA * 4;
constexpr double DIM_MENU = 10;

constexpr double MARGINE_ZONA = 2;  // around a changed shape: antialiasing and glyph overhang

Forma riquadro(Rett r, std::optional<Colore> pieno, std::optional<Colore> bordo,
               double spessore = 1) {
  Forma f;
  f.tipo = Tipo::riquadro;
  f.r = r;
  f.pieno = pieno;
  f.bordo = bordo;
  f.spessore = spessore;
  return f;
}

Forma con_tipo(Forma f, Tipo tipo) {
  f.tipo = tipo;
  return f;
}

Forma linea(double x0, double y0, double x1, double y1, Colore colore, double spessore) {
  Forma f;
  f.tipo = Tipo::linea;
  f.r = {x0, y0, x1, y1};
  f.pieno = colore;
  f.spessore = spessore;
  return f;
}

Forma scritta(std::string testo, Rett box, double dimensione, bool grassetto, Colore colore,
              Allinea allinea) {
  Forma f;
  f.tipo = Tipo::scritta;
  f.r = box;
  f.pieno = colore;
  f.testo = std::move(testo);
  f.dimensione = dimensione;
  f.grassetto = grassetto;
  f.allinea = allinea;
  return f;
}

// A text fitted to its box.
Forma scritta_adattata(std::string testo, Rett box, double dimensione, bool grassetto,
                       Colore colore, Allinea allinea, const Misura& misura) {
  const double d = adatta(testo, dimensione, grassetto, box.larghezza(), misura);
  return scritta(std::move(testo), box, d, grassetto, colore, allinea);
}

void didascalia(std::vector<Forma>& v, const std::string& testo, const Misura& misura) {
  v.push_back(scritta_adattata(testo, DIDASCALIA, DIM_DIDASCALIA, true, Colore::testo_grigio,
                               Allinea::centro, misura));
}

void finestra_finta(std::vector<Forma>& v) {
  v.push_back(riquadro(FINESTRA, Colore::finestra_finta, Colore::bordo));
  v.push_back(riquadro(TITOLO_FINESTRA, Colore::video, Colore::bordo));
  constexpr Colore luci[] = {Colore::luce_rossa, Colore::luce_gialla, Colore::luce_verde};
  for (int i = 0; i < 3; ++i) {
    v.push_back(con_tipo(riquadro({50.0 + 14 * i, 41, 58.0 + 14 * i, 49}, luci[i], std::nullopt),
                         Tipo::disco));
  }
  v.push_back(riquadro(CAMPO, Colore::video, Colore::bordo_input));
}

// The text in the field: sized for the whole text, so the letters do not shrink as it grows; the
// first `visibili` characters shown. Selected text sits on a soft amber band as wide as itself.
void testo_campo(std::vector<Forma>& v, const std::string& testo, int visibili, bool evidenziato,
                 const Misura& misura) {
  const double d = adatta(testo, DIM_CAMPO, false, RIGA_CAMPO.larghezza(), misura);
  const std::string mostrato = utf8::primi_caratteri(testo, static_cast<std::size_t>(visibili));
  if (evidenziato) {
    const double w = misura(mostrato, d, false);
    v.push_back(riquadro({X_EVIDENZA, RIGA_CAMPO.y0, X_TESTO_CAMPO + w + 2, RIGA_CAMPO.y1},
                         Colore::ambra_tenue, std::nullopt));
  }
  v.push_back(scritta(mostrato, RIGA_CAMPO, d, false, Colore::testo, Allinea::sinistra));
}

void barra(std::vector<Forma>& v, bool registra, const Misura& misura) {
  v.push_back(con_tipo(riquadro(BARRA, Colore::carta, Colore::bordo), Tipo::pillola));
  v.push_back(
      con_tipo(riquadro(PUNTO_BARRA, registra ? Colore::rosso_rec : Colore::ambra, std::nullopt),
               Tipo::disco));
  v.push_back(scritta_adattata(registra ? "REC" : "Vocara", PAROLA_BARRA, DIM_BARRA, true,
                               registra ? Colore::rosso_rec : Colore::testo, Allinea::centro,
                               misura));
}

void onde(std::vector<Forma>& v, int ms) {
  const int passo = ms / BATTITO_ONDE_MS;
  for (int i = 0; i < static_cast<int>(ONDE.size()); ++i) {
    const double x = CX + 46 + 5 * i;
    const double mezza = ONDE[i] * fattore_onda(passo, i);
    v.push_back(linea(x, Y_ONDE - mezza, x, Y_ONDE + mezza, Colore::rosso_rec, 2));
  }
}

// A menu row: both texts shrink together when name and value do not fit side by side.
void riga_menu(std::vector<Forma>& v, const std::array<std::string, 2>& riga, double y,
               const Misura& misura) {
  const double spazio = MENU_TESTO_X1 - MENU_TESTO_X0;
  const double wn = misura(riga[0], DIM_MENU, true);
  const double wv = misura(riga[1], DIM_MENU, false);
  double d = DIM_MENU;
  if (wn + wv + SPAZIO_NOME_VALORE > spazio && wn + wv > 0) {
    d = DIM_MENU * (spazio - SPAZIO_NOME_VALORE) / (wn + wv);
    // Glyph widths are not quite proportional to the size: make sure at the size chosen.
    while (d > 1 &&
           misura(riga[0], d, true) + misura(riga[1], d, false) + SPAZIO_NOME_VALORE > spazio) {
      d *= 0.97;
    }
  }
  const double wn_d = misura(riga[0], d, true);
  const Rett box_nome{MENU_TESTO_X0, y - 13, MENU_TESTO_X0 + wn_d, y + 13};
  const Rett box_valore{box_nome.x1 + SPAZIO_NOME_VALORE, y - 13, MENU_TESTO_X1, y + 13};
  v.push_back(scritta(riga[0], box_nome, d, true, Colore::testo, Allinea::sinistra));
  v.push_back(scritta(riga[1], box_valore, d, false, Colore::testo_grigio, Allinea::destra));
}

int lunghezza(const std::string& testo) {
  return static_cast<int>(utf8::lunghezza(testo));
}

// Milliseconds until the next character of a text typed from `inizio_ms` of the scene; none when
// it is whole or not started.
std::optional<int> prossima_lettera(int ms, int inizio_ms, int totale) {
  const int iv = intervallo_battitura(totale, DURATA_SCENA_MS - inizio_ms);
  const int battuti = caratteri_battuti(ms - inizio_ms, totale, iv);
  if (ms < inizio_ms || battuti >= totale) return std::nullopt;
  return inizio_ms + battuti * iv - ms;
}

}  // namespace

std::string hotkey_leggibile(std::string_view combo) {
  std::string uscita;
  std::size_t inizio = 0;
  while (inizio <= combo.size()) {
    const std::size_t fine = std::min(combo.find('+', inizio), combo.size());
    std::string pezzo = utf8::senza_spazi_ai_lati(combo.substr(inizio, fine - inizio));
    inizio = fine + 1;
    if (pezzo.empty()) continue;
    if (utf8::in_minuscolo(pezzo) == "windows") {
      pezzo = "Win";
    } else {
      const std::string primo = utf8::primi_caratteri(pezzo, 1);
      pezzo = utf8::in_maiuscolo(primo) + utf8::in_minuscolo(pezzo.substr(primo.size()));
    }
    if (!uscita.empty()) uscita += '+';
    uscita += pezzo;
  }
  return uscita.empty() ? "F8" : uscita;
}

Momento momento(int avvio, std::int64_t trascorsi_ms) {
  const std::int64_t t = std::max<std::int64_t>(trascorsi_ms, 0);
  const std::int64_t avanzate = t / DURATA_SCENA_MS;
  const int base = ((avvio % SCENE) + SCENE) % SCENE;
  return {static_cast<int>((base + avanzate) % SCENE), static_cast<int>(t % DURATA_SCENA_MS)};
}

int caratteri_battuti(int ms, int totale, int intervallo_ms) {
  if (ms < 0 || totale <= 0) return 0;
  return std::min(totale, ms / std::max(intervallo_ms, 1) + 1);
}

int intervallo_battitura(int totale, int disponibile_ms) {
  if (totale <= 1) return INTERVALLO_LETTERA_MS;
  const int per_lettera = (disponibile_ms - TENUTA_MINIMA_MS) / (totale - 1);
  return std::clamp(per_lettera, 1, INTERVALLO_LETTERA_MS);
}

double fattore_onda(int passo, int i) {
  const int fase = ((passo + i) % 4 + 4) % 4;
  return 0.5 + 0.5 * std::abs(fase - 2) / 2.0;
}

TestiScene testi_dal_catalogo(std::string_view combo) {
  using traduzioni::t;
  TestiScene testi;
  testi.hotkey = hotkey_leggibile(combo);
  for (int i = 0; i < SCENE; ++i) {
    testi.didascalie[i] = t("pres_scena_" + std::to_string(i + 1));
  }
  testi.didascalie[1] = traduzioni::riempi(testi.didascalie[1], "hotkey", testi.hotkey);
  testi.pulito = t("pres_demo_pulito");
  testi.grezzo = t("pres_demo_grezzo");
  testi.riscritto = t("pres_demo_riscritto");
  std::string nativo;
  const std::string lingua = traduzioni::lingua_corrente();
  for (const traduzioni::NomeNativo& n : traduzioni::NOMI_NATIVI) {
    if (n.codice == lingua) nativo = n.nome;
  }
  testi.menu = {{{t("lingua_dett"), nativo},
                 {t("elaborazione"), t("mod_pulizia")},
                 {t("stile"), t("stile_neutro")},
                 {t("scrivi_in"), t("pres_val_orig")}}};
  testi.riscrivi = t("cmd_riscrivi");
  return testi;
}

int fino_al_prossimo_cambio(const Momento& m, const TestiScene& testi) {
  int attesa = DURATA_SCENA_MS - m.ms;
  const auto al_piu = [&](std::optional<int> ms) {
    if (ms && *ms > 0) attesa = std::min(attesa, *ms);
  };
  switch (m.scena) {
    case SCENA_HOTKEY: al_piu(BATTITO_ONDE_MS - m.ms % BATTITO_ONDE_MS); break;
    case SCENA_PULITO: al_piu(prossima_lettera(m.ms, 0, lunghezza(testi.pulito))); break;
    case SCENA_RISCRIVI:
      if (m.ms < ATTESA_RISCRITTURA_MS) al_piu(ATTESA_RISCRITTURA_MS - m.ms);
      al_piu(prossima_lettera(m.ms, ATTESA_RISCRITTURA_MS, lunghezza(testi.riscritto)));
      break;
    default: break;
  }
  return std::max(attesa, 1);
}

Rett unione(const Rett& a, const Rett& b) {
  if (a.vuoto()) return b;
  if (b.vuoto()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool si_toccano(const Rett& a, const Rett& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

double adatta(std::string_view testo, double dimensione, bool grassetto, double spazio,
              const Misura& misura) {
  double d = dimensione;
  double w = misura(testo, d, grassetto);
  // Widths grow almost in proportion to the size; a few steps settle what hinting leaves over.
  for (int passo = 0; passo < 8 && w > spazio && d > 1; ++passo) {
    d = std::max(1.0, d * spazio / w * (passo == 0 ? 1.0 : 0.98));
    w = misura(testo, d, grassetto);
  }
  return d;
}

std::vector<Forma> scena(const Momento& m, const TestiScene& testi, const Misura& misura) {
  std::vector<Forma> v;
  didascalia(v, testi.didascalie[m.scena], misura);
  switch (m.scena) {
    case SCENA_BARRA:
      finestra_finta(v);
      testo_campo(v, "|", 1, false, misura);
      barra(v, false, misura);
      break;
    case SCENA_HOTKEY:
      finestra_finta(v);
      testo_campo(v, "|", 1, false, misura);
      barra(v, true, misura);
      v.push_back(riquadro(TASTO, Colore::tasto_finto, Colore::bordo_input, 2));
      v.push_back(scritta_adattata(testi.hotkey, SCRITTA_TASTO, DIM_BARRA, true, Colore::testo,
                                   Allinea::centro, misura));
      onde(v, m.ms);
      break;
    case SCENA_PULITO: {
      finestra_finta(v);
      barra(v, false, misura);
      const int n = lunghezza(testi.pulito);
      testo_campo(v, testi.pulito,
                  caratteri_battuti(m.ms, n, intervallo_battitura(n, DURATA_SCENA_MS)), false,
                  misura);
      break;
    }
    case SCENA_MENU: {
      v.push_back(riquadro(MENU, Colore::carta, Colore::bordo));
      for (int i = 0; i < 4; ++i) {
        riga_menu(v, testi.menu[i], MENU_Y0 + 8 + ALTEZZA_RIGA * i + 13, misura);
      }
      v.push_back(
          linea(MENU_X0 + 10, Y_SEPARATORE, W - MENU_X0 - 10, Y_SEPARATORE, Colore::bordo, 1));
      const double y = Y_SEPARATORE + 13 + 4;
      v.push_back(scritta_adattata(testi.riscrivi, {MENU_TESTO_X0, y - 10, MENU_TESTO_X1, y + 10},
                                   DIM_MENU, true, Colore::ambra_leggibile, Allinea::sinistra,
                                   misura));
      barra(v, false, misura);
      break;
    }
    default: {  // SCENA_RISCRIVI
      finestra_finta(v);
      barra(v, false, misura);
      if (m.ms < ATTESA_RISCRITTURA_MS) {
        testo_campo(v, testi.grezzo, lunghezza(testi.grezzo), true, misura);
      } else {
        const int n = lunghezza(testi.riscritto);
        const int iv = intervallo_battitura(n, DURATA_SCENA_MS - ATTESA_RISCRITTURA_MS);
        testo_campo(v, testi.riscritto, caratteri_battuti(m.ms - ATTESA_RISCRITTURA_MS, n, iv),
                    false, misura);
      }
      break;
    }
  }
  return v;
}

Rett ingombro(const Forma& f) {
  Rett r{std::min(f.r.x0, f.r.x1), std::min(f.r.y0, f.r.y1), std::max(f.r.x0, f.r.x1),
         std::max(f.r.y0, f.r.y1)};
  // Outlines and lines are in interface pixels: at most a few design units at any scale.
  const double mezzo = f.spessore / 2 + MARGINE_ZONA;
  return {r.x0 - mezzo, r.y0 - mezzo, r.x1 + mezzo, r.y1 + mezzo};
}

std::optional<Rett> zona_cambiata(const std::vector<Forma>& prima, const std::vector<Forma>& dopo) {
  if (prima.size() != dopo.size()) return Rett{0, 0, W, H};
  Rett zona;
  for (std::size_t i = 0; i < prima.size(); ++i) {
    if (prima[i] == dopo[i]) continue;
    zona = unione(zona, unione(ingombro(prima[i]), ingombro(dopo[i])));
  }
  if (zona.vuoto()) return std::nullopt;
  return zona;
}

// --- The pop-up ---------------------------------------------------------------------------------

namespace {

// In interface pixels, multiplied by k.
constexpr double MARGINE_LATI = 26;
constexpr double MARGINE_ALTO = 22;
constexpr double PUNTINI_SOPRA = 12;
constexpr double PUNTINI_SOTTO = 2;
constexpr double LARGHEZZA_PUNTINO = 20;
constexpr double TITOLO_SOPRA = 10;
constexpr double SOTTOTITOLO_SOPRA = 4;
constexpr double SOTTOTITOLO_SOTTO = 16;
constexpr double SOTTOTITOLO_RIENTRO = 40;
constexpr double ALTEZZA_PROVA = 46;
constexpr double SALTA_SOPRA = 10;
constexpr double MARGINE_SCHERMO = 20;

}  // namespace

double larghezza_sottotitolo(double k) {
  return std::round(W * SCALA * k) - SOTTOTITOLO_RIENTRO * k;
}

Disposizione disponi(double k, const AltezzeTesti& a) {
  Disposizione d;
  const double x0 = MARGINE_LATI * k;
  const double larghezza_tela = std::round(W * SCALA * k);
  const double x1 = x0 + larghezza_tela;
  double y = MARGINE_ALTO * k;
  d.tela = {x0, y, x1, y + std::round(H * SCALA * k)};
  y = d.tela.y1 + PUNTINI_SOPRA * k;
  const double passo = LARGHEZZA_PUNTINO * k;
  const double inizio = (x0 + x1) / 2 - passo * SCENE / 2;
  for (int i = 0; i < SCENE; ++i) {
    d.puntini[i] = {inizio + passo * i, y, inizio + passo * (i + 1), y + a.puntini};
  }
  y += a.puntini + PUNTINI_SOTTO * k + TITOLO_SOPRA * k;
  d.titolo = {x0, y, x1, y + a.titolo};
  y = d.titolo.y1 + SOTTOTITOLO_SOPRA * k;
  const double rientro = SOTTOTITOLO_RIENTRO * k / 2;
  d.sottotitolo = {x0 + rientro, y, x1 - rientro, y + a.sottotitolo};
  y = d.sottotitolo.y1 + SOTTOTITOLO_SOTTO * k;
  d.prova = {x0, y, x1, y + ALTEZZA_PROVA * k};
  d.raggio_prova = ALTEZZA_PROVA * k / 2;
  y = d.prova.y1 + SALTA_SOPRA * k;
  d.salta = {x0, y, x1, y + a.salta};
  d.larghezza = std::ceil(x1 + MARGINE_LATI * k);
  d.altezza = std::ceil(d.salta.y1 + MARGINE_ALTO * k);
  return d;
}

double riduzione(const Area& area, double larghezza, double altezza) {
  double r = 1.0;
  if (altezza > 0) r = std::min(r, (area.altezza - 2 * MARGINE_SCHERMO) / altezza);
  if (larghezza > 0) r = std::min(r, (area.larghezza - 2 * MARGINE_SCHERMO) / larghezza);
  // A screen smaller than any pop-up still gets one, at a size that can be read.
  return std::max(r, 0.5);
}

Punto posizione(const Area& area, int larghezza, int altezza) {
  const int y = area.y + (area.altezza - altezza) / 2;
  return {area.x + (area.larghezza - larghezza) / 2,
          std::max(y, area.y + static_cast<int>(MARGINE_SCHERMO))};
}

}  // namespace vocara::gui::logica::presentazione
