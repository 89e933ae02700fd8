#!/bin/sh
# Runs one test in a home of its own: own-home.sh <folder> <command> [<argument>...]
# The folder is emptied and made afresh, HOME and the XDG settings, data,
# cache, state and runtime folders are pointed into it, and the command
# replaces this shell, so CTest's timeout and signals reach the test itself.
# The folder stays after the run, for a look at what the test left behind.
set -eu
home=$1
shift
rm -rf "$home"
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/state" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" \
       XDG_CONFIG_HOME="$home/config" \
       XDG_DATA_HOME="$home/data" \
       XDG_CACHE_HOME="$home/cache" \
       XDG_STATE_HOME="$home/state" \
       XDG_RUNTIME_DIR="$home/runtime"
exec "$@"
