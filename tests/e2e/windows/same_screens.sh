#!/usr/bin/env bash
# The program built for Linux and the one built for Windows (run by Wine) given
# the same key scripts: their exit status, final screen, final attributes and
# printed bytes must be the same. Writes both final screens side by side into
# REPORT.
#   same_screens.sh LINUX_PROGRAM WINDOWS_PROGRAM SCRIPT_DIR REPORT
# Exit status 77 (skipped) when Wine cannot run here.
set -u
linux=$1 windows=$2 scripts=$3 report=$4
# shellcheck source=wine_env.sh
. "$(dirname "$0")/wine_env.sh"
wine_env "$windows" "comparaison des écrans"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$report"
count=0 failed=0
for keys in "$scripts"/*.keys; do
  name=$(basename "$keys" .keys)
  for side in linux windows; do
    mkdir -p "$work/$name/$side"
    cp "$keys" "$work/$name/$side/keys.txt"
  done
  (cd "$work/$name/linux" && SERMOTA_KEYS=keys.txt SERMOTA_SCREEN=screen.txt SERMOTA_ATTRS=attrs.txt \
     "$linux" >/dev/null 2>&1; echo $? > status)
  (cd "$work/$name/windows" && SERMOTA_KEYS=keys.txt SERMOTA_SCREEN=screen.txt SERMOTA_ATTRS=attrs.txt \
     timeout 120 "$wine" "$windows" >/dev/null 2>&1; echo $? > status)
  differing=""
  for f in status screen.txt attrs.txt LPT1.txt; do
    a="$work/$name/linux/$f" b="$work/$name/windows/$f"
    if [ -e "$a" ] || [ -e "$b" ]; then
      cmp -s "$a" "$b" || differing="$differing $f"
    fi
  done
  verdict=identiques
  [ -z "$differing" ] || verdict="différents :$differing"
  # A screen that is not 25 rows is no screen: the run itself failed.
  if [ "$(wc -l < "$work/$name/linux/screen.txt" 2>/dev/null || echo 0)" != 25 ]; then
    verdict="sans écran final"
  fi
  count=$((count + 1))
  [ "$verdict" = identiques ] || failed=$((failed + 1))
  printed=""
  [ -e "$work/$name/linux/LPT1.txt" ] && printed=", LPT1.txt de $(wc -c < "$work/$name/linux/LPT1.txt") octets"
  line="$name : statut $(cat "$work/$name/linux/status") / $(cat "$work/$name/windows/status")$printed, $verdict"
  echo "$line"
  {
    echo "=== $line"
    printf '%-80s | %s\n' "Linux" "Windows (Wine)"
    paste -d '|' "$work/$name/linux/screen.txt" "$work/$name/windows/screen.txt" 2>/dev/null | sed 's/|/ | /'
  } >> "$report"
done
echo "$count scripts, $((count - failed)) identiques, $failed différents (écrans côte à côte : $report)"
[ "$failed" = 0 ]
