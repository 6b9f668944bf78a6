#!/usr/bin/env bash
# The one entry for building Limnar. On a Debian machine it first installs
# whatever Debian packages are missing (through sudo when not root).
#   ./build.sh run [ARGS...]   build and start Limnar in a window
#   ./build.sh test            build and run every test, in parallel
#   ./build.sh build           build only
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-build}
shift || true
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}

case "$what" in
  run | build) scripts/install-deps.sh build ;;
  test) scripts/install-deps.sh test ;;
  *) echo "usage: $0 run [ARGS...] | test | build" >&2; exit 2 ;;
esac

cmake -S . -B "$BUILD" -G Ninja ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" -j "$JOBS"

case "$what" in
  run) exec "$BUILD/limnar" "$@" ;;
  test) exec ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure ;;
esac
