#!/usr/bin/env python3
"""Crash test: the sort pass and the settings writer are killed with SIGKILL at random moments,
again and again, and what is left on disk must still be whole.

Sorting: a drop folder of files with unique contents (loose, in nested folders of the user's,
some already sorted, many names taken several times over so clashes end in "Rename") is sorted
by crash_driver, which is killed at a random moment of a pass and started again, at least
--kills times, then left to finish. After every kill the contents on disk must be exactly the
original ones; at the end every file must lie in its extension's folder under its own name or
a numbered variant of it, with no other file or folder left behind.

Settings: crash_driver saves Settings.ini over and over, alternating two known contents, and is
killed at random moments; after every kill the file must load as exactly one of the two.
Leftover temporary files of the writer are counted and reported.

Undo: two journaled sorts, then Undo Last Sort is killed again and again while it puts back the
newer one; each run must take up that sort (never the older one), until every file of it is back
where it was found with the older sort still in place; one more undo puts the older sort back.

Usage: crash_test.py --driver PATH/crash_driver [--files N] [--kills K] [--settings-kills K]
                     [--undo-files N] [--undo-kills K] [--seed S] [--work DIR] [--keep] [--long]
--long is the full run: 100,000 files and 25 kills. Exit status 0 when every check holds.
"""

import argparse
import collections
import hashlib
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

# The groups the driver is given: (extension, folder). pdf goes to a nested folder, whose parent
# the scan enters on every pass like any folder of the user's.
GROUPS = [("txt", "Texts"), ("jpg", "Pictures"), ("pdf", "Docs/Pdf"), ("gz", "Archives")]
MISC = "Misc"
# Endings of the generated names; "TXT" checks that extensions match whatever their case, the
# ones without a group and the names without "." go to Misc.
ENDINGS = [".txt", ".TXT", ".jpg", ".pdf", ".tar.gz", ".log", ".dat", ""]

SETTINGS_NAME = "Settings.ini"
SETTINGS_TEMPORARY_PREFIX = "." + SETTINGS_NAME + ".tmp-"


class Failure(Exception):
    pass


def expected_folder(name):
    """The drop-folder-relative folder (with "/") that the file named `name` belongs in."""
    dot = name.rfind(".")
    if dot >= 0:
        extension = name[dot + 1:].upper()
        for group_extension, folder in GROUPS:
            if group_extension.upper() == extension:
                return folder
    return MISC


def folder_and_parents(folder):
    parts = folder.split("/")
    return {"/".join(parts[:i]) for i in range(1, len(parts) + 1)}


def is_numbered_variant(final, original):
    """True when `final` is `original` itself or the numbered name "stem(n).ext" a Rename
    gives it (n a positive whole number)."""
    if final == original:
        return True
    dot = original.rfind(".")
    stem, ending = (original[:dot], original[dot:]) if dot >= 0 else (original, "")
    if not (final.startswith(stem + "(") and final.endswith(")" + ending)):
        return False
    number = final[len(stem) + 1:len(final) - len(ending) - 1]
    return number.isdigit() and not number.startswith("0")


def group_arguments():
    return ["%s=%s" % group for group in GROUPS]


# ---------------------------------------------------------------------------------------------
# The drop folder


def make_drop_folder(drop, count, rng, batch=0):
    """Fills `drop` with `count` files of unique contents. Returns {sha256: original name}.
    A later `batch` into the same drop folder gets names and contents of its own."""
    prefix = "b%d-" % batch if batch else ""
    folders = [""]
    for i in range(max(10, count // 200)):
        parent = rng.choice(folders) if rng.random() < 0.4 else ""
        if parent.count("/") >= 3:
            parent = ""
        folders.append((parent + "/" if parent else "") + prefix + "inbox-%d" % i)
    for folder in folders[1:]:
        os.makedirs(os.path.join(drop, folder))

    shared_names = max(2, count // 40)
    used_paths = set()
    originals = {}
    for i in range(count):
        ending = rng.choice(ENDINGS)
        name = None
        if rng.random() < 0.3:
            # A name several files share, so all but one clash with it; some are spelled like
            # the numbered names a Rename makes, so a Rename also meets a taken number.
            base = prefix + "report-%d" % rng.randrange(shared_names)
            name = base + ("(1)" if rng.random() < 0.1 else "") + ending
            place = rng.random()
            if place < 0.1:
                folder = expected_folder(name)  # already sorted: an incoming twin clashes
            elif place < 0.4:
                folder = ""
            else:
                folder = rng.choice(folders)
            relative = (folder + "/" if folder else "") + name
            if relative in used_paths:
                name = None
        if name is None:
            name = prefix + "file-%d%s" % (i, ending)
            folder = "" if rng.random() < 0.3 else rng.choice(folders)
            relative = (folder + "/" if folder else "") + name
        used_paths.add(relative)

        if i == 0 and batch == 0:
            content = b""  # one empty file: a file cut to nothing would double it
        else:
            size = min(int(rng.expovariate(1 / 1200)), 16000)
            content = ("sortwick crash file %s%d\n" % (prefix, i)).encode() + rng.randbytes(size)
        path = os.path.join(drop, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "xb") as out:
            out.write(content)
        originals[hashlib.sha256(content).hexdigest()] = name
    return originals


def walk(drop):
    """Every entry below `drop`: (files [(relative folder, name, full path, stat)], folders
    [relative], others [relative]) with "/" separators; links are not followed."""
    files, folders, others = [], [], []
    pending = [""]
    while pending:
        relative = pending.pop()
        with os.scandir(os.path.join(drop, relative)) as entries:
            for entry in entries:
                inner = (relative + "/" if relative else "") + entry.name
                info = entry.stat(follow_symlinks=False)
                if stat.S_ISDIR(info.st_mode):
                    folders.append(inner)
                    pending.append(inner)
                elif stat.S_ISREG(info.st_mode):
                    files.append((relative, entry.name, entry.path, info))
                else:
                    others.append(inner)
    return files, folders, others


def sha256_of(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


class ContentCheck:
    """Hashes the files on disk, remembering each hash by inode, size and modification time:
    a move keeps all three, so a check after each kill reads only files that are new or were
    written to."""

    def __init__(self):
        self.known = {}

    def hashes(self, files, fresh=False):
        result = []
        for _, _, path, info in files:
            key = (info.st_ino, info.st_size, info.st_mtime_ns)
            digest = None if fresh else self.known.get(key)
            if digest is None:
                digest = sha256_of(path)
                self.known[key] = digest
            result.append(digest)
        return result


def compare_contents(originals, digests):
    """Problems with the multiset of contents found against the original one."""
    found = collections.Counter(digests)
    expected = collections.Counter(originals.keys())
    problems = []
    lost = expected - found
    extra = found - expected
    if lost:
        problems.append("%d content(s) lost (missing or changed)" % sum(lost.values()))
    doubled = sum(n for d, n in extra.items() if d in expected)
    unknown = sum(n for d, n in extra.items() if d not in expected)
    if doubled:
        problems.append("%d content(s) doubled" % doubled)
    if unknown:
        problems.append("%d file(s) of unknown content (cut short, mixed or new)" % unknown)
    return problems


def waiting_count(files):
    """Files not yet in the folder their name belongs in."""
    return sum(1 for folder, name, _, _ in files if folder != expected_folder(name))


def check_sorted(drop, originals):
    """Every problem with the finished drop folder, as text."""
    files, folders, others = walk(drop)
    digests = ContentCheck().hashes(files, fresh=True)
    problems = compare_contents(originals, digests)
    allowed_folders = set()
    for name in originals.values():
        allowed_folders |= folder_and_parents(expected_folder(name))
    misplaced, misnamed, hidden = [], [], []
    for (folder, name, _, _), digest in zip(files, digests):
        relative = (folder + "/" if folder else "") + name
        if name.startswith("."):
            hidden.append(relative)
        if folder != expected_folder(name):
            misplaced.append(relative)
        original = originals.get(digest)
        if original is not None and not is_numbered_variant(name, original):
            misnamed.append("%s (was %s)" % (relative, original))
    stray = sorted(f for f in folders if f not in allowed_folders)
    for label, items in (("hidden or temporary file(s) left", hidden),
                         ("file(s) outside their extension's folder", misplaced),
                         ("file(s) under a name not their own", misnamed),
                         ("folder(s) left that sorting does not make", stray),
                         ("link(s) or special entries", others)):
        if items:
            problems.append("%d %s, e.g. %s" % (len(items), label, ", ".join(sorted(items)[:5])))
    return problems, len(files)


# ---------------------------------------------------------------------------------------------
# Running the driver


class Run:
    def __init__(self, status, lines, ready_seconds):
        self.status = status          # exit status, or -SIGKILL when the kill landed
        self.lines = lines            # what it printed
        self.ready_seconds = ready_seconds  # from "ready" to its end

    @property
    def killed(self):
        return self.status == -signal.SIGKILL


def run_driver(driver, arguments, kill_after=None, timeout=None, log=None):
    """Starts the driver; once it says "ready", kills it after `kill_after` seconds (or lets
    it end by itself when None)."""
    errors = log if log is not None else subprocess.DEVNULL
    # Unbuffered, so that reading the first line reads nothing past it: communicate() reads the
    # pipe itself and would never see what a buffer had taken ahead.
    process = subprocess.Popen([driver] + arguments, stdout=subprocess.PIPE, stderr=errors,
                               bufsize=0)
    try:
        first = process.stdout.readline().decode(errors="replace")
        if first.strip() != "ready":
            process.wait(timeout=30)
            raise Failure("driver %s ended before it was ready (status %s): %r"
                          % (arguments[0], process.returncode, first))
        started = time.monotonic()
        if kill_after is not None:
            time.sleep(kill_after)
            process.kill()
        rest = process.communicate(timeout=timeout)[0].decode(errors="replace")
        ended = time.monotonic()
    except BaseException:
        process.kill()
        process.wait()
        raise
    return Run(process.returncode, rest.splitlines(), ended - started)


# ---------------------------------------------------------------------------------------------
# The two tests


def sort_under_kills(driver, work, files, kills, rng, verbose):
    problems = []

    # How long a pass takes per file, measured on a small drop folder of the same kind, so the
    # kills spread over the length of a pass of any size.
    calibration = os.path.join(work, "calibration")
    sample = max(1000, files // 20)
    originals = make_drop_folder(os.path.join(calibration, "Sortwick"), sample, rng)
    run = run_driver(driver, ["sort", calibration] + group_arguments(), timeout=300)
    if run.status != 0:
        raise Failure("uninterrupted sort of %d files ended with status %d" % (sample, run.status))
    calibration_problems, _ = check_sorted(os.path.join(calibration, "Sortwick"), originals)
    problems += ["uninterrupted sort: " + p for p in calibration_problems]
    seconds_per_file = run.ready_seconds / sample
    shutil.rmtree(calibration)

    desktop = os.path.join(work, "desktop")
    drop = os.path.join(desktop, "Sortwick")
    began = time.monotonic()
    originals = make_drop_folder(drop, files, rng)
    made = time.monotonic() - began
    contents = ContentCheck()
    listing, _, _ = walk(drop)
    contents.hashes(listing)
    waiting = waiting_count(listing)
    print("sort: %d files made in %.1f s, %d waiting; a pass takes about %.0f us per file"
          % (files, made, waiting, seconds_per_file * 1e6))

    log_path = os.path.join(work, "driver-errors.log")
    landed = 0
    landed_with_work = 0
    attempts = 0
    batches = 0
    stopped_early = False
    began = time.monotonic()
    with open(log_path, "w") as log:
        while landed < kills:
            if waiting == 0:
                # Everything is sorted and kills are still to come (passes ran quicker than
                # measured, on a busy machine): drop a new batch, so they meet work.
                batches += 1
                originals.update(make_drop_folder(drop, max(1000, files // 4), rng, batches))
                listing, _, _ = walk(drop)
                contents.hashes(listing)
                waiting = waiting_count(listing)
            attempts += 1
            if attempts > kills * 10:
                raise Failure("only %d of %d kills landed in %d runs" % (landed, kills, attempts))
            # A random moment of the pass over the files still waiting, within the share of it
            # that leaves work for the kills to come: a later moment of this pass is much
            # the same as an early one of the pass after it, over the files then left.
            share = min(1.0, 2.0 / (kills - landed + 1))
            delay = rng.uniform(0, seconds_per_file * waiting * share + 0.002)
            run = run_driver(driver, ["sort", desktop] + group_arguments(), kill_after=delay,
                             timeout=600, log=log)
            listing, _, others = walk(drop)
            now_waiting = waiting_count(listing)
            if run.killed:
                landed += 1
                landed_with_work += waiting > 0
            elif run.status != 0:
                problems.append("run %d ended with status %d" % (attempts, run.status))
            elif waiting >= 100:
                # It sorted everything before the kill: passes are quicker than measured.
                seconds_per_file = min(seconds_per_file, run.ready_seconds / waiting)
            if verbose:
                print("  run %2d: kill after %7.1f ms %s; %d passes done, waiting %d -> %d"
                      % (attempts, delay * 1000, "landed" if run.killed else "too late",
                         sum(1 for line in run.lines if line.startswith("pass ")), waiting,
                         now_waiting))
            # Between two kills the contents on disk must already be whole, not only at the end.
            found = compare_contents(originals, contents.hashes(listing))
            if found or others:
                problems += ["after run %d: %s" % (attempts, p)
                             for p in found + (["%d special entries" % len(others)] if others
                                               else [])]
                stopped_early = True
                break
            waiting = now_waiting
    killed_seconds = time.monotonic() - began
    if not stopped_early and landed_with_work < kills // 2:
        problems.append("only %d of %d kills landed while files waited: the kills came too late"
                        % (landed_with_work, landed))

    began = time.monotonic()
    run = run_driver(driver, ["sort", desktop] + group_arguments(), timeout=900)
    if run.status != 0 or not any(line.startswith("settled") for line in run.lines):
        problems.append("the last, uninterrupted run ended with status %d" % run.status)
    finish_seconds = time.monotonic() - began
    final_problems, final_count = check_sorted(drop, originals)
    problems += final_problems
    print("sort: %d kills landed (%d while files waited) in %d runs over %.1f s; %d later "
          "batch(es) dropped; the last run took %.1f s; %d files at the end"
          % (landed, landed_with_work, attempts, killed_seconds, batches, finish_seconds,
             final_count))
    with open(log_path) as log:
        errors = log.read().strip()
    if errors:
        print("sort: the driver reported:\n" + errors)
    return problems


def layout(drop):
    """{sha256: drop-folder-relative path} of every file below `drop`."""
    files, _, _ = walk(drop)
    digests = ContentCheck().hashes(files, fresh=True)
    return {digest: (folder + "/" if folder else "") + name
            for (folder, name, _, _), digest in zip(files, digests)}


def layout_problems(drop, expected, label):
    """Problems with where the files of `expected` ({sha256: relative path}) are now."""
    found = layout(drop)
    wrong = sorted("%s (at %s)" % (path, found.get(digest, "nowhere"))
                   for digest, path in expected.items() if found.get(digest) != path)
    if wrong:
        return ["%d file(s) %s are elsewhere, e.g. %s" % (len(wrong), label, ", ".join(wrong[:5]))]
    return []


def undo_under_kills(driver, work, files, kills, rng, verbose):
    """Two sorts, then Undo Last Sort killed again and again in the middle of the newer one:
    every run must take up the newer sort until it is back whole, the older one staying sorted;
    the next undo then puts back the older one."""
    problems = []
    desktop = os.path.join(work, "undo-desktop")
    drop = os.path.join(desktop, "Sortwick")
    journal = os.path.join(work, "undo-journal")
    sort = ["journal-sort", desktop, journal] + group_arguments()

    older = make_drop_folder(drop, max(200, files // 10), rng, batch=1)
    older_before = layout(drop)
    if run_driver(driver, sort, timeout=300).status != 0:
        raise Failure("the older sort ended with another status than 0")
    older_sorted = layout(drop)
    newer = make_drop_folder(drop, files, rng, batch=2)
    newer_before = {digest: path for digest, path in layout(drop).items() if digest in newer}
    run = run_driver(driver, sort, timeout=300)
    if run.status != 0:
        raise Failure("the newer sort ended with another status than 0")
    seconds_per_file = run.ready_seconds / files
    originals = dict(older)
    originals.update(newer)
    contents = ContentCheck()

    landed = 0
    attempts = 0
    undo = ["undo", desktop, journal]
    passes = set()
    ended = False
    with open(os.path.join(work, "undo-errors.log"), "w") as log:
        while landed < kills and not ended:
            attempts += 1
            if attempts > kills * 10:
                raise Failure("only %d of %d undo kills landed in %d runs"
                              % (landed, kills, attempts))
            share = min(1.0, 2.0 / (kills - landed + 1))
            delay = rng.uniform(0, seconds_per_file * files * share + 0.002)
            run = run_driver(driver, undo, kill_after=delay, timeout=300, log=log)
            chosen = [line for line in run.lines if line.startswith("undo ")]
            if chosen:
                passes.add(chosen[0].split()[1])
            # A kill can land after the last file was put back but before the driver says so;
            # that undo has ended too, and the next one rightly takes the older sort.
            ended = (any(line.startswith("undone") for line in run.lines)
                     or not layout_problems(drop, newer_before, ""))
            if ended and landed == 0:
                # The whole undo ran before the first kill (a quicker machine than measured):
                # sort the newer files again and kill sooner.
                problems += layout_problems(drop, newer_before, "after an uninterrupted undo")
                if run_driver(driver, sort, timeout=300).status != 0:
                    raise Failure("the sort again ended with another status than 0")
                seconds_per_file /= 4
                passes.clear()
                ended = False
                continue
            if ended:
                pass  # a kill that came after the undo's end finds nothing to cut short
            elif run.killed:
                landed += 1
            elif run.status != 0:
                problems.append("undo run %d ended with status %d" % (attempts, run.status))
            if verbose:
                print("  undo run %2d: kill after %7.1f ms %s; %s"
                      % (attempts, delay * 1000, "landed" if run.killed else "too late",
                         "; ".join(chosen + [line for line in run.lines
                                             if line.startswith("undone")])))
            listing, _, others = walk(drop)
            found = compare_contents(originals, contents.hashes(listing))
            if found or others:
                problems += ["after undo run %d: %s" % (attempts, p) for p in found]
                return problems
    if landed == 0:
        problems.append("no kill landed before the undo ended: the kills came too late")
    if len(passes) > 1:
        problems.append("the undos took %d different sorts (%s): an interrupted undo was not "
                        "taken up" % (len(passes), ", ".join(sorted(passes))))
    if not ended:
        run = run_driver(driver, undo, timeout=300)
        if run.status != 0 or not any(line.startswith("undone") for line in run.lines):
            problems.append("the last, uninterrupted undo ended with status %d" % run.status)
        for line in run.lines:
            if line.startswith("undo ") and passes and line.split()[1] not in passes:
                problems.append("the last undo took another sort: " + line)
    problems += layout_problems(drop, newer_before, "of the newer sort")
    problems += layout_problems(drop, {d: p for d, p in older_sorted.items() if d in older},
                                "of the older sort, which must stay sorted,")
    print("undo: %d kills landed in %d runs during the undo of a sort of %d files"
          % (landed, attempts, files))

    # The next undo puts back the older sort.
    run = run_driver(driver, undo, timeout=300)
    if run.status != 0:
        problems.append("the undo of the older sort ended with status %d" % run.status)
    problems += layout_problems(drop, newer_before, "of the newer sort after the second undo")
    problems += layout_problems(drop, {d: p for d, p in older_before.items() if d in older},
                                "of the older sort after its undo")
    return problems


def save_under_kills(driver, work, kills, rng, verbose):
    problems = []
    folder = os.path.join(work, "settings")
    os.makedirs(folder)

    # How long one save takes, measured on saves that also make the file.
    calibration_saves = 20
    run = run_driver(driver, ["save", folder, str(calibration_saves)], timeout=120)
    if run.status != 0:
        raise Failure("%d uninterrupted saves ended with status %d" % (calibration_saves,
                                                                       run.status))
    seconds_per_save = run.ready_seconds / calibration_saves

    seen = collections.Counter()
    leftovers = 0
    for attempt in range(1, kills + 1):
        # A random moment among the next few saves: before, inside or after any step of one.
        delay = rng.uniform(0, seconds_per_save * 8)
        run = run_driver(driver, ["save", folder], kill_after=delay, timeout=60)
        if not run.killed:
            problems.append("save run %d ended with status %d before the kill" % (attempt,
                                                                                 run.status))
            continue
        check = subprocess.run([driver, "check", folder], capture_output=True, text=True,
                               timeout=60)
        verdict = check.stdout.strip()
        seen[verdict] += 1
        if check.returncode != 0:
            problems.append("after kill %d Settings.ini reads as %s%s"
                            % (attempt, verdict or "nothing", check.stderr.strip()))
        entries = os.listdir(folder)
        leftovers = sum(1 for e in entries if e.startswith(SETTINGS_TEMPORARY_PREFIX))
        unknown = [e for e in entries
                   if e != SETTINGS_NAME and not e.startswith(SETTINGS_TEMPORARY_PREFIX)]
        if unknown:
            problems.append("after kill %d unexpected entries: %s" % (attempt, unknown))
        if verbose:
            print("  save kill %2d after %6.2f ms: %s, %d temporary file(s)"
                  % (attempt, delay * 1000, verdict, leftovers))
    if not problems and (seen["old"] == 0 or seen["new"] == 0):
        problems.append("every kill found the same settings (%s): the saves cannot be running"
                        % dict(seen))
    print("settings: %d kills, a save takes about %.2f ms; read back old %d times, new %d "
          "times; %d temporary file(s) left beside Settings.ini"
          % (kills, seconds_per_save * 1000, seen["old"], seen["new"], leftovers))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the crash_driver program")
    parser.add_argument("--files", type=int, default=5000)
    parser.add_argument("--kills", type=int, default=20, help="kills of the sort (at least 20)")
    parser.add_argument("--settings-kills", type=int, default=20)
    parser.add_argument("--undo-files", type=int, default=3000,
                        help="files of the sort whose undo is killed")
    parser.add_argument("--undo-kills", type=int, default=6, help="kills of the undo (0: none)")
    parser.add_argument("--long", action="store_true", help="100,000 files and 25 kills")
    parser.add_argument("--seed", type=int, help="for a run to repeat; random otherwise")
    parser.add_argument("--work", help="folder for the run's files (default: a temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the run's files")
    parser.add_argument("--verbose", action="store_true", help="a line per kill")
    options = parser.parse_args()
    if options.long:
        options.files = 100000
        options.kills = max(options.kills, 25)
    seed = options.seed if options.seed is not None else random.SystemRandom().randrange(2**32)
    rng = random.Random(seed)
    driver = os.path.abspath(options.driver)
    work = tempfile.mkdtemp(prefix="sortwick-crash-", dir=options.work)
    print("crash test: seed %d, %d files, %d sort kills, %d settings kills, in %s"
          % (seed, options.files, options.kills, options.settings_kills, work))

    began = time.monotonic()
    problems = []
    try:
        problems += ["sort: " + p for p in sort_under_kills(
            driver, work, options.files, options.kills, rng, options.verbose)]
        problems += ["settings: " + p for p in save_under_kills(
            driver, work, options.settings_kills, rng, options.verbose)]
        if options.undo_kills > 0:
            problems += ["undo: " + p for p in undo_under_kills(
                driver, work, options.undo_files, options.undo_kills, rng, options.verbose)]
    except Failure as failure:
        problems.append(str(failure))
    except subprocess.TimeoutExpired as expired:
        problems.append("the driver did not end in time: %s" % expired)
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print("FAILED: " + problem)
    print("crash test: %s in %.1f s (seed %d)"
          % ("failed" if problems else "passed", time.monotonic() - began, seed))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
