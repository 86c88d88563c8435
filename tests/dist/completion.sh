#!/usr/bin/env bash
# quorvane-cli's bash completion, as bash-completion loads it, completes each command line of
# the table below with the words listed.
#
# usage: completion.sh COMPLETION_FILE CLI_PROGRAM
set -euo pipefail
completion=$(realpath "$1")
cli_dir=$(dirname "$(realpath "$2")")
export PATH="$cli_dir:$PATH"

# bash-completion's functions are not written for -e and -u.
set +eu
source /usr/share/bash-completion/bash_completion
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/rescued" "$work/raw"
touch "$work/disk.img" "$work/disk.map" "$work/picture.png" "$work/picture.svg" "$work/picture.txt"

failures=0
# complete LINE EXPECTED: the words offered for LINE (completing its last word; a line that
# ends in a blank completes an empty word), sorted and joined by blanks.
complete_line() {
    local line=$1 expected=$2 got
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _quorvane_cli
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line' offered '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

cd "$work"
complete_line 'quorvane-cli ' 'copy-image deleted list make-image map recover undelete'
complete_line 'quorvane-cli re' 'recover'
complete_line 'quorvane-cli un' 'undelete'
complete_line 'quorvane-cli --drive disk.img deleted --l' '--long'
complete_line 'quorvane-cli --d' '--dest --drive'
complete_line 'quorvane-cli --transfer ' 'per-sector track whole-run'
complete_line 'quorvane-cli --transfer t' 'track'
complete_line 'quorvane-cli --transfer w' 'whole-run'
complete_line 'quorvane-cli --fat ' '1 2'
complete_line 'quorvane-cli --drive di' 'disk.img disk.map'
complete_line 'quorvane-cli --bad-map disk.m' 'disk.map'
complete_line 'quorvane-cli --dest r' 'raw rescued'
complete_line 'quorvane-cli --dest d' ''
# A flag takes no value: the next word is a command again.
complete_line 'quorvane-cli --yes ' 'copy-image deleted list make-image map recover undelete'
complete_line 'quorvane-cli --drive disk.img l' 'list'
complete_line 'quorvane-cli --drive disk.img recover --a' '--all'
complete_line 'quorvane-cli make-image --r' '--report --rescue --retries'
complete_line 'quorvane-cli --wh' '--whole-sectors'
complete_line 'quorvane-cli list --l' '--long'
complete_line 'quorvane-cli make-image --rescue di' 'disk.img disk.map'
# A count is nothing to complete.
complete_line 'quorvane-cli make-image --retries ' ''
complete_line 'quorvane-cli --drive disk.img make-image --rescue disk.map --retries 3 di' 'disk.img disk.map'
complete_line 'quorvane-cli copy-image --v' '--verify --version'
complete_line 'quorvane-cli copy-image di' 'disk.img disk.map'
# map's OUT: the pictures and the folders.
complete_line 'quorvane-cli --drive disk.img map pic' 'picture.png picture.svg'
complete_line 'quorvane-cli map --map disk.map r' 'raw rescued'
# A path on the floppy is nothing this machine's files could complete.
complete_line 'quorvane-cli --drive disk.img recover d' ''

[ "$failures" -eq 0 ]
