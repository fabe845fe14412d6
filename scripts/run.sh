#!/usr/bin/env bash
# Everything from a fresh clone: install, build, and run the client against the in-process sandbox server.
# Only the client writes on standard output (its host calls with --platform android); what set-up and
# the build print goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  bash scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target lumivale
} 1>&2
exec build/default/src/app/lumivale "$@"
