#!/usr/bin/env python3
"""Checks the component boundaries of the tree against a build's components.json.

    check_boundaries.py BUILD/components.json [--baseline FILE] [--nm NM] [--no-symbols]
                        [--update-baseline] [--verbose]

components.json is written by CMake (cmake/tzvm.cmake). The check reads every source and
header of the recorded targets and, unless --no-symbols, the components' archives (through
binutils nm), and reports each breach as FILE:LINE. Breaches listed in the baseline (one
stable key a line, no line numbers) are known and do not fail the run; any other breach does.
The rules are in docs/architecture.md, "Component boundaries"; the tables below hold them.
"""

import argparse
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass

# ---------------------------------------------------------------------------------------------
# The rules
# ---------------------------------------------------------------------------------------------

# Layering by directory: a file under the key may not include a header under these prefixes.
# The console layer knows nothing of the game; the game knows nothing of the stand-in servers,
# the data tools or the tests; servers and data tools stand beside the client and share none of
# its code (a fixture written with the reader it tests proves nothing).
LAYERS = {
    "console/": ("main/", "peers/", "tools/", "tests/"),
    "main/": ("peers/", "tools/", "tests/"),
    "peers/": ("main/", "tools/", "tests/"),
    "tools/": ("main/", "peers/", "tests/"),
}

# The exceptions to LAYERS: what a directory may include of one it is kept from. The zone
# datagram codec and its records are the protocol's one definition, written as plain code over
# buffers without a console call, so that the loopback zone server codes with them as the
# client does (two codecs could agree with each other and not with the protocol).
LAYER_EXCEPTIONS = {
    "peers/": ("main/net/engine_net/", "main/net/game_prot/"),
}

# Files and libraries under these directories run on the console and never call the host.
HOST_CALL_DIRS = ("main/",)

# Host headers the game may not include, by what they reach. <cstdio>/<cstdarg> stay allowed:
# formatting into buffers (snprintf, vsnprintf) is fine, writing to host streams is not, and
# the symbol rules below catch that.
HOST_HEADERS = {
    "host stdio": ["iostream", "istream", "ostream", "fstream", "syncstream", "print"],
    "host files": ["filesystem", "fcntl.h", "unistd.h", "dirent.h", "sys/stat.h",
                   "sys/types.h", "sys/mman.h", "sys/ioctl.h"],
    "host threads": ["thread", "mutex", "shared_mutex", "condition_variable", "future",
                     "atomic", "semaphore", "latch", "barrier", "stop_token", "pthread.h",
                     "sched.h"],
    "host clocks": ["chrono", "ctime", "time.h", "sys/time.h"],
    "host sockets": ["sys/socket.h", "netinet/in.h", "netinet/tcp.h", "arpa/inet.h",
                     "netdb.h", "poll.h", "sys/select.h", "sys/epoll.h"],
    "host errno": ["cerrno", "errno.h"],
    "host process": ["csignal", "signal.h", "sys/wait.h", "spawn.h", "sys/syscall.h"],
    "host processor": ["x86intrin.h", "ia32intrin.h", "cpuid.h"],
    "host libraries": ["SDL.h", "SDL2/", "png.h", "openssl/"],  # a trailing / is a prefix
}

# Host symbols the game's archives may not use, by what they reach (demangled names; a
# trailing '*' is a prefix). Fortified and C99 variants are listed with their plain names.
HOST_SYMBOLS = {
    "host stdio": ["printf", "vprintf", "puts", "putchar", "fprintf", "vfprintf", "fputs",
                   "fputc", "putc", "fwrite", "fread", "fgets", "fgetc", "getc", "getchar",
                   "scanf", "fscanf", "perror", "fflush", "stdout", "stdin", "stderr",
                   "__printf_chk", "__vprintf_chk", "__fprintf_chk", "__vfprintf_chk",
                   "__isoc99_scanf", "__isoc99_fscanf", "std::cout", "std::cerr", "std::clog",
                   "std::cin"],
    "host files": ["fopen", "fopen64", "freopen", "fclose", "open", "open64", "openat",
                   "close", "read", "write", "pread", "pread64", "pwrite", "pwrite64", "lseek",
                   "lseek64", "stat", "stat64", "fstat", "fstat64", "lstat", "mkdir", "rmdir",
                   "unlink", "remove", "rename", "opendir", "readdir", "readdir64", "closedir",
                   "access", "ftruncate", "fsync", "std::basic_ifstream*", "std::basic_ofstream*",
                   "std::basic_fstream*", "std::basic_filebuf*", "std::filesystem::*"],
    "host threads": ["pthread_*", "std::thread::*", "std::__thread_*", "sched_yield",
                     "nanosleep", "usleep", "sleep", "std::condition_variable::*",
                     "std::mutex::*"],
    "host clocks": ["clock_gettime", "gettimeofday", "time", "clock", "localtime",
                    "localtime_r", "gmtime", "gmtime_r", "mktime", "std::chrono::*"],
    "host sockets": ["socket", "connect", "bind", "listen", "accept", "accept4", "send",
                     "recv", "sendto", "recvfrom", "sendmsg", "recvmsg", "select", "poll",
                     "epoll_*", "getaddrinfo", "freeaddrinfo", "gethostbyname", "setsockopt",
                     "getsockopt", "shutdown", "inet_pton", "inet_ntop"],
    "host errno": ["__errno_location", "strerror", "strerror_r", "__xpg_strerror_r"],
    "host process": ["getenv", "secure_getenv", "system", "popen", "fork", "execv", "execvp",
                     "execve", "exit", "_exit", "signal", "sigaction", "raise", "kill", "abort",
                     "syscall"],
    "host random": ["rand", "srand", "random", "srandom", "rand_r", "drand48", "getrandom"],
}

# What the game's archives may take from outside the project: libc's string, memory, character,
# number-parsing and math functions, formatting into buffers, the C++ runtime and standard
# library's own code (allocation, exceptions, strings, trees, hashes), the linker's symbols and
# the sanitizers'. Anything else is a host call (stream I/O, time, threads, sockets, files,
# processes, random numbers...) and must go through console/. A trailing '*' is a prefix.
HOST_ALLOWED = [
    # libc: memory, strings and characters
    "memcpy", "memmove", "memset", "memcmp", "memchr", "strlen", "strnlen", "strcmp", "strncmp",
    "strcpy", "strncpy", "strcat", "strncat", "strchr", "strrchr", "strstr", "strspn", "strcspn",
    "strpbrk", "strcasecmp", "strncasecmp", "tolower", "toupper", "isalpha", "isdigit", "isspace",
    "isalnum", "isprint", "isxdigit", "isupper", "islower", "__ctype_b_loc", "__ctype_tolower_loc",
    "__ctype_toupper_loc", "__memcpy_chk", "__memmove_chk", "__memset_chk", "__strcpy_chk",
    "__strncpy_chk", "__strcat_chk", "__strncat_chk",
    # libc: numbers from text and text into buffers
    "strtol", "strtoll", "strtoul", "strtoull", "strtod", "strtof", "atoi", "atol", "atof",
    "sscanf", "__isoc99_sscanf", "snprintf", "vsnprintf", "__snprintf_chk", "__vsnprintf_chk",
    "qsort", "bsearch", "abs", "labs",
    # libm
    "sqrt", "sqrtf", "sin", "sinf", "cos", "cosf", "tan", "tanf", "sincos", "sincosf", "asin",
    "asinf", "acos", "acosf", "atan", "atanf", "atan2", "atan2f", "exp", "expf", "exp2f", "log",
    "logf", "log2f", "log10", "log10f", "pow", "powf", "fmod", "fmodf", "floor", "floorf", "ceil",
    "ceilf", "trunc", "truncf", "round", "roundf", "lround", "lroundf", "lrint", "lrintf", "rint",
    "rintf", "fabs", "fabsf", "fmin", "fminf", "fmax", "fmaxf", "hypot", "hypotf", "ldexp",
    "ldexpf", "frexp", "frexpf", "modf", "modff", "copysign", "copysignf", "nearbyintf",
    # the C++ runtime and the standard library's own code
    "operator new*", "operator delete*", "__cxa_*", "__gxx_personality_v0", "_Unwind_Resume",
    "__dynamic_cast", "vtable for __cxxabiv1::*", "typeinfo for *", "std::nothrow",
    "std::__throw_*", "std::terminate()", "std::_Rb_tree_*", "std::_Hash_bytes*",
    "std::__detail::*", "std::__cxx11::basic_string*", "std::basic_string*",
    "std::__cxx11::to_string*", "std::exception::*", "std::bad_alloc::*", "std::logic_error::*",
    "std::runtime_error::*", "std::out_of_range::*", "std::length_error::*", "vtable for std::*",
    "std::__glibcxx_assert_fail*", "std::__cxx11::basic_ostringstream*",
    # the linker and the sanitizers
    "_GLOBAL_OFFSET_TABLE_", "__executable_start", "__dso_handle", "__stack_chk_fail",
    "__asan_*", "__ubsan_*", "__sanitizer_*", "__lsan_*",
]

# Source text in main/ that reaches the processor or the host without a library call.
# Vector intrinsics (<emmintrin.h> and the like) are plain arithmetic and stay allowed; the
# counters, the processor's identity and non-empty inline assembly are not (an empty asm is an
# optimisation barrier only).
HOST_INSTRUCTIONS = re.compile(
    r"\b(__rdtscp?|__rdpmc|__builtin_ia32_rdtscp?|__builtin_ia32_rdpmc|__cpuid(?:_count)?|"
    r"(?:__asm__|asm)\s*(?:volatile\s*|__volatile__\s*)?\(\s*\"(?!\"))")

HEADER_EXTENSIONS = (".h", ".hpp", ".hh", ".inc", ".inl")
NM_DEFINED_STRONG = set("TDBRCGSIi")  # symbol types nm prints for strong definitions
NM_DEFINED_WEAK = set("WVu")


# ---------------------------------------------------------------------------------------------

@dataclass(frozen=True)
class Finding:
    rule: str
    file: str       # relative to the root
    line: int       # 0 when unknown
    message: str
    key: str        # the baseline's text for it: stable, no line numbers

    def where(self):
        return f"{self.file}:{self.line}" if self.line else self.file


@dataclass
class Target:
    name: str
    kind: str                       # component, test or executable
    dir: str
    sources: list
    public: set
    headers: set
    deps: set
    archive: str = None
    rank: int = None


def rel_under(root, path):
    """Path relative to root, or None when it lies outside."""
    rel = os.path.relpath(os.path.normpath(path), root)
    return None if rel == ".." or rel.startswith("../") else rel


def in_dir(path, d):
    return d in ("", ".") or path.startswith(d + "/")


def host_category(table, name):
    for category, names in table.items():
        for n in names:
            if n.endswith("*") or n.endswith("/"):
                if name.startswith(n.rstrip("*")):
                    return category
            elif name == n or name.startswith(n + "("):
                return category
    return None


INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_includes(path):
    """(line, '<' or '"', name) for each include outside comments."""
    out = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return out
    in_comment = False
    for number, line in enumerate(text.split("\n"), 1):
        if in_comment:
            end = line.find("*/")
            if end < 0:
                continue
            line = line[end + 2:]
            in_comment = False
        start = line.find("/*")
        if start >= 0 and line.find("*/", start + 2) < 0:
            in_comment = True
            line = line[:start]
        m = INCLUDE_RE.match(line)
        if m:
            out.append((number, m.group(1), m.group(2)))
    return out


class Checker:
    def __init__(self, metadata_path, nm="nm"):
        with open(metadata_path, encoding="utf-8") as f:
            meta = json.load(f)
        base = os.path.dirname(os.path.abspath(metadata_path))
        self.root = os.path.normpath(os.path.join(base, meta["root"]))
        self.nm = nm
        self.findings = {}
        self.targets = {}
        for t in meta["targets"]:
            archive = t.get("archive")
            if archive:
                archive = os.path.normpath(os.path.join(base, archive))
            d = os.path.normpath(t["dir"])
            self.targets[t["name"]] = Target(
                t["name"], t["kind"], "" if d == "." else d, list(t["sources"]),
                set(t.get("public", [])), set(t.get("headers", [])), set(t.get("deps", [])),
                archive, t.get("rank"))
        self.components = [t for t in self.targets.values() if t.kind == "component"]
        self.dirs = {}
        for c in self.components:
            self.dirs.setdefault(c.dir, []).append(c)

    def add(self, rule, file, line, message, key):
        f = Finding(rule, file, line, message, f"{rule} {key}")
        self.findings.setdefault((f.file, f.line, f.key), f)

    # --- ownership --------------------------------------------------------------------------

    def component_dir(self, path):
        d = os.path.dirname(path)
        while True:
            if d in self.dirs:
                return d
            if not d:
                return None
            d = os.path.dirname(d)

    def owner(self, path):
        """The component owning a file, or None (a file of no component, or of a shared
        directory that names it nowhere: the ownership rule reports that)."""
        d = self.component_dir(path)
        if d is None:
            return None
        candidates = self.dirs[d]
        if len(candidates) == 1:
            return candidates[0]
        named = [c for c in candidates if path in c.public or path in c.headers]
        if not named:
            named = [c for c in candidates if path in c.sources]
        return named[0] if len(named) == 1 else None

    def check_ownership(self):
        for c in self.components:
            for h in sorted(c.public | c.headers):
                if not os.path.isfile(os.path.join(self.root, h)):
                    self.add("declared-header", f"{c.dir}/CMakeLists.txt", 0,
                             f"{c.name} declares {h}, which does not exist",
                             f"{c.name}: {h}")
                elif self.component_dir(h) != c.dir:
                    self.add("declared-header", f"{c.dir}/CMakeLists.txt", 0,
                             f"{c.name} declares {h}, which lies outside its directory",
                             f"{c.name}: {h}")
            both = c.public & c.headers
            for h in sorted(both):
                self.add("declared-header", f"{c.dir}/CMakeLists.txt", 0,
                         f"{c.name} declares {h} both public and private", f"{c.name}: {h}")
        for d, comps in sorted(self.dirs.items()):
            if len(comps) < 2:
                continue
            names = " and ".join(c.name for c in comps)
            for h in self.headers_in(d):
                claims = [c.name for c in comps if h in c.public or h in c.headers]
                if len(claims) != 1:
                    how = "none of them names it" if not claims else \
                        f"{' and '.join(claims)} all name it"
                    self.add("header-owner", h, 1,
                             f"{d} is shared by {names} and {how} in PUBLIC or HEADERS", h)

    def headers_in(self, d):
        out = []
        top = os.path.join(self.root, d)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for fn in sorted(filenames):
                if fn.endswith(HEADER_EXTENSIONS):
                    rel = rel_under(self.root, os.path.join(dirpath, fn))
                    if self.component_dir(rel) == d:
                        out.append(rel)
        return out

    # --- includes ---------------------------------------------------------------------------

    def resolve(self, including, kind, name):
        """The included file relative to the root, or None for a header outside the tree."""
        candidates = [os.path.join(self.root, name)]
        if kind == '"':
            candidates.insert(0, os.path.join(self.root, os.path.dirname(including), name))
        for c in candidates:
            if os.path.isfile(c):
                return rel_under(self.root, c)
        return None

    def tested_dir(self, t):
        if t.kind == "test" and t.dir.startswith("tests/"):
            return t.dir[len("tests/"):]
        return None

    def check_includes(self):
        owned = {}
        for c in self.components:
            owned[c.name] = list(c.sources)
        seen_headers = set()
        for d in self.dirs:
            for h in self.headers_in(d):
                if h not in seen_headers:
                    seen_headers.add(h)
                    o = self.owner(h)
                    if o is not None:
                        owned[o.name].append(h)
        for t in self.targets.values():
            files = owned.get(t.name, list(t.sources))
            queue = list(dict.fromkeys(files))
            done = set()
            while queue:
                f = queue.pop(0)
                if f in done:
                    continue
                done.add(f)
                for header in self.check_file(t, f):
                    # Headers of no component (test fixtures, helpers) are checked in the
                    # context of each target that includes them.
                    if self.component_dir(header) is None and header not in done:
                        queue.append(header)

    def check_file(self, t, f):
        """Checks one file of target t; returns the project headers it includes."""
        included = []
        tested = self.tested_dir(t)
        for line, kind, name in read_includes(os.path.join(self.root, f)):
            header = self.resolve(f, kind, name)
            if header is None:
                category = host_category(HOST_HEADERS, name) if in_host_dir(f) else None
                if category:
                    self.add("host-header", f, line,
                             f"<{name}> reaches the host ({category}); go through console/",
                             f"{f}: <{name}>")
                continue
            included.append(header)
            for prefix, banned in LAYERS.items():
                if f.startswith(prefix):
                    allowed = LAYER_EXCEPTIONS.get(prefix, ())
                    for b in banned:
                        if header.startswith(b) and not header.startswith(allowed):
                            self.add("layering", f, line,
                                     f"{prefix} may not include {b} ({header})",
                                     f"{f} -> {header}")
            o = self.owner(header)
            if o is None or o is t:
                continue
            if t.kind == "component" and self.ranked(t) and self.ranked(o) and o.rank >= t.rank:
                self.add("rank", f, line,
                         f"{t.name} (rank {t.rank}) includes {header} of {o.name} (rank {o.rank}): "
                         f"a component uses only components of lower rank",
                         f"{t.name}: {f} -> {header}")
            if header not in o.public and not (tested and (tested == o.dir or tested.startswith(o.dir + "/"))):
                self.add("private-include", f, line,
                         f"{header} is private to {o.name}", f"{t.name}: {f} -> {header}")
            if o.name not in t.deps:
                self.add("unlinked-include", f, line,
                         f"{t.name} includes {header} of {o.name} but does not link it "
                         f"(add it to DEPS)", f"{t.name}: {f} -> {header}")
        return included

    def check_instructions(self):
        """Source text of main/ that reaches the processor or the host without a call."""
        files = set()
        for c in self.components:
            if in_host_dir(c.dir + "/"):
                files |= set(c.sources) | {h for h in self.headers_in(c.dir)}
        for f in sorted(files):
            try:
                with open(os.path.join(self.root, f), encoding="utf-8", errors="replace") as fh:
                    lines = fh.read().split("\n")
            except OSError:
                continue
            for number, text in enumerate(lines, 1):
                code = text.split("//", 1)[0]
                m = HOST_INSTRUCTIONS.search(code)
                if m:
                    self.add("host-instruction", f, number,
                             f"{m.group(1)} reaches the processor directly; go through console/",
                             f"{f}: {m.group(1)}")

    # --- ranks and cycles -------------------------------------------------------------------

    @staticmethod
    def ranked(t):
        return isinstance(t.rank, int)

    def check_ranks(self):
        """Every component has a rank and links only components of lower rank."""
        by_name = {c.name: c for c in self.components}
        for c in self.components:
            where = f"{c.dir}/CMakeLists.txt"
            if not self.ranked(c):
                self.add("rank", where, 0, f"{c.name} has no RANK", f"{c.name}: no rank")
                continue
            for d in sorted(c.deps):
                o = by_name.get(d)
                if o is None or not self.ranked(o):
                    continue
                if o.rank >= c.rank:
                    self.add("rank", where, 0,
                             f"{c.name} (rank {c.rank}) links {o.name} (rank {o.rank}): a component "
                             f"links only components of lower rank", f"{c.name} -> {o.name}")

    def check_cycles(self):
        """No cycle among the components' DEPS (Tarjan's strongly connected components)."""
        names = sorted(c.name for c in self.components)
        edges = {c.name: sorted(d for d in c.deps if d in set(names)) for c in self.components}
        index, low, on, stack, out = {}, {}, set(), [], []
        counter = [0]

        def visit(v):
            index[v] = low[v] = counter[0]
            counter[0] += 1
            stack.append(v)
            on.add(v)
            for w in edges[v]:
                if w not in index:
                    visit(w)
                    low[v] = min(low[v], low[w])
                elif w in on:
                    low[v] = min(low[v], index[w])
            if low[v] == index[v]:
                scc = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    scc.append(w)
                    if w == v:
                        break
                if len(scc) > 1 or v in edges[v]:
                    out.append(sorted(scc))

        for v in names:
            if v not in index:
                visit(v)
        by_name = {c.name: c for c in self.components}
        for scc in out:
            first = by_name[scc[0]]
            self.add("cycle", f"{first.dir}/CMakeLists.txt", 0,
                     f"{', '.join(scc)} link each other in a cycle", " ".join(scc))

    # --- symbols ----------------------------------------------------------------------------

    def read_archive(self, c):
        """[(member, type, symbol, location)] of one archive, demangled."""
        r = subprocess.run([self.nm, "-l", "-C", c.archive], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"{self.nm} {c.archive}: {r.stderr.strip()}")
        out = []
        member = os.path.basename(c.archive)
        for raw in r.stdout.split("\n"):
            if not raw.strip():
                continue
            if raw.endswith(":") and not raw.startswith(" ") and "\t" not in raw:
                member = raw[:-1]
                continue
            text, _, loc = raw.partition("\t")
            m = re.match(r"^([0-9a-fA-F]+)?\s+(\S) (.+)$", text)
            if m:
                out.append((member, m.group(2), m.group(3), loc.strip()))
        return out

    def locate(self, c, member, loc):
        """FILE, LINE for a symbol use: nm's location when it lies in the tree, else the
        archive member's source."""
        m = re.match(r"^(.*):(\d+)$", loc)
        if m:
            # The build names the checkout "." in debug information (cmake/tzvm.cmake).
            rel = rel_under(self.root, os.path.join(self.root, m.group(1)))
            if rel is not None:
                return rel, int(m.group(2))
        stem = member[:-2] if member.endswith(".o") else member
        for s in c.sources:
            if os.path.basename(s) == stem:
                return s, 0
        return f"{c.dir}/{member}", 0

    def check_symbols(self):
        libs = [c for c in self.components if c.archive]
        for c in libs:
            if not os.path.isfile(c.archive):
                raise RuntimeError(f"{c.archive} is missing: build {c.name} first")
        with ThreadPoolExecutor(max_workers=4) as pool:
            tables = dict(zip((c.name for c in libs), pool.map(self.read_archive, libs)))
        strong, weak = {}, {}
        for name, rows in tables.items():
            for _, kind, sym, _ in rows:
                if kind in NM_DEFINED_STRONG:
                    strong.setdefault(sym, set()).add(name)
                elif kind in NM_DEFINED_WEAK:
                    weak.setdefault(sym, set()).add(name)
        for c in libs:
            own = {sym for _, kind, sym, _ in tables[c.name] if kind != "U"}
            host = in_host_dir(c.dir + "/")
            for member, kind, sym, loc in tables[c.name]:
                if kind != "U" or sym in own:
                    continue
                definers = strong.get(sym) or weak.get(sym)
                if definers:
                    if not definers & c.deps:
                        f, line = self.locate(c, member, loc)
                        lib = sorted(definers)[0]
                        self.add("undeclared-link", f, line,
                                 f"{c.name} uses {sym} from {lib} but does not link it "
                                 f"(add it to DEPS)", f"{c.name} -> {lib}: {sym}")
                elif host:
                    category = host_category(HOST_SYMBOLS, sym)
                    if not category and not host_allowed(sym):
                        category = "not in the allowlist"
                    if category:
                        f, line = self.locate(c, member, loc)
                        self.add("host-symbol", f, line,
                                 f"{c.name} calls {sym} ({category}); go through console/",
                                 f"{c.name}: {f}: {category}")

    def run(self, symbols=True):
        self.check_ownership()
        self.check_ranks()
        self.check_cycles()
        self.check_includes()
        self.check_instructions()
        if symbols:
            self.check_symbols()
        return sorted(self.findings.values(), key=lambda f: (f.file, f.line, f.key))


def host_allowed(name):
    for n in HOST_ALLOWED:
        if n.endswith("*"):
            if name.startswith(n[:-1]):
                return True
        elif name == n or name.startswith(n + "("):
            return True
    return False


def in_host_dir(path):
    return any(path.startswith(d) for d in HOST_CALL_DIRS)


def read_baseline(path):
    if not path or not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        lines = [l.strip() for l in f]
    return [l for l in lines if l and not l.startswith("#")]


BASELINE_HEADER = """\
# Known component-boundary breaches, one key a line (scripts/check_boundaries.py writes the
# keys; docs/architecture.md, "Component boundaries"). The check passes while every breach it
# finds is listed here and fails on any other. Entries go as the breaches are mended.
"""


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("metadata", help="components.json of a build directory")
    p.add_argument("--baseline", help="file of known breaches")
    p.add_argument("--nm", default=os.environ.get("NM", "nm"), help="binutils nm to use")
    p.add_argument("--no-symbols", action="store_true", help="skip the archive checks")
    p.add_argument("--update-baseline", action="store_true",
                   help="write the breaches found to the baseline file")
    p.add_argument("--verbose", action="store_true", help="print known breaches too")
    args = p.parse_args(argv)

    try:
        findings = Checker(args.metadata, args.nm).run(symbols=not args.no_symbols)
    except (OSError, ValueError, KeyError, RuntimeError) as e:
        print(f"check_boundaries: {e}", file=sys.stderr)
        return 2

    keys = sorted({f.key for f in findings})
    if args.update_baseline:
        if not args.baseline:
            print("check_boundaries: --update-baseline needs --baseline", file=sys.stderr)
            return 2
        with open(args.baseline, "w", encoding="utf-8") as f:
            f.write(BASELINE_HEADER + "".join(k + "\n" for k in keys))
        print(f"boundaries: wrote {len(keys)} entries to {args.baseline}")
        return 0

    baseline = read_baseline(args.baseline)
    known = set(baseline)
    new = [f for f in findings if f.key not in known]
    for f in findings:
        if f.key not in known or args.verbose:
            mark = "" if f.key not in known else " (known)"
            print(f"{f.where()}: {f.rule}: {f.message}{mark}")
    if new:
        print("  baseline keys of the new breaches:")
        for k in sorted({f.key for f in new}):
            print(f"    {k}")
    found = {f.key for f in findings}
    stale = [k for k in baseline if k not in found]
    for k in stale:
        print(f"note: baseline entry not seen in this build: {k}")
    print(f"boundaries: {len(new)} new breaches; {len(baseline)} baseline entries remain "
          f"({len(baseline) - len(stale)} seen in this build)")
    return 1 if new else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
