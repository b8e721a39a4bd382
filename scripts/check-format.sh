#!/usr/bin/env bash
# Fails when a C++ source file of the project differs from what clang-format makes of it
# under the project's .clang-format; lists the files that do.
set -euo pipefail
cd "$(dirname "$0")/.."

unformatted=()
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#unformatted[@]} > 0)); then
    echo "These files are not formatted as .clang-format says (run clang-format -i on them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "Formatting: every C++ file matches .clang-format."
