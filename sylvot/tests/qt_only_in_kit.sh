#!/bin/sh
# Only the kit layer (src/kit/) speaks to Qt: the tree logic, layout, rooting, plot output and
# the program itself include no Qt header, directly or through the kit's own Qt-facing
# headers, so they build and test without the window system. Prints every offending line.
# Usage: qt_only_in_kit.sh SYLVOT_SRC_DIR
set -eu
src=$1
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"]Q|"kit/(kit_internal|qt_access)\.h")' \
  --include='*.h' --include='*.cpp' --exclude-dir=kit "$src" || true)
if [ -n "$found" ]; then
  echo "Qt headers outside $src/kit:"
  echo "$found"
  exit 1
fi
echo "no Qt header outside $src/kit"
