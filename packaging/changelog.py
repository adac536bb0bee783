#!/usr/bin/env python3
"""Writes the Debian changelog of the package from CHANGELOG.md, compressed as Debian wants it.

usage: changelog.py CHANGELOG.md PACKAGE MAINTAINER OUT.gz

Each `## VERSION (YYYY-MM-DD)` heading of CHANGELOG.md starts an entry; its `- ` lines (with the
indented lines that continue them) are the entry's changes. Newest first, as in the source.
"""

import datetime
import gzip
import re
import sys
import textwrap


def entries(text):
    current = None
    for line in text.splitlines():
        m = re.match(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$", line)
        if m:
            current = {"version": m.group(1), "date": m.group(2), "changes": []}
            yield current
        elif current is not None and line.startswith("- "):
            current["changes"].append(line[2:].strip())
        elif current is not None and line.startswith("  ") and current["changes"]:
            current["changes"][-1] += " " + line.strip()


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: changelog.py CHANGELOG.md PACKAGE MAINTAINER OUT.gz")
    source, package, maintainer, out = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        found = list(entries(f.read()))
    if not found or not all(e["changes"] for e in found):
        sys.exit(f"{source}: no release with changes")
    parts = []
    for e in found:
        day = datetime.datetime.strptime(e["date"], "%Y-%m-%d").replace(hour=12, tzinfo=datetime.timezone.utc)
        lines = [f"{package} ({e['version']}) unstable; urgency=medium", ""]
        for change in e["changes"]:
            lines += textwrap.wrap(change, 76, initial_indent="  * ", subsequent_indent="    ")
        lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}", ""]
        parts.append("\n".join(lines))
    # mtime 0 and no file name: the same input gives the same bytes (gzip -9n).
    with open(out, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write("\n".join(parts).encode("utf-8"))


main()
