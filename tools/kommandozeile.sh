# shellcheck shell=bash
# The command line every script in tools/ shares, sourced before anything
# else runs:
#
#   kommandozeile MAX ARG...
#       -h or --help (anywhere): the script's head comment, its usage first,
#       on standard output, and status 0. An option the script does not
#       know (an argument that begins with "-"), or more than MAX arguments
#       (MAX empty: any number): one line on standard error, and status 2.
#       Either way nothing else has run.

kommandozeile() {
    local hoechstens=$1 a name=${0##*/}
    shift
    for a in "$@"; do
        if [ "$a" = -h ] || [ "$a" = --help ]; then
            # The comment lines after the first line, up to the first line
            # that is none; the linter's directives are no part of it.
            awk 'NR == 1 { next } !/^#/ { exit } /^# shellcheck/ { next } { sub(/^# ?/, ""); print }' "$0"
            exit 0
        fi
    done
    for a in "$@"; do
        case "$a" in
            -?*)
                echo "${name%.*}: unknown option: $a (see tools/$name --help)" >&2
                exit 2
                ;;
        esac
    done
    if [ -n "$hoechstens" ] && [ $# -gt "$hoechstens" ]; then
        echo "${name%.*}: at most $hoechstens arguments, not $# (see tools/$name --help)" >&2
        exit 2
    fi
}
