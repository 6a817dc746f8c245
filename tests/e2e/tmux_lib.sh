# Helpers of the tmux tests, sourced by them: a private tmux server whose one
# 80 × 25 pane runs a plain interactive shell, and ways to look at that pane.
#
# Usage from a test: source tmux_lib.sh "$1" (the path of the sermota binary).
# Exits 77 (skipped) when tmux or the binary is missing.

export LC_ALL=C.UTF-8
unset TMUX  # the tests run their own server, even from inside tmux
BIN=${1:?usage: test path/to/sermota}
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
if [ ! -x "$BIN" ]; then
  echo "SKIP: no program at $BIN"
  exit 77
fi

WORK=$(mktemp -d)
SOCKET="$WORK/tmux.socket"  # removed with WORK
T() { tmux -S "$SOCKET" -f /dev/null "$@"; }
cleanup() {
  T kill-server >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

# The program reads its data beside its executable. Without a built
# catalogue there, a copy of it runs beside a catalogue of two corpora.
if [ ! -f "$(dirname "$BIN")/CATAL.DAT" ]; then
  cp "$BIN" "$WORK/sermota"
  printf 'CORPUSA\r\nPremier corpus\r\nCORPUSB\r\nSecond corpus\r\n' > "$WORK/CATAL.DAT"
  printf 'a{a/2}.\r\n' > "$WORK/CORPUSA.TLM"
  printf 'a{a/2}.\r\n' > "$WORK/CORPUSB.TLM"
  BIN="$WORK/sermota"
fi

FAILURES=0
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  pane
  echo "---"
  FAILURES=$((FAILURES + 1))
}

# Starts the server with its shell at 80 × 25.
start_pane() {
  T new-session -d -s e2e -x 80 -y 25 "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i" || exit 1
  T set-option -t e2e remain-on-exit on >/dev/null
  wait_for '^\$( |$)' || { echo "FAIL: no shell prompt"; exit 1; }
}

# Types text on the pane's terminal, then Enter.
run_line() { T send-keys -t e2e -l "$1"; T send-keys -t e2e Enter; }
keys() { T send-keys -t e2e "$@"; }
pane() { T capture-pane -p -t e2e; }
pane_format() { T display-message -p -t e2e "$1"; }
alternate_on() { [ "$(pane_format '#{alternate_on}')" = 1 ]; }

# Waits up to 10 s (or $2 tenths of a second) until the pane shows a line
# matching the regular expression.
wait_for() {
  local k
  for ((k = 0; k < ${2:-100}; k++)); do
    pane | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the screen has settled: the same text twice 0.2 s apart (at most 5 s).
settle() {
  local before now k
  before=$(pane)
  for ((k = 0; k < 25; k++)); do
    sleep 0.2
    now=$(pane)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
}

# 1-based row whose column 10 holds the menu marker ►; empty when none.
marker_row() {
  local row=0 line
  while IFS= read -r line; do
    row=$((row + 1))
    if [ "${line:9:1}" = "►" ]; then
      echo "$row"
      return
    fi
  done < <(pane)
}

# Waits up to 5 s until the menu marker is on the given row.
wait_marker() {
  local k
  for ((k = 0; k < 50; k++)); do
    [ "$(marker_row)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Row of the first line of the pane containing the text.
row_of() { pane | grep -nF -- "$1" | head -1 | cut -d: -f1; }

# Gets the program to its main menu: past the title picture (a key dismisses
# it) when there is one, and through the corpus choice (first corpus) when
# there is one.
reach_main_menu() {
  if ! wait_for 'CHOIX DU CORPUS|Informations' 30; then
    keys Space
  fi
  wait_for 'CHOIX DU CORPUS|Informations' || { fail "neither the corpus choice nor the main menu appeared"; return 1; }
  if pane | grep -q 'CHOIX DU CORPUS'; then
    keys Enter
    wait_for 'Informations' || { fail "no main menu after choosing the first corpus"; return 1; }
  fi
  settle
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES failure(s)"
    exit 1
  fi
  echo "PASS"
  exit 0
}
