#pragma once
// The Home page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaHome : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaHome(QWidget* genitore);
};

}  // namespace vocara::gui
