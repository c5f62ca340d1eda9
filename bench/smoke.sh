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
# An invoice of 30 lines, found as bench/run.sh finds it, as PDF, as its view prints it.
thirty=$(sqlite3 "$dir/small.db" "select invoice_id from InvoiceProducts group by invoice_id having count(*) = 30 limit 1")
test -n "$thirty"
pdf="$("$bench" pdf "$dir/small.db" "$thirty" "$dir/invoice.pdf" --repeat 2)"
echo "$pdf"
echo "$pdf" | grep -q '(30 lines'
echo "$pdf" | grep -Eq '^pdf whole run .*: [0-9]+\.[0-9]+ ms$'
test -s "$dir/invoice.pdf"
# The line breaker's figures, with their baseline.
lines="$("$bench" lines)"
echo "$lines"
echo "$lines" | grep -Eq '^lines 16000 characters into [0-9]+ lines: median [0-9.]+ ms \(the text measured once: [0-9.]+ ms\)$'
