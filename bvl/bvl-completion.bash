# bash completion for bvl, the companion command of the Brandoval utilities.
#
# It asks bvl itself what there is, so that it follows every bvl that has
# more commands or options:
#   - the commands are the lines of `bvl --help` below "Commands:", each
#     "  NAME  text", up to the first empty line;
#   - a command's options are the lines of `bvl COMMAND --help` that start
#     with two to six blanks and a '-': "  -o, --output FILE  text",
#     "      --dry-run  text"; the words before the first two blanks are the
#     option's names and the name of its value, if it takes one (FILE or
#     ...-FILE: a file, ...DIR: a directory, A|B|C: one of those words);
#   - the operands are the capital words of the command's "Usage:" lines that
#     are not an option's value: one ending in FILE makes the operands files,
#     else one ending in DIR makes them directories (DATABASE-DIR, OUT-DIR).

# The value words of bvl COMMAND's options, as "NAME VALUE" lines (VALUE is
# "-" for an option that takes none), and its operand kind as a last line
# "operands file|dir|none".
_bvl_syntax() {
    local bvl=$1 command=$2 line names_text word words names value usage=0 kind=none
    while IFS= read -r line; do
        if [[ $line == "Usage: "* ]]; then
            usage=1
        elif [[ -z $line ]]; then
            usage=0
        fi
        if ((usage)); then
            local skip=0 words=() option_word='^[[(|]*-'
            read -ra words <<<"$line"
            for word in "${words[@]}"; do
                if ((skip)); then
                    skip=0
                elif [[ $word =~ $option_word ]]; then
                    # "[--date DATE]": the word after an option is its value.
                    [[ $word == *\] || $word == *\) ]] || skip=1
                else
                    word=${word//[][().|]/}
                    if [[ $word == *FILE ]]; then
                        kind=file
                    elif [[ $word == *DIR && $kind != file ]]; then
                        kind=dir
                    fi
                fi
            done
        fi
        if [[ $line =~ ^\ {2,6}-[^\ ] ]]; then
            names_text=${line#"${line%%[! ]*}"}
            names_text=${names_text%%  *}
            names_text=${names_text//,/ }
            names_text=${names_text//=/ }
            names=() value=-
            read -ra words <<<"$names_text"
            for word in "${words[@]}"; do
                if [[ $word == -* ]]; then
                    names+=("$word")
                else
                    value=$word
                fi
            done
            for word in "${names[@]}"; do
                printf '%s %s\n' "$word" "$value"
            done
        fi
    done < <("$bvl" "$command" --help 2>/dev/null)
    printf 'operands %s\n' "$kind"
}

# COMPREPLY for a value or an operand of the kind given.
_bvl_complete_kind() {
    local kind=$1 cur=$2
    case $kind in
        *FILE | file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        *DIR | dir)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        *\|*)
            mapfile -t COMPREPLY < <(compgen -W "${kind//|/ }" -- "$cur")
            ;;
        *)
            COMPREPLY=()
            ;;
    esac
}

_bvl() {
    local cur=${COMP_WORDS[COMP_CWORD]} bvl=${COMP_WORDS[0]}
    local line i command="" commands=() section=0
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version -h" -- "$cur")
            return
        fi
        while IFS= read -r line; do
            if [[ $line == "Commands:" ]]; then
                section=1
            elif [[ -z $line ]]; then
                section=0
            elif ((section)) && [[ $line =~ ^\ \ ([a-z][a-z0-9-]*)(\ |$) ]]; then
                commands+=("${BASH_REMATCH[1]}")
            fi
        done < <("$bvl" --help 2>/dev/null)
        mapfile -t COMPREPLY < <(compgen -W "${commands[*]}" -- "$cur")
        return
    fi
    command=${COMP_WORDS[1]}
    [[ $command == -* ]] && return

    local -A values=()
    local name value kind=none
    while read -r name value; do
        if [[ $name == operands ]]; then
            kind=$value
        else
            values[$name]=$value
        fi
    done < <(_bvl_syntax "$bvl" "$command")

    # After "--" everything is an operand.
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _bvl_complete_kind "$kind" "$cur"
            return
        fi
    done
    # The value of the option before: "--file F", "--file=F" (bash splits
    # the word at '=', which COMP_WORDBREAKS holds), or "--file=F" whole.
    local prev=${COMP_WORDS[COMP_CWORD - 1]} option=""
    if [[ $prev == = ]] && ((COMP_CWORD > 3)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur != -* ]] && ((COMP_CWORD > 2)); then
        option=$prev
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        cur=${cur#*=}
    fi
    if [[ -n $option && ${values[$option]-} != "" && ${values[$option]} != - ]]; then
        _bvl_complete_kind "${values[$option]}" "$cur"
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${!values[*]}" -- "$cur")
        return
    fi
    _bvl_complete_kind "$kind" "$cur"
}

complete -F _bvl bvl
