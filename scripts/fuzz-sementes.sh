#!/usr/bin/env bash
# Remakes the fuzzers' seed corpus (fuzz/corpus) from a small generated catalogue: its tables,
# index files of its product table with keys and conditions of the program's set, and those
# expressions with a few queries. Takes the catalogue tool to use (default: the test build's).
set -euo pipefail
cd "$(dirname "$0")/.."
ferramenta=${1:-build-test/tools/ezovcatalogo}
catalogo=$(mktemp -d)
trap 'rm -rf "$catalogo"' EXIT
"$ferramenta" gerar --pasta "$catalogo" --produtos 12 --semente 5 >/dev/null

rm -rf fuzz/corpus
mkdir -p fuzz/corpus/dbf fuzz/corpus/ntx fuzz/corpus/expression
for tabela in ZOVPRECO.DBF C.ARQ CONFIG.DBF CP.DBF CPT.DBF Labor.DBF; do
  cp "$catalogo/$tabela" fuzz/corpus/dbf/
done

visivel=' (STATUS <> 9) '
familia='ALLTRIM(STR(PRINCATIVO, 5, 0))  + ALLTRIM(APRESENT) + NOMELAB + DESCRICAO + ALLTRIM(STR(NR_PRODUTO, 6, 0))'
# name|key|condition
indices=(
  "ed|EDICAO|$visivel"
  "1|RECNO()|$visivel"
  "2|NR_PRODUTO|$visivel"
  "3|$familia|$visivel .and.  ( (STREGESI = 1) .or. (STREGESI = 2) ) "
  "9|STR(NR_LABOR, 10, 0)  + DESCRICAO + APRESENT|$visivel"
  "22|DESCRICAO + NOMELAB + APRESENT| (!EMPTY(DESCRICAO))  .and. $visivel"
  "quarto|-NR_PRODUTO / 4|"
  "profundo|DESCRICAO + DESCRICAO + DESCRICAO + APRESENT|"
)
for linha in "${indices[@]}"; do
  IFS='|' read -r nome chave condicao <<<"$linha"
  argumentos=(indexar "$catalogo/ZOVPRECO.DBF" --chave "$chave" --arquivo "fuzz/corpus/ntx/$nome.ntx")
  if [ -n "$condicao" ]; then argumentos+=(--condicao "$condicao"); fi
  "$ferramenta" "${argumentos[@]}" >/dev/null
  printf '%s' "$chave" >"fuzz/corpus/expression/chave-$nome"
  if [ -n "$condicao" ]; then printf '%s' "$condicao" >"fuzz/corpus/expression/condicao-$nome"; fi
done

consultas=(
  "PRINCATIVO = 171"
  " (STATUS <> 9)  .AND. ( DESCRICAO = 'DIPIRONA' ) .AND.  (QTD_FRAC > 0) "
  "( SUBSTR(DESCRICAO, 1,2) <> '**' ) .AND. ( 'MG' \$ APRESENT )"
  "STR(QTD_FRAC / 3) + (NOMELAB - APRESENT)"
  "UPPER(TRIM(DESCRICAO)) == [DIPIRONA] .OR. EMPTY(CODBAR) .AND. !.F."
  "-(QTD_FRAC * 2.50) + RECNO()"
)
i=0
for consulta in "${consultas[@]}"; do
  printf '%s' "$consulta" >"fuzz/corpus/expression/consulta-$i"
  i=$((i + 1))
done
echo "sementes em fuzz/corpus: $(find fuzz/corpus -type f | wc -l) arquivos"
