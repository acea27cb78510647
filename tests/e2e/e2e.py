"""End-to-end harness: the built program under a private X server with a
window manager, driven from outside by real X input (xdotool, XTEST).

A scenario is a small script:

    import e2e

    def run(s):                       # s: the Session
        p = s.launch("file.xml")      # the real binary, private HOME
        s.wait_window("^Notavio")     # through the window manager
        s.key("ctrl+o")
        s.shot("open-dialog")         # a PNG in the build folder
        ...
        p.exit_ok()                   # exit status 0, no sanitizer report

    e2e.main(run)                     # optional: printer=True, sound=True

Everything a scenario starts is private to it: a display chosen by the X
server itself (-displayfd, so parallel runs never meet), a HOME and
XDG_CONFIG_HOME of its own (every start is a first start unless the
scenario starts the program again), its own CUPS daemon on a Unix socket
with one PDF printer, and its own PulseAudio with a null sink recorded
with parec. See README.md beside this file.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

SKIP = 77  # CTest's SKIP_RETURN_CODE for these scenarios

# What a sanitizer or the C library writes when the program goes wrong.
FAULT_PATTERNS = [
    r"ERROR: AddressSanitizer",
    r"ERROR: LeakSanitizer",
    r"runtime error:",
    r"double free",
    r"free\(\): invalid",
    r"munmap_chunk\(\)",
    r"malloc\(\): ",
    r"corrupted size",
    r"Segmentation fault",
    r"terminate called",
]


# The main window's title.
MAIN_TITLE = r"^Notavio Sheetline"
# Where the main menu bar's titles sit on the screen, the main window
# maximised (for menu()).
MENU_FILE, MENU_TOOLS, MENU_SERVICE, MENU_WINDOWS, MENU_HELP = (
    (21, 38), (54, 38), (98, 38), (151, 38), (197, 38))
# The program's settings file under XDG_CONFIG_HOME.
SETTINGS_FILE = ("NotavioWorks", "NotavioPressa.settings")
# The start-up dialog's title.
START_TITLE = r"^Main settings$"
# "Show examples" of the start-up dialog, in its window (under its drawn caption).
START_SHOW_EXAMPLES = (300, 274)


class Failure(Exception):
    """The scenario saw something wrong (or could not run)."""


class Skipped(Exception):
    """The scenario cannot apply here (e.g. an optional file is absent)."""


def require(condition, message):
    """What the harness needs in order to run: fails saying message."""
    if not condition:
        raise Failure(message)


def need(condition, message):
    """A check of what the program did: fails the scenario saying message."""
    if not condition:
        raise Checked(message)


def wait_until(what, test, timeout=15.0, step=0.1):
    """Polls test() until it answers something true; fails saying what."""
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(step)


def _tool(name):
    path = shutil.which(name)
    if not path:
        raise Failure(f"'{name}' is not installed: run scripts/setup")
    return path


class Program:
    """The program's process; its output goes to files in the work folder."""

    def __init__(self, session, args, env, cwd=None):
        self.session = session
        n = len(session.programs)
        self.out_path = os.path.join(session.work, f"program{n}.out")
        self.err_path = os.path.join(session.work, f"program{n}.err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(
                [session.binary] + list(args), env=env, stdout=out, stderr=err,
                cwd=cwd or session.work, start_new_session=True)
        self.pid = self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def faults(self):
        text = self.stderr()
        return [line for line in text.splitlines()
                if any(re.search(p, line) for p in FAULT_PATTERNS)]

    def check_alive(self):
        """Fails at once when the program has died (with what it wrote)."""
        if not self.running():
            raise Failure(f"the program ended with status {self.proc.returncode}:\n"
                          + self.tail())
        if self.faults():
            raise Failure("the program reported a fault:\n" + self.tail())

    def tail(self, lines=40):
        """What the program wrote last, or from its first fault report on."""
        text = self.stderr().splitlines()
        for i, line in enumerate(text):
            if any(re.search(p, line) for p in FAULT_PATTERNS):
                return "\n".join(text[max(0, i - 2):i + lines])
        return "\n".join(text[-lines:])

    def wait_exit(self, timeout=30.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:g} s")

    def exit_ok(self, timeout=30.0):
        """Waits for the end: status 0 and no sanitizer or library report."""
        code = self.wait_exit(timeout)
        faults = self.faults()
        need(code == 0 and not faults,
             f"the program ended with status {code}" +
             (", reporting:\n" + self.tail() if faults or code else ""))

    def kill(self):
        if self.running():
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait()


class Session:
    def __init__(self, name, printer=False, sound=False, screen=(1600, 1000)):
        self.name = name
        self.want_printer = printer
        self.want_sound = sound
        self.screen = screen
        self.binary = os.environ.get("E2E_PROGRAM", "")
        self.shots = os.environ.get("E2E_SHOTS") or os.path.join(os.getcwd(), "e2e-shots", name)
        self.programs = []
        self.helpers = []  # (name, Popen) of the services started here
        self.cleanups = []
        self.shot_count = 0
        self.display = None
        self.records = []

    # --- set-up ---------------------------------------------------------------

    def __enter__(self):
        require(self.binary and os.access(self.binary, os.X_OK),
             f"E2E_PROGRAM does not name the program's executable: '{self.binary}'")
        # Socket paths must stay short (Unix sockets take ~100 bytes).
        self.work = tempfile.mkdtemp(prefix=f"e2e-{self.name[:12]}-", dir="/tmp")
        os.chmod(self.work, 0o755)  # CUPS' filters run as another user
        self.home = os.path.join(self.work, "home")
        self.config = os.path.join(self.home, ".config")
        self.runtime = os.path.join(self.work, "run")
        for d in (self.config, self.runtime):
            os.makedirs(d)
        os.chmod(self.runtime, 0o700)
        # No sound server is ever started behind our back.
        os.makedirs(os.path.join(self.config, "pulse"))
        with open(os.path.join(self.config, "pulse", "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        self.files = os.path.join(self.work, "files")
        os.makedirs(self.files)
        self._start_display()
        self._start_window_manager()
        if self.want_printer:
            self._start_printer()
        if self.want_sound:
            self._start_sound()
        return self

    def __exit__(self, *exc):
        for p in self.programs:
            p.kill()
        for name, proc in reversed(self.helpers):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        for c in reversed(self.cleanups):
            try:
                c()
            except OSError:
                pass
        if os.environ.get("E2E_KEEP_WORK"):
            print(f"work folder kept: {self.work}")
        else:
            shutil.rmtree(self.work, ignore_errors=True)
        return False

    def _helper(self, name, argv, env=None, **kw):
        log = open(os.path.join(self.work, f"{name}.log"), "wb")
        proc = subprocess.Popen(argv, env=env or self.base_env(), stdout=log, stderr=log,
                                start_new_session=True, **kw)
        self.helpers.append((name, proc))
        return proc

    def _start_display(self):
        xvfb = _tool("Xvfb")
        read_fd, write_fd = os.pipe()
        w, h = self.screen
        proc = self._helper("xvfb", [xvfb, "-displayfd", str(write_fd), "-screen", "0",
                                     f"{w}x{h}x24", "-nolisten", "tcp", "-noreset"],
                            env=dict(os.environ), pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            require(time.monotonic() < end and proc.poll() is None,
                 "the X server did not start (see xvfb.log)")
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        require(number.strip().isdigit(), "the X server gave no display number")
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        self._helper("openbox", [_tool("openbox"), "--sm-disable"])
        wait_until("the window manager", lambda: "window id" in self._run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))

    def _start_printer(self):
        """A CUPS daemon of our own on a Unix socket, with the PDF printer
        "E2E-PDF" as its default; its PDFs land in self.pdf_dir."""
        cupsd = _tool("cupsd")
        require(os.path.exists("/usr/lib/cups/backend/cups-pdf"),
             "the cups-pdf backend is not installed: run scripts/setup")
        require(os.geteuid() == 0, "the cups-pdf backend runs only under a root CUPS daemon")
        root = os.path.join(self.work, "cups")
        etc, spool = os.path.join(root, "etc"), os.path.join(root, "spool")
        self.pdf_dir = os.path.join(root, "pdf")
        for d in (etc, os.path.join(etc, "ppd"), os.path.join(spool, "tmp"),
                  os.path.join(root, "state"), os.path.join(root, "cache"),
                  os.path.join(root, "log"), self.pdf_dir):
            os.makedirs(d, exist_ok=True)
            os.chmod(d, 0o755)
        self.cups_socket = os.path.join(root, "sock")
        with open(os.path.join(etc, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.cups_socket}\nLogLevel warn\nBrowsing No\n"
                    "DefaultAuthType None\nWebInterface No\n"
                    "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                    "<Policy default>\n <Limit All>\n  Order deny,allow\n </Limit>\n"
                    "</Policy>\n")
        with open(os.path.join(etc, "cups-files.conf"), "w") as f:
            f.write(f"ServerRoot {etc}\nRequestRoot {spool}\nTempDir {spool}/tmp\n"
                    f"StateDir {root}/state\nCacheDir {root}/cache\n"
                    f"ErrorLog {root}/log/error_log\nAccessLog {root}/log/access_log\n"
                    f"PageLog {root}/log/page_log\nFileDevice No\nSystemGroup root\n")
        # cups-pdf reads its settings only from /etc/cups; the instance named
        # in the device URI picks a file of this run's own.
        instance = os.path.basename(self.work).replace("-", "")[:24]
        conf = f"/etc/cups/cups-pdf-{instance}.conf"
        with open(conf, "w") as f:
            f.write(f"Out {self.pdf_dir}\nAnonDirName {self.pdf_dir}\n"
                    f"Log {root}/log\nLabel 0\n")
        self.cleanups.append(lambda: os.remove(conf))
        self._helper("cupsd", [cupsd, "-f", "-c", os.path.join(etc, "cupsd.conf"),
                               "-s", os.path.join(etc, "cups-files.conf")])
        wait_until("the CUPS socket", lambda: os.path.exists(self.cups_socket))
        ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
        self._run(["lpadmin", "-h", self.cups_socket, "-p", "E2E-PDF", "-E",
                   "-v", f"cups-pdf:/{instance}", "-P", ppd])
        self._run(["lpadmin", "-h", self.cups_socket, "-d", "E2E-PDF"])

    def _start_sound(self):
        """PulseAudio of our own with one null sink, "e2e", as its default."""
        pulse = _tool("pulseaudio")
        _tool("parec")
        self.pulse_socket = os.path.join(self.runtime, "pulse-native")
        self._helper("pulseaudio", [
            pulse, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--disable-shm=yes",
            "-L", f"module-native-protocol-unix socket={self.pulse_socket} auth-anonymous=1",
            "-L", "module-null-sink sink_name=e2e rate=44100"])
        wait_until("the sound server", lambda: "e2e" in self._run(
            ["pactl", "info"], check=False, env=self.env()))

    # --- environment and tools -------------------------------------------------

    def base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "PULSE_", "CUPS_", "QT_", "WAYLAND"))}
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_RUNTIME_DIR=self.runtime,
                   LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="")
        if self.display:
            env["DISPLAY"] = self.display
        return env

    def env(self):
        """What the program (and our tools) run with."""
        env = self.base_env()
        env["QT_QPA_PLATFORM"] = "xcb"
        # The printer and the sound server are ours, or there are none.
        env["CUPS_SERVER"] = getattr(self, "cups_socket", os.path.join(self.work, "no-cups"))
        env["PULSE_SERVER"] = "unix:" + getattr(self, "pulse_socket",
                                                os.path.join(self.work, "no-pulse"))
        return env

    def _run(self, argv, check=True, env=None, timeout=20):
        r = subprocess.run(argv, env=env or self.env(), capture_output=True, timeout=timeout)
        out = r.stdout.decode("utf-8", "replace")
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {r.stderr.decode('utf-8', 'replace')}")
        return out

    def xdotool(self, *args, check=True):
        return self._run([_tool("xdotool")] + [str(a) for a in args], check=check)

    # --- the program -----------------------------------------------------------

    def launch(self, *args, env=None, cwd=None):
        """Starts the program (in cwd, else the work folder); each start sees
        this session's HOME."""
        e = self.env()
        if env:
            e.update(env)
        p = Program(self, args, e, cwd)
        self.programs.append(p)
        return p

    def start(self, *args, env=None, examples=False, answer=True, cwd=None):
        """Starts the program and waits for its main window. On a first
        start the "Main settings" dialog comes; with answer it is answered by
        the keyboard (Return), with "Show examples" cleared first unless
        examples is true, so the window holds only what the scenario opens."""
        p = self.launch(*args, env=env, cwd=cwd)
        self.main_window = self.wait_window(MAIN_TITLE, program=p, timeout=40)
        if answer and not self.stays_absent(START_TITLE, 1.5):
            wid = self.wait_window(START_TITLE, program=p, timeout=8)
            self.activate(wid)
            if not examples:
                self.click(*START_SHOW_EXAMPLES, wid=wid)
            self.key("Return")
            self.wait_no_window(START_TITLE, program=p)
            # A loaded machine repaints late what the dialog covered.
            wait_until("another window to take the focus",
                       lambda: not re.search(START_TITLE, self.active_title()))
            self.settle(1.5)
        return p

    def hold(self, seconds, program=None):
        """Lets time pass, failing at once should the program die meanwhile."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if program:
                program.check_alive()
            time.sleep(0.2)

    def settle(self, seconds=1.0):
        """Gives the program time to repaint what a closed window uncovered."""
        time.sleep(seconds)

    def answer(self, pattern, *keys, program=None, shot=None, typed=None):
        """Waits for the window titled pattern, gives it the focus, takes a
        shot named shot first if asked, types typed, presses keys (Return
        when none) and waits for the window to close."""
        wid = self.wait_window(pattern, program=program)
        self.activate(wid)
        if shot:
            self.shot(shot)
        if typed is not None:
            self.type(typed)
        self.key(*(keys or ("Return",)))
        self.wait_no_window(pattern, program=program)

    def open_file(self, path, program, shot=None):
        """Ctrl+O in the main window, the path typed into the open dialog."""
        self.activate(self.main_window)
        self.key("ctrl+o")
        self.answer("^Open", program=program, typed=path, shot=shot)

    def exit(self, program):
        """Ctrl+E in the main window; the program must end cleanly."""
        self.activate(self.main_window)
        self.key("ctrl+e")
        program.exit_ok()

    def forget_settings(self):
        """Removes what the program stored: the next start is a first start."""
        shutil.rmtree(os.path.join(self.config, "NotavioWorks"), ignore_errors=True)

    def score_ink(self, png):
        """The share of dark pixels in the main window's score area (its
        middle, clear of the tree, the rulers and the tool panel)."""
        x, y, w, h = self.geometry(self.main_window)
        return self.dark_fraction(png, (x + w // 4, y + 120, w // 2, h // 2))

    def write_file(self, name, content):
        """A file of the scenario's own (text or bytes) in its work folder."""
        path = os.path.join(self.files, name)
        with open(path, "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)
        return path

    # --- windows ---------------------------------------------------------------

    def windows(self):
        """The names of the mapped top-level windows, through the window
        manager's client list."""
        out = self._run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        ids = re.findall(r"0x[0-9a-f]+", out)
        names = []
        for wid in ids:
            names.append((int(wid, 16), self.window_name(int(wid, 16))))
        return names

    def window_name(self, wid):
        out = self._run(["xprop", "-id", str(wid), "_NET_WM_NAME"], check=False)
        m = re.search(r'= "(.*)"', out)
        return m.group(1) if m else ""

    def find_window(self, pattern):
        for wid, name in self.windows():
            if re.search(pattern, name):
                return wid
        return None

    def wait_window(self, pattern, timeout=20.0, program=None):
        """The id of the managed window whose title matches pattern."""
        def found():
            if program:
                program.check_alive()
            return self.find_window(pattern)
        wid = wait_until(f"a window titled /{pattern}/ (windows: {self.titles()})",
                         found, timeout)
        self.wait_drawn(wid)
        return wid

    def wait_drawn(self, wid, timeout=5.0):
        """Waits until the window shows something other than black (mapped
        and painted), so that a shot or a click meets what the user sees."""
        path = os.path.join(self.work, "drawn.png")

        def drawn():
            r = subprocess.run([_tool("import"), "-window", str(wid), path], env=self.env(),
                               capture_output=True, timeout=20)
            return r.returncode == 0 and self.mean_level(path) > 0.02
        try:
            wait_until("the window to be drawn", drawn, timeout, step=0.2)
        except Failure:
            pass  # a window may be dark by design; the scenario's checks decide

    def wait_no_window(self, pattern, timeout=15.0, program=None):
        def gone():
            if program:
                program.check_alive()
            return self.find_window(pattern) is None
        wait_until(f"the window /{pattern}/ to close", gone, timeout)
        self.settle()

    def stays_absent(self, pattern, seconds=3.0):
        """Whether no window matching pattern shows up for a while."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.find_window(pattern):
                return False
            time.sleep(0.2)
        return True

    def titles(self):
        return [n for _, n in self.windows()]

    def active_window(self):
        out = self._run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        m = re.search(r"0x[0-9a-f]+", out)
        return int(m.group(0), 16) if m else None

    def active_title(self):
        wid = self.active_window()
        return self.window_name(wid) if wid else ""

    def wait_active(self, pattern, timeout=15.0):
        return wait_until(f"the window /{pattern}/ to be active (active: "
                          f"'{self.active_title()}')",
                          lambda: re.search(pattern, self.active_title()), timeout)

    def activate(self, wid):
        self.xdotool("windowactivate", "--sync", wid, check=False)

    def geometry(self, wid):
        """(x, y, width, height) of the window's client area on the screen."""
        out = self._run(["xwininfo", "-id", str(wid)])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"),
                get("Width"), get("Height"))

    # --- input -----------------------------------------------------------------

    def key(self, *keys, delay=0.25):
        """Presses keys (xdotool names: Return, Escape, ctrl+o, alt+f, ...)
        on whatever has the focus, as a user does."""
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(delay)

    def type(self, text, delay=0.3):
        self.xdotool("type", "--delay", "20", text)
        time.sleep(delay)

    def click(self, x, y, button=1, delay=0.4, wid=None):
        """A click at screen (x, y), or at (x, y) of window wid's client area."""
        if wid is not None:
            gx, gy, _, _ = self.geometry(wid)
            x, y = gx + x, gy + y
        # --sync waits for the pointer to move: never when it is already there.
        here = re.findall(r"[xy]:(-?\d+)", self.xdotool("getmouselocation"))
        if [int(v) for v in here[:2]] != [x, y]:
            self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.1)
        self.xdotool("click", button)
        time.sleep(delay)

    def menu(self, title, *keys):
        """Opens a menu of the main window's menu bar by a click on its title
        (MENU_FILE, ... : screen points of the maximised window), then walks
        it by keys ("Down", "Return", ...)."""
        self.activate(self.main_window)
        self.click(*title)
        self.key(*keys)

    # --- pictures --------------------------------------------------------------

    def shot(self, label, wid=None):
        """Saves the screen (or one window) as NN-label.png among the build
        folder's shots and answers its path."""
        self.shot_count += 1
        path = os.path.join(self.shots, f"{self.shot_count:02d}-{label}.png")
        self._run([_tool("import"), "-window", str(wid) if wid else "root", path])
        return path

    def mean_level(self, png, box=None):
        """The mean brightness (0..1) of a picture or of box (x, y, w, h)."""
        argv = [_tool("convert"), png]
        if box:
            x, y, w, h = box
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        argv += ["-colorspace", "Gray", "-format", "%[fx:mean]", "info:"]
        return float(self._run(argv))

    def colour_box(self, png, colour, box=None, fuzz=2):
        """The screen box (x, y, w, h) holding every pixel of colour ("#RRGGBB",
        within fuzz percent) in the picture or in its box; None without any."""
        x0, y0 = (box[0], box[1]) if box else (0, 0)
        argv = [_tool("convert"), png]
        if box:
            argv += ["-crop", f"{box[2]}x{box[3]}+{box[0]}+{box[1]}", "+repage"]
        argv += ["-fuzz", f"{fuzz}%", "-fill", "black", "+opaque", colour, "-format", "%@",
                 "info:"]
        r = subprocess.run(argv, env=self.env(), capture_output=True, timeout=20)
        m = re.match(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", r.stdout.decode())
        if not m or int(m.group(1)) == 0:
            return None
        w, h, x, y = (int(v) for v in m.groups())
        return (x0 + x, y0 + y, w, h)

    def keyboard_layout(self, layout):
        """Switches the X server's keyboard layout (us, de, fr, ...)."""
        self._run([_tool("setxkbmap"), "-layout", layout])
        self.settle(0.5)

    def differing_pixels(self, png, other, box):
        """How many pixels of box (x, y, w, h) differ between two pictures."""
        x, y, w, h = box
        crop = ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        r = subprocess.run([_tool("compare"), "-metric", "AE", "(", png] + crop + [")",
                            "(", other] + crop + [")", "null:"],
                           env=self.env(), capture_output=True, timeout=20)
        return int(float(r.stderr.decode().split()[0]))

    def dark_fraction(self, png, box=None, threshold=0.5):
        """The share of pixels darker than threshold: ink on the page."""
        argv = [_tool("convert"), png]
        if box:
            x, y, w, h = box
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        argv += ["-colorspace", "Gray", "-threshold", f"{threshold * 100:g}%",
                 "-negate", "-format", "%[fx:mean]", "info:"]
        return float(self._run(argv))

    # --- printing and sound ----------------------------------------------------

    def printed_pdfs(self):
        return sorted(os.path.join(self.pdf_dir, f) for f in os.listdir(self.pdf_dir)
                      if f.endswith(".pdf"))

    def wait_printed(self, timeout=60.0):
        """The first PDF the printer wrote, once its writer has finished."""
        def done():
            pdfs = self.printed_pdfs()
            jobs = self._run(["lpstat", "-o"], check=False).strip()
            return pdfs if pdfs and not jobs else None
        return wait_until("the PDF printer's file", done, timeout, step=0.5)[0]

    def nvtool_pages(self, score):
        """How many pages the engine lays the score out on (nvtool pdf)."""
        tool = os.environ.get("E2E_NVTOOL", "")
        require(tool and os.access(tool, os.X_OK), f"E2E_NVTOOL names no nvtool: '{tool}'")
        out = os.path.join(self.work, "nvtool.pdf")
        env = self.base_env()
        env["QT_QPA_PLATFORM"] = "offscreen"
        self._run([tool, "pdf", score, out], env=env, timeout=60)
        return self.pdf_pages(out)

    def pdf_pages(self, pdf):
        out = self._run([_tool("pdfinfo"), pdf])
        return int(re.search(r"Pages:\s+(\d+)", out).group(1))

    def record(self, name="sound"):
        """Starts recording the null sink's monitor; stop with stop_record."""
        path = os.path.join(self.work, f"{name}.raw")
        f = open(path, "wb")
        proc = subprocess.Popen([_tool("parec"), "-d", "e2e.monitor", "--format=s16le",
                                 "--rate=44100", "--channels=2", "--raw"],
                                env=self.env(), stdout=f, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.helpers.append((name, proc))
        self.records.append((proc, f, path))
        return path

    def stop_record(self, path):
        """Ends the recording and answers (seconds recorded, peak level,
        seconds whose peak is above 300 of 32767; the null sink is 0 in silence)."""
        for proc, f, p in self.records:
            if p == path:
                proc.terminate()
                proc.wait()
                f.close()
        with open(path, "rb") as f:
            data = f.read()
        count = len(data) // 2
        samples = struct.unpack(f"<{count}h", data[:count * 2])
        second = 44100 * 2
        loud = 0
        peak = 0
        for start in range(0, count, second):
            p = max((abs(v) for v in samples[start:start + second]), default=0)
            peak = max(peak, p)
            loud += p > 300
        return count / second, peak, loud


def levels(path, step_ms):
    """A recording's peak level (of 32767) in each step of step_ms, both
    channels together."""
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    samples = struct.unpack(f"<{count}h", data[:count * 2])
    width = 44100 * 2 * step_ms // 1000
    return [max(map(abs, samples[i:i + width])) for i in range(0, count, width)]


class Checked(Failure):
    """A check of the scenario's own (need) found the program wrong."""


def main(run, expected_to_fail=None, **session_options):
    """Runs one scenario and exits: 0 passed, 1 failed, 77 skipped.
    expected_to_fail names the fault another change is to mend: a failed
    check is then reported and passes (a crash, a sanitizer report or a
    harness that cannot run still fail); a pass fails until the mark goes."""
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    status = 0
    expected = False
    try:
        with Session(name, **session_options) as s:
            try:
                run(s)
            except Checked as e:
                expected = bool(expected_to_fail) and all(
                    not p.faults() and (p.running() or p.proc.returncode == 0)
                    for p in s.programs)
                raise
            finally:
                # The program must not have died or reported a fault meanwhile.
                for p in s.programs:
                    if p.faults():
                        expected = False
                        raise Failure("the program reported a fault:\n" + p.tail())
            print(f"{name}: passed; screenshots in {s.shots}")
    except Skipped as e:
        print(f"{name}: SKIPPED: {e}")
        sys.exit(SKIP)
    except Failure as e:
        print(f"{name}: FAILED: {e}")
        status = 1
    except Exception:
        traceback.print_exc()
        print(f"{name}: FAILED: the scenario itself raised")
        status = 1
    if expected_to_fail:
        if status and expected:
            print(f"{name}: EXPECTED TO FAIL until mended: {expected_to_fail}")
            sys.exit(0)
        if not status:
            print(f"{name}: UNEXPECTED PASS: {expected_to_fail} is mended; "
                  "remove the expected_to_fail mark")
            status = 1
    sys.exit(status)
