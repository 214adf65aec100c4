#!/usr/bin/env python3
"""Puts a run's report in place of the last one in the benchmarks document.

  record_run.py DOCUMENT REPORT

The report goes between the document's two marker lines, which must be there.
"""
import sys

BEGIN = "<!-- scripts/bench.sh writes the last run below; edits there are lost -->"
END = "<!-- end of the last run -->"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: record_run.py DOCUMENT REPORT")
    document, report = sys.argv[1], sys.argv[2]
    with open(document, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        sys.exit("record_run.py: %s has no markers for the last run" % document)
    with open(report, encoding="utf-8") as f:
        body = f.read().strip()
    text = text[: start + len(BEGIN)] + "\n\n" + body + "\n\n" + text[end:]
    with open(document, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
