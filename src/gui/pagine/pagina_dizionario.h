#pragma once
// The Dictionary page: the personal dictionary, one word or name per line. Only its header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaDizionario : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaDizionario(QWidget* genitore);
};

}  // namespace vocara::gui
