#!/usr/bin/env bash
# Runs one play script through the real executable on a fresh save in a temporary folder.
# Usage: run-script.sh BINARY SCRIPT [game flags...]. A first line "# flags: ..." of the script adds
# game flags. On failure the end of the game's log is shown.
set -uo pipefail
binary=$1 script=$2
shift 2
read -r -a flags <<<"$(sed -n '1s/^# flags: //p' "$script")"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$binary" --headless --script "$script" --save "$dir/save.db" "${flags[@]}" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- last lines of the game's log ---" >&2
  tail -n 40 "$dir/cellblock.log" >&2
fi
exit "$status"
