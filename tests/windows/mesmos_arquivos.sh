#!/usr/bin/env bash
# The Windows tool, run under Wine, writes the same files as the Linux one: a generated catalogue's
# tables, its index set, the printed list's text, and a catalogue imported from the sample list,
# all in a folder named as pharmacies name theirs, with accents and blanks.
#   mesmos_arquivos.sh WINDOWS_BUILD LINUX_BUILD SAMPLE_LIST
set -euo pipefail
windows=$1 linux=$2 amostra=$3
raiz=$(mktemp -d)
[ -n "${MANTER:-}" ] || trap 'rm -rf "$raiz"' EXIT
pasta="$raiz/Farmácia São João"
mkdir "$pasta"

lin() { "$linux/tools/ezovcatalogo" "$@" >/dev/null; }
win() { wine "$windows/tools/ezovcatalogo.exe" "$@" >/dev/null; }
# A path of this machine as Wine's Z: drive shows it.
z() { echo "Z:${1//\//\\}"; }

falhas=0
iguais() {  # description, file under L, file under W
  if cmp -s "$2" "$3"; then echo "igual: $1"; else echo "DIFERENTE: $1 ($2, $3)"; falhas=$((falhas + 1)); fi
}

# The same seed gives the same catalogue.
lin gerar --pasta "$pasta/L" --produtos 3000 --semente 7
win gerar --pasta "$(z "$pasta/W")" --produtos 3000 --semente 7
for t in "$pasta"/L/*.DBF; do iguais "tabela $(basename "$t")" "$t" "$pasta/W/$(basename "$t")"; done

# The index set: named after each machine (Wine's name is in capitals), so matched by what
# follows the machine's prefix and the edition.
lin preparar --pasta "$pasta/L"
win preparar --pasta "$(z "$pasta/W")"
sufixo() { sed -E 's/^[^0-9]*338//'; }
indices() { (cd "$1" && ls | grep -i '\.ntx$' | sufixo | sort); }
[ "$(indices "$pasta/L")" = "$(indices "$pasta/W")" ] || { echo "DIFERENTE: conjunto de índices"; falhas=$((falhas + 1)); }
for n in $(indices "$pasta/L"); do
  iguais "índice *$n" "$(ls -d "$pasta"/L/* | grep -- "338$n\$")" "$(ls -d "$pasta"/W/* | grep -- "338$n\$")"
done

# The printed list, compared as text: the same words on the same lines. Windows' font engine
# gives the same fonts slightly other advances than FreeType's, so pdftotext may count one blank
# more or less between two columns; runs of blanks are compared as one.
lin imprimir --pasta "$pasta/L" --pdf "$pasta/L.pdf" --icms 0,0
win imprimir --pasta "$(z "$pasta/W")" --pdf "$(z "$pasta/W.pdf")" --icms 0,0
pdftotext -layout "$pasta/L.pdf" - | tr -s ' ' >"$pasta/L.txt"
pdftotext -layout "$pasta/W.pdf" - | tr -s ' ' >"$pasta/W.txt"
iguais "texto da lista impressa ($(grep -c . "$pasta/L.txt") linhas)" "$pasta/L.txt" "$pasta/W.txt"

# The government's list imported into an empty folder. Prices are enciphered with a random salt,
# so each table is compared as the Linux tool reads it, prices deciphered.
lin importar --lista "$amostra" --pasta "$pasta/IL" --edicao 1 --mes "JULHO/2026"
win importar --lista "$(z "$amostra")" --pasta "$(z "$pasta/IW")" --edicao 1 --mes "JULHO/2026"
precos() { python3 -c 'import sys
h=open(sys.argv[1],"rb").read(4096); i=32; n=[]
while h[i]!=13: n.append(h[i:i+11].split(b"\0")[0].decode()); i+=32
print(",".join(c for c in n if c.startswith("PRC")))' "$1"; }
for t in "$pasta"/IL/*.DBF; do
  nome=$(basename "$t") cifrados=$(precos "$t")
  "$linux/tools/ezovcatalogo" consultar "$t" ${cifrados:+--decifrar "$cifrados"} >"$pasta/IL-$nome.txt"
  "$linux/tools/ezovcatalogo" consultar "$pasta/IW/$nome" ${cifrados:+--decifrar "$cifrados"} >"$pasta/IW-$nome.txt"
  iguais "importada $nome (lida)" "$pasta/IL-$nome.txt" "$pasta/IW-$nome.txt"
done

[ "$falhas" -eq 0 ] || { echo "$falhas arquivo(s) diferente(s)"; exit 1; }
