#!/usr/bin/env bash
# Installs what the tests need, builds Vocara and runs every test:
#   0. the shell scripts checked with shellcheck;
#   1. the normal build: every test (the ones that need a display run under Xvfb);
#   2. the Linux packages: the Debian package built, installed, started, updated and removed;
#   3. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the threaded tests under ThreadSanitizer;
#   5. the readers of files and answers fuzzed with libFuzzer, a bounded time each;
#   6. the Windows program, cross-compiled with mingw-w64, its setup, and both under Wine.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
build=${VOCARA_BUILD:-$radice/build}
"$radice/scripts/install-deps.sh"

passo() { printf '\n=== %s ===\n' "$*"; }
parallelo=$(nproc)

passo "shell scripts checked with shellcheck"
# Warnings and errors fail the run; sourced scripts are followed from each script's own folder.
shellcheck --external-sources --source-path=SCRIPTDIR --severity=warning \
  "$radice"/scripts/*.sh "$radice"/scripts/e2e/*.sh "$radice/.ci/run"

passo "build"
"$radice/scripts/build.sh" "$build"

passo "tests"
(cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure -j "$parallelo" --timeout 900)

passo "screenshots of the interface"
VOCARA_BUILD="$build" "$radice/scripts/screenshots.sh" "$build/schermate"

passo "Linux packages: built, installed, started from /usr/bin, updated through the updater, removed"
# It installs and purges the package "vocara" on this machine, so it runs as root.
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
"${SUDO[@]}" "$radice/scripts/e2e/pacchetto.sh" --build "$build" --lavoro "$build/pacchetto.run"

passo "unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
"$radice/scripts/build.sh" "$build-asan" -DCMAKE_BUILD_TYPE=Debug -DVOCARA_GUI=OFF \
  -DVOCARA_BENCH=OFF "-DVOCARA_SANITIZE=address;undefined"
(cd "$build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$parallelo" -L unit --timeout 900)

passo "threaded tests with ThreadSanitizer"
"$radice/scripts/build.sh" "$build-tsan" -DCMAKE_BUILD_TYPE=Debug -DVOCARA_GUI=OFF \
  -DVOCARA_BENCH=OFF -DVOCARA_SANITIZE=thread
# ThreadSanitizer of GCC 12 cannot map its shadow memory with the kernel's full address-space
# randomisation; the tests run with it switched off for their own process only. Libraries built
# without the sanitizer (Debian's cpp-httplib in the test servers, libcurl) are not checked
# themselves: their function-local statics are guarded by a flag read inline where the sanitizer
# cannot see it, which it reported as a race in one run of six. Their locks still count, and every
# access of our own code is checked.
opzioni_tsan="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
(cd "$build-tsan" && TSAN_OPTIONS="$opzioni_tsan" \
  setarch "$(uname -m)" -R ctest --output-on-failure -j "$parallelo" -L thread --timeout 900)

passo "readers fuzzed with libFuzzer"
"$radice/scripts/fuzz.sh" "$build-fuzz"

passo "Windows program: cross build with mingw-w64, setup, checks under Wine"
VOCARA_BUILD_LINUX="$build" "$radice/scripts/windows.sh" "$build-win32"

passo "all tests passed"
