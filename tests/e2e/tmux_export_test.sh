#!/bin/bash
# The real program in tmux at 80 × 25, as a user exports a result: the
# frequency table of the first corpus shows F8 EXPORT on its key bar, the key
# F8 of the terminal writes the CSV file in the directory the program was
# started from and says so, Esc brings the table back, F3 the main menu.
here=$(dirname "$0")
source "$here/tmux_lib.sh" "$1"

# The bundled corpora are needed for a table.
[ -f "$(dirname "$BIN")/CATILINA.STA" ] || { echo "SKIP: bundled data not built"; exit 77; }
mkdir -p "$WORK/start"
start_pane
run_line "cd $WORK/start && $BIN; echo SORTIE=\$?"
reach_main_menu || finish

for _ in 1 2 3 4 5 6 7 8; do keys Down; done
keys Enter
wait_for 'OCCURRENCES' || fail "no frequency table"
settle
pane | tail -1 | grep -q 'F8 EXPORT    F3 MENU' || fail "no F8 EXPORT before F3 MENU on the key bar: $(pane | tail -1)"

keys F8
wait_for 'Résultats exportés dans' || fail "F8 did not say where the file went"
file=$(ls "$WORK/start"/CATILINA-tableau-frequences-*.csv 2>/dev/null | head -1)
[ -n "$file" ] || fail "no CSV file in the start directory"
[ -n "$file" ] && { head -c 3 "$file" | od -An -tx1 | grep -q 'ef bb bf' || fail "the file does not begin with the byte-order mark"; }
[ -n "$file" ] && { grep -q '^TOTAL,745,2246' "$file" || fail "the total row is not in the file: $(cat "$file")"; }

keys Escape
wait_for 'OCCURRENCES' || fail "Esc did not bring the table back"
settle
pane | grep -q 'Résultats exportés' && fail "the message is still shown"
keys F3
wait_for 'Informations' || fail "F3 did not bring the main menu back"
finish
