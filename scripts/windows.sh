#!/usr/bin/env bash
# The Windows program, built on Debian: installs what is missing, builds Qt and libzip for Windows
# once (scripts/windows-bibliotecas.sh, about 35 minutes the first time), cross-builds the
# program, the tool and the test suites with mingw-w64 (build-windows/), runs the suites under
# Wine and prints ctest's closing line, then writes the setup program and a portable zip:
#   build-windows/ezovprecos-<version>-setup.exe   (setup.exe /S /D=C:\Outra\Pasta installs silently)
#   build-windows/ezovprecos-<version>-windows.zip
# The cache (Qt, libzip, Wine's prefix) lives outside the clone: $EZOV_WINDOWS_CACHE, by default
# ~/.cache/ezovprecos/windows.
#   --so-motor   only the xBase engine and its tests, without Qt, in build-windows-motor/ (minutes
#                instead of the Qt build)
# Status 1 when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

so_motor=0
build=build-windows
if [ "${1:-}" = "--so-motor" ]; then so_motor=1; build=build-windows-motor; fi

# The cross compiler (its posix flavour: std::thread), GoogleTest's source, Wine; for the whole
# program also zlib for Windows, NSIS, zip and what draws the icon.
extras=()
[ "$so_motor" -eq 0 ] && extras=(libz-mingw-w64-dev nsis zip imagemagick librsvg2-bin ninja-build)
scripts/dependencias.sh g++-mingw-w64-x86-64-posix googletest wine wine64 "${extras[@]}"

cache=${EZOV_WINDOWS_CACHE:-$HOME/.cache/ezovprecos/windows}
export EZOV_WINDOWS_CACHE=$cache
mingw=/usr/x86_64-w64-mingw32
runtime_gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")

# The Linux build the Windows tool's files are compared with: $EZOV_COMPILACAO_LINUX, else the
# Release or the test build of this clone, when one is there.
compilacao_linux() {
  for b in "${EZOV_COMPILACAO_LINUX:-}" build-release build-test; do
    if [ -n "$b" ] && [ -x "$b/tools/ezovcatalogo" ]; then realpath "$b"; return; fi
  done
}

if [ "$so_motor" -eq 1 ]; then
  cmake -S . -B "$build" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DEZOV_SO_MOTOR=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  scripts/windows-bibliotecas.sh
  # libzip is found through pkg-config, here its Windows build's alone.
  PKG_CONFIG_LIBDIR="$cache/libzip/lib/pkgconfig" PKG_CONFIG_PATH= \
  cmake -S . -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DEZOV_SO_MOTOR=OFF -DCMAKE_BUILD_TYPE=Release -DEZOV_MINGW_RUNTIME_ESTATICO=OFF \
        -DCMAKE_PREFIX_PATH="$cache/qt;$cache/libzip" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DEZOV_COMPILACAO_LINUX="$(compilacao_linux)" >/dev/null
fi

export WINEPREFIX="$cache/wine" WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# The DLLs the programs load, where Wine looks for them while they run from the build folder.
export WINEPATH="$cache/qt/bin;$cache/libzip/bin;$mingw/lib;$runtime_gcc"
# Qt's plugins for the programs the build and the tests run, drawn offscreen.
export QT_PLUGIN_PATH="$cache/qt/plugins" QT_QPA_PLATFORM=offscreen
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

# Drawing the installation's pictures runs a built program, under Wine too.
cmake --build "$build" -j2

log="$build/ctest.log"
status=0
ctest --test-dir "$build" -j2 --output-on-failure >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then cat "$log"; fi
echo "Windows (Wine): $(grep -E 'tests passed|No tests were found' "$log" || echo "ctest terminou com status $status")"
[ "$so_motor" -eq 1 ] && exit "$status"

scripts/windows-pacote.sh "$build" "$cache" "$runtime_gcc"
exit "$status"
