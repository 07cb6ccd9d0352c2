#pragma once
// The Settings page: system, features and AI engines. Only its header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaImpostazioni : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaImpostazioni(QWidget* genitore);
};

}  // namespace vocara::gui
