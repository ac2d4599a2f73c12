#!/usr/bin/env bash
# The earlier name of tools/reaction.sh.
exec "$(dirname "$0")/reaction.sh" "$@"
