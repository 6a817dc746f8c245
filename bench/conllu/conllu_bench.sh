#!/bin/sh
# Speed of `sermota-prep conllu` (import and build) over every file of
# DATA/lasla, in twelve parts of authors, against the reference pipeline
# `xz -dc | LC_ALL=C sort | uniq -c` over the lemma column of the same files,
# in the same run. Target: at most 10 s and 1 GB. Skips without the data.
#   conllu_bench.sh SERMOTA-PREP WORKDIR [DATA]
set -eu
PREP=$1
DIR=$2
DATA=${3:-../shared/data}
L="$DATA/lasla"
if [ ! -d "$L" ]; then
  echo "conllu speed: skipped, $L is absent"
  exit 0
fi
mkdir -p "$DIR"
rm -f "$DIR"/LASLA.* "$DIR"/CATAL.DAT

g() { for a in "$@"; do ls "$L/${a}"_*.xz; done; }
set -- --title "LASLA" "$DIR/LASLA" \
  --part "Cicéron" $(g Cicero) --part "Sénèque" $(g Seneca) --part "Ovide" $(g Ovidius) \
  --part "Pline" $(g Plinius) --part "Horace, Perse" $(g Horatius Persius) \
  --part "César" $(g Caesar PseudoCaesar2 PseudoCaesar3 Hirtius) --part "Plaute" $(g Plautus) \
  --part "Quinte-Curce" $(g Curtius) --part "Lucrèce" $(g Lucretius) \
  --part "Properce, Tibulle" $(g Propertius Tibullus) --part "Catulle" $(g Catullus) \
  --part "Tite-Live, Caton" $(g Livius Cato)
FILES=$(ls "$L"/*.xz | wc -l)
echo "Importation de $FILES fichiers de $L en 12 parties"

if [ -x /usr/bin/time ]; then
  /usr/bin/time -f '%e %M' -o "$DIR/import.time" "$PREP" conllu "$@" > "$DIR/import.out"
  /usr/bin/time -f '%e %M' -o "$DIR/sort.time" sh -c \
    "for f in '$L'/*.xz; do xz -dc \"\$f\"; done | cut -f3 | LC_ALL=C sort | uniq -c > '$DIR/sort.out'"
else
  t0=$(date +%s.%N); "$PREP" conllu "$@" > "$DIR/import.out"; t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a, 0 }' > "$DIR/import.time"
  t0=$(date +%s.%N)
  for f in "$L"/*.xz; do xz -dc "$f"; done | cut -f3 | LC_ALL=C sort | uniq -c > "$DIR/sort.out"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a, 0 }' > "$DIR/sort.time"
fi
head -1 "$DIR/import.out"
"$PREP" check "$DIR/LASLA" | tail -1
read IMPORT_S IMPORT_KB < "$DIR/import.time"
read SORT_S SORT_KB < "$DIR/sort.time"
awk -v b="$IMPORT_S" -v m="$IMPORT_KB" -v s="$SORT_S" -v sm="$SORT_KB" 'BEGIN {
  printf "sermota-prep conllu (importation et build) : %.2f s, mémoire de pointe %.0f Mo\n", b, m / 1024
  printf "xz -dc | cut -f3 | LC_ALL=C sort | uniq -c : %.2f s, mémoire de pointe %.0f Mo\n", s, sm / 1024
  printf "rapport conllu / tri : %.2f ; objectif 10 s : %s ; mémoire sous 1 Go : %s\n", b / s, b <= 10 ? "oui" : "NON",
         (m > 0 && m < 1048576) ? "oui" : (m == 0 ? "inconnue" : "NON")
}'
rm -f "$DIR"/sort.out
