# Sourced by the comparisons of the Windows program with the Linux one: sets
# `wine`, WINEDEBUG and WINEPREFIX (beside the Windows program unless given),
# or exits with status 77 (skipped) when Wine cannot run here.
#   wine_env WINDOWS_PROGRAM WHAT_IS_SKIPPED
wine_env() {
  wine=${SERMOTA_WINE:-$(command -v wine || command -v wine64 || true)}
  if [ -z "$wine" ]; then
    echo "Wine absent : $2 sautée"
    exit 77
  fi
  export WINEDEBUG=-all
  export WINEPREFIX=${WINEPREFIX:-$(dirname "$1")/wine-prefix}
  if ! "$wine" cmd /c exit >/dev/null 2>&1; then
    echo "Wine ne démarre pas ici : $2 sautée"
    exit 77
  fi
}
