#pragma once
// The Dictionary page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaDizionario : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaDizionario(QWidget* genitore);
};

}  // namespace vocara::gui
