#!/usr/bin/env bash
# The main job: installs what is missing, builds, starts a throwaway server and runs a demo template
# through kelvadoc.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "kelvadoc is not built yet: the console importer comes with the import jobs and templates." >&2
exit 1
