#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless. JOBS=N sets how many
# compilers, then tests, run at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
