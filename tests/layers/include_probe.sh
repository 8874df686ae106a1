#!/usr/bin/env bash
# Compiles a file holding one include with a library's include folders, as a source of that
# library would be compiled, and checks the build's answer: "allowed" must compile, "refused"
# must fail because the header is not found (not for any other reason).
# Usage: include_probe.sh COMPILER allowed|refused HEADER INCLUDE_FOLDER...
set -euo pipefail
compiler=$1 expected=$2 header=$3
shift 3
flags=()
for folder in "$@"; do
    flags+=("-I$folder")
done
probe=$(mktemp --suffix=.cpp)
trap 'rm -f "$probe"' EXIT
printf '#include "%s"\n' "$header" >"$probe"
set +e
output=$("$compiler" -std=c++20 -fsyntax-only "${flags[@]}" "$probe" 2>&1)
status=$?
set -e
case $expected in
allowed)
    [ $status -eq 0 ] && exit 0
    echo "$header did not compile:"
    ;;
refused)
    grep -q "$header: No such file or directory" <<<"$output" && exit 0
    echo "$header was not refused as not found:"
    ;;
esac
echo "$output"
exit 1
