#!/usr/bin/env bash
# Installs what is missing, builds the program and what lays out a fresh bddok.db (nothing else:
# the tests are built by scripts/test.sh), lays out bddok.db beside the program when there is
# none (an existing one is never touched) and starts Tarvento. JOBS=N sets the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh tarvento tarvento-makedb
build/tarvento-makedb build/bddok.db shell/schema.sql
exec build/tarvento "$@"
