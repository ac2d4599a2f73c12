#!/usr/bin/env bash
# The earlier name of tools/scores.sh.
exec "$(dirname "$0")/scores.sh" "$@"
