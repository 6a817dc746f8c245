#!/bin/bash
# The installed program: `cmake --install` puts the program in bin/ and its
# data files in share/sermota/, and the installed program, started from an
# unrelated directory, finds them there and shows the same screens as the
# program of the build tree.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install failed"; }
[ -x "$work/prefix/bin/sermota" ] || fail "no bin/sermota"
[ -x "$work/prefix/bin/sermota-prep" ] || fail "no bin/sermota-prep"
[ -f "$work/prefix/share/sermota/CATAL.DAT" ] || fail "no share/sermota/CATAL.DAT"
[ ! -e "$work/prefix/bin/CATAL.DAT" ] || fail "data files beside the installed program"

# Choose the first corpus, open the first entry of the main menu, leave it.
printf '%s' '<Enter><Enter><Esc>' >"$work/keys.txt"
run() {  # run BINARY NAME: every screen of the run in NAME.screens
  mkdir -p "$work/$2" && (cd "$work/$2" && SERMOTA_KEYS="$work/keys.txt" SERMOTA_SCREENS="$work/$2.screens" \
    SERMOTA_SCREEN="$work/$2.screen" "$1" >/dev/null 2>&1)
  local status=$?
  [ "$status" = 0 ] || [ "$status" = 3 ] || fail "$1 ended with status $status"
}
run "$work/prefix/bin/sermota" installed
run "$build/sermota" built
grep -q "Informations" "$work/installed.screens" || fail "the installed program did not reach the main menu: $(cat "$work/installed.screen")"
cmp -s "$work/installed.screens" "$work/built.screens" || fail "the installed program shows other screens than the built one"
# The command-line export of the installed program reads the installed data.
(cd "$work" && "$work/prefix/bin/sermota" --export tableau-frequences CATILINA >"$work/installed.csv") ||
  fail "the installed program's export failed"
"$build/sermota" --export tableau-frequences CATILINA >"$work/built.csv" || fail "the built program's export failed"
cmp -s "$work/installed.csv" "$work/built.csv" || fail "the installed program exports another table"
echo "installed program: $(grep -c '' "$work/installed.screens") screen lines, the same as the built program's"
