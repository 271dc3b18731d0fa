#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it. Only what building and
# running need is installed; the test programs are left out (./test.sh builds them).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
build_tree build Release -DHANBOREL_TESTS=OFF
if [ -x build/app/hanborel ]; then
  exec build/app/hanborel "$@"
fi
exec build/cli/tervalo "$@"
