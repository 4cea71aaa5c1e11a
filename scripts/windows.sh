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
# program also zlib for Windows, NSIS, zip, what draws the icon, the suites' display and Wine's own
# fonts (Tahoma and the rest, which Windows has).
extras=()
[ "$so_motor" -eq 0 ] && extras=(libz-mingw-w64-dev nsis zip imagemagick librsvg2-bin ninja-build xvfb fonts-wine)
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
# Wine hands Windows programs no QT_ variable: they find Qt's plugins beside Qt's DLLs and draw
# with Qt's Windows platform. The program's windows go to a display of their own, inside a Wine
# desktop, where Wine itself activates and focuses windows as Windows does, with no window manager.
unset DISPLAY WAYLAND_DISPLAY
xvfb=
if [ "$so_motor" -eq 0 ]; then
  exec {exibicao}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb=$!
  read -r -u "$exibicao" numero
  export DISPLAY=":$numero"
fi
# A Wine server left by an earlier run goes first: its desktop may have had no display.
wineserver --kill 2>/dev/null || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Criando o prefixo do Wine em $WINEPREFIX (uma vez)"
  mkdir -p "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver --wait
fi
# Windows' Courier New and Arial are Liberation's fonts here, as fontconfig gives them on Linux,
# so that the printed list lays out the same on both.
for fonte in "Courier New=Liberation Mono" "Arial=Liberation Sans"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${fonte%%=*}" /d "${fonte#*=}" /f >/dev/null 2>&1
done
if [ "$so_motor" -eq 0 ]; then
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
  # Qt's own pt_BR texts, where the cache's Qt looks for them (the Windows build makes none).
  mkdir -p "$cache/qt/translations"
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$cache/qt/translations/"
fi
# One Wine server for the whole run, instead of one started and stopped per test (once the one
# that served the lines above has gone).
wineserver --wait
wineserver --persistent
trap 'wineserver --kill; [ -z "$xvfb" ] || kill "$xvfb"' EXIT
# Wine's own background processes start with the first program and live on: started here, so
# that they do not hold ctest's pipes open (ctest would wait for them).
wineboot </dev/null >/dev/null 2>&1

# Drawing the installation's pictures runs a built program, under Wine too.
cmake --build "$build" -j2

log="$build/ctest.log"
status=0
ctest --test-dir "$build" -j2 --timeout 600 --output-on-failure >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then cat "$log"; fi
echo "Windows (Wine): $(grep -E 'tests passed|No tests were found' "$log" || echo "ctest terminou com status $status")"
[ "$so_motor" -eq 1 ] && exit "$status"

scripts/windows-pacote.sh "$build" "$cache" "$runtime_gcc"
tests/windows/instalacao.sh "$build"/ezovprecos-*-setup.exe || status=1
exit "$status"
