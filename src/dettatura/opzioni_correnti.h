#pragma once
// The modes and styles catalogue as the program uses it now: in the current interface language,
// with the catalogue's texts for the built-in lists.

#include <string>

#include "core/configurazione.h"
#include "processing/opzioni.h"

namespace vocara::dettatura {

opzioni::Contesto contesto_opzioni();

// Whether `modalita` takes a style, in the lists offered now.
bool con_stile(const config::Configurazione& config, const std::string& modalita);

}  // namespace vocara::dettatura
