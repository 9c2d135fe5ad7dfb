#!/usr/bin/python3
"""The web page in a headless chromium, through WebDriver: the time from the page's start to a
usable page, a keystroke's check (a value typed: checked, the file made again, checked and shown)
in the 87-line example and in a file of 10,000 lines, and the opening of a 10 MB file.

    bench/web_page_bench.py [PAGE]   (default build-web/qv7resp.html; scripts/web.sh builds it)

Aims: usable within 1 s, a keystroke under 16 ms in the example, the 10 MB file open under 2 s,
the page and its WebAssembly under 1 MB.
"""
import os
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "qv7resp.html"))

options = Options()
for argument in ("--headless=new", "--no-sandbox", "--window-size=1280,1000"):
    options.add_argument(argument)
options.binary_location = "/usr/bin/chromium"
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
work = tempfile.mkdtemp()


def load():
    driver.get("file://" + PAGE)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
    return float(driver.execute_script("return document.body.dataset.readyAtMs"))


def open_file(path):
    driver.execute_script("delete document.body.dataset.openedInMs")
    driver.find_element(By.ID, "open-file").send_keys(path)
    WebDriverWait(driver, 120).until(lambda d: d.execute_script("return document.body.dataset.openedInMs") is not None)
    return float(driver.execute_script("return document.body.dataset.openedInMs"))


def keystroke(values):
    """The median time of the input handlers for each value typed into DIAGLEVEL, in ms."""
    times = [driver.execute_script(
        "const input = document.getElementById('kw-DIAGLEVEL'); const t = performance.now();"
        "input.value = arguments[0]; input.dispatchEvent(new Event('input')); return performance.now() - t;", value) for value in values]
    return statistics.median(times)


def file_of(name, lines, line):
    with open(os.path.join(ROOT, "examples", "harbor.rsp"), "rb") as example:
        head = example.read()
    path = os.path.join(work, name)
    with open(path, "wb") as out:
        out.write(head)
        out.write(line * lines)
    return path


size = os.path.getsize(PAGE)
print(f"page, WebAssembly inside: {size / 1024:.0f} KB")
print(f"page load to usable:      {statistics.median(load() for _ in range(5)):.0f} ms (median of 5)")
load()
print(f"87-line example opened:   {open_file(os.path.join(ROOT, 'examples', 'harbor.rsp')):.0f} ms")
print(f"keystroke, 87 lines:      {keystroke(['1', '2', '3', '4', '0'] * 4):.1f} ms (median of 20)")
load()
CR_LF = b"\r\n"
lines = file_of("lines.rsp", 10000, b"* a note of the site" + CR_LF)
ten = file_of("ten.rsp", 10 * 1024 * 1024 // 100, b"*" + b"n" * 97 + CR_LF)
print(f"10,000-line file opened:  {open_file(lines):.0f} ms")
print(f"keystroke, 10,000 lines:  {keystroke(['1', '2', '3', '4', '0'] * 2):.1f} ms (median of 10)")
load()
print(f"10 MB file opened:        {open_file(ten):.0f} ms")
driver.quit()
