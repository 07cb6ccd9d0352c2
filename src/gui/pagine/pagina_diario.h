#pragma once
// The History page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaDiario : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaDiario(QWidget* genitore);
};

}  // namespace vocara::gui
