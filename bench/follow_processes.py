#!/usr/bin/env python3
"""follow --once as a whole process against the tests' web server on 127.0.0.1: the run a
script or cron job makes every few minutes. Medians of wall time and of the process's CPU time
(user and system), beside galeplot --version (the start of any run of the program):

    bench/follow_processes.py GALEPLOT_BINARY [RUNS]

  follow --once, unchanged feed (a 304)    the program's start, libcurl loaded, one request
  follow --once, nothing new (a 200)       the same, the whole feed read, FOLLOW.STATE written
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
source = os.path.dirname(here)
galeplot = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
os.environ["no_proxy"] = "127.0.0.1"

server = subprocess.Popen([sys.executable, os.path.join(source, "tests/support/feed_server.py")],
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE)
port = int(server.stdout.readline())
feed = os.path.join(source, "tests/fixtures/feeds/zebulon-12.xml")
url = "http://127.0.0.1:%d/index-at.xml" % port


def control(query):
    import urllib.request
    urllib.request.urlopen("http://127.0.0.1:%d/_control?%s" % (port, query)).read()


def timed(command, before=None):
    walls, cpus = [], []
    for _ in range(runs):
        if before:
            before()
        start = resource.getrusage(resource.RUSAGE_CHILDREN)
        began = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls.append((time.perf_counter() - began) * 1000)
        end = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((end.ru_utime - start.ru_utime + end.ru_stime - start.ru_stime) * 1000)
    walls.sort()
    cpus.sort()
    return walls[runs // 2], cpus[runs // 2]


with tempfile.TemporaryDirectory() as folder:
    os.chdir(folder)
    control("path=/index-at.xml&mode=serve&file=" + feed)
    follow = [galeplot, "follow", "--once", "--feed", url]
    subprocess.run(follow, check=True, stdout=subprocess.DEVNULL)
    state = open("FOLLOW.STATE").read()
    without_validators = "".join(line + "\n" for line in state.splitlines()
                                 if not line.startswith(("etag ", "last-modified ")))

    def forget_validators():
        with open("FOLLOW.STATE", "w") as out:
            out.write(without_validators)

    rows = [("galeplot --version", timed([galeplot, "--version"])),
            ("follow --once, unchanged feed (a 304)", timed(follow)),
            ("follow --once, nothing new (a 200)", timed(follow, forget_validators))]
server.stdin.close()
print("%-42s %10s %10s" % ("median of %d runs" % runs, "wall ms", "CPU ms"))
for name, (wall, cpu) in rows:
    print("%-42s %10.2f %10.2f" % (name, wall, cpu))
