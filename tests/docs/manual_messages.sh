#!/usr/bin/env bash
# Every message that the manual's Messages section quotes is one that the
# program shows: each quoted text of the table's first column, with NAME
# for the file's name and N for a number, must be a string of the
# program's string table (its line breaks read as the blank the manual
# writes).
#   manual_messages.sh MANUAL RESOURCES
set -euo pipefail
manual=$1 rc=$2
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3)
"$py" - "$manual" "$rc" <<'PY'
import re, sys
manual, rc = (open(p, encoding="utf-8").read() for p in sys.argv[1:3])
section = re.search(r"^## Messages\n(.*?)(?=^## |\Z)", manual, re.S | re.M)
if not section:
    sys.exit("the manual has no Messages section")
strings = set()
for text in re.findall(r'^\s*IDS_\w+,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)$', rc, re.M):
    joined = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', text))
    strings.add(re.sub(r"\s*\\n\s*", " ", joined).replace("%s", "NAME").replace("%d", "N").strip())
quoted = []
for row in re.findall(r"^\| (.*?) \| .* \|$", section.group(1), re.M):
    quoted += re.findall(r'"([^"]+)"', row)
if not quoted:
    sys.exit("the Messages table quotes no message")
unknown = [q for q in quoted if q not in strings]
for q in unknown:
    print(f'the manual quotes "{q}", which the program does not show', file=sys.stderr)
print(f"{len(quoted) - len(unknown)} messages checked, {len(unknown)} unknown")
sys.exit(1 if unknown else 0)
PY
