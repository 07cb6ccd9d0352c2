#include "gui/logica/avviso.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

std::string testo_di(const nlohmann::ordered_json& avviso, const char* chiave) {
  const auto it = avviso.find(chiave);
  return it != avviso.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only an explicit yes blocks: a notice the service meant to be dismissable must never lock the
// program because of a malformed field.
bool bloccante(const nlohmann::ordered_json& avviso) {
  const auto it = avviso.find("bloccante");
  if (it == avviso.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number_integer() || it->is_number_unsigned()) return it->get<long long>() == 1;
  return it->is_string() && it->get<std::string>() == "true";
}

}  // namespace

FormaAvviso forma_avviso(const nlohmann::ordered_json& avviso) {
  FormaAvviso f;
  if (!avviso.is_object()) {
    f.titolo_finestra = "Vocara";
    return f;
  }
  f.titolo = testo_di(avviso, "titolo");
  f.testo = testo_di(avviso, "testo");
  f.titolo_finestra = f.titolo.empty() ? std::string("Vocara") : f.titolo;
  f.link = testo_di(avviso, "link");
  f.etichetta_link = testo_di(avviso, "etichetta_link");
  if (f.etichetta_link.empty()) f.etichetta_link = traduzioni::t("avviso_apri");
  f.bloccante = bloccante(avviso);
  return f;
}

}  // namespace vocara::gui
