#!/bin/sh
# Preparation benchmark: builds a generated corpus of WORDS annotated words
# (10 million by default) and compares the time with the reference pipeline
# `LC_ALL=C sort | uniq -c` over the same index words, in the same run.
# Prints words per second, peak memory, and the ratio build / pipeline
# (target: at most 0.5, and peak memory under 1 GB).
#   prep_bench.sh SERMOTA-PREP PREP_BENCH_GEN WORKDIR [WORDS]
set -eu
PREP=$1
GEN=$2
DIR=$3
WORDS=${4:-10000000}

mkdir -p "$DIR"
rm -f "$DIR"/BENCH.*
echo "Corpus généré : $WORDS mots annotés dans $DIR"
"$GEN" "$DIR" "$WORDS"
ls -l "$DIR/BENCH.TLM" | awk '{ printf "BENCH.TLM : %.0f Mo\n", $5 / 1e6 }'

# Each command runs three times; the fastest run counts, with the highest
# peak memory of the three.
TIMEFMT='%e %M'
timed() {  # OUT COMMAND...: appends "seconds kilobytes" to OUT
  out=$1
  shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "$TIMEFMT" -a -o "$out" "$@" >/dev/null
  else
    # Without GNU time: seconds from date, memory unknown.
    t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a, 0 }' >> "$out"
  fi
}
best() {  # FILE: the lowest time and the highest memory
  awk 'NR == 1 || $1 < s { s = $1 } $2 > m { m = $2 } END { print s, m }' "$1"
}
rm -f "$DIR/build.runs" "$DIR/sort.runs"
for run in 1 2 3; do
  timed "$DIR/build.runs" "$PREP" build "$DIR/BENCH"
  timed "$DIR/sort.runs" sh -c "LC_ALL=C sort < '$DIR/WORDS.TXT' | uniq -c > '$DIR/sort.out'"
done
best "$DIR/build.runs" > "$DIR/build.time"
best "$DIR/sort.runs" > "$DIR/sort.time"
read BUILD_S BUILD_KB < "$DIR/build.time"
read SORT_S SORT_KB < "$DIR/sort.time"
awk -v w="$WORDS" -v b="$BUILD_S" -v m="$BUILD_KB" -v s="$SORT_S" -v sm="$SORT_KB" 'BEGIN {
  printf "sermota-prep build : %.2f s, %.2f millions de mots/s, mémoire de pointe %.0f Mo\n", b, w / b / 1e6, m / 1024
  printf "LC_ALL=C sort | uniq -c : %.2f s, mémoire de pointe %.0f Mo\n", s, sm / 1024
  printf "rapport build / tri : %.2f (objectif : 0.50 au plus) ; mémoire sous 1 Go : %s\n", b / s, (m > 0 && m < 1048576) ? "oui" : (m == 0 ? "inconnue" : "NON")
}'
rm -f "$DIR"/WORDS.TXT "$DIR"/sort.out "$DIR"/*.runs "$DIR"/*.time "$DIR"/BENCH.*
