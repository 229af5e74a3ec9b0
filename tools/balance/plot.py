#!/usr/bin/python3
"""Charts of the balance simulator's CSV files: money (log scale), grade and income per second of
each city over played time, one line per policy. Usage: plot.py OUT_DIR FILE.csv [FILE.csv ...]
writes OUT_DIR/money.png, grade.png and income.png."""

import csv
import sys
from collections import defaultdict
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

CITIES = ["USA", "Austria", "Italy", "France"]
CHARTS = [("money", "money", True), ("grade", "grade", False), ("income", "income_per_s", True)]


def read(paths):
    """policy -> city -> list of (hours, row)"""
    runs = defaultdict(lambda: defaultdict(list))
    for path in paths:
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                if None in row.values():  # a last line cut short by a run still writing
                    continue
                runs[row["policy"]][int(row["city"])].append((float(row["time"]) / 3600.0, row))
    return runs


def plot(runs, out):
    out.mkdir(parents=True, exist_ok=True)
    for name, column, log in CHARTS:
        fig, axes = plt.subplots(2, 2, figsize=(12, 8), sharex=True)
        for city, ax in enumerate(axes.flat):
            for policy, cities in sorted(runs.items()):
                points = cities.get(city, [])
                xs = [h for h, _ in points]
                ys = [float(r[column]) for _, r in points]
                if log:
                    xs, ys = zip(*[(x, y) for x, y in zip(xs, ys) if y > 0]) if any(y > 0 for y in ys) else ([], [])
                ax.plot(xs, ys, label=policy, linewidth=1)
            ax.set_title(CITIES[city])
            if log:
                ax.set_yscale("log")
            ax.grid(True, alpha=0.3)
            ax.set_xlabel("game hours")
            ax.set_ylabel(column)
        axes.flat[0].legend()
        fig.suptitle(f"{name} per city")
        fig.tight_layout()
        fig.savefig(out / f"{name}.png", dpi=90)
        plt.close(fig)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    plot(read(sys.argv[2:]), Path(sys.argv[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
