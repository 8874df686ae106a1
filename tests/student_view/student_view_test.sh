#!/usr/bin/env bash
# student_view on a form: a screen for each of the sixty questions and a PNG for each figure it
# offers, and nothing in the question screens that gives the key away (no "The answer is", no
# solution window); the solutions are written apart.
set -euo pipefail
command=$1
form=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$command" "$form" "$out" >/dev/null

fail() { echo "student_view: $*" >&2; exit 1; }
[ "$(ls "$out"/questions/q*.txt | wc -l)" -eq 60 ] || fail "not sixty question screens"
[ "$(ls "$out"/solutions/q*.txt | wc -l)" -eq 60 ] || fail "not sixty solution screens"
! grep -l -e 'The answer is' -e 'SOLUTION' "$out"/questions/*.txt || fail "a question screen shows its solution"
for n in $(seq -w 1 60); do
    grep -q "QUESTION:  $n" "$out/questions/q$n.txt" || fail "q$n.txt is not question $n's screen"
    grep -q 'The answer is' "$out/solutions/q$n.txt" || fail "q$n's solution screen names no answer"
    # A question that announces a figure comes with it, as a PNG.
    if grep -q '<F9> GRAPH' "$out/questions/q$n.txt"; then
        [ "$(head -c 8 "$out/questions/q$n.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
            fail "q$n offers a figure, but no PNG of it was written"
    fi
done
# The bank's symbol markup (~8 a root sign, ~1 a degree sign) is shown as the symbol, as the
# question programs' windows show it; test 1's question 6 carries degrees.
! grep -l '~' "$out"/questions/*.txt "$out"/solutions/*.txt || fail "a screen shows the bank's ~ markup"
[ ! -e "$out/figures.txt" ] || fail "the list of figures was left behind"
