#!/usr/bin/env bash
# run_fuzz.sh TARGET SEEDS WORK: a short libFuzzer run on the seeds (and what earlier runs found).
set -eu
target=$1 seeds=$2 work=$3
mkdir -p "$work/corpus" "$work/crashes"
args=("$work/corpus")
[ -d "$seeds" ] && args+=("$seeds")
exec "$target" -max_total_time="${NV_FUZZ_SECONDS:-5}" -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1 "${args[@]}"
