#pragma once
// The My account page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaAccount : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaAccount(QWidget* genitore);
};

}  // namespace vocara::gui
