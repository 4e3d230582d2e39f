# The module's writers (write_tables, write_reaches, splice) caught by an
# interrupt, a termination or a file-size limit while they write: the file
# is afterwards the old one or the new one and nothing stands beside it, and
# KeyboardInterrupt comes out of a call only when the file is as it was.
# Names that are devices are written as streams; a name with a NUL is refused.
import errno
import os
import random
import signal
import stat
import subprocess
import sys
import textwrap
import time

import pytest

import reachtab
from conftest import MAKE_REACHES

OLD = b"the old file\n"

# Each writer's call on `target`, the reaches of sys.argv[1], in a child.
CALLS = {
    "write_tables": "reachtab.write_tables(target, r)",
    "write_reaches": "reachtab.write_reaches(target, r)",
    "splice": "reachtab.splice(target, r)",
}

CHILD = textwrap.dedent("""
    import os, sys, threading, time, traceback
    import reachtab
    r = reachtab.read_reaches(sys.argv[1])
    target = sys.argv[2]
    if sys.argv[4] == "thread":
        # An idle thread of the interpreter, which the signal may land in.
        threading.Thread(target=time.sleep, args=(60,), daemon=True).start()
    print("ready", flush=True)
    try:
        {call}
        print("done", flush=True)
    except KeyboardInterrupt as e:
        # Out of the call, or in this frame once the call had returned (the
        # interpreter's check right after a call): only the first is the
        # call's word on the file.
        inside = len(traceback.extract_tb(e.__traceback__)) > 1
        print("interrupted" if inside else "returned", flush=True)
""")


def old_content(function, tmp_path):
    """The file the writer finds: a model input with an empty FTABLES
    section for the splice, else a few bytes."""
    return b"RUN\nFTABLES\nEND FTABLES\nEND RUN\n" if function == "splice" else OLD


@pytest.fixture(scope="module")
def many_reaches(tmp_path_factory):
    path = tmp_path_factory.mktemp("reaches") / "reaches.txt"
    subprocess.run([str(MAKE_REACHES), "9999", str(path)], check=True, capture_output=True)
    return path


def run_child(function, reach_file, target, sig=None, after=0.0, thread=False):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=CALLS[function]), str(reach_file), str(target),
                              function, "thread" if thread else "none"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert child.stdout.readline() == b"ready\n"
    started = time.monotonic()
    if sig is not None:
        time.sleep(after)
        child.send_signal(sig)
    said = child.stdout.readline().decode().strip()
    child.communicate(timeout=60)
    return said, child.returncode, time.monotonic() - started


@pytest.mark.parametrize("function", sorted(CALLS))
def test_a_signal_leaves_the_old_file_or_the_new_one_and_the_exception_says_which(function, many_reaches, tmp_path):
    target = tmp_path / "target"
    old = old_content(function, tmp_path)
    target.write_bytes(old)
    said, _, took = run_child(function, many_reaches, target)
    assert said == "done"
    new = target.read_bytes()
    rounds = {signal.SIGINT: 0, signal.SIGTERM: 0}
    for sig in (signal.SIGINT, signal.SIGTERM):
        for round_ in range(12):
            target.write_bytes(old)
            after = random.uniform(0, took * 1.2)
            said, status, _ = run_child(function, many_reaches, target, sig, after, thread=round_ % 2 == 1)
            now = target.read_bytes()
            assert now in (old, new), f"{function}, signal {sig} after {after:.3f} s: a mix of old and new"
            assert sorted(p.name for p in tmp_path.iterdir()) == ["target"]
            if sig == signal.SIGINT and said:
                # KeyboardInterrupt out of the call: nothing was written; a
                # call that returned has written the new file.
                assert (said == "interrupted") == (now == old), f"{function} after {after:.3f} s: {said}"
            if sig == signal.SIGTERM:
                assert said == "done" or status == -signal.SIGTERM
            rounds[sig] += now == old
    print(function, "old files after interrupt, termination:", rounds)


LIMITED = textwrap.dedent("""
    import resource, signal, sys
    import reachtab
    # The interpreter starts with SIGXFSZ ignored; the writer must not rely on it.
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    r = reachtab.read_reaches(sys.argv[1])
    target = sys.argv[2]
    resource.setrlimit(resource.RLIMIT_FSIZE, (int(sys.argv[3]), int(sys.argv[3])))
    try:
        {call}
    except OSError as e:
        print(e.errno, e.filename)
""")


@pytest.mark.parametrize("function", sorted(CALLS))
def test_a_file_size_limit_raises_with_the_files_name(function, example_reaches, tmp_path):
    target = tmp_path / "target"
    old = old_content(function, tmp_path)
    target.write_bytes(old)
    done = subprocess.run([sys.executable, "-c", LIMITED.format(call=CALLS[function]), str(example_reaches),
                           str(target), "100"], capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [str(errno.EFBIG), str(target)]
    assert target.read_bytes() == old
    assert [p.name for p in tmp_path.iterdir()] == ["target"]


def test_devices_are_written_as_streams(example_reaches, tmp_path):
    # Devices of the test's own, as in a private /dev: a writer that renamed
    # a file over one breaks nothing else.
    try:
        os.mknod(tmp_path / "null", stat.S_IFCHR | 0o666, os.makedev(1, 3))
        os.mknod(tmp_path / "full", stat.S_IFCHR | 0o666, os.makedev(1, 7))
    except PermissionError:
        pytest.skip("no device nodes here")
    r = reachtab.read_reaches(example_reaches)
    for write in (reachtab.write_tables, reachtab.write_reaches):
        write(tmp_path / "null", r)
        with pytest.raises(OSError) as caught:
            write(tmp_path / "full", r)
        assert caught.value.errno == errno.ENOSPC and caught.value.filename == str(tmp_path / "full")
    assert stat.S_ISCHR(os.stat(tmp_path / "null").st_mode) and stat.S_ISCHR(os.stat(tmp_path / "full").st_mode)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["full", "null"]


def test_a_name_with_a_nul_is_refused(example_reaches, tmp_path):
    r = reachtab.read_reaches(example_reaches)
    victim = tmp_path / "victim.inp"
    victim.write_bytes(b"RUN\nFTABLES\nEND FTABLES\nEND RUN\n")
    cut = str(victim) + "\x00.copy"
    for call in (lambda: reachtab.write_tables(cut, r), lambda: reachtab.write_reaches(cut, r),
                 lambda: reachtab.splice(cut, r), lambda: reachtab.splice(victim, r, out=cut),
                 lambda: reachtab.splice(victim, cut)):
        with pytest.raises(FileNotFoundError):
            call()
    assert victim.read_bytes() == b"RUN\nFTABLES\nEND FTABLES\nEND RUN\n"
    assert [p.name for p in tmp_path.iterdir()] == ["victim.inp"]
