#!/usr/bin/env bash
# The setup program under Wine, as a pharmacy uses it: a silent install into a folder with accents
# (no blanks: Wine quotes such an argument, and /D= takes none), the installed tool making and printing a catalogue beside the program, then the
# silent uninstall, which must take the program away and leave the catalogue and the pharmacy's
# files.   instalacao.sh SETUP.EXE   (WINEPREFIX set, as scripts/windows.sh sets it)
set -euo pipefail
setup=$1
raiz=$(mktemp -d)
[ -n "${MANTER:-}" ] || trap 'rm -rf "$raiz"' EXIT
pasta="$raiz/Farmácia-São-João"
janela="Z:${pasta//\//\\}"

falhas=0
confere() {  # description, then a command that must succeed
  local descricao=$1; shift
  if "$@"; then echo "ok: $descricao"; else echo "FALHOU: $descricao"; falhas=$((falhas + 1)); fi
}
atalhos() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/eZovPrecos/*.lnk' 2>/dev/null | wc -l; }

wine "$setup" /S "/D=$janela"
for _ in $(seq 120); do [ ! -e "$pasta/desinstalar.exe" ] || break; sleep 0.5; done
for f in ezovprecos.exe ezovcatalogo.exe ezovcatalogo-desenho.exe Qt6Core.dll plugins/platforms/qwindows.dll \
         qt.conf desinstalar.exe share/ezovprecos; do
  confere "instalado: $f" test -e "$pasta/$f"
done
confere "três atalhos no menu Iniciar" test "$(atalhos)" -eq 3

# The installed tool finds Qt's plugins through its qt.conf and draws with the system's fonts.
wine "$pasta/ezovcatalogo.exe" gerar --pasta "$janela" --produtos 200 >/dev/null
wine "$pasta/ezovcatalogo.exe" preparar --pasta "$janela" >/dev/null
wine "$pasta/ezovcatalogo.exe" imprimir --pasta "$janela" --pdf "$janela\\lista.pdf" --icms 0,0 >/dev/null
confere "lista impressa com texto" grep -q "GUIA DE PREÇOS" <(pdftotext "$pasta/lista.pdf" -)
mkdir -p "$pasta/ARQ" && echo exportado >"$pasta/ARQ/produtos.txt"
dados() { (cd "$pasta" && shopt -s nullglob && printf '%s\n' *.DBF *.[nN][tT][xX] lista.pdf ARQ/*); }
antes=$(dados)

# The uninstaller copies itself away and returns at once: wait for it to take its own file.
wine "$pasta/desinstalar.exe" /S
for _ in $(seq 120); do [ -e "$pasta/desinstalar.exe" ] || break; sleep 0.5; done
for f in ezovprecos.exe ezovcatalogo.exe Qt6Core.dll plugins qt.conf desinstalar.exe share; do
  confere "removido: $f" test ! -e "$pasta/$f"
done
confere "atalhos removidos" test "$(atalhos)" -eq 0
confere "catálogo, índices e arquivos da farmácia mantidos ($(echo "$antes" | wc -l))" test "$(dados)" = "$antes"

[ "$falhas" -eq 0 ] || { echo "$falhas verificação(ões) da instalação falharam"; exit 1; }
echo "Instalação: instalada, usada e removida sob o Wine"
