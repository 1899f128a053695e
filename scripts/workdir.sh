#!/usr/bin/env bash
# Makes DIR a working folder: the four data folders, and the shipped level table
# when it has none (the program creates neither, and never overwrites a table).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$1"
mkdir -p "$work/saves" "$work/levels" "$work/quests" "$work/data"
if [ ! -e "$work/levels/levels.txt" ] && [ -f "$root/share/levels.txt" ]; then
  cp "$root/share/levels.txt" "$work/levels/levels.txt"
fi
