#!/usr/bin/env bash
# Everything from a fresh clone: install, build the normal and the sanitizer builds, run both test suites,
# then the thread sanitizer over the threaded parts (transport, web and downloads, the bus, the host-line
# reader, the sandbox: the core, platform and sandbox tests; only those programs are built).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# The three builds take about 15 GB together. Where the disk has less than twice that (a CI
# machine), each build is removed once its tests have passed, so that only one is ever on disk.
free_gb=$(( $(df -Pk . | awk 'NR == 2 { print $4 }') / 1024 / 1024 ))
keep_builds=1
if (( free_gb < 30 )); then
  keep_builds=0
  echo "test.sh: ${free_gb} GB free, so each build is removed after its tests pass"
fi
for preset in default asan tsan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  if (( ! keep_builds )); then
    rm -rf "build/$preset"
  fi
done
