#!/usr/bin/env bash
# Installs what is missing, builds, lays out a fresh bddok.db beside the program when there is
# none (an existing one is never touched) and starts Tarvento.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/tarvento-makedb build/bddok.db shell/schema.sql
exec build/tarvento "$@"
