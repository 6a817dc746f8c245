#!/bin/bash
# The real program in tmux, ended or stopped from outside: Ctrl+C, SIGTERM and
# SIGHUP end it and give the terminal back as it was; Ctrl+Z gives it back
# for the time of the stop and fg brings the program's screen again.
here=$(dirname "$0")
source "$here/tmux_lib.sh" "$1"

# A wrapper that records the terminal modes around the program, and its pid.
cat > "$WORK/run.sh" <<SCRIPT
trap 'echo INTERROMPU' INT
stty -g > "$WORK/stty.before"
bash -c 'echo \$\$ > "\$1"; exec "\$2"' _ "$WORK/pid" "$BIN"
echo "SORTIE=\$?"
stty -g > "$WORK/stty.after"
SCRIPT

start_pane

# Runs the program through the wrapper, ends it with $2 (a key for tmux, or
# "kill -SIG"), and checks the status $3 and the terminal.
end_with() {
  local what=$1 how=$2 status=$3
  run_line "clear; echo AVANT-$what; bash $WORK/run.sh"
  reach_main_menu || return
  alternate_on || fail "$what: the program does not use the alternate screen"
  case $how in
    kill*) ${how} "$(cat "$WORK/pid")" ;;
    *) keys "$how" ;;
  esac
  wait_for '^SORTIE=' || { fail "$what: the program did not end"; return; }
  pane | grep -q "^SORTIE=$status\$" || fail "$what: exit status is not $status"
  alternate_on && fail "$what: the alternate screen is still on"
  pane | grep -q "^AVANT-$what\$" || fail "$what: the shell's lines did not come back"
  [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "$what: the cursor is still hidden"
  sleep 0.2
  cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "$what: terminal modes differ"
  run_line "clear"
  wait_for '^\$ ?$'
}

end_with CtrlC C-c 130
end_with SIGTERM "kill -TERM" 143
end_with SIGHUP "kill -HUP" 129

# Ctrl+Z under the shell's job control, then fg.
run_line "clear; stty -g > $WORK/stty.shell; echo AVANT-STOP; $BIN; echo SORTIE=\$?"
if reach_main_menu; then
  row=$(( $(marker_row) + 1 ))
  keys Down
  wait_marker "$row" || fail "Down did not move the marker"

  keys C-z
  wait_for 'Stopped' || fail "Ctrl+Z did not stop the program"
  alternate_on && fail "stopped: the alternate screen is still on"
  pane | grep -q '^AVANT-STOP$' || fail "stopped: the shell's lines did not come back"
  run_line "stty -g > $WORK/stty.stopped"
  sleep 0.3
  cmp -s "$WORK/stty.shell" "$WORK/stty.stopped" || fail "stopped: terminal modes differ"
  run_line "fg"
  wait_for 'Informations' || fail "fg did not bring the menu back"
  settle
  alternate_on || fail "after fg: not in the alternate screen"
  [ "$(marker_row)" = "$row" ] || fail "after fg the marker is on row '$(marker_row)', not $row"
  keys C-c
  wait_for '^\$ ?$' || fail "Ctrl+C after fg did not end the program"
  alternate_on && fail "after fg and Ctrl+C: the alternate screen is still on"
fi
finish
