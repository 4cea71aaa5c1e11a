#!/usr/bin/env bash
# The Windows installation folder, then its setup program and portable zip, from a cross build
# (called by scripts/windows.sh):  scripts/windows-pacote.sh BUILD CACHE RUNTIME_GCC
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 cache=$2 runtime_gcc=$3
mingw=/usr/x86_64-w64-mingw32
versao=$(sed -n 's/^project(eZovPrecos VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

pasta="$build/eZovPrecos"
rm -rf "$pasta"
cmake --install "$build" --prefix "$pasta" >/dev/null

# Qt and the compiler's runtime beside the executables, Qt's plugins and pt_BR texts below them,
# found through qt.conf (the paths compiled into Qt are those of this machine's cache).
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport; do cp "$cache/qt/bin/$dll.dll" "$pasta/"; done
cp "$cache/libzip/bin/libzip.dll" "$mingw/lib/zlib1.dll" "$pasta/"
cp "$runtime_gcc/libstdc++-6.dll" "$runtime_gcc/libgcc_s_seh-1.dll" "$mingw/lib/libwinpthread-1.dll" "$pasta/"
mkdir -p "$pasta/plugins/platforms" "$pasta/plugins/styles" "$pasta/plugins/imageformats" "$pasta/translations"
cp "$cache/qt/plugins/platforms/qwindows.dll" "$pasta/plugins/platforms/"
cp "$cache/qt/plugins/styles/"*.dll "$pasta/plugins/styles/" 2>/dev/null || true
cp "$cache/qt/plugins/imageformats/"*.dll "$pasta/plugins/imageformats/" 2>/dev/null || true
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$pasta/translations/"
printf '[Paths]\nPrefix = .\n' >"$pasta/qt.conf"
x86_64-w64-mingw32-strip --strip-unneeded "$pasta"/*.exe "$pasta"/*.dll "$pasta"/plugins/*/*.dll

# The setup program: one line per file to install and to remove, so that the uninstaller takes
# away only these and leaves the catalogue and the pharmacy's files.
lista="$build/arquivos.nsh"
janela() { [ "$1" = . ] && echo '$INSTDIR' || echo "\$INSTDIR\\${1//\//\\}"; }
{
  echo '!macro ArquivosInstalar'
  while read -r d; do
    echo "  SetOutPath \"$(janela "$d")\""
    find "$pasta/$d" -maxdepth 1 -type f | sort | while read -r f; do echo "  File \"$(realpath "$f")\""; done
  done < <(cd "$pasta" && find . -type d -printf '%P\n' | sed 's/^$/./' | sort)
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro ArquivosRemover'
  (cd "$pasta" && find . -type f -printf '%P\n' | sort) | while read -r f; do echo "  Delete \"$(janela "$f")\""; done
  (cd "$pasta" && find . -mindepth 1 -type d -printf '%P\n' | sort -r) | while read -r d; do echo "  RMDir \"$(janela "$d")\""; done
  echo '!macroend'
} >"$lista"

setup="$build/ezovprecos-$versao-setup.exe"
makensis -V2 -DVERSAO="$versao" -DORIGEM="$(realpath "$pasta")" -DARQUIVOS="$(realpath "$lista")" \
         -DSAIDA="$(realpath "$build")/ezovprecos-$versao-setup.exe" pacote/windows/ezovprecos.nsi
zip="$(realpath "$build")/ezovprecos-$versao-windows.zip"
rm -f "$zip"
(cd "$build" && zip -qr9 "$zip" eZovPrecos)
echo "Instalador: $setup ($(du -h "$setup" | cut -f1)); portátil: $build/$(basename "$zip") ($(du -h "$zip" | cut -f1))"
