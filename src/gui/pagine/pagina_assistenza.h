#pragma once
// The Support page: messages to the maker and the user's requests. Only its header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaAssistenza : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaAssistenza(QWidget* genitore);
};

}  // namespace vocara::gui
