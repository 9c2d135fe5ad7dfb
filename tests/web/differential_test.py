#!/usr/bin/python3
"""The page's checker against qv7resp-check: the examples, and random files made of them (cut,
doubled, reordered, with bytes of every kind put in, line ends changed, a byte-order mark), give
the page the very problems, at the same lines and columns, with the same words, in each of the
five code pages.

    differential_test.py SOURCE_DIR CORE_JS CORE_WASM QV7RESP_CHECK
"""
import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

SOURCE, CORE_JS, CORE_WASM, CHECK = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), sys.argv[4]
FILES_PER_CODE_PAGE = 200
CODE_PAGES = (437, 932, 936, 949, 950)
examples = [open(path, "rb").read() for path in sorted(glob.glob(os.path.join(SOURCE, "examples", "*.rsp")))]
double_byte = {932: [b"\x93\xfa", b"\x95\x5c", b"\x82\xa0"], 936: [b"\xc4\xe3", b"\xba\xc3"], 949: [b"\xc7\xd1", b"\xb1\xdb"],
               950: [b"\xa4\xa4", b"\xa5\x5c"], 437: [b"\x82", b"\xe1"]}


def mutated(rng, code_page):
    lines = rng.choice(examples).split(b"\r\n")
    for _ in range(rng.randint(1, 6)):
        kind = rng.randrange(7)
        at = rng.randrange(len(lines))
        line = lines[at]
        if kind == 0:
            del lines[at]
        elif kind == 1:
            lines.insert(rng.randrange(len(lines)), line)
        elif kind == 2 and line:
            cut = rng.randrange(len(line))
            lines[at] = line[:cut] + line[cut + 1:]
        elif kind == 3:
            cut = rng.randrange(len(line) + 1)
            lines[at] = line[:cut] + rng.choice(double_byte[code_page] + [bytes([rng.randrange(256)]), b" ", b"=", b"\\"]) + line[cut:]
        elif kind == 4:
            lines[at] = line.replace(b"=", b" = ", 1) if rng.random() < 0.5 else line.lower()
        elif kind == 5:
            lines[at] = line + b"\r"
        else:
            other = rng.randrange(len(lines))
            lines[at], lines[other] = lines[other], lines[at]
    data = b"\r\n".join(lines)
    if rng.random() < 0.2:
        data = data.replace(b"\r\n", b"\n", rng.randint(1, 5))
    if rng.random() < 0.1:
        data = b"\xef\xbb\xbf" + data
    return data


failures = 0
work = tempfile.mkdtemp()
try:
    rng = random.Random(20261219)
    for code_page in CODE_PAGES:
        files = []
        # The examples as they are, and then changed at random.
        for n, example in enumerate(examples):
            path = os.path.join(work, "%d-example-%d.rsp" % (code_page, n))
            with open(path, "wb") as out:
                out.write(example)
            files.append(path)
        for n in range(FILES_PER_CODE_PAGE):
            path = os.path.join(work, "%d-%03d.rsp" % (code_page, n))
            with open(path, "wb") as out:
                out.write(mutated(rng, code_page))
            files.append(path)
        checked = subprocess.run([CHECK, "--no-config", "--code-page=%d" % code_page, "--format=json", "--max-problems=1000", *files],
                                 capture_output=True, text=True)
        expected = {}
        for p in json.loads(checked.stdout)["problems"]:
            expected.setdefault(p["file"], []).append((p["line"], p["column"], p["rule"], p["message"]))
        page = subprocess.run(["node", os.path.join(os.path.dirname(__file__), "check_in_node.js"), CORE_JS, CORE_WASM, str(code_page), *files],
                              capture_output=True, text=True, check=True)
        for line in page.stdout.splitlines():
            answer = json.loads(line)
            # The checker's JSON counts columns in bytes.
            got = [(p["line"], p["byteColumn"], p["rule"], p["message"]) for p in answer["problems"]]
            # secret-readable is the checker's look at the file's mode, which a page has no file for.
            want = [p for p in expected.get(answer["file"], []) if p[2] != "secret-readable"]
            if got != want:
                failures += 1
                if failures <= 5:
                    print("DIFFERS %s:\n  checker: %s\n  page:    %s" % (answer["file"], want, got))
finally:
    shutil.rmtree(work)
print("%d of %d files differ" % (failures, len(CODE_PAGES) * (FILES_PER_CODE_PAGE + len(examples))))
sys.exit(1 if failures else 0)
