#!/usr/bin/env bash
# The Windows side, built on Debian: installs what is missing, cross-builds the xBase engine and
# its tests with mingw-w64 (build-windows/), runs them under Wine and prints ctest's closing line.
# Wine's prefix lives in the cache, outside the clone: $EZOV_WINDOWS_CACHE, by default
# ~/.cache/ezovprecos/windows. Status 1 when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The cross compiler (its posix flavour: std::thread), GoogleTest's source, Wine.
scripts/dependencias.sh g++-mingw-w64-x86-64-posix googletest wine wine64

cache=${EZOV_WINDOWS_CACHE:-$HOME/.cache/ezovprecos/windows}
build=build-windows

cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
      -DEZOV_SO_MOTOR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2

export WINEPREFIX="$cache/wine" WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Criando o prefixo do Wine em $WINEPREFIX (uma vez)"
  mkdir -p "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver --wait
fi
# One Wine server for the whole run, instead of one started and stopped per test (one that
# another Wine program of this prefix keeps running serves as well).
wineserver --persistent || true
trap 'wineserver --kill' EXIT
# Wine's own background processes start with the first program and live on: started here, so
# that they do not hold ctest's pipes open (ctest would wait for them).
wineboot </dev/null >/dev/null 2>&1

log="$build/ctest.log"
status=0
ctest --test-dir "$build" -j2 --output-on-failure >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then cat "$log"; fi
echo "Windows (Wine): $(grep -E 'tests passed|No tests were found' "$log" || echo "ctest terminou com status $status")"

# Next, not done yet: Qt 6.4.2 for Windows, built once into "$cache/qt" from Debian's source
# (apt-get source qt6-base, Debian's Qt as the host for moc, rcc and uic; Core, Gui, Widgets,
# PrintSupport and the Windows platform plugin), and libzip beside it; then the configure above
# without EZOV_SO_MOTOR and with CMAKE_PREFIX_PATH="$cache/qt" builds the program, the tool and
# every suite, run here the same way; last, makensis writes ezovprecos-<version>-setup.exe from
# pacote/, and the same files go into a portable zip.
exit "$status"
