#!/usr/bin/env bash
# Runs of the MPI build under mpirun with 1, 2 and 4 processes against the single-process run:
# every file written and the console text must be the same byte for byte. Then a helper that
# fails, or is killed, in the middle of the pairwise stage must end the whole job promptly
# (status 1 for a failure; the launcher's own non-zero status for a killed process), and a
# command-line error under mpirun keeps its message and status 1.
#
# Usage: mpi_runs.sh MPI_BINARY REFERENCE_BINARY HELP_FILE INPUT...
#   REFERENCE_BINARY: the normal build's malvornw (or the MPI binary itself, run alone);
#   INPUT: the files the runs read (prot20.fa, ssu4.pir, a.aln, three.fa), copied by name.
set -uo pipefail

mpi_bin=$1
ref_bin=$2
help=$3
shift 3
inputs=("$@")

# mpirun refuses root unless told; the tests may run as root in containers.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# Two workers per process: every process also spreads its share over threads.
export MALVORNW_THREADS=2
# No slow network probing on one machine.
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh directory holding the inputs and the help file.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "${inputs[@]}" "$1/"
  cp "$help" "$1/malvornw.hlp"
  [ -f "$work/aligned.aln" ] && cp "$work/aligned.aln" "$1/aligned.aln"
  return 0
}

# The aligned input of the tree runs: the single-process alignment of the sequences.
fresh "$work/align"
(cd "$work/align" && "$ref_bin" prot20.fa >/dev/null) || fail "reference alignment"
cp "$work/align/prot20.aln" "$work/aligned.aln"

# name | arguments
cases=(
  "default alignment|prot20.fa"
  "fast pairwise|prot20.fa /quicktree"
  "nucleic acid|ssu4.pir"
  "nucleic acid, fast pairwise|ssu4.pir /quicktree"
  "sequences to a profile|/profile1=a.aln /profile2=three.fa /sequences"
  "tree|aligned.aln /tree /outputtree=nj /outputtree=phylip /outputtree=dist"
  "bootstrap|aligned.aln /bootstrap=100"
  "bootstrap report|aligned.aln /bootstrap=100 /outputtree=nj /seed=7"
)

for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  fresh "$work/ref"
  (cd "$work/ref" && "$ref_bin" "${args[@]}" >console.txt)
  ref_status=$?
  [ "$ref_status" -eq 0 ] || fail "$name: the single-process run ended with status $ref_status"
  for np in 1 2 4; do
    fresh "$work/np$np"
    (cd "$work/np$np" &&
      timeout 120 mpirun --oversubscribe -np "$np" "$mpi_bin" "${args[@]}" >console.txt \
        2>"$work/stderr.txt")
    status=$?
    [ "$status" -eq "$ref_status" ] || fail "$name, $np processes: status $status, expected $ref_status"
    diff -r "$work/ref" "$work/np$np" >"$work/diff.txt" ||
      fail "$name, $np processes: output differs: $(head -c 400 "$work/diff.txt")"
  done
done

# A failure in helper 1 during the pairwise stage, and helper 1 killed there, and a failure
# during the bootstrap trials: the job ends within the time limit, not hanging on the lost
# process.
for how in abort kill bootstrap; do
  fresh "$work/fail"
  start=$SECONDS
  run_args=(prot20.fa)
  hook=$how
  if [ "$how" = bootstrap ]; then
    run_args=(aligned.aln /bootstrap=100)
    hook=abort
  fi
  (cd "$work/fail" &&
    MALVORNW_TEST_HELPER_FAILURE=$hook timeout 60 mpirun --oversubscribe -np 4 "$mpi_bin" \
      "${run_args[@]}" >/dev/null 2>"$work/stderr.txt")
  status=$?
  if [ "$status" -eq 124 ]; then
    fail "helper $how: the job hung"
  elif [ "$hook" = abort ] && [ "$status" -ne 1 ]; then
    fail "helper failure ($how): status $status, expected 1"
  elif [ "$status" -eq 0 ]; then
    fail "helper killed: status 0"
  fi
  if [ "$hook" = abort ] && ! grep -q "malvornw: process 1: " "$work/stderr.txt"; then
    fail "helper failure ($how): no message"
  fi
  echo "helper $how: status $status after $((SECONDS - start)) s"
done

# A command-line error of the coordinator: the same message and status 1 with helpers waiting.
fresh "$work/ref"
(cd "$work/ref" && "$ref_bin" missing.fa >console.txt)
ref_status=$?
fresh "$work/np2"
(cd "$work/np2" && timeout 60 mpirun --oversubscribe -np 2 "$mpi_bin" missing.fa >console.txt \
  2>/dev/null)
status=$?
[ "$ref_status" -eq 1 ] && [ "$status" -eq 1 ] || fail "error run: status $status / $ref_status"
diff -r "$work/ref" "$work/np2" >/dev/null || fail "error run: output differs"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all MPI runs identical to the single-process runs"
