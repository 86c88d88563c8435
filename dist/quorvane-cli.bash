# bash completion for quorvane-cli
#
# The words come from the tool's own --help: its options with their value names, and its
# commands as the "Commands:" part lists them ("NAME ARG  what it does"), so a command or an
# option added to the tool is completed without a change here.
#
# Values: a DIR is a directory, a {a,b} list offers its members, any other value of the tool's
# options is a file; a command's FILE (or IMAGE, MAPFILE), and that of a command's option, is a
# file, its PATH a path on the floppy and an N a number, which have nothing here to complete;
# map's OUT is a picture, .svg or .png.

_quorvane_cli_help() {
    local program=$1
    shift
    LC_ALL=C "$program" "$@" --help 2>/dev/null
}

_quorvane_cli() {
    local cur prev words cword
    _init_completion || return

    local program=${words[0]} help
    help=$(_quorvane_cli_help "$program") || return

    # Options: "  --name VALUE ..." or "  -h,--help ...", in the "Options:" part.
    local -A value_of=()
    local options=() line name value section=
    while IFS= read -r line; do
        case $line in
        Options:*) section=options; continue ;;
        Commands:*) section=commands; continue ;;
        [![:space:]]*) section= ; continue ;;
        esac
        [[ $section == options && $line =~ ^[[:space:]]+(-[[:alnum:]],)?(--[[:alnum:]-]+)([[:space:]]([^[:space:]]+))? ]] || continue
        name=${BASH_REMATCH[2]}
        value=${BASH_REMATCH[4]}
        # "Excludes: --no" says what goes with the option, not what it takes.
        [[ $value == [A-Z]* && $value != *: ]] || value=
        options+=("$name")
        value_of[$name]=$value
    done <<<"$help"

    # Commands: "  name ARG   text" or "  name --option [VALUE]   text", in the "Commands:"
    # part; the words up to the first two blanks are the form, the rest says what it does.
    local -A command_args=() command_options=() command_value_of=()
    local commands=() word arg form
    section=
    while IFS= read -r line; do
        case $line in
        Commands:*) section=commands; continue ;;
        [![:space:]]*) section= ; continue ;;
        esac
        [[ $section == commands ]] || continue
        form=${line#"${line%%[![:space:]]*}"}
        form=${form%%"  "*}
        read -r word arg value _ <<<"$form"
        [[ $word =~ ^[[:alnum:]][[:alnum:]-]*$ ]] || continue
        [[ -v command_args[$word] ]] || commands+=("$word")
        command_args[$word]+=""
        if [[ $arg == -* ]]; then
            command_options[$word]+=" $arg"
            [[ $value == [A-Z]* ]] && command_value_of["$word $arg"]=$value
        elif [[ $arg == [A-Z]* ]]; then
            command_args[$word]+=" $arg"
        fi
    done <<<"$help"

    # An option's value.
    if [[ -v value_of[$prev] && -n ${value_of[$prev]} ]]; then
        value=${value_of[$prev]}
        if [[ $value == *'{'*'}'* ]]; then
            local members=${value#*\{}
            members=${members%%\}*}
            COMPREPLY=($(compgen -W "${members//,/ }" -- "$cur"))
        elif [[ $value == DIR* ]]; then
            _filedir -d
        else
            _filedir
        fi
        return
    fi

    # The command given so far, if any: the first word that is not an option or its value.
    local command= i
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $word == -* ]]; then
            [[ -n ${value_of[$word]-} ]] && ((i++))
            continue
        fi
        if [[ -v command_args[$word] ]]; then
            command=$word
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "${commands[*]}" -- "$cur"))
        fi
        return
    fi

    # A value of the command's own option: a file where it names one, else nothing to offer.
    if [[ -v command_value_of["$command $prev"] ]]; then
        _quorvane_cli_file_value "${command_value_of["$command $prev"]}"
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${command_options[$command]} ${options[*]}" -- "$cur"))
        return
    fi
    for arg in ${command_args[$command]}; do
        _quorvane_cli_file_value "$arg" && return
    done
}

# Completes file names for a FILE, IMAGE or MAPFILE, pictures for an OUT, directories for a DIR;
# false for any other value (a number, a path on the floppy).
_quorvane_cli_file_value() {
    case $1 in
    FILE | IMAGE | MAPFILE) _filedir ;;
    OUT) _filedir '@(svg|png)' ;;
    DIR) _filedir -d ;;
    *) return 1 ;;
    esac
}
complete -F _quorvane_cli quorvane-cli
