#pragma once
// The Settings page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaImpostazioni : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaImpostazioni(QWidget* genitore);
};

}  // namespace vocara::gui
