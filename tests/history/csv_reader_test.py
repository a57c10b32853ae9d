#!/usr/bin/env python3
"""bvl csv read back by Python's csv module, as pandas, R and spreadsheets
read it, and compared with the database's files as read here on their own.

    csv_reader_test.py BVL SAMPLE_STOCKS_DIR
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def iso(date):
    """19YY-MM-DD for a YYMMDD text that is a calendar date, else the text."""
    try:
        return datetime.date(1900 + int(date[0:2]), int(date[2:4]), int(date[4:6])).isoformat() \
            if len(date) == 6 and date.isdigit() else date
    except ValueError:
        return date


def lines_of(path):
    with open(path, "rb") as f:
        data = f.read().split(b"\x1a")[0]
    return data.replace(b"\r\n", b"\n").split(b"\n")


def directory_of(db):
    lines = lines_of(os.path.join(db, "STOCK.DIR"))
    count = int(lines[0].split(b",")[1])
    entries = []
    for line in lines[1:1 + count]:
        items = line.split(b",")
        entries.append({
            "name": items[0].lstrip(b" ").decode("cp437"),
            "ticker": items[1].lstrip(b" ").decode("cp437"),
            "period": items[2].lstrip(b" ").decode("cp437"),
            "count": int(items[3]),
            "first": items[4].lstrip(b" ").decode("cp437"),
            "last": items[5].lstrip(b" ").decode("cp437"),
        })
    return entries


def quotes_of(db, entry):
    path = os.path.join(db, entry["ticker"] + entry["period"] + ".DAT")
    if entry["count"] == 0 and not os.path.exists(path):
        return []
    rows = []
    for line in lines_of(path)[1:1 + entry["count"]]:
        date, volume, high, low, close = [i.strip(b" ").decode("ascii") for i in line.split(b",")[:5]]
        rows.append([iso(date), high, low, close, volume])
    return rows


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True))


def check(bvl, db, out, env):
    done = subprocess.run([bvl, "csv", db, out], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        fail("bvl csv %s: status %d: %s" % (db, done.returncode, done.stderr))
    entries = directory_of(db)
    names = sorted(os.listdir(out))
    expected_names = sorted([e["ticker"] + "_" + e["period"] + ".csv" for e in entries] +
                            ["directory.csv"])
    if names != expected_names:
        fail("files written: %s, expected %s" % (names, expected_names))
    for entry in entries:
        rows = read_csv(os.path.join(out, entry["ticker"] + "_" + entry["period"] + ".csv"))
        if rows[0] != ["ticker", "period", "date", "high", "low", "close", "volume"]:
            fail("%s: header %s" % (entry["ticker"], rows[0]))
        if [row[2:] for row in rows[1:]] != quotes_of(db, entry):
            fail("%s, %s: rows differ from the datablock" % (entry["ticker"], entry["period"]))
        for row in rows[1:]:
            if row[:2] != [entry["ticker"], entry["period"]]:
                fail("%s, %s: a row names %s" % (entry["ticker"], entry["period"], row[:2]))
            datetime.date.fromisoformat(row[2])
            [float(v) for v in row[3:]]
    with open(os.path.join(out, "directory.csv"), newline="", encoding="utf-8") as f:
        listed = list(csv.DictReader(f, strict=True))
    if len(listed) != len(entries):
        fail("directory.csv: %d entries, STOCK.DIR %d" % (len(listed), len(entries)))
    for row, entry in zip(listed, entries):
        empty = entry["last"] == "111111"
        expected = {"file": entry["ticker"] + "_" + entry["period"] + ".csv",
                    "name": entry["name"], "ticker": entry["ticker"], "period": entry["period"],
                    "count": str(entry["count"]),
                    "first_date": "" if empty else iso(entry["first"]),
                    "last_date": "" if empty else iso(entry["last"])}
        if row != expected:
            fail("directory.csv: %s, expected %s" % (row, expected))
    return entries


def main():
    bvl, sample = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_STATE_HOME=os.path.join(tmp, "state"))
        db = os.path.join(tmp, "STOCKS")
        shutil.copytree(sample, db)
        entries = check(bvl, db, os.path.join(tmp, "out"), env)
        if len(entries) < 20 or not any(e["last"] == "111111" for e in entries):
            fail("the sample should hold many datablocks, some of them empty")

        # Names that need quoting and are not ASCII, and an empty datablock
        # without its file.
        odd = os.path.join(tmp, "ODD")
        os.mkdir(odd)
        with open(os.path.join(odd, "STOCK.DIR"), "wb") as f:
            f.write(b"ODD, 2 \r\n"
                    b"CAF\x82 \"DE PARIS\" ,CDP,D, 2 ,870709,870710, 0 ,\r\n"
                    b"NOTHING YET,NY,W, 0 ,111111,111111, 0 ,\r\n")
        with open(os.path.join(odd, "CDPD.DAT"), "wb") as f:
            f.write(b" 265 , 20 , 0 ,, 0 ,, 0 , 0 \r\n"
                    b"870709, 1200 , 10.5 , 9.75 , 10 \r\n"
                    b"870710, 1.2E+07 , 11 , 10 , 10.875 \r\n")
        check(bvl, odd, os.path.join(tmp, "odd-out"), env)
        with open(os.path.join(tmp, "odd-out", "directory.csv"), newline="", encoding="utf-8") as f:
            names = [row["name"] for row in csv.DictReader(f)]
        if names != ['CAF\u00e9 "DE PARIS" ', "NOTHING YET"]:
            fail("names read back: %s" % names)
    print("ok")


if __name__ == "__main__":
    main()
