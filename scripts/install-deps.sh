#!/usr/bin/env bash
# Installs everything Vocara needs to build, run, test and run its desktop end-to-end test on
# Debian 12. Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACCHETTI=(
  # toolchain, and the checker of the shell scripts
  g++ cmake ninja-build pkg-config git shellcheck
  # libraries
  qt6-base-dev qt6-svg-dev libqt6svg6
  libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libpcre2-dev portaudio19-dev
  libflac-dev
  libssl-dev libcpp-httplib-dev libx11-dev libxi-dev libxtst-dev
  # the selection reader: owner changes (XFixes), the clients behind windows (X-Resource)
  libxfixes-dev libxres-dev
  # Wayland desktops: session bus (shortcuts portal), compositor globals, keyboards read directly
  libsystemd-dev libwayland-dev libevdev-dev libxkbcommon-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing of the readers: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-dev
  # the Windows program: cross compiler, setup builder, a runner for it and its tests, and
  # screenshots of its windows under Wine, a local site for its updater
  g++-mingw-w64-x86-64-posix nsis wine64 x11-apps netpbm python3
  # desktop tests: virtual display, synthetic input, clipboard, screen query
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils
  # audio tests: a PulseAudio null sink as microphone, speech, WAV tools
  pulseaudio pulseaudio-utils libasound2-plugins alsa-utils espeak-ng sox
  # desktop end-to-end tests: the requests recorded by the fake provider are JSON, the stand-in
  # browser fetches its address
  jq curl
  # the shortcuts portal for real, on a private session bus
  xdg-desktop-portal dbus-daemon
  # Wayland end-to-end test: a headless sway, its virtual keyboard, its clipboard, Qt's Wayland
  # platform for the field dictated into
  sway wtype wl-clipboard qt6-wayland
  # KDE end-to-end test: KWin headless, the KDE portal backend (Qt 5 on Wayland), and KWin's
  # fake-input protocol to press keys inside it
  kwin-wayland xdg-desktop-portal-kde qtwayland5 plasma-wayland-protocols
  # GNOME end-to-end test: mutter headless with its XWayland, the GNOME portal backend
  mutter xdg-desktop-portal-gnome
  # accessibility check: a private session bus, the AT-SPI bus launcher, and Python's AT-SPI
  # bindings to read the window as a screen reader does; the screen reader itself, whose debug
  # log records what it would say
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 orca
  # fonts (Devanagari for the Hindi interface; Chinese, Japanese and Korean for the language
  # names in the dictation menus) and font conversion
  fonts-noto-core fonts-wqy-microhei fonttools python3-brotli
  # logo renders from their SVG sources (scripts/rendi_logo.sh), also the packages' icons
  librsvg2-bin icoutils
  # Linux packages (scripts/package.sh): the Debian package and its check, the AppImage's image,
  # its runtime's libraries (linked in) and the libraries' search paths
  dpkg-dev lintian qt6-base-dev-tools squashfs-tools patchelf
  libsquashfuse-dev libfuse3-dev libzstd-dev liblz4-dev liblzo2-dev liblzma-dev zlib1g-dev
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

mancanti=()
for p in "${PACCHETTI[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || mancanti+=("$p")
done

if [ ${#mancanti[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

echo "install-deps: installing ${mancanti[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${mancanti[@]}"
