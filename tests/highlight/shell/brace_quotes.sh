#!/bin/sh
# Parameter expansions hold quotes and expansions of their own: the string around one goes on
# after it (written in the manner of git's contrib scripts).
if test -z "${GIT_EXEC_PATH}"; then
	GIT_EXEC_PATH=$(git --exec-path)
fi
test "${PATH#"${GIT_EXEC_PATH}:"}" = "$PATH" &&
	PATH="$GIT_EXEC_PATH:$PATH"
name=${1:-${DEFAULT_NAME:-"no name"}}
base=${0##*[/\\]}
echo "${name%"${name#?}"}" "after the expansion" # a comment
# An arithmetic expansion inside a string is read as code, and the string goes on after it.
cp -f "${statedir}/registry.${i}" "${statedir}/registry.$(($i + 1))" "after"
