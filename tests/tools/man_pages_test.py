#!/usr/bin/env python3
"""The manual pages as built: the version and the build's date in every
footer, the gzipped copy that is installed the same page, EXAMPLES in every
page, the environment of bvl, and in the five programs' pages the history,
XDG_STATE_HOME and bvl(1). The pages of the source tree read as they stand
(man -l): no placeholder left in them.

    man_pages_test.py BUILT_MAN_DIR VERSION SOURCE_MAN_DIR
"""
import gzip
import os
import re
import sys

PROGRAMS = ["BVLTITLE", "BVLHOME", "BVLQT", "BVLXPT", "BVLXFER"]


def sections(text):
    """The page's sections by name, each its text."""
    parts = re.split(r"^\.SH (.+)$", text, flags=re.M)
    return {parts[i].strip('"'): parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def main():
    man_dir, version, source_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    for name in PROGRAMS + ["bvl"]:
        with open(os.path.join(man_dir, name + ".1"), encoding="utf-8") as f:
            text = f.read()
        with gzip.open(os.path.join(man_dir, name + ".1.gz"), "rt", encoding="utf-8") as f:
            if f.read() != text:
                failures.append("%s: the gzipped page is not the page" % name)
        with open(os.path.join(source_dir, name + ".1"), encoding="utf-8") as f:
            source = f.read()
        if "@" in source:
            failures.append("%s: the source page holds a placeholder (@)" % name)
        if source.splitlines()[0] != '.TH %s 1 "" "Brandoval utilities" "User commands"' % name.upper():
            failures.append("%s: the source page's first line: %s" % (name, source.splitlines()[0]))
        if source.split("\n", 1)[1] != text.split("\n", 1)[1]:
            failures.append("%s: the built page differs from the source below its first line" % name)
        if len(re.findall(r"^\.SH ", text, re.M)) != len(sections(text)):
            failures.append("%s: a section stands twice" % name)
        th = re.search(r'^\.TH (\S+) 1 "(\d{4}-\d{2}-\d{2})" "Brandoval utilities (\S+)"', text, re.M)
        if not th or th.group(3) != version:
            failures.append("%s: the footer lacks the date or version %s: %s"
                            % (name, version, text.splitlines()[0]))
        if "@" in text.splitlines()[0]:
            failures.append("%s: the footer was not filled in" % name)
        parts = sections(text)
        for section in ["NAME", "SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS",
                        "EXAMPLES", "SEE ALSO"]:
            if section not in parts:
                failures.append("%s: no %s section" % (name, section))
        if "XDG_STATE_HOME" not in parts.get("ENVIRONMENT", ""):
            failures.append("%s: ENVIRONMENT does not name XDG_STATE_HOME" % name)
        if name in PROGRAMS:
            if "history.log" not in parts.get("FILES", ""):
                failures.append("%s: FILES does not name the history" % name)
            if ".BR bvl (1)" not in parts.get("SEE ALSO", ""):
                failures.append("%s: SEE ALSO lacks bvl(1)" % name)
            if "NO_COLOR" not in parts.get("ENVIRONMENT", ""):
                failures.append("%s: ENVIRONMENT does not name NO_COLOR" % name)
            if "another one shows ASCII look-alikes" in text:
                failures.append("%s: the locale sentence forgets the line-drawing set" % name)
            if "\\-h" not in parts.get("SYNOPSIS", ""):
                failures.append("%s: the synopsis lacks -h" % name)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
