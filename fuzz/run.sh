#!/usr/bin/env bash
# Runs the fuzz targets, two at a time at the lowest priority, each for SECONDS, starting from
# the seed corpora in fuzz/corpus/. New inputs, crashes and logs go to OUT, not into the tree.
#
#   fuzz/run.sh BUILD_DIR OUT SECONDS [TARGET...]     (default: every target)
#
# BUILD_DIR is a build configured with -DKALVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:?usage: fuzz/run.sh BUILD_DIR OUT SECONDS [TARGET...]}
out=${2:?usage: fuzz/run.sh BUILD_DIR OUT SECONDS [TARGET...]}
seconds=${3:?usage: fuzz/run.sh BUILD_DIR OUT SECONDS [TARGET...]}
shift 3
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in "$here"/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi
mkdir -p "$out/logs" "$out/artifacts"
run_one() {
    local target=$1
    mkdir -p "$out/corpus/$target"
    nice -n 19 "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
        "$out/corpus/$target" "$here/corpus/$target" >"$out/logs/$target.log" 2>&1 ||
        echo "$target: FAILED (see $out/logs/$target.log)"
    echo "$target: $(grep -h '^stat::number_of_executed_units' "$out/logs/$target.log" | tail -n 1)"
}
export -f run_one
export build out seconds here
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'
