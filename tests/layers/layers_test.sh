#!/usr/bin/env bash
# Each layer of the platform sees its own headers and those of the layers
# below it, never one above: an include of a header from above fails to
# compile with the layer's own include directories.
#   layers_test.sh COMPILER LAYER=DIRS... -- LAYER HEADER ok|fail ...
# DIRS are a layer's include directories, separated by ";".
set -u
compiler=$1
shift
declare -A dirs
while [ "$1" != "--" ]; do
  dirs[${1%%=*}]=${1#*=}
  shift
done
shift
status=0
while [ $# -ge 3 ]; do
  layer=$1 header=$2 want=$3
  shift 3
  flags=()
  IFS=';' read -ra list <<<"${dirs[$layer]}"
  for d in "${list[@]}"; do flags+=("-I$d"); done
  if printf '#include "%s"\n' "$header" | "$compiler" -std=c++20 -fsyntax-only -x c++ "${flags[@]}" - 2>/dev/null; then
    got=ok
  else
    got=fail
  fi
  if [ "$got" != "$want" ]; then
    echo "$layer including \"$header\": expected $want, got $got"
    status=1
  fi
done
exit $status
