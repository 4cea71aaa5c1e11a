#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when some are missing, and
# those named as arguments (scripts/windows.sh names its own).
set -euo pipefail

pacotes=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  libgtest-dev libzip-dev
  fonts-liberation xvfb xauth poppler-utils
  python3-dbfread libdbd-xbase-perl
  clang-14 libclang-rt-14-dev
  dpkg-dev file librsvg2-bin desktop-file-utils appstream man-db lintian
  "$@"
)

faltando=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltando+=("$p")
done
[ ${#faltando[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Pacotes ausentes: ${faltando[*]}" >&2
  echo "Rode como root (ou instale com: sudo apt-get install ${faltando[*]})." >&2
  exit 1
fi
echo "Instalando: ${faltando[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq </dev/null
apt-get install -y -qq --no-install-recommends "${faltando[@]}" </dev/null
