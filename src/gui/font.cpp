#include "gui/font.h"

#include <QFontDatabase>
#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "gui/scala.h"

namespace vocara::gui {

namespace fs = std::filesystem;

namespace {

Famiglie predefinite() {
  return {FAMIGLIA_PREDEFINITA, FAMIGLIA_PREDEFINITA, FAMIGLIA_MONO_PREDEFINITA,
          FAMIGLIA_PREDEFINITA};
}

Famiglie design_attuale = predefinite();
Famiglie attuali = predefinite();

bool finisce_con_ttf(const std::string& nome) {
  if (nome.size() < 4) return false;
  std::string coda = nome.substr(nome.size() - 4);
  std::transform(coda.begin(), coda.end(), coda.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return coda == ".ttf";
}

}  // namespace

const Famiglie& famiglie() {
  return attuali;
}
const Famiglie& famiglie_design() {
  return design_attuale;
}

int carica_font_design(const fs::path& cartella) {
  std::vector<fs::path> file;
  std::error_code ec;
  for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
    if (finisce_con_ttf(it->path().filename().string())) file.push_back(it->path());
  }
  std::sort(file.begin(), file.end());
  int registrati = 0;
  for (const fs::path& p : file) {
    if (QFontDatabase::addApplicationFont(QString::fromStdString(p.string())) >= 0) ++registrati;
  }
  design_attuale = predefinite();
  if (registrati > 0) {
    design_attuale.titoli = QStringLiteral("Space Grotesk");
    design_attuale.testo = QStringLiteral("Instrument Sans");
    design_attuale.mono = QStringLiteral("IBM Plex Mono");
  }
  return registrati;
}

void applica_font_lingua(std::string_view codice) {
  if (codice == "hi") {
    const QString d = QString::fromLatin1(FONT_DEVANAGARI);
    attuali = {d, d, d, d};
  } else {
    attuali = design_attuale;
    attuali.ui = QString::fromLatin1(FAMIGLIA_PREDEFINITA);
  }
}

QFont font_ruolo(Ruolo ruolo, double dimensione, QFont::Weight peso) {
  const Famiglie& f = attuali;
  const QString& famiglia = ruolo == Ruolo::titoli  ? f.titoli
                            : ruolo == Ruolo::testo ? f.testo
                            : ruolo == Ruolo::mono  ? f.mono
                                                    : f.ui;
  QFont font(famiglia);
  font.setPixelSize(dp(dimensione));
  font.setWeight(peso);
  if (ruolo == Ruolo::mono) font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace vocara::gui
