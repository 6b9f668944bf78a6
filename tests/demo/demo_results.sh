# What the demo's end-to-end tests share, sourced after xvfb_session.sh:
# the results file the demo writes ($tmp/results).
#   await REGEX   waits until the file has a matching line (matched on the
#                 bytes: the demo writes its code page, Windows-1252)
#   at ID         the screen point the demo wrote for a control: "x y"
await() {
  for _ in $(seq 200); do
    LC_ALL=C grep -qE "$1" "$tmp/results" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "no \"$1\" in the results"
}
at() { sed -n "s/^at$1=\([0-9]*\),\([0-9]*\)$/\1 \2/p" "$tmp/results"; }
