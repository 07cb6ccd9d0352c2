#pragma once
// The History page: the dictations kept, newest first. Only its header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaDiario : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaDiario(QWidget* genitore);
};

}  // namespace vocara::gui
