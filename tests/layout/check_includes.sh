#!/bin/bash
# check_includes.sh SRC TABLE: checks every #include of the sources under SRC
# against the layout table of the Markdown file TABLE.
#
# The table's rows that begin with `src/FOLDER/` (or `src/FOLDER/STEM.*` for
# some files of a folder, which then take that row instead of their folder's)
# end with a cell that lists, in backticks, what the files of the row may
# include: a folder (the headers directly in it, not those of its subfolders),
# a header (`platform/codepage.h`), `<system>` for the host system's own
# headers, or one such header in angle brackets (`<zlib.h>`). A file may always include the files of its own row. Quoted names
# are looked up beside the including file, then under SRC; a name found in
# neither place is a fault. Angle-bracket names with ".h" or "/" are the host
# system's headers; the others are the C++ standard library's, open to all.
#
# Prints one line per fault and exits 1 when there is any, 0 otherwise.
set -u
src=${1%/}
table=$2
[ -d "$src" ] && [ -f "$table" ] || { echo "usage: check_includes.sh SRC TABLE" >&2; exit 2; }

declare -A allowed
while IFS= read -r row; do
  key=${row#*\`src/}
  key=${key%%\`*}
  key=${key%/}
  cells=${row%|*}
  last=${cells##*|}
  tokens=" "
  while [[ $last =~ \`([^\`]+)\`(.*) ]]; do
    tokens+="${BASH_REMATCH[1]%/} "
    last=${BASH_REMATCH[2]}
  done
  allowed[$key]=$tokens
done < <(grep -E '^\| *`src/' "$table")

faults=0
fault() {
  echo "$1"
  faults=$((faults + 1))
}

declare -A reported rowOf
includePattern='^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'

# The row of each file; a file of a folder without a row is one fault for the folder.
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  dir=${rel%/*}
  base=${rel##*/}
  stem=${base%.*}
  if [ -n "${allowed[$dir/$stem.*]+x}" ]; then
    rowOf[$file]="$dir/$stem.*"
  elif [ -n "${allowed[$dir]+x}" ]; then
    rowOf[$file]=$dir
  elif [ -z "${reported[$dir]+x}" ]; then
    fault "src/$dir/ has no row in the layout table"
    reported[$dir]=1
  fi
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

while IFS= read -r line; do
  [[ $line =~ $includePattern ]] || continue
  file=${BASH_REMATCH[1]}
  number=${BASH_REMATCH[2]}
  kind=${BASH_REMATCH[3]}
  name=${BASH_REMATCH[4]}
  [ -n "${rowOf[$file]+x}" ] || continue
  key=${rowOf[$file]}
  tokens=${allowed[$key]}
  rel=${file#"$src"/}
  dir=${rel%/*}
  base=${rel##*/}
  stem=${base%.*}
  where="src/$rel:$number"
  if [ "$kind" = "<" ]; then
    if [[ $name == *.h || $name == */* ]] && [[ $tokens != *" <system> "* && $tokens != *" <$name> "* ]]; then
      fault "$where: includes the system header <$name>, which src/$key may not include"
    fi
    continue
  fi
  if [ -f "${file%/*}/$name" ]; then
    target=$dir/$name
    [[ $target == *..* ]] && target=$(realpath -m --relative-to="$src" "$src/$target")
  elif [ -f "$src/$name" ]; then
    target=$name
  else
    fault "$where: includes \"$name\", which is found neither beside it nor under src/"
    continue
  fi
  tdir=.
  [[ $target == */* ]] && tdir=${target%/*}
  tbase=${target##*/}
  if [ "$key" = "$dir" ]; then
    [ "$tdir" = "$dir" ] && continue
  else
    [ "$tdir" = "$dir" ] && [ "${tbase%.*}" = "$stem" ] && continue
  fi
  [[ $tokens == *" $tdir "* || $tokens == *" $target "* ]] && continue
  fault "$where: includes $target, which src/$key may not include"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
         xargs -0 grep -HnE '^[[:space:]]*#[[:space:]]*include' /dev/null)

exit $((faults > 0))
