#!/usr/bin/env bash
# The one entry for building Limnar. On a Debian machine it first installs
# whatever Debian packages are missing (through sudo when not root).
#   ./build.sh run [ARGS...]   build and start Limnar in a window
#   ./build.sh test            build and run every test, in parallel
#   ./build.sh build           build only
#   ./build.sh sanitize        build with clang, AddressSanitizer and
#                              UndefinedBehaviorSanitizer (and the fuzz
#                              targets) in build-sanitize, and run every test
#   ./build.sh install [PREFIX]  build and install under PREFIX (default
#                              /usr/local; through sudo when it is not
#                              writable and not root)
# CMAKE_FLAGS adds CMake options (-DLIMNAR_WERROR=ON: warnings are errors),
# JOBS sets the parallel jobs, BUILD the build directory.
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-build}
shift || true
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}

case "$what" in
  run | build | install) scripts/install-deps.sh build ;;
  test | sanitize) scripts/install-deps.sh test ;;
  *) echo "usage: $0 run [ARGS...] | test | build | sanitize | install [PREFIX]" >&2; exit 2 ;;
esac

if [ "$what" = sanitize ]; then
  BUILD=${BUILD_SANITIZE:-build-sanitize}
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DLIMNAR_FUZZ=ON -DLIMNAR_BENCH=OFF ${CMAKE_FLAGS:-} >/dev/null
  cmake --build "$BUILD" -j "$JOBS"
  # What a test's program still holds at its end is freed as the system
  # ends; a leak, like everything else the sanitizers find, stops the test
  # (tests/sanitizer/lsan.supp: the few leaks of libraries accepted).
  export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  exec ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure
fi

cmake -S . -B "$BUILD" -G Ninja ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$BUILD" -j "$JOBS"

case "$what" in
  install)
    prefix=${1:-/usr/local}
    # The nearest directory of the prefix that exists must take the files.
    dir=$prefix
    while [ ! -d "$dir" ]; do dir=$(dirname "$dir"); done
    sudo=()
    [ -w "$dir" ] || [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    exec "${sudo[@]}" cmake --install "$BUILD" --prefix "$prefix" ;;
  run) exec "$BUILD/limnar" "$@" ;;
  test) exec ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure ;;
esac
