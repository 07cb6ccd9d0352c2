#pragma once
// The Support page: for now its header only.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaAssistenza : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaAssistenza(QWidget* genitore);
};

}  // namespace vocara::gui
