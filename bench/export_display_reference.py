#!/usr/bin/python3
# Python's csv module writing the display texts of export_bench's ten-field
# text export (BM_TextExportTenFields): 100,000 rows of an integer, two texts,
# a memo, a float, a large integer, a currency amount, a date, a date-time and
# a Boolean, each value formatted from its typed value as the runtime shows it
# with its default (US) settings: the float with 15 significant digits, the
# currency as $1,234.56 and ($0.01), the date as 3/14/2023 and the date-time
# as 3/14/2023 3:04:05 PM. Texts, memos and dates quoted, the memo's line
# breaks as " || ", in Windows-1250, lines ended by CR LF.
#
#   /usr/bin/python3 bench/export_display_reference.py [ROWS [OUT_FILE]]
#
# prints the best of three runs in milliseconds; OUT_FILE keeps the file
# written (export_bench compares it with the export's own file).
import csv
import datetime
import decimal
import os
import sys
import tempfile
import time

ROWS = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
KEEP = sys.argv[2] if len(sys.argv) > 2 else None
CITIES = ["Praha", "Brno", "Ústí nad Labem", "České Budějovice", "Plzeň", "Hradec Králové", "Žďár nad Sázavou"]
EPOCH = datetime.datetime(1899, 12, 30)


class Bare(str):
    """A display text the csv module writes as it writes a number: quoted only
    when it holds the separator or the quote, as the export writes numbers."""
    __slots__ = ()

    def __float__(self):
        return 0.0


# The typed values of the rows, made before the clock starts (the benchmark's
# dataset is loaded before its runs as well).
data = []
for i in range(ROWS):
    cents = (i * 7919 * 104729) % 2000000000000000 - 1000000000000000
    day = (EPOCH + datetime.timedelta(days=40000 + i % 5000)).date()
    stamp = EPOCH + datetime.timedelta(days=40000 + i % 5000, minutes=720 + i % 97)
    data.append((i, "Příliš žluťoučký kůň %08d; \"č\"" % i, CITIES[i % 7],
                 "první řádek\r\ndruhý řádek poznámky %d" % i, i * 0.25 + (i % 1000) * 0.1,
                 (i - 50000) * 184467440737095, decimal.Decimal(cents).scaleb(-2), day, stamp, i % 3 == 0))


def money(v):
    return "$%s" % format(v, ",.2f") if v >= 0 else "($%s)" % format(-v, ",.2f")


def stamp_text(t):
    return "%d/%d/%d %d:%02d:%02d %s" % (t.month, t.day, t.year, t.hour % 12 or 12, t.minute, t.second,
                                        "AM" if t.hour < 12 else "PM")


best = None
for _ in range(3):
    with tempfile.TemporaryDirectory() as folder:
        name = KEEP or os.path.join(folder, "out.txt")
        start = time.perf_counter()
        with open(name, "w", encoding="cp1250", newline="") as f:
            w = csv.writer(f, delimiter=";", quotechar='"', quoting=csv.QUOTE_NONNUMERIC, lineterminator="\r\n")
            w.writerow([Bare(t) for t in ("ID", "Name", "City", "Note", "Rate", "Big", "Amount", "Day", "Stamp",
                                          "Active")])
            for (i, name_, city, note, rate, big, amount, day, stamp, active) in data:
                w.writerow([i, name_, city, note.replace("\r\n", " || "), Bare("%.15g" % rate), big,
                            Bare(money(amount)), "%d/%d/%d" % (day.month, day.day, day.year), stamp_text(stamp),
                            active])
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
print("%.1f" % (best * 1000.0))
