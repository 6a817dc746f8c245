#!/bin/bash
# The real program in tmux at 80 × 25: the main menu answers Up and Down, the
# exit line ends the program with status 0, and the terminal comes back as it
# was (main screen with the shell's lines, same modes, cursor shown).
here=$(dirname "$0")
source "$here/tmux_lib.sh" "$1"

start_pane
run_line "echo AVANT-SERMOTA; stty -g > $WORK/stty.before; $BIN; echo SORTIE=\$?; stty -g > $WORK/stty.after"
reach_main_menu || finish
alternate_on || fail "the program does not use the alternate screen"

first=$(row_of "Informations")
lines=12
pane | grep -q "Changement de corpus" && lines=13
[ "$(marker_row)" = "$first" ] || fail "marker not on the first line (row $first) at start: $(marker_row)"

# Down, Down, Up, Up, then Up once more wraps to the last line: the exit.
expect=("$((first + 1))" "$((first + 2))" "$((first + 1))" "$first" "$((first + lines - 1))")
moves=(Down Down Up Up Up)
for k in "${!moves[@]}"; do
  keys "${moves[$k]}"
  wait_marker "${expect[$k]}" ||
    fail "after ${moves[*]:0:$((k + 1))} the marker is on row '$(marker_row)', not ${expect[$k]}"
done
# Esc and F3 do nothing in the main menu.
keys Escape F3
sleep 0.3
settle
[ "$(marker_row)" = "$((first + lines - 1))" ] || fail "Esc or F3 moved the marker"
pane | grep -q "Informations" || fail "Esc or F3 left the main menu"

keys Enter
wait_for '^SORTIE=' || fail "the program did not end through the exit line"
pane | grep -q '^SORTIE=0$' || fail "exit status is not 0"
alternate_on && fail "the alternate screen is still on"
pane | grep -q '^AVANT-SERMOTA$' || fail "the shell's lines did not come back"
[ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
sleep 0.2
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal modes differ: $(cat "$WORK/stty.before") / $(cat "$WORK/stty.after")"
finish
