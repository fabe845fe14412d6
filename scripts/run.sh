#!/usr/bin/env bash
# Everything from a fresh clone: install, build, and run the client against the in-process sandbox server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target lumivale
exec build/default/src/app/lumivale "$@"
