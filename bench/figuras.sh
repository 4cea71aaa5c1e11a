#!/bin/sh
# The performance figures of the README in one run: each one measured in turn with its yardstick
# (bench/tempos_em_turnos.py), so that the ratio holds on a machine whose speed drifts.
#
#     bench/figuras.sh [--rapido] [--build DIR] [--pasta DIR]
#
# --build: a Release build of the project (default: build-release beside this folder), with
# ezovcatalogo, bench_importacao, bench_janela_importacao and bench_pesquisa built.
# --pasta: where the catalogues and lists are made, once, and reused (default /tmp/ezov-figuras).
# --rapido: 3 runs a row on small catalogues, to see that the command works; its figures are not
# the README's. Never run by ./test.
set -eu

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=$raiz/build-release
pasta=${TMPDIR:-/tmp}/ezov-figuras
execucoes=7 produtos=100000 impressos=26000 linhas=25700 teclas=5
while [ $# -gt 0 ]; do
    case $1 in
    --rapido) execucoes=3 produtos=20000 impressos=5000 linhas=5000 teclas=1 ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --pasta) pasta=$2; shift ;;
    *) echo "uso: bench/figuras.sh [--rapido] [--build DIR] [--pasta DIR]" >&2; exit 2 ;;
    esac
    shift
done
ferramenta=$build/tools/ezovcatalogo
turnos="$raiz/bench/tempos_em_turnos.py -n $execucoes"
export QT_QPA_PLATFORM=offscreen

# Every catalogue and list is made once, by its size, and kept for the next run.
catalogo=$pasta/catalogo-$produtos
impressao=$pasta/impressao-$impressos
listas=$pasta/listas-$linhas
[ -f "$catalogo/ZOVPRECO.DBF" ] || "$ferramenta" gerar --pasta "$catalogo" --produtos "$produtos" >/dev/null
[ -f "$impressao/ZOVPRECO.DBF" ] || "$ferramenta" gerar --pasta "$impressao" --produtos "$impressos" >/dev/null
[ -f "$listas/lista-mes1.xlsx" ] || "$build/bench/bench_importacao" --so-listas --pasta "$listas" --linhas "$linhas" >/dev/null
tabela=$catalogo/ZOVPRECO.DBF
mbTabela=$(du -m --apparent-size "$tabela" | cut -f1)

# Fields of tempos_em_turnos.py's summary: the median of a line ("A parede", "A/B parede", ...).
mediana() { awk -v linha="$1" 'index($0, linha) == 1 { print $4 }'; }
medir() {
    saida=$($turnos "$@")
    parede=$(printf '%s\n' "$saida" | mediana "A parede")
    pico=$(printf '%s\n' "$saida" | mediana "A pico")
    regua=$(printf '%s\n' "$saida" | mediana "B parede")
    razao=$(printf '%s\n' "$saida" | mediana "A/B parede")
}
linha() { printf '| %s | %s | %s | %s |\n' "$1" "$2" "$3" "$4"; }

echo "eZovPrecos: figuras de desempenho, medianas de $execucoes execuções ($(git -C "$raiz" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "catálogo de $produtos produtos (ZOVPRECO.DBF de $mbTabela MB); carga média $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| o que | medido | razão ao piso (piso no mesmo turno) | meta |"
echo "|---|---|---|---|"

semIndices="rm -f '$catalogo'/*.ntx '$catalogo'/*.NTX '$catalogo'/*ORIGEM.txt"
medir --preparo "$semIndices" --regua "wc -l $tabela" -- "$ferramenta" preparar --pasta "$catalogo"
linha "primeiro início (\`preparar\` sem índices)" "$parede ms (\`wc -l\`: $regua ms)" "**$razao** leituras" "≤ 1,5 leituras"
linha "memória de pico do primeiro início" "$pico MB" "**$(echo "$pico $mbTabela" | awk '{ printf "%.2f", $1 / $2 }')** × a tabela" "≤ 80 MB, 0,3 ×"

medir --regua "wc -l $tabela" -- "$ferramenta" preparar --pasta "$catalogo"
linha "início seguinte (conjunto de índices em dia)" "$parede ms (\`wc -l\`: $regua ms)" "**$razao** leituras" "≤ 0,2 leituras"

"$ferramenta" preparar --pasta "$impressao" >/dev/null
medir --regua "wc -l $tabela" -- "$ferramenta" imprimir --pasta "$impressao" --pdf "$pasta/lista.pdf" --icms 1,1
paginas=$(pdfinfo "$pasta/lista.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
linha "\`imprimir\` de $impressos produtos gerados (${paginas:-?} páginas), lista inteira" "$parede ms" "**$razao** leituras da tabela de $produtos" "≤ 2 s"

novo() { echo "rm -rf '$pasta/importado-$1'"; }
medir --preparo "$(novo xlsx)" --preparo-regua "$(novo csv)" \
    --regua "$ferramenta importar --lista $listas/lista-mes1.csv --pasta $pasta/importado-csv --edicao 338" \
    -- "$ferramenta" importar --lista "$listas/lista-mes1.xlsx" --pasta "$pasta/importado-xlsx" --edicao 338
linha "\`importar\` da pasta de trabalho de $linhas linhas" "$parede ms (CSV: $regua ms)" "**$razao** × o CSV" "≤ 1 s, ≤ 2 ×"

medir --preparo "$(novo janela)" --preparo-regua "$(novo ferramenta)" \
    --regua "$ferramenta importar --lista $listas/lista-mes1.xlsx --pasta $pasta/importado-ferramenta" \
    -- "$build/bench/bench_janela_importacao" "$listas/lista-mes1.xlsx" "$pasta/importado-janela"
linha "a mesma pela janela de importação" "$parede ms (ferramenta: $regua ms)" "**$razao** × a ferramenta" "≤ 1,1 ×"

tecla=$("$build/bench/bench_pesquisa" --pasta "$catalogo" --repeticoes "$teclas" 2>/dev/null | grep repintura)
p50=$(echo "$tecla" | sed 's/.*mediana *\([0-9.]*\) ms.*/\1/')
p99=$(echo "$tecla" | sed 's/.*p99 *\([0-9.]*\) ms.*/\1/')
linha "tecla com repintura na grade ($produtos produtos), p99" "$p99 ms (mediana $p50 ms)" "**$(echo "$p99" | awk '{ printf "%.2f", $1 / 2 }')** × a meta" "p99 < 2 ms"
