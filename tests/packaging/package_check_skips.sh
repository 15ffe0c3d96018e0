#!/usr/bin/env bash
# Runs package_check.sh with its optional tools (desktop-file-validate, xmllint,
# groff) hidden from the PATH: it must say which checks it skipped and end with
# status 77, so that ctest shows the run as Skipped instead of passed.
# Usage: package_check_skips.sh BUILD_DIR [CPACK] ["expected;dependency;names"]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build_dir="$(cd "$1" && pwd)"
scratch="$(mktemp -d "$build_dir/package-skips.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

hidden=(desktop-file-validate xmllint groff)
mkdir "$scratch/bin"
IFS=':' read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    [ -d "$folder" ] || continue
    for program in "$folder"/*; do
        name="$(basename "$program")"
        [ -x "$program" ] && [ ! -e "$scratch/bin/$name" ] || continue
        case " ${hidden[*]} " in *" $name "*) continue ;; esac
        ln -s "$program" "$scratch/bin/$name"
    done
done

set +e
PATH="$scratch/bin" "$here/package_check.sh" "$@" >"$scratch/out.log" 2>&1
status=$?
set -e
cat "$scratch/out.log"

failures=0
[ "$status" -eq 77 ] || { echo "FAIL: status $status, not 77, with ${hidden[*]} hidden" >&2; failures=1; }
for tool in "${hidden[@]}"; do
    grep -q "^SKIPPED: .*($tool is not installed)\$" "$scratch/out.log" ||
        { echo "FAIL: no SKIPPED line for $tool" >&2; failures=1; }
done
grep -q "^FAIL" "$scratch/out.log" && { echo "FAIL: a check failed" >&2; failures=1; }
[ "$failures" -eq 0 ] && echo "skips shown"
exit "$failures"
