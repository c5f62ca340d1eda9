#!/usr/bin/env bash
# Every figure of Tarvento on a database of ten busy years: builds, lays the database out once
# (build/bench/ten-years.db; extra arguments go to the generator, e.g. --scale 0.1), then runs
# each measurement of tarvento-bench on it, with its baseline.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
bench=build/tarvento-bench
dir=build/bench
mkdir -p "$dir"
# A database is laid out again when the generator, the schema or the arguments changed since it
# was made.
generated() {
  local file=$1; shift
  local stamp
  stamp="$(cat bench/Generate.cpp shell/schema.sql | sha1sum | cut -d' ' -f1) $*"
  if [ ! -f "$file" ] || [ "$(cat "$file.generator" 2>/dev/null)" != "$stamp" ]; then
    rm -f "$file" "$file.generator"
    "$bench" generate "$file" "$@"
    echo "$stamp" > "$file.generator"
  fi
}
db="$dir/ten-years.db"
generated "$db" "$@"
empty="$dir/empty.db"
rm -f "$empty"
build/tarvento-makedb "$empty" shell/schema.sql >/dev/null
export QT_QPA_PLATFORM=offscreen
run() {
  echo "== $*"
  "$bench" "$@"
}
run startup "$empty"
run startup "$db"
run list "$db"
run search "$db"
run search "$db" 1250
run period "$db"
run home "$db"
run import "$db"
run export "$db"
# The line breaker of the printed documents on a long designation.
run lines
# The invoice recalculation on the full line table, and on one of ten thousand lines.
hundredth="$dir/ten-thousand-lines.db"
generated "$hundredth" --scale 0.01 >/dev/null
run recalc "$db"
run recalc "$hundredth"
# An invoice of 30 lines written as PDF the way its view prints it, once and a hundred times.
thirty=$(sqlite3 "$db" "select invoice_id from InvoiceProducts group by invoice_id having count(*) = 30 limit 1" 2>/dev/null || true)
if [ -n "$thirty" ]; then
  run pdf "$db" "$thirty" "$dir/invoice.pdf"
  run pdf "$db" "$thirty" "$dir/invoice.pdf" --repeat 100
else
  echo "== pdf: no 30-line invoice in $db"
fi
