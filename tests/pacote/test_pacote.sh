#!/usr/bin/env bash
# The installation and its Debian package, from a built tree.
#   test_pacote.sh instalacao BUILD VERSION   installs into a temporary DESTDIR: the layout, the
#                                             menu entries, the AppStream record, the manual pages,
#                                             the installed tool drawing through its helper
#   test_pacote.sh deb BUILD VERSION          builds the package with cpack: its fields and contents,
#                                             and lintian finds no error or warning
set -euo pipefail
modo=$1 build=$2 versao=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

falha() { echo "FALHA: $*" >&2; exit 1; }

# Every file installed, under the prefix; nothing else may be.
esperados() {
  sort <<'LISTA'
bin/ezovcatalogo
bin/ezovcatalogo-desenho
bin/ezovprecos
share/applications/ezovprecos-importar.desktop
share/applications/ezovprecos.desktop
share/doc/ezovprecos/changelog.gz
share/doc/ezovprecos/copyright
share/ezovprecos/1.bmp
share/ezovprecos/2.bmp
share/ezovprecos/3.bmp
share/ezovprecos/4.bmp
share/ezovprecos/ManualCalculaReceitaVeltranos.pdf
share/ezovprecos/spl01.bmp
share/icons/hicolor/128x128/apps/ezovprecos.png
share/icons/hicolor/16x16/apps/ezovprecos.png
share/icons/hicolor/24x24/apps/ezovprecos.png
share/icons/hicolor/256x256/apps/ezovprecos.png
share/icons/hicolor/32x32/apps/ezovprecos.png
share/icons/hicolor/48x48/apps/ezovprecos.png
share/icons/hicolor/64x64/apps/ezovprecos.png
share/icons/hicolor/scalable/apps/ezovprecos.svg
share/man/man1/ezovcatalogo-desenho.1.gz
share/man/man1/ezovcatalogo.1.gz
share/man/man1/ezovprecos.1.gz
share/metainfo/br.com.ezov.ezovprecos.metainfo.xml
LISTA
}

confere_lista() {  # $1: what was found, one path a line
  diff -u <(esperados) <(sort "$1") || falha "arquivos instalados diferentes dos esperados (- esperado, + achado)"
}

instalacao() {
  local raiz=$tmp/raiz/usr
  DESTDIR=$tmp/raiz cmake --install "$build" --prefix /usr >/dev/null
  (cd "$raiz" && find . -not -type d | sed 's|^\./||') >"$tmp/lista"
  confere_lista "$tmp/lista"
  for exe in ezovprecos ezovcatalogo ezovcatalogo-desenho; do
    [ -x "$raiz/bin/$exe" ] || falha "bin/$exe não é executável"
  done

  desktop-file-validate "$raiz"/share/applications/*.desktop || falha "entrada de menu inválida"
  grep -qx 'Exec=ezovprecos' "$raiz/share/applications/ezovprecos.desktop" || falha "Exec do programa"
  grep -qx 'Exec=ezovprecos --importar' "$raiz/share/applications/ezovprecos-importar.desktop" ||
    falha "Exec da importação"
  appstreamcli validate --no-net "$raiz/share/metainfo/br.com.ezov.ezovprecos.metainfo.xml" >"$tmp/appstream" ||
    { cat "$tmp/appstream"; falha "registro AppStream inválido"; }

  local pagina avisos
  for pagina in ezovprecos ezovcatalogo ezovcatalogo-desenho; do
    avisos=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$raiz/share/man/man1/$pagina.1.gz" 2>&1 >/dev/null)
    [ -z "$avisos" ] || falha "avisos do groff em $pagina.1: $avisos"
    zgrep -q "eZovPrecos $versao" "$raiz/share/man/man1/$pagina.1.gz" || falha "$pagina.1 sem a versão $versao"
  done

  # gerar is run by the helper, which the installed tool finds beside itself.
  "$raiz/bin/ezovcatalogo" gerar --pasta "$tmp/catalogo" --produtos 20 >/dev/null &&
    [ -f "$tmp/catalogo/ZOVPRECO.DBF" ] && [ -f "$tmp/catalogo/spl01.bmp" ] || falha "gerar do programa instalado"
}

deb() {
  # gzip instead of the package's xz: three times faster on a build with sanitizers, same contents.
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; falha "cpack"; }
  local arquivos=("$tmp"/ezovprecos_"$versao"_*.deb)
  [ ${#arquivos[@]} -eq 1 ] && [ -f "${arquivos[0]}" ] || falha "pacote ezovprecos_${versao}_*.deb não gerado"
  local pacote=${arquivos[0]}

  [ "$(dpkg-deb -f "$pacote" Package)" = ezovprecos ] || falha "Package"
  [ "$(dpkg-deb -f "$pacote" Version)" = "$versao" ] || falha "Version"
  local campo
  for campo in Maintainer Section Installed-Size Description; do
    [ -n "$(dpkg-deb -f "$pacote" "$campo")" ] || falha "campo $campo vazio"
  done
  # What the executables link, found by dpkg-shlibdeps, and what they load by name.
  local depende dependencia
  depende=$(dpkg-deb -f "$pacote" Depends)
  for dependencia in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
                     'libzip[0-9]+' fonts-liberation qt6-translations-l10n; do
    grep -Eq "(^|, )$dependencia( |,|$)" <<<"$depende" || falha "Depends sem $dependencia: $depende"
  done

  # Files only, all under /usr and owned by root; executables executable.
  dpkg-deb -c "$pacote" >"$tmp/conteudo"
  awk '$1 !~ /^d/ { print $6 }' "$tmp/conteudo" | sed 's|^\./usr/||' >"$tmp/lista"
  confere_lista "$tmp/lista"
  awk '$2 != "root/root" { exit 1 }' "$tmp/conteudo" || falha "arquivo que não é de root no pacote"
  grep -E '^-rwxr-xr-x .* \./usr/bin/ezovcatalogo-desenho$' "$tmp/conteudo" >/dev/null || falha "modo dos executáveis"

  # Debian's own checks: no error and no warning (its notes on hardening are left to the build).
  lintian --allow-root --fail-on error,warning "$pacote" >"$tmp/lintian" 2>&1 ||
    { cat "$tmp/lintian"; falha "lintian"; }
}

"$modo"
