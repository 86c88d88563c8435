"""Prints hyperfine's mean times from its JSON export, each beside the time of a base command.

    python3 benchmarks/ratios.py TIMES.json BASE NAME... [-- BASE NAME...]...

Each group separated by "--" starts with its base; its other names are timed against it, then
the base itself is printed.
"""
import json
import sys


def main(path, words):
    results = {r["command"]: r for r in json.load(open(path))["results"]}
    groups, group = [], []
    for word in words + ["--"]:
        if word == "--":
            if group:
                groups.append(group)
            group = []
        else:
            group.append(word)
    width = max(len(name) for group in groups for name in group) + 1
    print("== times (mean over runs) ==")
    for base, *names in groups:
        b = results[base]
        for name in names:
            r = results[name]
            print(f"{name:{width}} {r['mean'] * 1000:8.2f} ms ± {r['stddev'] * 1000:6.2f}"
                  f"   {r['mean'] / b['mean']:6.2f} x {base}")
        print(f"{base:{width}} {b['mean'] * 1000:8.2f} ms")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
