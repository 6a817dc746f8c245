#!/bin/bash
# The include check catches what it must: forbidden includes added to a copy
# of the real tree, and each of its rules on a small fixture tree.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-$here/../..}
check=$here/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_fault SRC TABLE FRAGMENT: the check fails and says FRAGMENT.
expect_fault() {
  local out
  if out=$(bash "$check" "$1" "$2" 2>&1); then
    fail "no fault reported for: $3"
  elif [[ $out != *"$3"* ]]; then
    fail "expected '$3', got: $out"
  fi
}

# 1. The real tree, then one forbidden include at a time added to a copy of it:
#    FILE | LINE ADDED | WHAT THE CHECK MUST SAY
real_cases=(
  'ui/windows.cpp|#include "search/criteria.h"|src/ui/windows.cpp:1: includes search/criteria.h, which src/ui may not include'
  'corpus/file_access.cpp|#include "output/report.h"|includes output/report.h, which src/corpus may not include'
  'platform/video.cpp|#include "platform/posix/terminfo.h"|includes platform/posix/terminfo.h, which src/platform may not include'
  'ui/windows.cpp|#include "platform/posix/terminal_backend.h"|includes platform/posix/terminal_backend.h, which src/ui may not include'
  'corpus/line_reader.cpp|#include <unistd.h>|includes the system header <unistd.h>, which src/corpus may not include'
  'platform/text_screen.cpp|#include <curses.h>|includes the system header <curses.h>, which src/platform may not include'
  'shell/program_state.cpp|#include "ui/windows.h"|includes ui/windows.h, which src/shell/program_state.* may not include'
  'specificity/specificity.cpp|#include "specificity/specific_words.h"|which src/specificity/specificity.* may not include'
  'prep/main.cpp|#include "platform/text_screen.h"|includes platform/text_screen.h, which src/prep may not include'
  'search/matching.cpp|#include "missing/nowhere.h"|includes "missing/nowhere.h", which is found neither beside it nor under src/'
)
out=$(bash "$check" "$root/src" "$root/DEVELOPERS.md" 2>&1) || fail "the tree itself: $out"
for c in "${real_cases[@]}"; do
  IFS='|' read -r file line message <<<"$c"
  rm -rf "$work/src" && cp -r "$root/src" "$work/src"
  [ -f "$work/src/$file" ] || { fail "no file src/$file in the tree"; continue; }
  { echo "$line"; cat "$root/src/$file"; } >"$work/src/$file"
  expect_fault "$work/src" "$root/DEVELOPERS.md" "$message"
done

# 2. The rules on a fixture: a table, a folder with a subfolder, a row for
#    one stem, relative names.
mkdir -p "$work/fx/src/low/sub" "$work/fx/src/mid" "$work/fx/src/top"
cat >"$work/fx/table.md" <<'TABLE'
| folder | what | may include |
|---|---|---|
| `src/low/` | lowest | standard library |
| `src/low/sub/` | host part | `low`, `<system>` |
| `src/mid/` | middle | `low`, `top/one.h` |
| `src/mid/pure.*` | pure | standard library |
| `src/top/` | highest | `mid`, `low` |
| `tests/` | not checked | `anything` |
TABLE
touch "$work/fx/src/low/a.h" "$work/fx/src/low/sub/s.h" "$work/fx/src/top/one.h" "$work/fx/src/top/two.h"
printf '#include "a.h"\n#include <vector>\n' >"$work/fx/src/low/b.cpp"
printf '#include "s.h"\n#include "../a.h"\n#include "low/a.h"\n#include <unistd.h>\n' >"$work/fx/src/low/sub/s.cpp"
printf '#include "low/a.h"\n#include "top/one.h"\n#include "pure.h"\n  #  include <string>\n' >"$work/fx/src/mid/m.cpp"
printf '#include <cstdint>\n' >"$work/fx/src/mid/pure.h"
printf '#include "pure.h"\n' >"$work/fx/src/mid/pure.cpp"
out=$(bash "$check" "$work/fx/src" "$work/fx/table.md" 2>&1) || fail "the fixture itself: $out"

fixture_cases=(
  'low/b.cpp|#include "low/sub/s.h"|src/low/b.cpp:1: includes low/sub/s.h, which src/low may not include'
  'low/b.cpp|#include "sub/s.h"|includes low/sub/s.h, which src/low may not include'
  'mid/m.cpp|#include "top/two.h"|includes top/two.h, which src/mid may not include'
  'mid/m.cpp|#include "low/sub/s.h"|includes low/sub/s.h, which src/mid may not include'
  'mid/pure.cpp|#include "m.h"|includes "m.h", which is found neither beside it nor under src/'
  'mid/pure.h|#include "low/a.h"|includes low/a.h, which src/mid/pure.* may not include'
  'mid/m.cpp|#include <sys/stat.h>|includes the system header <sys/stat.h>, which src/mid may not include'
  'new/n.h|#include <string>|src/new/ has no row in the layout table'
)
for c in "${fixture_cases[@]}"; do
  IFS='|' read -r file line message <<<"$c"
  rm -rf "$work/case" && cp -r "$work/fx" "$work/case"
  mkdir -p "$(dirname "$work/case/src/$file")"
  { echo "$line"; cat "$work/fx/src/$file" 2>/dev/null; } >"$work/case/src/$file"
  expect_fault "$work/case/src" "$work/case/table.md" "$message"
done

[ "$failures" = 0 ] || exit 1
echo "include check: the tree passes; ${#real_cases[@]} forbidden includes in a copy of it and ${#fixture_cases[@]} fixture faults caught"
