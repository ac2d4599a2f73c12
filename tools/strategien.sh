#!/usr/bin/env bash
# The earlier name of tools/strategies.sh.
exec "$(dirname "$0")/strategies.sh" "$@"
