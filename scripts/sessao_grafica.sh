#!/usr/bin/env bash
# Ends with status 1 and one line when there is no display to open the program's window on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "O programa precisa de uma sessão gráfica (DISPLAY ou WAYLAND_DISPLAY)${1:+; $1}." >&2
  exit 1
fi
