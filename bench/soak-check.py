#!/usr/bin/env python3
"""Checks the output of `kalvo-cli test`: each worker started and finished, its result lines
came without a gap much longer than the five-second interval, no line is garbled, no error."""
import re
import sys
from datetime import datetime

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
result = re.compile(r"^result: (.+) - Thread (\d+) Result:\t(OK|ERROR FOUND!)$")
known = re.compile(r"^(run|result|state|note|errors|verdict): ")
times, errors, garbled = {}, 0, []
for line in lines:
    if not known.match(line):
        garbled.append(line)
    m = result.match(line)
    if m:
        stamp = datetime.strptime(m.group(1), "%d %b %Y %H:%M:%S")
        times.setdefault(m.group(2), []).append(stamp)
        errors += m.group(3) != "OK"
ok = not garbled and errors == 0 and "errors: 0" in lines
for thread, stamps in sorted(times.items(), key=lambda t: int(t[0])):
    gaps = [(b - a).total_seconds() for a, b in zip(stamps, stamps[1:])]
    started = f"run: Thread {thread} started..." in lines
    finished = any(l.startswith(f"run: Thread {thread} finished: ") for l in lines)
    print(f"thread {thread}: {len(stamps)} result lines over "
          f"{(stamps[-1] - stamps[0]).total_seconds():.0f} s, longest gap {max(gaps, default=0):.0f} s, "
          f"started {started}, finished {finished}")
    ok = ok and started and finished and max(gaps, default=0) <= 30
print(f"{len(lines)} lines, {len(garbled)} garbled, {errors} error results: {'OK' if ok else 'FAILED'}")
sys.exit(0 if ok else 1)
