#include "gui/barra/disegno_barra.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/scala.h"

namespace vocara::gui {

namespace {

// The faces are designed on a 120 px square (30 px times four).
constexpr double LATO_DISEGNO = 120.0;
constexpr double ANELLO = 8.0;
constexpr double LATO_LOGO = 96.0;

struct Colori {
  Coppia fondo;
  Coppia anello;
};

Colori colori(Faccia f) {
  switch (f) {
    case Faccia::riposo: return {TONDO_LOGO, ACCENTO};
    case Faccia::hover: return {TONDO_LOGO_HOVER, ACCENTO_HOVER};
    case Faccia::rec: return {ROSSO_TASTO, ROSSO_TASTO};
    case Faccia::rec_hover: return {ROSSO_TASTO_HOVER, ROSSO_TASTO_HOVER};
    case Faccia::lavoro: return {TONDO_SPENTO, BORDO_DEFINITO};
    case Faccia::spento: break;
  }
  return {TONDO_SPENTO, GRIGIO_SPENTO};
}

QColor di(Coppia c, bool scuro) {
  return QColor(scuro ? c.scuro : c.chiaro);
}

std::size_t indice(Faccia f) {
  return static_cast<std::size_t>(std::find(std::begin(FACCE), std::end(FACCE), f) -
                                  std::begin(FACCE));
}

// The logo in a single colour, keeping its transparency.
QImage tinta_unita(const QImage& logo, const QColor& colore) {
  QImage r = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&r);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(r.rect(), colore);
  return r;
}

}  // namespace

QColor colore_tinta(Tinta tinta, bool su_scuro) {
  return di(coppia_tinta(tinta), su_scuro);
}

QImage ritaglia_trasparenza(const QImage& immagine) {
  const QImage img = immagine.convertToFormat(QImage::Format_ARGB32);
  int sinistra = img.width(), alto = img.height(), destra = -1, basso = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* riga = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if (qAlpha(riga[x]) == 0) continue;
      sinistra = std::min(sinistra, x);
      destra = std::max(destra, x);
      alto = std::min(alto, y);
      basso = std::max(basso, y);
    }
  }
  if (destra < 0) return {};
  return img.copy(QRect(QPoint(sinistra, alto), QPoint(destra, basso)));
}

QPixmap disegna_faccia(Faccia faccia, bool scuro, const QImage& logo, int lato) {
  const int grande = lato * SOVRACAMPIONAMENTO_TASTO;
  const double k = grande / LATO_DISEGNO;
  QImage img(grande, grande, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(Qt::NoPen);
  const Colori c = colori(faccia);
  p.setBrush(di(c.anello, scuro));
  p.drawEllipse(QRectF(0, 0, grande, grande));
  p.setBrush(di(c.fondo, scuro));
  p.drawEllipse(QRectF(ANELLO * k, ANELLO * k, grande - 2 * ANELLO * k, grande - 2 * ANELLO * k));
  switch (faccia) {
    case Faccia::rec:
    case Faccia::rec_hover:
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(40 * k, 40 * k, 40 * k, 40 * k), 4 * k, 4 * k);
      break;
    case Faccia::lavoro:
      p.setBrush(di(GRIGIO_SPENTO, scuro));
      for (const double x : {36.0, 60.0, 84.0}) p.drawEllipse(QPointF(x * k, 60 * k), 7 * k, 7 * k);
      break;
    case Faccia::riposo:
    case Faccia::hover:
    case Faccia::spento: {
      // The logo keeps its proportions inside the 96 px square in the middle.
      const QImage ridotto =
          logo.scaled(QSize(std::lround(LATO_LOGO * k), std::lround(LATO_LOGO * k)),
                      Qt::KeepAspectRatio, Qt::SmoothTransformation);
      const QImage mostrato =
          faccia == Faccia::spento ? tinta_unita(ridotto, di(GRIGIO_SPENTO, scuro)) : ridotto;
      p.drawImage(QPointF((grande - mostrato.width()) / 2.0, (grande - mostrato.height()) / 2.0),
                  mostrato);
      break;
    }
  }
  p.end();
  return QPixmap::fromImage(
      img.scaled(lato, lato, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

FacceTasto FacceTasto::disegna(const std::filesystem::path& logo, int lato) {
  FacceTasto f;
  const QImage letto(QString::fromStdString(logo.string()));
  if (letto.isNull()) return f;
  const QImage ritagliato = ritaglia_trasparenza(letto);
  if (ritagliato.isNull()) return f;
  for (std::size_t i = 0; i < std::size(FACCE); ++i) {
    f.chiaro_[i] = disegna_faccia(FACCE[i], false, ritagliato, lato);
    f.scuro_[i] = disegna_faccia(FACCE[i], true, ritagliato, lato);
  }
  return f;
}

const QPixmap& FacceTasto::faccia(Faccia f, bool scuro) const {
  return (scuro ? scuro_ : chiaro_)[indice(f)];
}

QPixmap icona_cursori(const QColor& colore, int lato) {
  // Drawn on 56 px and shown at 12: the strokes come out smooth.
  constexpr double BASE = 56.0;
  const int grande = std::max(lato * SOVRACAMPIONAMENTO_TASTO, 1);
  const double k = grande / BASE;
  QImage img(grande, grande, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) return {};
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colore, 6 * k, Qt::SolidLine, Qt::RoundCap));
  const double righe[][2] = {{14, 38}, {28, 20}, {42, 38}};
  for (const auto& [y, x] : righe) p.drawLine(QPointF(8 * k, y * k), QPointF(48 * k, y * k));
  p.setPen(Qt::NoPen);
  p.setBrush(colore);
  for (const auto& [y, x] : righe) p.drawEllipse(QPointF(x * k, y * k), 7 * k, 7 * k);
  p.end();
  return QPixmap::fromImage(
      img.scaled(lato, lato, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void misura_suggerimento(DisegnoSuggerimento& d) {
  const QFontMetrics titolo(font_ruolo(Ruolo::ui, 10, QFont::Bold));
  const QFontMetrics tasto(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  const QFontMetrics piu(font_ruolo(Ruolo::ui, 11, QFont::Bold));
  const int margine = dp(8);
  const int alto_titolo = std::max(dp(14), titolo.height());
  const int alto_tasto = std::max(dp(16), tasto.height());
  const int spazio_tasto = dp(5);
  const int spazio_piu = dp(2);
  const int largo_titolo = titolo.horizontalAdvance(d.titolo);

  std::vector<int> larghezze;
  int riga = 0;
  for (std::size_t i = 0; i < d.tasti.size(); ++i) {
    if (i > 0) riga += piu.horizontalAdvance(QStringLiteral("+")) + 2 * spazio_piu;
    larghezze.push_back(tasto.horizontalAdvance(d.tasti[i]) + 2 * spazio_tasto);
    riga += larghezze.back();
  }
  const int larghezza = std::max(largo_titolo, riga) + 2 * margine;
  const int sopra = dp(3);
  const int tra = dp(3);
  const int y_tasti = sopra + alto_titolo + tra;
  d.dimensione = QSize(larghezza, y_tasti + alto_tasto + dp(4) + dp(2));
  d.riquadro_titolo = QRect((larghezza - largo_titolo) / 2, sopra, largo_titolo, alto_titolo);
  d.riquadri_tasti.clear();
  d.riquadri_piu.clear();
  int x = (larghezza - riga) / 2;
  for (std::size_t i = 0; i < d.tasti.size(); ++i) {
    if (i > 0) {
      const int w = piu.horizontalAdvance(QStringLiteral("+")) + 2 * spazio_piu;
      d.riquadri_piu.emplace_back(x, y_tasti, w, alto_tasto);
      x += w;
    }
    d.riquadri_tasti.emplace_back(x, y_tasti, larghezze[i], alto_tasto);
    x += larghezze[i];
  }
}

void disegna_suggerimento(QPainter& p, const DisegnoSuggerimento& d) {
  const QColor fondo = tinta(SFONDO_SUGGERIMENTO);
  p.fillRect(QRect(QPoint(0, 0), d.dimensione), fondo);
  pillola(p, d.dimensione.width(), d.dimensione.height(), dp(8), fondo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(tinta(TESTO_SUGGERIMENTO));
  p.setFont(font_ruolo(Ruolo::ui, 10, QFont::Bold));
  p.drawText(d.riquadro_titolo, Qt::AlignCenter, d.titolo);
  p.setFont(font_ruolo(Ruolo::ui, 11, QFont::Bold));
  p.setPen(tinta(PIU_SUGGERIMENTO));
  for (const QRect& r : d.riquadri_piu) p.drawText(r, Qt::AlignCenter, QStringLiteral("+"));
  p.setFont(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  for (std::size_t i = 0; i < d.riquadri_tasti.size() && i < d.tasti.size(); ++i) {
    const QRect& r = d.riquadri_tasti[i];
    p.setPen(Qt::NoPen);
    p.setBrush(tinta(TASTO_SUGGERIMENTO));
    p.drawRoundedRect(r, dp(3), dp(3));
    p.setPen(tinta(TESTO_SUGGERIMENTO));
    p.drawText(r, Qt::AlignCenter, d.tasti[i]);
  }
}

void disegna_pillola_stato(QPainter& p, const QSize& dimensione, const QString& testo,
                           const QColor& colore, int centro_x, bool croce) {
  const QColor fondo = tinta(FONDO_PILLOLA);
  p.fillRect(QRect(QPoint(0, 0), dimensione), fondo);
  pillola(p, dimensione.width(), dimensione.height(), dp(20), fondo);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_ruolo(Ruolo::ui, 12, QFont::Bold));
  const QFontMetrics fm(p.font());
  const int largo = fm.horizontalAdvance(testo);
  p.setPen(colore);
  p.drawText(QRect(centro_x - largo / 2 - 1, 0, largo + 2, dimensione.height()), Qt::AlignCenter,
             testo);
  if (croce) {
    const int zona = dp(ZONA_SCARTA_PX);
    p.setPen(tinta(ACCENTO));
    p.drawText(QRect(dimensione.width() - zona, 0, zona, dimensione.height()), Qt::AlignCenter,
               QStringLiteral("✕"));
  }
}

}  // namespace vocara::gui
