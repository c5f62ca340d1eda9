#!/usr/bin/env bash
# Configures and builds Tarvento into build/: the targets named as arguments, everything when none.
# JOBS=N (or CMake's own CMAKE_BUILD_PARALLEL_LEVEL=N) sets how many compilers run at once;
# every core by default.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build --parallel "$jobs" "${targets[@]}"
