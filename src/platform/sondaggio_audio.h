#pragma once
// Inside the platform module: what each system does once before PortAudio's first initialisation
// so that the probing of its sound systems writes nothing on standard error.

namespace vocara::platform {

void silenzia_sondaggio_audio() noexcept;
// Right after each initialisation, with no stream open: lets go of what the probing loaded and no
// stream will need (see the Linux side).
void dopo_il_sondaggio_audio() noexcept;

}  // namespace vocara::platform
