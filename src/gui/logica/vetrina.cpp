#include "gui/logica/vetrina.h"

#include <cmath>

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

using traduzioni::t;

std::string testo_di(const config::Json& record, const char* chiave) {
  const auto it = record.find(chiave);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string kicker(const std::string& proprio) {
  return proprio.empty() ? t("sap_kicker") : t("sap_kicker") + "  ·  " + proprio;
}

Consiglio da_scheda(const Scheda& s) {
  Consiglio c{kicker(""), s.titolo, s.testo, "", {}, "", ""};
  if (s.azione == "account") {
    c.bottone = t("acc_accedi");
    c.azione = "account";
  } else if (s.azione == "link" && !s.azione_dato.empty()) {
    c.bottone = t("vet_scopri");
    c.azione = "link";
    c.dato = s.azione_dato;
  }
  return c;
}

}  // namespace

ContenutoHome contenuto_da_json(const config::Json& risposta) {
  ContenutoHome c;
  if (!risposta.is_object()) return c;
  if (const std::string nome = testo_di(risposta, "nome"); !nome.empty()) c.nome = nome;
  if (const auto s = risposta.find("schede"); s != risposta.end() && s->is_array()) {
    for (const config::Json& j : *s) {
      if (!j.is_object()) continue;
      Scheda scheda{testo_di(j, "titolo"), testo_di(j, "testo"), testo_di(j, "azione"),
                    testo_di(j, "azione_dato")};
      if (!scheda.titolo.empty() && !scheda.testo.empty()) c.schede.push_back(std::move(scheda));
    }
  }
  if (const auto p = risposta.find("parole_totali"); p != risposta.end() && p->is_number()) {
    const double v = p->get<double>();
    if (std::isfinite(v) && v > 0) c.parole_totali = static_cast<std::int64_t>(v);
  }
  if (const auto s = risposta.find("secondi_totali"); s != risposta.end() && s->is_number()) {
    const double v = s->get<double>();
    if (std::isfinite(v) && v > 0) c.secondi_totali = v;
  }
  return c;
}

config::Json contenuto_a_json(const ContenutoHome& c) {
  config::Json schede = config::Json::array();
  for (const Scheda& s : c.schede) {
    schede.push_back({{"titolo", s.titolo},
                      {"testo", s.testo},
                      {"azione", s.azione},
                      {"azione_dato", s.azione_dato}});
  }
  config::Json j = {
      {"schede", schede}, {"parole_totali", c.parole_totali}, {"secondi_totali", c.secondi_totali}};
  if (c.nome) j["nome"] = *c.nome;
  return j;
}

ContenutoHome contenuto_locale(bool connesso) {
  ContenutoHome c;
  if (!connesso) {
    c.schede.push_back({t("vet_locale_titolo1"), t("vet_locale_testo1"), "account", ""});
  }
  c.schede.push_back({t("vet_locale_titolo2"), t("vet_locale_testo2"), "nessuna", ""});
  return c;
}

std::vector<Consiglio> consigli_design() {
  // Tip n takes its texts from the sapN_ keys; its button sets what the tip describes.
  const std::vector<std::vector<std::pair<std::string, std::string>>> opzioni = {
      {{"lingua_uscita", "inglese"}},
      {{"modalita", "riassumi"}},
      {{"modalita", "pulizia"}},
      {{"modalita", "riscrivi"}, {"stile", "informale"}},
  };
  std::vector<Consiglio> consigli;
  for (std::size_t i = 0; i < opzioni.size(); ++i) {
    const std::string n = "sap" + std::to_string(i + 1) + "_";
    consigli.push_back({kicker(t(n + "kicker")), t(n + "titolo"), t(n + "testo"), t(n + "cta"),
                        opzioni[i], "", ""});
  }
  return consigli;
}

std::vector<Consiglio> consigli_da_contenuto(const ContenutoHome& contenuto) {
  std::vector<Consiglio> consigli;
  for (const Scheda& s : contenuto.schede) {
    if (s.azione == "account") consigli.push_back(da_scheda(s));
  }
  for (Consiglio& c : consigli_design()) consigli.push_back(std::move(c));
  for (const Scheda& s : contenuto.schede) {
    if (s.azione != "account") consigli.push_back(da_scheda(s));
  }
  if (consigli.size() > MAX_CONSIGLI) consigli.resize(MAX_CONSIGLI);
  return consigli;
}

}  // namespace vocara::gui
