#!/usr/bin/env bash
# Builds everything and runs every test (on the embedded engine and on a
# throwaway PostgreSQL server). Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
export QT_QPA_PLATFORM=offscreen
scripts/with-postgres.sh ctest --preset debug --timeout 600 -j 2
