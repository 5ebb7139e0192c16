#!/usr/bin/env bash
# One entry point for building Kalvo on Debian 12: installs the missing packages, configures,
# builds and then runs the program, the tests or the benchmarks.
#
#   scripts/dev.sh run [args...]   build and start the program
#   scripts/dev.sh test            build and run every test, then test-asan and test-tsan
#   scripts/dev.sh test-asan       the tests built with AddressSanitizer + UBSan
#   scripts/dev.sh test-tsan       the engine tests built with ThreadSanitizer
#   scripts/dev.sh bench [args...] build and run the kernel benchmarks
#   scripts/dev.sh deps            only install the packages
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
# Test discovery runs the Qt test programs at build time; they need no display.
export QT_QPA_PLATFORM=offscreen

install_deps() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$top/scripts/debian-packages.txt" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
}

# build DIR [cmake options...]
build() {
    local dir=$1
    shift
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
deps) install_deps ;;
run)
    install_deps
    build "$top/build"
    # The Online Results page talks to a score server: unless KALVO_SCORE_SERVER names one,
    # start the local one in the background when nothing answers on its address yet.
    if [ -z "${KALVO_SCORE_SERVER:-}" ] && [ -x "$top/build/server/kalvo-scored" ]; then
        address=$(sed -n 's/^KALVO_SCORE_SERVER_DEFAULT:STRING=//p' "$top/build/CMakeCache.txt")
        address=${address:-127.0.0.1:8431}
        if ! (exec 3<>"/dev/tcp/${address%:*}/${address##*:}") 2>/dev/null; then
            nohup "$top/build/server/kalvo-scored" --listen "$address" \
                >>"$top/build/kalvo-scored.log" 2>&1 &
            echo "Score server started on $address (log: build/kalvo-scored.log)"
        fi
    fi
    if [ -x "$top/build/app/kalvo" ]; then
        exec "$top/build/app/kalvo" "$@"
    fi
    exec "$top/build/cli/kalvo-cli" "$@"
    ;;
test)
    install_deps
    build "$top/build"
    run_tests "$top/build"
    # The same suite once more under AddressSanitizer + UBSan, and the run logic under TSan.
    "$top/scripts/dev.sh" test-asan
    "$top/scripts/dev.sh" test-tsan
    ;;
test-asan)
    install_deps
    build "$top/build-asan" -DKALVO_ASAN=ON -DCMAKE_BUILD_TYPE=Debug
    # Not the installed-layout checks: ASan's dlopen stands in for the program's, so the
    # program's run path no longer finds its libkalvo-hw.so (they run in the plain pass).
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests "$top/build-asan" \
        -LE install "$@"
    ;;
test-tsan)
    install_deps
    # Only what the engine label runs: the engine and run-controller tests.
    cmake -S "$top" -B "$top/build-tsan" -G Ninja -DKALVO_TSAN=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$top/build-tsan" -j "$jobs" --target engine_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_tests "$top/build-tsan" -L engine "$@"
    ;;
bench)
    install_deps
    build "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DKALVO_BUILD_TESTS=OFF
    exec "$top/build-bench/bench/kalvo-bench" "$@"
    ;;
*)
    sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
