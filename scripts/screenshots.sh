#!/usr/bin/env bash
# Takes the README's screenshots: the five pages of the window, under a virtual X server, with a
# private home and a score server of its own holding one benchmark result.
#
#   scripts/screenshots.sh [BUILD-FOLDER]     (default: build)
#
# Needs the Debian packages xvfb, xauth, imagemagick and xdotool. Writes docs/screenshot-*.png.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)

if [ -z "${KALVO_SCREENSHOTS_INNER:-}" ]; then
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || {
            echo "screenshots.sh needs $tool (apt install xvfb xauth imagemagick xdotool)" >&2
            exit 2
        }
    done
    KALVO_SCREENSHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$0" "$build"
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 0700 "$work/run"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
export KALVO_SCORE_SERVER=127.0.0.1:18431
unset QT_QPA_PLATFORM

# A score server with one published benchmark, so that the Online Results page shows a row.
"$build/server/kalvo-scored" --listen "$KALVO_SCORE_SERVER" --database "$work/scores.sqlite" \
    2>"$work/scored.log" &
pids+=($!)
sleep 1
nice "$build/cli/kalvo-cli" bench --publish --name "Kalvo team" --no-host >/dev/null

"$build/app/kalvo" 2>"$work/kalvo.log" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name "Kalvo Processor Stress Test" | head -n 1)
sleep 3  # the first detection

shoot() {
    sleep "${2:-1}"
    import -window "$window" "$top/docs/screenshot-$1.png"
    echo "docs/screenshot-$1.png"
}

# A click on the first tab gives the tab bar the keyboard focus; then the Right key brings the
# next page to the front. Keys go through the XTEST extension, as a real keyboard's would.
shoot processor
xdotool mousemove --window "$window" 30 36 click 1
# A test of a few seconds for the Tests and Results and Status and Health pages: F9 starts it,
# Return confirms the question about the missing temperature a virtual machine asks.
xdotool key Right
xdotool key F9
sleep 1
xdotool key Return
shoot tests 8
xdotool key Right
shoot health 3
xdotool key Escape
xdotool key Right
shoot online 3
xdotool key Right
shoot about
