#!/bin/bash
# The real program in tmux, pictures drawn as coloured character art: the
# title picture until a key, then the note "curie" and its two pictures: F7
# shows the first, Down the second, a second Down nothing new, Up the first
# again, and Esc the note exactly as it was.
here=$(dirname "$0")
source "$here/tmux_lib.sh" "$1"
if [ ! -f "$(dirname "$BIN")/AQUEDUC1.PCX" ]; then
  echo "SKIP: no bundled pictures beside $BIN"
  exit 77
fi

start_pane
run_line "SERMOTA_PICTURES=symbols $BIN; echo SORTIE=\$?"
# Character art, no menu text: the title picture.
sleep 1
settle
pane | grep -q '[▀▄▌▐▂▆]' || fail "the title picture is not shown"
pane | grep -qE 'CHOIX DU CORPUS|Informations' && fail "the menu came before the title picture was dismissed"
reach_main_menu || finish
keys Enter                      # Informations
wait_for 'Civilisation' || fail "no Informations menu"
keys Down Down Down Enter       # Civilisation
wait_for 'curie' || fail "no notions"
for k in $(seq 14); do keys Down; done
keys Enter
wait_for 'CURIE \(curia' || fail "no note on the curia"
settle
before=$(pane)
echo "$before" | grep -q 'F7 IMAGE' || fail "F7 is not offered"

shot() { sleep 0.3; settle; pane; }
keys F7
first=$(shot)
echo "$first" | grep -q 'CURIE' && fail "F7 left the note on the screen"
keys Down
second=$(shot)
[ "$second" != "$first" ] || fail "Down did not show the second picture"
keys Down
third=$(shot)
[ "$third" = "$second" ] || fail "a second Down changed the picture"
keys Up
fourth=$(shot)
[ "$fourth" = "$first" ] || fail "Up did not bring the first picture back"
keys Escape
after=$(shot)
[ "$after" = "$before" ] || fail "the note did not come back as it was"
keys Escape
finish
