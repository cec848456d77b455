#!/usr/bin/env bash
# A real terminal session: malvornw started without arguments inside a detached tmux window,
# driven with send-keys and read back with capture-pane. It loads the bundled globins from the
# main menu, aligns them from the multiple alignment menu, pages through the shown alignment
# and leaves. Usage: tmux_session.sh MALVORNW_BINARY EXAMPLE_FILE HELP_FILE
set -euo pipefail
bin=$(realpath "$1")
example=$(realpath "$2")
help=$(realpath "$3")

dir=$(mktemp -d)
socket="malvorn-test-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cp "$example" "$dir/globins4.fa"
cp "$help" "$dir/malvornw.hlp"

screen() { tmux -L "$socket" capture-pane -p -t menus -S -60; }
# Waits until the pane shows the text (30 s at most).
wait_for() {
  for _ in $(seq 300); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "tmux_session: timed out waiting for: $1" >&2
  screen >&2
  exit 1
}
keys() { tmux -L "$socket" send-keys -t menus "$@"; }

tmux -L "$socket" new-session -d -s menus -x 100 -y 60 \
  "cd '$dir' && '$bin'; echo \"status=\$?\" > '$dir/status'; sleep 30"

wait_for "X. EXIT (leave program)"
keys 1 Enter
wait_for "Enter the name of the sequence file:"
keys globins4.fa Enter
wait_for "Sequence 4: GLB5_PETMA"
keys 2 Enter
wait_for "MULTIPLE ALIGNMENT MENU"
keys 1 Enter
wait_for "[globins4.aln]:"
keys Enter
wait_for "[globins4.dnd]:"
keys Enter
# The alignment is shown a page at a time.
for _ in $(seq 20); do
  if screen | grep -qF "Press [RETURN] to continue"; then keys Enter; fi
  if screen | tail -3 | grep -qF "Your choice:"; then break; fi
  sleep 0.2
done
wait_for "or press [RETURN] to go back to main menu"
keys Enter
wait_for "X. EXIT (leave program)"
keys x Enter
for _ in $(seq 100); do
  [ -s "$dir/status" ] && break
  sleep 0.1
done

grep -qx "status=0" "$dir/status" || { echo "tmux_session: exit $(cat "$dir/status" 2>/dev/null)" >&2; exit 1; }
grep -q "^HBB_HUMAN " "$dir/globins4.aln" || { echo "tmux_session: no alignment written" >&2; exit 1; }
[ -s "$dir/globins4.dnd" ] || { echo "tmux_session: no guide tree written" >&2; exit 1; }
echo "tmux_session: aligned from the menus and left with status 0"
