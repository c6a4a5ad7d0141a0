#!/usr/bin/python3
# Python's csv module writing the rows of export_bench's text export: 100,000
# rows of the same twelve columns (memo line breaks as " || ", texts and dates
# quoted, numbers in Python's own notation), in Windows-1250. For a comparison
# by hand on the machine the benchmark runs on:
#
#   /usr/bin/python3 bench/export_csv_reference.py
import csv
import datetime
import os
import tempfile
import time

ROWS = 100000
CITIES = ["Praha", "Brno", "Ústí nad Labem", "České Budějovice", "Plzeň", "Hradec Králové", "Žďár nad Sázavou"]
EPOCH = datetime.datetime(1899, 12, 30)

# The values of the rows, made before the clock starts (the benchmark's dataset
# is loaded before its runs as well).
data = []
for i in range(ROWS):
    day = EPOCH + datetime.timedelta(days=40000 + i % 5000)
    stamp = EPOCH + datetime.timedelta(days=40000.5 + i % 5000 + (i % 97) / 1440.0)
    data.append((i, "Příliš žluťoučký kůň %08d; \"č\"" % i, CITIES[i % 7], i % 1000, i * 0.25, 1.0 / (i + 1),
                 i % 3 == 0, day, stamp, "C%d" % (i % 13), (i % 1000) * 0.1 + 1e-9 * i,
                 "první řádek\r\ndruhý řádek poznámky %d" % i))

best = None
for _ in range(3):
    with tempfile.TemporaryDirectory() as folder:
        name = os.path.join(folder, "out.txt")
        start = time.perf_counter()
        with open(name, "w", encoding="cp1250", newline="") as f:
            # Texts and dates quoted, numbers bare, as the export writes them.
            w = csv.writer(f, delimiter=";", quotechar='"', quoting=csv.QUOTE_NONNUMERIC, lineterminator="\r\n")
            w.writerow(["ID", "Name", "City", "Qty", "Price", "Rate", "Active", "Day", "Stamp", "Code", "Total", "Note"])
            for (i, name_, city, qty, price, rate, active, day, stamp, code, total, note) in data:
                w.writerow([i, name_, city, qty, price, rate, active, "%d/%d/%d" % (day.month, day.day, day.year),
                            "%d/%d/%d %s" % (stamp.month, stamp.day, stamp.year, stamp.strftime("%I:%M:%S %p")),
                            code, total, note.replace("\r\n", " || ")])
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
print("csv module, %d rows: %.3f s (best of 3)" % (ROWS, best))
