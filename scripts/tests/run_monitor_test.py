#!/usr/bin/env python3
"""make run-monitor with diaries already running: two runtime folders, each
with a diary holding its lock, and the script run under each names the
process that holds that folder's lock, never the other diary nor a start
that waits for the lock with the file open. A lock file nobody holds stops
nothing. The build folder holds stand-ins for the programs; the diaries are
small processes that take the lock as the diary does (flock on
vaskel/Trevalo.lock in the runtime folder)."""
import os
import select
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run-monitor")
BOUND = 30  # seconds a child may take to say it is ready

# A diary's lock: the runtime folder made private as the diary makes it, the
# lock file opened (and locked unless told "open"), one line said, then held
# until standard input ends.
DIARY = r"""
import fcntl, os, sys
folder = os.path.join(sys.argv[1], "vaskel")
os.makedirs(folder, mode=0o700, exist_ok=True)
fd = os.open(os.path.join(folder, "Trevalo.lock"), os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o600)
if sys.argv[2] == "lock":
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
print(sys.argv[2], flush=True)
sys.stdin.read()
"""

RECEIVER = """#!/bin/sh
echo "TREVALIX_SERIAL_PORTS='/dev/null'"
exec sleep 600
"""


def write_program(path, text):
    with open(path, "x", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o700)


class Diary:
    """A process with the lock file of a runtime folder open, locked or not."""

    def __init__(self, runtime, how):
        self.process = subprocess.Popen([sys.executable, "-c", DIARY, runtime, how],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.process.stdout], [], [], BOUND)
        self.said = self.process.stdout.readline().strip() if ready else ""

    @property
    def pid(self):
        return self.process.pid

    def end(self):
        self.process.stdin.close()
        self.process.wait(BOUND)
        self.process.stdout.close()


class RunMonitorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        root = self.folder.name
        self.build = os.path.join(root, "build")
        os.makedirs(os.path.join(self.build, "bin"))
        self.started = os.path.join(root, "started")
        write_program(os.path.join(self.build, "bin", "simulated_team_receiver"), RECEIVER)
        write_program(os.path.join(self.build, "bin", "Pulsora"), "#!/bin/sh\nexit 0\n")
        write_program(os.path.join(self.build, "bin", "Trevalix"),
                      '#!/bin/sh\necho "$TREVALIX_SERIAL_PORTS $*" > "%s"\n' % self.started)
        self.runtimes = [os.path.join(root, name) for name in ("runtime-a", "runtime-b")]
        for runtime in self.runtimes:
            os.mkdir(runtime, 0o700)
        self.diaries = []

    def tearDown(self):
        for diary in self.diaries:
            diary.end()
        self.folder.cleanup()

    def diary(self, runtime, how="lock"):
        diary = Diary(runtime, how)
        self.diaries.append(diary)
        self.assertEqual(diary.said, how)
        return diary

    def run_monitor(self, runtime):
        environment = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        return subprocess.run(["bash", SCRIPT, self.build], env=environment, capture_output=True, text=True,
                              timeout=BOUND)

    def test_each_runtime_folder_names_the_diary_that_holds_its_lock(self):
        first, second = self.runtimes
        # A start waiting for the first folder's lock opened the file before
        # its diary took it.
        waiting = self.diary(first, "open")
        diaries = {first: self.diary(first), second: self.diary(second)}
        for runtime, holder in diaries.items():
            with self.subTest(runtime=os.path.basename(runtime)):
                result = self.run_monitor(runtime)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("(%s, process %d)" % (os.path.realpath(sys.executable), holder.pid),
                              result.stderr)
                self.assertIn(os.path.join(runtime, "vaskel"), result.stderr)
                for other in [waiting] + [d for d in diaries.values() if d is not holder]:
                    self.assertNotIn("process %d" % other.pid, result.stderr)
                self.assertFalse(os.path.exists(self.started))

    def test_a_lock_file_nobody_holds_stops_nothing(self):
        runtime = self.runtimes[0]
        ended = self.diary(runtime)
        ended.end()
        self.diaries.remove(ended)
        result = self.run_monitor(runtime)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.started, encoding="utf-8") as f:
            self.assertEqual(f.read(), "/dev/null --edition=coach\n")


if __name__ == "__main__":
    unittest.main()
