#!/usr/bin/env bash
# Installs what is missing, builds Release and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages
build_tree build Release
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "${HANBOREL_JOBS:-2}"
