#!/usr/bin/env python3
"""Times whole processes in paired runs: each round runs every command once, in turn, so that a
machine shared with other work slows them all alike. Prints, for each command, the median wall
time with its quartiles. (Peak memory is not measured here: a child of this interpreter starts
with the interpreter's memory counted as its own; the scripts ask GNU time instead.)

    paired_runs.py RUNS NAME DIR COMMAND [NAME DIR COMMAND ...]

COMMAND is split like a shell word list (no shell runs it unless it is "bash -c ..."); it runs
in DIR with its output thrown away and must exit with status 0. Three warm-up rounds come first.
The last lines, one a command, read "result NAME MEDIAN_MS" for scripts.
"""
import os
import shlex
import statistics
import sys
import time

WARMUP_ROUNDS = 3


def run_once(argv, directory):
    """Wall time of one run in milliseconds."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    previous = os.getcwd()
    try:
        # posix_spawn cannot change the child's working directory before Python 3.13: the
        # parent changes its own around the call, and the child starts there.
        os.chdir(directory)
        start = time.perf_counter_ns()
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                            (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status = os.waitpid(pid, 0)
        elapsed = (time.perf_counter_ns() - start) / 1e6
    finally:
        os.chdir(previous)
        os.close(devnull)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit(f"paired_runs: {shlex.join(argv)} failed in {directory} (status {status})")
    return elapsed


def main():
    if len(sys.argv) < 5 or (len(sys.argv) - 2) % 3 != 0:
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    commands = []
    for at in range(2, len(sys.argv), 3):
        name, directory, command = sys.argv[at:at + 3]
        commands.append((name, directory, shlex.split(command)))
    times = {name: [] for name, _, _ in commands}
    for round_number in range(WARMUP_ROUNDS + runs):
        for name, directory, argv in commands:
            elapsed = run_once(argv, directory)
            if round_number >= WARMUP_ROUNDS:
                times[name].append(elapsed)
    width = max(len(name) for name in times)
    print(f"{runs} paired runs after {WARMUP_ROUNDS} warm-up rounds, on {os.cpu_count()} CPUs "
          f"(load average {os.getloadavg()[0]:.1f}):")
    for name, values in times.items():
        quartiles = statistics.quantiles(values, n=4)
        print(f"  {name:<{width}}  median {statistics.median(values):9.2f} ms"
              f"  (quartiles {quartiles[0]:.2f} to {quartiles[2]:.2f})")
    for name, values in times.items():
        print(f"result {name} {statistics.median(values):.3f}")


if __name__ == "__main__":
    main()
