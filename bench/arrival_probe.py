#!/usr/bin/env python3
"""Probes the real program for sorting on arrival. Not a test: run it by hand.

    bench/arrival_probe.py PATH/TO/sortwick [--files N] [--idle SECONDS]

It starts the program on the offscreen platform with a home of its own (interval 3600, so
only arrivals sort) and measures:
  - the latency from a writer's close to the file in its folder, over N files;
  - the program's CPU time while idle over a sorted tree of 100,000 files;
  - the inotify watches of a tree of 1,000 stray folders (each kept by a download under way)
    and the kernel memory they take (about 1 kB a watch on 64-bit systems).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def wait_for(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.005)
    return False


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def inotify_watches(pid):
    count = 0
    for fd in os.listdir(f"/proc/{pid}/fdinfo"):
        try:
            with open(f"/proc/{pid}/fdinfo/{fd}") as info:
                count += sum(1 for line in info if line.startswith("inotify wd:"))
        except OSError:
            pass
    return count


class Program:
    def __init__(self, binary, home, settings):
        os.makedirs(os.path.join(home, ".config", "Sortwick"), exist_ok=True)
        with open(os.path.join(home, ".config", "Sortwick", "Settings.ini"), "w") as f:
            f.write(settings)
        env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen",
                   XDG_RUNTIME_DIR=os.path.join(home, "run"))
        for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY"):
            env.pop(name, None)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def latency(binary, work, files):
    home = os.path.join(work, "latency")
    drop = os.path.join(home, "Desktop", "Sortwick")
    os.makedirs(drop)
    program = Program(binary, home, "Timer,3600\r\ntxt,Texts\r\n")
    wait_for(lambda: os.path.isdir(os.path.join(drop, "Texts")) or True, 1)
    time.sleep(2)  # the first pass and the start of the watcher
    times = []
    for i in range(files):
        name = f"arrival{i}.txt"
        path = os.path.join(drop, name)
        with open(path, "w") as f:
            f.write("x")
        closed = time.monotonic()
        if not wait_for(lambda: os.path.exists(os.path.join(drop, "Texts", name)), 10):
            times.append(float("inf"))
            continue
        times.append(time.monotonic() - closed)
        time.sleep(0.2)
    program.stop()
    times.sort()
    p99 = times[min(len(times) - 1, int(round(0.99 * (len(times) - 1))))]
    print(f"latency over {files} files: median {statistics.median(times):.2f} s, "
          f"p99 {p99:.2f} s, max {times[-1]:.2f} s")


def idle(binary, work, seconds):
    home = os.path.join(work, "idle")
    misc = os.path.join(home, "Desktop", "Sortwick", "Misc")
    os.makedirs(misc)
    for i in range(100000):
        open(os.path.join(misc, f"f{i}.dat"), "w").close()
    program = Program(binary, home, "Timer,3600\r\n")
    time.sleep(5)
    before = cpu_seconds(program.process.pid)
    time.sleep(seconds)
    used = cpu_seconds(program.process.pid) - before
    program.stop()
    print(f"idle over a sorted tree of 100,000 files: {used * 1000:.0f} ms of CPU in {seconds} s")


def watches(binary, work):
    home = os.path.join(work, "watches")
    drop = os.path.join(home, "Desktop", "Sortwick")
    for i in range(1000):
        folder = os.path.join(drop, f"S{i // 100}", f"T{i}")
        os.makedirs(folder)
        open(os.path.join(folder, "movie.mkv.part"), "w").close()
    program = Program(binary, home, "Timer,3600\r\n")
    time.sleep(4)
    count = inotify_watches(program.process.pid)
    program.stop()
    print(f"watched tree of 1,000 stray folders: {count} watches, about {count / 1024:.2f} MB "
          "of kernel memory at 1 kB a watch")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--files", type=int, default=30)
    parser.add_argument("--idle", type=int, default=60)
    args = parser.parse_args()
    binary = os.path.realpath(args.program)
    work = tempfile.mkdtemp(prefix="sortwick-arrival-")
    try:
        latency(binary, work, args.files)
        watches(binary, work)
        idle(binary, work, args.idle)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
