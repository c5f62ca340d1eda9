#!/usr/bin/env bash
# Smoke run of tarvento-bench: a small generated database, then the start-up figure on it.
set -euo pipefail
bench="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$bench" generate "$dir/small.db" --scale 0.002 --logo-kib 4
out="$("$bench" startup "$dir/small.db")"
echo "$out"
echo "$out" | tail -n 1 | grep -Eq '^startup [0-9]+\.[0-9]+ s [0-9]+ MiB$'
# An invoice of the small database as PDF, as its view prints it.
pdf="$("$bench" pdf "$dir/small.db" 1 "$dir/invoice.pdf" --repeat 2)"
echo "$pdf"
echo "$pdf" | grep -Eq '^pdf whole run .*: [0-9]+\.[0-9]+ ms$'
test -s "$dir/invoice.pdf"
