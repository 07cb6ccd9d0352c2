#pragma once
// Single-instance marker: a second running copy would hear the same key combination and paste
// every dictation twice.

#include <filesystem>

namespace vocara::platform {

// True when another copy already runs. A false answer leaves this process holding the marker
// (Linux: an exclusive flock on vocara_istanza.lock; Windows: the named mutex) until it ends.
bool istanza_gia_attiva();

}  // namespace vocara::platform
