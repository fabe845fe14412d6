#!/usr/bin/env bash
# Everything from a fresh clone: install, build the normal and the sanitizer builds, run both test suites,
# then the thread sanitizer over the threaded parts (transport, web and downloads, the bus, the host-line
# reader, the sandbox: the core, platform and sandbox tests; only those programs are built).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"
