#!/usr/bin/env bash
# `sermota --export` of the program built for Linux and of the one built for
# Windows (run by Wine), written to the standard output: the same exit status
# and the same bytes.
#   same_exports.sh LINUX_PROGRAM WINDOWS_PROGRAM
# Exit status 77 (skipped) when Wine cannot run here.
set -uf  # no file-name expansion of the cases (fat*)
linux=$1 windows=$2
# shellcheck source=wine_env.sh
. "$(dirname "$0")/wine_env.sh"
wine_env "$windows" "comparaison des exports"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
while IFS= read -r args; do
  [ -n "$args" ] || continue
  # shellcheck disable=SC2086  # the words of a case are its arguments
  "$linux" --export $args < /dev/null > "$work/linux.csv" 2>/dev/null
  a=$?
  # shellcheck disable=SC2086
  timeout 120 "$wine" "$windows" --export $args < /dev/null > "$work/windows.csv" 2>/dev/null
  b=$?
  if [ "$a" != "$b" ] || ! cmp -s "$work/linux.csv" "$work/windows.csv"; then
    echo "DIFFÉRENT : --export $args (statut $a / $b, $(wc -c < "$work/linux.csv") / $(wc -c < "$work/windows.csv") octets)"
    failed=$((failed + 1))
  fi
done <<'CASES'
contextes --cas ablatif --discours nom CATILINA
contextes --mots fat*,fortuna --pages 1-3 TEXTELAT
index-hierarchique --min 5 CATILINA
tableau-frequences TEXTELAT
specificites-partie --partie 2 CATILINA
contextes --mots consul INCONNU
CASES
[ "$failed" -eq 0 ]
