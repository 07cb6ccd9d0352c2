#include "gui/logica/assistenza.h"

#include <algorithm>

#include "core/utf8.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

using Json = nlohmann::ordered_json;

bool email_valida(std::string_view email) {
  const std::size_t chiocciola = email.rfind('@');
  if (chiocciola == std::string_view::npos) return false;
  return email.substr(chiocciola + 1).find('.') != std::string_view::npos &&
         utf8::lunghezza(email) > 4;
}

bool messaggio_sufficiente(std::string_view messaggio) {
  return utf8::lunghezza(utf8::senza_spazi_ai_lati(messaggio)) >= MIN_CARATTERI_TICKET;
}

std::string testo_ticket(std::string_view messaggio, bool con_registro,
                         const std::deque<std::string>& righe_log) {
  std::string testo(messaggio);
  if (!con_registro) return testo;
  testo += "\n\n";
  testo += INTESTAZIONE_REGISTRO;
  const std::size_t da =
      righe_log.size() > RIGHE_REGISTRO_TICKET ? righe_log.size() - RIGHE_REGISTRO_TICKET : 0;
  for (std::size_t i = da; i < righe_log.size(); ++i) {
    testo += '\n';
    testo += righe_log[i];
  }
  return testo;
}

namespace {

bool finisce_con(std::string_view s, std::string_view fine) {
  return s.size() >= fine.size() && s.substr(s.size() - fine.size()) == fine;
}

// A key whose text value is a credential.
bool chiave_segreta(std::string_view chiave) {
  for (std::string_view nome : {"api_key", "token", "password", "secret"}) {
    if (chiave == nome || finisce_con(chiave, std::string("_") + std::string(nome))) return true;
  }
  return false;
}

void raccogli(const Json& nodo, std::vector<std::string>& segreti) {
  if (nodo.is_object()) {
    for (const auto& [chiave, valore] : nodo.items()) {
      if (valore.is_string() && chiave_segreta(chiave)) {
        segreti.push_back(valore.get<std::string>());
      } else {
        raccogli(valore, segreti);
      }
    }
  } else if (nodo.is_array()) {
    for (const Json& voce : nodo) raccogli(voce, segreti);
  }
}

}  // namespace

std::vector<std::string> segreti_della_config(const Json& config) {
  std::vector<std::string> segreti;
  raccogli(config, segreti);
  for (std::string& s : segreti) s = utf8::senza_spazi_ai_lati(s);
  std::erase_if(segreti,
                [](const std::string& s) { return utf8::lunghezza(s) < MIN_CARATTERI_SEGRETO; });
  return segreti;
}

std::string senza_segreti(std::string testo, std::vector<std::string> segreti) {
  // The longest first: a key that contains another one is hidden whole.
  std::sort(segreti.begin(), segreti.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& segreto : segreti) {
    if (segreto.empty()) continue;
    for (std::size_t da = testo.find(segreto); da != std::string::npos;
         da = testo.find(segreto, da + SEGRETO_NASCOSTO.size())) {
      testo.replace(da, segreto.size(), SEGRETO_NASCOSTO);
    }
  }
  return testo;
}

Json record_dettatura(const storia::Voce& voce) {
  Json r = Json::object();
  r["lingua"] = voce.lingua;
  r["elaborazione"] = voce.elaborazione;
  r["stile"] = voce.stile;
  r["scrivi_in"] = voce.scrivi_in;
  r["motore_stt"] = voce.stt;
  r["motore_llm"] = voce.llm;
  r["durata_s"] = voce.durata_s;
  r["quando"] = voce.data.empty() ? voce.ora : voce.data;
  r["grezzo"] = voce.grezzo;
  r["pulito"] = voce.testo;
  return r;
}

std::string riassunto_opzioni(const storia::Voce& voce) {
  using traduzioni::t;
  // Entries of older versions, made by a command on the selection.
  if (voce.elaborazione == "comando") return t("cmd_riscrivi") + " · «" + voce.istruzione + "»";
  if (voce.elaborazione == "traduzione_selezione") return t("cmd_traduci") + " · " + voce.scrivi_in;
  std::vector<std::string> pezzi;
  // Undone: the other program shows the selected text again, not this entry's.
  if (voce.annullata) pezzi.push_back(t("cmd_ripristinato"));
  if (voce.sorgente == "selezione") pezzi.push_back(t("cmd_testo_selezionato"));
  pezzi.push_back(voce.lingua.empty() ? t("lingua_auto") : voce.lingua);
  pezzi.push_back(voce.elaborazione.empty() ? t("mod_pulizia") : voce.elaborazione);
  pezzi.push_back(voce.stile.empty() ? t("stile_neutro") : voce.stile);
  if (!voce.scrivi_in.empty()) pezzi.push_back(voce.scrivi_in);
  std::string riassunto;
  for (const std::string& p : pezzi) {
    if (!riassunto.empty()) riassunto += " · ";
    riassunto += p;
  }
  return riassunto;
}

std::string quando_leggibile(std::string_view quando) {
  std::string s(quando);
  std::replace(s.begin(), s.end(), 'T', ' ');
  return utf8::primi_caratteri(s, 16);
}

namespace {

std::string testo_di(const Json& record, const char* chiave) {
  const auto it = record.find(chiave);
  if (it == record.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

long long numero_di(const Json& record) {
  const auto it = record.find("numero");
  if (it == record.end()) return 0;
  if (it->is_number_integer() || it->is_number_unsigned()) return it->get<long long>();
  if (it->is_number_float()) return static_cast<long long>(it->get<double>());
  if (it->is_string()) {
    try {
      return std::stoll(it->get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

}  // namespace

std::vector<Ticket> leggi_ticket(const Json& lista) {
  std::vector<Ticket> ticket;
  if (!lista.is_array()) return ticket;
  for (const Json& record : lista) {
    if (!record.is_object()) continue;
    Ticket t;
    t.numero = numero_di(record);
    t.oggetto = testo_di(record, "oggetto");
    t.stato = testo_di(record, "stato");
    if (t.stato.empty()) t.stato = "aperto";
    const auto messaggi = record.find("messaggi");
    if (messaggi != record.end() && messaggi->is_array()) {
      for (const Json& m : *messaggi) {
        if (!m.is_object()) continue;
        t.messaggi.push_back(
            {testo_di(m, "da") == "assistenza", testo_di(m, "quando"), testo_di(m, "testo")});
      }
    }
    ticket.push_back(std::move(t));
  }
  return ticket;
}

std::string chiave_stato(std::string_view stato) {
  return "assist_stato_" + std::string(stato);
}

}  // namespace vocara::gui
