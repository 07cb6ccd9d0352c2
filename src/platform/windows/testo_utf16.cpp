#include "platform/windows/testo_utf16.h"

namespace vocara::windows {

std::string minuscolo_ascii(std::string_view testo) {
  std::string r(testo);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

std::u16string minuscolo_ascii(std::u16string_view testo) {
  std::u16string r(testo);
  for (char16_t& c : r) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return r;
}

}  // namespace vocara::windows
