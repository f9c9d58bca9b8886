#!/usr/bin/env bash
# Checks that every C++ source and header of the repository is formatted as
# .clang-format says; lists the files that are not and exits 1.
#   tools/format-check.sh          check
#   tools/format-check.sh --fix    format them in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format-check: clang-format is missing (tools/deps.sh test installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
deviating=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        deviating+=("$file")
    fi
done
if [ ${#deviating[@]} -gt 0 ]; then
    echo "format-check: ${#deviating[@]} file(s) differ from .clang-format (tools/format-check.sh --fix formats them):" >&2
    printf '  %s\n' "${deviating[@]}" >&2
    exit 1
fi
echo "format-check: ${#files[@]} files formatted as .clang-format says"
