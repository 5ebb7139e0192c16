#!/usr/bin/env bash
# Installs the build folder $1 under the root folder $2 (prefix $2/usr) and starts the installed
# programs with a private home: each must find its files in the prefix, never in the build tree.
set -euo pipefail

build=$1
root=$2
prefix=$root/usr
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_line OUTPUT PATTERN WHAT: OUTPUT has a line matching the extended regex PATTERN.
expect_line() {
    if ! grep -Eq -- "$2" <<<"$1"; then
        fail "$3"
    fi
}

rm -rf "$root"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/kalvo bin/kalvo-cli bin/kalvo-scored share/kalvo/Error.wav \
    share/kalvo/kalvo.html share/kalvo/installed share/man/man1/kalvo-cli.1.gz \
    share/man/man1/kalvo-scored.1.gz share/icons/hicolor/scalable/apps; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
library=$(find "$prefix" -name libkalvo-hw.so)
[ -n "$library" ] || fail "libkalvo-hw.so is not installed"

# A home, runtime folder and settings of the test's own, away from the user's.
home=$root/home
mkdir -p "$home"
mkdir -m 0700 "$home/run"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    XDG_STATE_HOME=$home/state XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
export QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH KALVO_SCORE_SERVER
# Neither the update check nor the score server may reach the network from a test.
export http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 HTTP_PROXY=http://127.0.0.1:9 \
    all_proxy=http://127.0.0.1:9

# kalvo-cli: the Processor page as text; the loader's trace shows which library it loaded.
if cli_out=$(LD_DEBUG=files LD_DEBUG_OUTPUT=$root/ld-cli timeout 120 "$prefix/bin/kalvo-cli" info 2>&1); then
    expect_line "$cli_out" '^Identifier: ' "kalvo-cli info printed no processor: $cli_out"
else
    fail "kalvo-cli info failed: $cli_out"
fi
loaded=$(sed -n 's/.*calling init: \(.*libkalvo-hw\.so\)$/\1/p' "$root"/ld-cli.* 2>/dev/null | head -n 1)
if [ -z "$loaded" ] || [ "$(realpath "$loaded")" != "$(realpath "$library")" ]; then
    fail "kalvo-cli did not load $library but '${loaded}'"
fi

# kalvo: the window, offscreen, ends after its first detection and says what it found.
if gui_out=$(timeout 120 "$prefix/bin/kalvo" --quit-after-detection 2>&1); then
    expect_line "$gui_out" '^processors: [1-9]' "kalvo detected no processor: $gui_out"
    expect_line "$gui_out" "^error sound: $prefix/share/kalvo/Error.wav\$" \
        "kalvo did not find its installed error sound: $gui_out"
    expect_line "$gui_out" "^manual: $prefix/share/kalvo/kalvo.html\$" \
        "kalvo did not find its installed manual: $gui_out"
    expect_line "$gui_out" '^hardware-access library: loaded$' \
        "kalvo did not load the hardware-access library: $gui_out"
    entry=$(sed -n 's/^desktop entry: //p' <<<"$gui_out")
    [ -n "$entry" ] && [ -f "$prefix/share/applications/$entry.desktop" ] ||
        fail "kalvo names the desktop entry '$entry', which is not installed"
    [ -f "$prefix/share/metainfo/$entry.metainfo.xml" ] ||
        fail "no AppStream metainfo for the desktop entry '$entry'"
    for size in 16 32 48 128 256; do
        [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$entry.png" ] ||
            fail "no ${size}x${size} icon named $entry"
    done
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$entry.svg" ] ||
        fail "no scalable icon named $entry"
    grep -qx "Icon=$entry" "$prefix/share/applications/$entry.desktop" 2>/dev/null ||
        fail "the desktop entry does not use the icon $entry"
else
    fail "kalvo --quit-after-detection failed: $gui_out"
fi

# The desktop entry, metainfo and icons together, as a software centre reads them.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$root" >"$root/validate-tree.txt" 2>&1 ||
        fail "appstreamcli validate-tree: $(cat "$root/validate-tree.txt")"
fi

[ "$failures" -eq 0 ] && echo "installed programs found their files under $prefix"
exit "$failures"
