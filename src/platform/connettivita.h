#pragma once
// The system's own verdict on whether the computer is online, handed once at start-up to
// rete::imposta_misura. It generates no traffic: the system answers from its own state.

#include <cstdint>
#include <optional>

namespace vocara::platform {

// The Network List Manager's connectivity mask (NLM_CONNECTIVITY); absent when it does not answer,
// and always absent where there is no Network List Manager (Linux).
std::optional<std::uint32_t> connettivita_nlm();

// Online when the mask has the IPv4- or IPv6-internet bit; without a mask,
// InternetGetConnectedState decides; when that cannot be called, "connected". On Linux always true.
bool misura_connettivita();

}  // namespace vocara::platform
