#!/usr/bin/env bash
# Builds the engine's fuzzers with clang (build-fuzz/) and runs each over its seed corpus.
#   scripts/fuzz.sh                regression, as ./test runs it: the corpus and a fixed number of
#                                  fresh executions from a fixed seed
#   scripts/fuzz.sh longo [SEG]    SEG seconds per fuzzer (default 600); what they find that is new
#                                  stays in build-fuzz/achados, crashes in build-fuzz/artefatos
set -euo pipefail
cd "$(dirname "$0")/.."
modo=${1:-regressao}
segundos=${2:-600}
# Fresh executions of the regression run, by fuzzer: about 20 s each on one core.
declare -A execucoes=([dbf]=12000 [ntx]=50000 [expression]=300000)

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j2

mkdir -p build-fuzz/artefatos
for alvo in dbf ntx expression; do
  opcoes=(-artifact_prefix="build-fuzz/artefatos/$alvo-" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048)
  case "$modo" in
    regressao)
      # New inputs go to a folder of this run only: the committed corpus is never written.
      novos=$(mktemp -d)
      opcoes+=(-runs="${execucoes[$alvo]}" -seed=1)
      ;;
    longo)
      novos=build-fuzz/achados/$alvo
      mkdir -p "$novos"
      opcoes+=(-max_total_time="$segundos")
      ;;
    *)
      echo "uso: scripts/fuzz.sh [regressao | longo [segundos]]" >&2
      exit 2
      ;;
  esac
  echo "== ${alvo}_fuzzer ($modo)"
  status=0
  "build-fuzz/${alvo}_fuzzer" "${opcoes[@]}" "$novos" "fuzz/corpus/$alvo" 2>"build-fuzz/$alvo.log" || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|^(==|SUMMARY)' "build-fuzz/$alvo.log" || true
  [ "$modo" = regressao ] && rm -rf "$novos"
  if [ "$status" -ne 0 ]; then
    tail -40 "build-fuzz/$alvo.log" >&2
    echo "${alvo}_fuzzer falhou (registro em build-fuzz/$alvo.log)" >&2
    exit 1
  fi
done
