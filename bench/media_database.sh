#!/usr/bin/env bash
# Runs the media database benchmark of a release tree (scripts/setup release)
# with the sqlite3 program it compares the build against (installed when
# missing; a benchmark dependency only).
#   bench/media_database.sh [benchmark options...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v sqlite3 >/dev/null; then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q </dev/null
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends sqlite3 </dev/null
fi
exec "$top/build/release/bench/bench_media_database" "$@"
