#!/usr/bin/env bash
# Builds everything and runs every test (on the embedded engine and on a
# throwaway PostgreSQL server), then the unit and GUI tests again in the
# sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, embedded
# engine). Usage: scripts/test.sh   (KOVARIO_NO_SANITIZER=1 skips the latter)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
export QT_QPA_PLATFORM=offscreen
scripts/with-postgres.sh ctest --preset debug --timeout 600 -j 2
if [ -z "${KOVARIO_NO_SANITIZER:-}" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  env -u KOVARIO_TEST_PG ctest --preset asan --timeout 900 -j 2
fi
