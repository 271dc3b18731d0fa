#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
build_tree build Release
if [ -x build/app/hanborel ]; then
  exec build/app/hanborel "$@"
fi
exec build/cli/tervalo "$@"
