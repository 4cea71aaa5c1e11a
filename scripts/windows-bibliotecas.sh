#!/usr/bin/env bash
# Qt 6.4.2 and libzip for Windows, cross-built once from Debian's own sources into a cache outside
# the clone ($EZOV_WINDOWS_CACHE, by default ~/.cache/ezovprecos/windows): qt/ and libzip/ there.
# Qt takes about 35 minutes on 2 cores the first time; later runs find it built and return at once.
# Debian's Qt 6.4.2 serves as the host Qt (moc, rcc, uic); only Core, Gui, Widgets, PrintSupport,
# Test and the Windows platform plugin are built.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"

cache=${EZOV_WINDOWS_CACHE:-$HOME/.cache/ezovprecos/windows}
versao_qt=6.4.2
mkdir -p "$cache"

# The source archives through an apt source list of our own, so the machine's lists stay as
# they are.
baixar_fonte() {  # pacote -> its unpacked folder under $cache/fontes
  local pacote=$1 apt="$cache/apt"
  mkdir -p "$apt/lists/partial" "$cache/fontes"
  cat >"$apt/sources.list" <<'LISTA'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
LISTA
  local opcoes=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
  [ -n "$(ls "$apt/lists" 2>/dev/null | grep Sources)" ] || apt-get "${opcoes[@]}" update -qq </dev/null
  (cd "$cache/fontes" && apt-get "${opcoes[@]}" source -qq --only-source "$pacote" </dev/null >/dev/null)
}

cmake_mingw=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DEZOV_MINGW_RUNTIME_ESTATICO=OFF)

if [ ! -f "$cache/qt/.pronto-$versao_qt" ]; then
  echo "Qt $versao_qt para Windows: compilando uma vez em $cache/qt (cerca de 35 minutos com 2 núcleos)"
  fonte=$(ls -d "$cache"/fontes/qt6-base-*/ 2>/dev/null | head -1 || true)
  if [ -z "$fonte" ]; then baixar_fonte qt6-base; fonte=$(ls -d "$cache"/fontes/qt6-base-*/ | head -1); fi
  # Tablet input goes: Debian leaves its header (wintab.h) out of the source for its licence.
  # With OpenGL off, dynamicgl must go too, or the platform plugin still asks for it.
  cmake -S "$fonte" -B "$cache/compilacao/qt" "${cmake_mingw[@]}" \
        -DCMAKE_INSTALL_PREFIX="$cache/qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_sql_sqlite=OFF \
        -DFEATURE_testlib=ON -DFEATURE_printsupport=ON >"$cache/qt-configure.log" 2>&1 \
    || { tail -40 "$cache/qt-configure.log"; exit 1; }
  cmake --build "$cache/compilacao/qt" -j"$(nproc)"
  cmake --install "$cache/compilacao/qt" >/dev/null
  touch "$cache/qt/.pronto-$versao_qt"
fi

if [ ! -f "$cache/libzip/.pronto" ]; then
  echo "libzip para Windows: compilando uma vez em $cache/libzip"
  fonte=$(ls -d "$cache"/fontes/libzip-*/ 2>/dev/null | head -1 || true)
  if [ -z "$fonte" ]; then baixar_fonte libzip; fonte=$(ls -d "$cache"/fontes/libzip-*/ | head -1); fi
  # Only deflate: the government's workbooks are neither encrypted nor packed otherwise.
  cmake -S "$fonte" -B "$cache/compilacao/libzip" "${cmake_mingw[@]}" \
        -DCMAKE_INSTALL_PREFIX="$cache/libzip" -DBUILD_SHARED_LIBS=ON \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >/dev/null
  cmake --build "$cache/compilacao/libzip" -j"$(nproc)"
  cmake --install "$cache/compilacao/libzip" >/dev/null
  touch "$cache/libzip/.pronto"
fi
