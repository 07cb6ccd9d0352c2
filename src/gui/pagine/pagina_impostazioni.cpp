#include "gui/pagine/pagina_impostazioni.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/errori.h"
#include "gui/font.h"
#include "gui/logica/combo.h"
#include "gui/logica/provider.h"
#include "gui/pagine/elementi.h"
#include "gui/pagine/registra_combo.h"
#include "gui/riquadro_scorciatoia.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"
#include "platform/sistema.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

constexpr int LARGHEZZA_ETICHETTA = 128;
constexpr int LARGHEZZA_BOTTONE = 180;

// Texts that name the system the program runs on.
const char* chiave_di_sistema(const char* chiave) {
  if (platform::WINDOWS) return chiave;
  if (std::string_view(chiave) == "mic_predef") return "mic_predef_sistema";
  if (std::string_view(chiave) == "sw_avvio") return "sw_avvio_sistema";
  return chiave;
}

QPushButton* bottone_contorno(const QString& testo, QWidget* genitore, bool largo = true) {
  QPushButton* b = crea_bottone(testo, CONTORNO, genitore);
  b->setFont(font_ruolo(Ruolo::titoli, 12));
  b->setMinimumHeight(dp(34));
  if (largo) b->setMinimumWidth(dp(LARGHEZZA_BOTTONE));
  return b;
}

void seleziona_dato(QComboBox* menu, const QString& dato) {
  const int i = menu->findData(dato);
  QSignalBlocker zitto(menu);
  menu->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

PaginaImpostazioni::PaginaImpostazioni(QWidget* genitore, FunzioniImpostazioni funzioni)
    : Pagina(genitore), f_(std::move(funzioni)) {
  QVBoxLayout* colonna = colonna_scorrevole();
  QWidget* interno = colonna->parentWidget();
  testata_pagina(interno, colonna, tq("nav_impostazioni"), tq("imp_titolo"));
  auto* colonne = new QHBoxLayout();
  colonne->setContentsMargins(dp(20), 0, dp(20), 0);
  colonne->setSpacing(dp(16));
  auto* sinistra = new QVBoxLayout();
  auto* destra = new QVBoxLayout();
  for (QVBoxLayout* c : {sinistra, destra}) {
    c->setSpacing(dp(10));
    c->setAlignment(Qt::AlignTop);
  }
  colonne->addLayout(sinistra, 1);
  colonne->addLayout(destra, 1);
  colonna->addLayout(colonne);
  costruisci_sistema(sinistra);
  costruisci_motori(sinistra);
  costruisci_lingue(destra);
  costruisci_destra(destra);
  colonna->addStretch(1);
  if (f_.chiedi_microfoni) f_.chiedi_microfoni(false);
}

QComboBox* PaginaImpostazioni::riga_opzione(QWidget* carta, QVBoxLayout* colonna,
                                            const QString& etichetta, const char* nome) {
  auto* riga = new QHBoxLayout();
  riga->setSpacing(dp(8));
  QLabel* testo = crea_testo(etichetta, "", font_ruolo(Ruolo::testo, 13), carta);
  testo->setFixedWidth(dp(LARGHEZZA_ETICHETTA));
  testo->setWordWrap(true);
  QComboBox* menu = crea_menu(etichetta, carta);
  menu->setObjectName(QString::fromLatin1(nome));
  menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  menu->setMinimumContentsLength(10);
  testo->setBuddy(menu);
  riga->addWidget(testo);
  riga->addWidget(menu, 1);
  colonna->addLayout(riga);
  menu_.emplace_back(nome, menu);
  return menu;
}

void PaginaImpostazioni::costruisci_sistema(QVBoxLayout* colonna) {
  Carta carta = crea_sezione(tq("sez_sistema"), this);
  // The hotkey: pressed to record a new one.
  auto* riga = new QHBoxLayout();
  riga->setSpacing(dp(8));
  QLabel* etichetta = crea_testo(tq("hotkey"), "", font_ruolo(Ruolo::testo, 13), carta.cornice);
  etichetta->setFixedWidth(dp(LARGHEZZA_ETICHETTA));
  etichetta->setWordWrap(true);
  hotkey_ = new RegistraCombo(carta.cornice);
  hotkey_->setObjectName(QStringLiteral("hotkey"));
  hotkey_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
  hotkey_->setMinimumHeight(dp(34));
  hotkey_->mostra_combo(f_.leggi ? f_.leggi("hotkey_dettatura") : std::string());
  etichetta->setBuddy(hotkey_);
  riga->addWidget(etichetta);
  riga->addWidget(hotkey_, 1);
  carta.colonna->addLayout(riga);
  messaggio_hotkey_ =
      crea_testo(tq("hotkey_cambia"), "nota", font_ruolo(Ruolo::testo, 11), carta.cornice);
  messaggio_hotkey_->setWordWrap(true);
  messaggio_hotkey_->setContentsMargins(dp(LARGHEZZA_ETICHETTA + 8), 0, 0, dp(4));
  carta.colonna->addWidget(messaggio_hotkey_);
  connect(hotkey_, &RegistraCombo::registrazione, this, [this](bool attiva) {
    if (f_.pausa_hotkey) f_.pausa_hotkey(attiva);
    if (attiva) {
      messaggio_hotkey_->setProperty("ruolo", "nota");
      messaggio_hotkey_->setText(tq("hotkey_premi_dettaglio"));
      messaggio_hotkey_->style()->polish(messaggio_hotkey_);
    }
  });
  connect(hotkey_, &RegistraCombo::registrata, this, &PaginaImpostazioni::combo_registrata);
  connect(hotkey_, &RegistraCombo::tasto_non_valido, this, [this] { combo_registrata({"\x01"}); });

  // The microphone, with a refresh of the list for a device plugged in meanwhile.
  QComboBox* mic = riga_opzione(carta.cornice, carta.colonna, tq("microfono"), "microfono");
  aggiorna_microfoni_ = crea_bottone(QStringLiteral("↻"), PIATTO, carta.cornice);
  aggiorna_microfoni_->setFont(font_ruolo(Ruolo::testo, 15));
  aggiorna_microfoni_->setFixedWidth(dp(36));
  aggiorna_microfoni_->setAccessibleName(tq("mic_aggiorna"));
  aggiorna_microfoni_->setToolTip(tq("mic_aggiorna"));
  // At the end of the row riga_opzione has just added.
  static_cast<QHBoxLayout*>(carta.colonna->itemAt(carta.colonna->count() - 1)->layout())
      ->addWidget(aggiorna_microfoni_);
  mostra_microfoni({});
  connect(mic, &QComboBox::activated, this, [this, mic](int i) {
    if (f_.scegli) f_.scegli("microfono", mic->itemData(i).toString().toStdString());
    if (f_.log) f_.log(traduzioni::t("microfono") + ": " + mic->itemText(i).toStdString());
  });
  connect(aggiorna_microfoni_, &QPushButton::clicked, this, [this] {
    aggiorna_microfoni_->setEnabled(false);
    if (f_.chiedi_microfoni) f_.chiedi_microfoni(true);
  });

  Interruttore* avvio = crea_interruttore(tq(chiave_di_sistema("sw_avvio")), carta.cornice);
  avvio->setChecked(f_.leggi_autostart && f_.leggi_autostart());
  connect(avvio, &QCheckBox::toggled, this, [this](bool acceso) {
    try {
      if (f_.imposta_autostart) f_.imposta_autostart(acceso);
      if (f_.log)
        f_.log(traduzioni::t(chiave_di_sistema("sw_avvio")) + ": " + (acceso ? "ON" : "OFF"));
    } catch (const std::exception& e) {
      // The switch keeps the position the user gave it.
      if (f_.log) f_.log("[ERRORE] " + errori::descrivi(e));
    }
  });
  carta.colonna->addWidget(avvio);
  interruttori_.emplace_back("avvio", avvio);

  QPushButton* tray = bottone_contorno(tq("btn_tray"), carta.cornice, false);
  connect(tray, &QPushButton::clicked, this, [this] {
    if (f_.riduci_nel_tray) f_.riduci_nel_tray();
  });
  carta.colonna->addWidget(tray, 0, Qt::AlignLeft);
  colonna->addWidget(carta.cornice);
}

void PaginaImpostazioni::combo_registrata(const std::vector<std::string>& nomi) {
  const bool non_valido = nomi.size() == 1 && nomi.front() == "\x01";
  const ComboRegistrata r =
      non_valido ? ComboRegistrata{"", "combo_tasto_non_valido"} : componi_combo(nomi);
  if (!r.errore.empty()) {
    messaggio_hotkey_->setProperty("ruolo", "errore");
    messaggio_hotkey_->setText(tq(r.errore));
  } else {
    if (f_.imposta_hotkey) f_.imposta_hotkey(r.combo);
    hotkey_->mostra_combo(r.combo);
    messaggio_hotkey_->setProperty("ruolo", "nota");
    messaggio_hotkey_->setText(tq("hotkey_salvata"));
  }
  ristila(messaggio_hotkey_);
  // Screen readers hear the outcome as the new description of the button.
  hotkey_->setAccessibleDescription(messaggio_hotkey_->text());
}

void PaginaImpostazioni::mostra_microfoni(const std::vector<std::string>& nomi) {
  QComboBox* mic = menu("microfono");
  if (!mic) return;
  QSignalBlocker zitto(mic);
  mic->clear();
  mic->addItem(tq(chiave_di_sistema("mic_predef")), QString());
  for (const std::string& n : nomi) mic->addItem(q(n), q(n));
  const std::string scelto = f_.leggi ? f_.leggi("microfono") : std::string();
  // A configured device that is not plugged in now still shows as the choice.
  if (!scelto.empty() && mic->findData(q(scelto)) < 0) mic->addItem(q(scelto), q(scelto));
  seleziona_dato(mic, q(scelto));
  if (aggiorna_microfoni_) aggiorna_microfoni_->setEnabled(true);
}

void PaginaImpostazioni::costruisci_lingue(QVBoxLayout* colonna) {
  Carta carta = crea_sezione(tq("sez_lingue"), this);
  QComboBox* dett = riga_opzione(carta.cornice, carta.colonna, tq("lingua_dett"), "lingua");
  QComboBox* uscita = riga_opzione(carta.cornice, carta.colonna, tq("scrivi_in"), "lingua_uscita");
  QComboBox* ui = riga_opzione(carta.cornice, carta.colonna, tq("lingua_ui"), "lingua_ui");
  riempi_lingue();
  for (QComboBox* m : {dett, uscita}) {
    connect(m, &QComboBox::activated, this, [this, m](int i) {
      const std::string chiave = m->objectName().toStdString();
      if (f_.scegli) f_.scegli(chiave, m->itemData(i).toString().toStdString());
      if (f_.log)
        f_.log(traduzioni::t(chiave == "lingua" ? "lingua_dett" : "scrivi_in") + ": " +
               m->itemText(i).toStdString());
    });
  }
  connect(ui, &QComboBox::activated, this, [this, ui](int i) {
    if (f_.cambia_lingua_ui) f_.cambia_lingua_ui(ui->itemText(i).toStdString());
  });

  Interruttore* tema = crea_interruttore(tq("tema_scuro"), carta.cornice);
  tema->setChecked(f_.tema_scuro && f_.tema_scuro());
  connect(tema, &QCheckBox::toggled, this, [this](bool scuro) {
    if (f_.imposta_tema) f_.imposta_tema(scuro);
  });
  carta.colonna->addWidget(tema);
  interruttori_.emplace_back("tema", tema);

  Interruttore* barra = crea_interruttore(tq("barra_rapida"), carta.cornice);
  barra->setChecked(f_.flag && f_.flag("barra_flottante", true));
  connect(barra, &QCheckBox::toggled, this, [this](bool accesa) {
    if (f_.scegli) f_.scegli("barra_flottante", accesa);
  });
  carta.colonna->addWidget(barra);
  interruttori_.emplace_back("barra", barra);

  // Off: the selection is no longer read and the satellite offers no rewrite.
  Interruttore* proposta = crea_interruttore(tq("proposta_selezione"), carta.cornice);
  proposta->setChecked(f_.flag && f_.flag("proposta_selezione", true));
  connect(proposta, &QCheckBox::toggled, this, [this](bool accesa) {
    if (f_.scegli) f_.scegli("proposta_selezione", accesa);
  });
  carta.colonna->addWidget(proposta);
  interruttori_.emplace_back("proposta", proposta);
  colonna->addWidget(carta.cornice);
}

void PaginaImpostazioni::riempi_lingue() {
  const MappeMenu& m = f_.mappe();
  const std::pair<const char*, const Mappa*> voci[] = {{"lingua", &m.dett},
                                                       {"lingua_uscita", &m.uscita}};
  for (const auto& [chiave, mappa] : voci) {
    QComboBox* menu_lingua = menu(chiave);
    QSignalBlocker zitto(menu_lingua);
    menu_lingua->clear();
    for (const auto& [testo, codice] : *mappa) menu_lingua->addItem(q(testo), q(codice));
    seleziona_dato(menu_lingua, q(f_.leggi ? f_.leggi(chiave) : std::string()));
  }
  QComboBox* ui = menu("lingua_ui");
  QSignalBlocker zitto(ui);
  ui->clear();
  const std::string attuale = traduzioni::lingua_corrente();
  for (const auto& [nativo, codice] : m.ui) {
    ui->addItem(q(nativo), q(codice));
  }
  seleziona_dato(ui, q(attuale));
}

void PaginaImpostazioni::costruisci_motori(QVBoxLayout* colonna) {
  // Signed in, the service transcribes and processes: there is nothing to choose here.
  if (f_.usa_servizio && f_.usa_servizio()) return;
  Carta carta = crea_sezione(tq("sez_motori"), this);
  const std::pair<const char*, const char*> sezioni[] = {{"stt", "modello_stt"},
                                                         {"llm", "modello_llm"}};
  for (const auto& [sezione, nome_modello] : sezioni) {
    QComboBox* provider = riga_opzione(carta.cornice, carta.colonna, tq(sezione), sezione);
    QComboBox* modello = riga_opzione(carta.cornice, carta.colonna, tq("modello"), nome_modello);
    modello->setAccessibleName(tq(sezione) + QStringLiteral(" — ") + tq("modello"));
    modello->setEditable(true);
    modello->setInsertPolicy(QComboBox::NoInsert);
    modello->lineEdit()->setAccessibleName(modello->accessibleName());
    connect(provider, &QComboBox::activated, this,
            [this, provider, sezione = std::string(sezione)](int i) {
              const std::string nome = provider->itemData(i).toString().toStdString();
              if (!nome.empty() && f_.imposta_attivo) f_.imposta_attivo(sezione, nome);
              aggiorna_provider();
            });
    const auto salva_modello = [this, provider, modello, sezione = std::string(sezione)] {
      const std::string nome = provider->currentData().toString().toStdString();
      const std::string scritto = modello->currentText().trimmed().toStdString();
      // An empty model would be sent as such and refused: the configured one stays.
      if (nome.empty() || scritto.empty()) {
        riempi_modelli(sezione);
        return;
      }
      if (f_.imposta_modello) f_.imposta_modello(sezione, nome, scritto);
      // A model the provider no longer lists, once left, is no longer offered nor noted.
      aggiorna_provider();
    };
    // An entry's text may carry a mark after the name: the name is its data.
    connect(modello, &QComboBox::activated, this, [modello, salva_modello](int i) {
      const QString nome = modello->itemData(i).toString();
      if (!nome.isEmpty()) modello->setEditText(nome);
      salva_modello();
    });
    connect(modello->lineEdit(), &QLineEdit::editingFinished, this, salva_modello);
  }
  avviso_motori_ = crea_testo(QString(), "errore", font_ruolo(Ruolo::testo, 12), carta.cornice);
  avviso_motori_->setWordWrap(true);
  carta.colonna->addWidget(avviso_motori_);
  bottone_chiavi_ = bottone_contorno(tq("btn_apikey"), carta.cornice);
  connect(bottone_chiavi_, &QPushButton::clicked, this, &PaginaImpostazioni::apri_finestra_chiavi);
  carta.colonna->addWidget(bottone_chiavi_, 0, Qt::AlignLeft);
  colonna->addWidget(carta.cornice);
  aggiorna_provider();
}

void PaginaImpostazioni::aggiorna_provider() {
  if (!bottone_chiavi_) return;
  QStringList senza_chiave;
  QStringList non_offerti;
  for (const char* sezione : {"stt", "llm"}) {
    QComboBox* m = menu(sezione);
    const std::vector<StatoProvider> elenco =
        f_.provider ? f_.provider(sezione) : std::vector<StatoProvider>{};
    const std::optional<std::string> attivo = f_.attivo ? f_.attivo(sezione) : std::nullopt;
    QSignalBlocker zitto(m);
    m->clear();
    if (!attivo) m->addItem(QStringLiteral("—"), QString());
    for (const StatoProvider& p : elenco) {
      QString testo = q(nome_provider(p.nome));
      if (!p.pronto) testo += QStringLiteral(" — ") + tq("provider_non_configurato");
      m->addItem(testo, q(p.nome));
      if (attivo && *attivo == p.nome && !p.pronto) senza_chiave << q(nome_provider(p.nome));
    }
    seleziona_dato(m, attivo ? q(*attivo) : QString());
    if (const QString nota = riempi_modelli(sezione); !nota.isEmpty()) non_offerti << nota;
  }
  QStringList righe;
  if (!f_.attivo || !f_.attivo("stt")) righe << tq("motore_stt_assente");
  for (const QString& nome : senza_chiave)
    righe << tq("motore_senza_chiave").replace(QStringLiteral("{provider}"), nome);
  righe << non_offerti;
  avviso_motori_->setText(righe.join(QLatin1Char('\n')));
  avviso_motori_->setVisible(!righe.isEmpty());
  bottone_chiavi_->setAccessibleDescription(avviso_motori_->text());
}

QString PaginaImpostazioni::riempi_modelli(std::string_view sezione) {
  QComboBox* provider = menu(sezione);
  QComboBox* modello = menu(sezione == "stt" ? "modello_stt" : "modello_llm");
  if (!provider || !modello) return {};
  const std::string nome = provider->currentData().toString().toStdString();
  std::string configurato;
  if (f_.provider) {
    for (const StatoProvider& p : f_.provider(sezione)) {
      if (p.nome == nome) configurato = p.modello;
    }
  }
  const std::optional<std::vector<std::string>> elencati =
      f_.modelli_elencati && !nome.empty() ? f_.modelli_elencati(nome) : std::nullopt;
  // A name being typed when a list arrives stays as typed.
  const bool in_scrittura = modello->lineEdit() && modello->lineEdit()->hasFocus();
  const QString testo = in_scrittura ? modello->currentText() : q(configurato);
  QSignalBlocker zitto(modello);
  modello->clear();
  QString nota;
  for (const ModelloSuggerito& m : modelli_suggeriti(sezione, nome, configurato, elencati)) {
    if (m.non_offerto) {
      nota = q(m.nome) + QStringLiteral(" — ") + tq("modello_non_offerto");
      modello->addItem(nota, q(m.nome));
    } else {
      modello->addItem(q(m.nome), q(m.nome));
    }
  }
  modello->setCurrentText(testo);
  // The list opens as wide as its longest entry: a marked one is longer than the menu.
  modello->view()->setMinimumWidth(modello->view()->sizeHintForColumn(0) + dp(24));
  modello->setToolTip(nota);
  modello->setAccessibleDescription(nota);
  modello->setEnabled(!nome.empty());
  return nota.isEmpty() ? nota : q(nome_provider(nome)) + QStringLiteral(": ") + nota;
}

void PaginaImpostazioni::mostra_modelli() {
  aggiorna_provider();
}

FinestraChiavi* PaginaImpostazioni::apri_finestra_chiavi() {
  if (finestra_chiavi_) {
    finestra_chiavi_->raise();
    finestra_chiavi_->activateWindow();
    return finestra_chiavi_;
  }
  FunzioniChiavi chiavi = f_.chiavi;
  auto* finestra = new FinestraChiavi(std::move(chiavi), window());
  finestra->setAttribute(Qt::WA_DeleteOnClose);
  finestra_chiavi_ = finestra;
  connect(finestra, &QDialog::finished, this, [this, finestra] {
    if (finestra->cambiata() && f_.chiavi_cambiate) f_.chiavi_cambiate();
    aggiorna_provider();
  });
  // Every change is stored at once: the menus follow while the window is open.
  for (QLineEdit* campo : finestra->findChildren<QLineEdit*>()) {
    connect(campo, &QLineEdit::textChanged, this, &PaginaImpostazioni::aggiorna_provider);
  }
  finestra->open();
  return finestra;
}

void PaginaImpostazioni::costruisci_destra(QVBoxLayout* colonna) {
  Carta funzioni = crea_sezione(tq("sez_funzioni"), this);
  QLabel* nota =
      crea_testo(tq("imp_rapide_in_home"), "nota", font_ruolo(Ruolo::testo, 12), funzioni.cornice);
  nota->setWordWrap(true);
  funzioni.colonna->addWidget(nota);
  QPushButton* vocab = bottone_contorno(tq("btn_vocab"), funzioni.cornice);
  connect(vocab, &QPushButton::clicked, this, [this] {
    if (f_.mostra_pagina) f_.mostra_pagina("nav_dizionario");
  });
  funzioni.colonna->addWidget(vocab, 0, Qt::AlignLeft);
  colonna->addWidget(funzioni.cornice);

  Carta assistenza = crea_sezione(tq("sez_assistenza"), this);
  QPushButton* supporto = bottone_contorno(tq("nav_assistenza"), assistenza.cornice);
  connect(supporto, &QPushButton::clicked, this, [this] {
    if (f_.mostra_pagina) f_.mostra_pagina("nav_assistenza");
  });
  bottone_registro_ = bottone_contorno(tq("btn_registro"), assistenza.cornice);
  connect(bottone_registro_, &QPushButton::clicked, this, [this] {
    if (f_.apri_registro) f_.apri_registro();
  });
  assistenza.colonna->addWidget(supporto, 0, Qt::AlignLeft);
  assistenza.colonna->addWidget(bottone_registro_, 0, Qt::AlignLeft);
  colonna->addWidget(assistenza.cornice);

  if (f_.usa_servizio && f_.usa_servizio()) {
    Carta account = crea_sezione(tq("sez_account"), this);
    account.colonna->addWidget(crea_testo(q(f_.email ? f_.email() : std::string()), "",
                                          font_ruolo(Ruolo::testo, 13, QFont::Bold),
                                          account.cornice));
    QPushButton* mio = bottone_contorno(tq("nav_account") + QStringLiteral("  ›"), account.cornice);
    connect(mio, &QPushButton::clicked, this, [this] {
      if (f_.mostra_pagina) f_.mostra_pagina("nav_account");
    });
    account.colonna->addWidget(mio, 0, Qt::AlignLeft);
    colonna->addWidget(account.cornice);
  }

  // How the dictation key works on this desktop; on Wayland the lines for the compositor, with
  // their copy button.
  const platform::GuidaScorciatoia guida =
      f_.guida_scorciatoia ? f_.guida_scorciatoia() : platform::GuidaScorciatoia{};
  if (!guida.chiave_testo.empty()) {
    Carta tasto = crea_carta(this);
    tasto.colonna->addWidget(new RiquadroScorciatoia(guida, tasto.cornice));
    colonna->addWidget(tasto.cornice);
  }

  auto* consiglio = new QFrame(this);
  consiglio->setProperty("ruolo", "suggerimento");
  auto* dentro = new QVBoxLayout(consiglio);
  dentro->setContentsMargins(dp(14), dp(10), dp(14), dp(10));
  QLabel* testo = crea_testo(tq("imp_tip"), "", font_ruolo(Ruolo::testo, 12), consiglio);
  testo->setWordWrap(true);
  dentro->addWidget(testo);
  colonna->addWidget(consiglio);
}

void PaginaImpostazioni::aggiorna() {
  aggiorna_provider();
  // Settings on screen: the lists older than a day are asked for again.
  if (bottone_chiavi_ && f_.chiedi_modelli) f_.chiedi_modelli(false);
}

void PaginaImpostazioni::sincronizza() {
  if (menu("lingua")) riempi_lingue();
  if (hotkey_ && !hotkey_->in_registrazione())
    hotkey_->mostra_combo(f_.leggi ? f_.leggi("hotkey_dettatura") : std::string());
  if (QComboBox* mic = menu("microfono"))
    seleziona_dato(mic, q(f_.leggi ? f_.leggi("microfono") : std::string()));
  for (auto& [nome, i] : interruttori_) {
    QSignalBlocker zitto(i);
    if (nome == "barra") i->setChecked(f_.flag && f_.flag("barra_flottante", true));
    if (nome == "proposta") i->setChecked(f_.flag && f_.flag("proposta_selezione", true));
    if (nome == "tema") i->setChecked(f_.tema_scuro && f_.tema_scuro());
  }
  aggiorna_provider();
}

QComboBox* PaginaImpostazioni::menu(std::string_view nome) const {
  for (const auto& [n, m] : menu_) {
    if (n == nome) return m;
  }
  return nullptr;
}

Interruttore* PaginaImpostazioni::interruttore(std::string_view nome) const {
  for (const auto& [n, i] : interruttori_) {
    if (n == nome) return i;
  }
  return nullptr;
}

}  // namespace vocara::gui
