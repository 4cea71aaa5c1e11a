#!/usr/bin/env bash
# The layer table of cmake/Camadas.cmake refuses, at configure time, a library that links a layer
# outside its row, and accepts one that stays inside it.
#   test_camadas.sh SOURCE_DIR
set -euo pipefail
fontes=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

falha() { echo "FALHA: $*" >&2; exit 1; }

projeto() {  # $1: folder, $2: the pricing library's links
  mkdir -p "$1"
  touch "$1/vazio.cpp"
  cat >"$1/CMakeLists.txt" <<FIM
cmake_minimum_required(VERSION 3.25)
project(camadas LANGUAGES CXX)
include($fontes/cmake/Camadas.cmake)
foreach(pasta xbase data ui calculator pricing)
  add_library(\${pasta} STATIC vazio.cpp)
  ezov_camada(\${pasta} \${pasta})
endforeach()
target_link_libraries(data PUBLIC xbase)
target_link_libraries(calculator PUBLIC data ui)
target_link_libraries(pricing PUBLIC $2)
FIM
}

projeto "$tmp/certo" "data ui"
cmake -S "$tmp/certo" -B "$tmp/certo/build" >"$tmp/certo.log" 2>&1 || { cat "$tmp/certo.log"; falha "ligações dentro da linha recusadas"; }

projeto "$tmp/errado" "data ui calculator"
if cmake -S "$tmp/errado" -B "$tmp/errado/build" >"$tmp/errado.log" 2>&1; then
  falha "pricing ligando calculator foi aceito"
fi
grep -q "pricing (pricing) liga calculator (calculator), fora da sua linha" "$tmp/errado.log" ||
  { cat "$tmp/errado.log"; falha "mensagem da recusa"; }
