#pragma once
// The session log kept in memory: the last MAX_RIGHE_LOG lines of the activity log, oldest first.
// Lines arrive on the interface thread from the poll tick; the session-log window shows them.

#include <QObject>
#include <deque>
#include <string>

namespace vocara::gui {

class RegistroSessione : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t MAX_RIGHE_LOG = 500;

  explicit RegistroSessione(QObject* genitore = nullptr) : QObject(genitore) {}

  // Keeps the line (dropping the oldest past the limit) and, with VOCARA_DEBUG set, prints it
  // too. Only then: the lines hold what the user dictated, and a desktop session keeps the
  // standard output of the programs it starts in its own logs.
  void inserisci(const std::string& riga);
  const std::deque<std::string>& righe() const { return righe_; }

 signals:
  void riga_aggiunta(const QString& riga);

 private:
  std::deque<std::string> righe_;
};

}  // namespace vocara::gui
