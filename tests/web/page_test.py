#!/usr/bin/python3
"""The web page in a real browser (Debian's chromium, headless, driven through WebDriver), opened
from disk and from a local web server: for each edition the choice made by keyboard downloads the
bytes qv7resp-make writes; a value out of range shows the checker's message; the example of
mistakes shows the checker's problems at their lines and columns; one value changed in a file laid
out by hand changes that line alone; a 932 file with a double-byte directory comes back byte for
byte; the page fits 360 and 1920 pixels; it makes no request at all; an accessibility audit
(axe-core) finds no violation.

    page_test.py SOURCE_DIR PAGE QV7RESP_MAKE QV7RESP_CHECK [AXE_JS]
"""

import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SOURCE, PAGE, MAKE, CHECK = sys.argv[1:5]
AXE = sys.argv[5] if len(sys.argv) > 5 else None
EDITIONS = [line.split("\t")[0] for line in subprocess.run([MAKE, "--list", "editions"], capture_output=True, text=True, check=True).stdout.splitlines()]


def make(*arguments, stdin=None):
    return subprocess.run([MAKE, "--code-page=437", *arguments], capture_output=True, check=True, input=stdin).stdout


class Browser:
    """One headless chromium with a download folder of its own and a log of every request."""

    def __init__(self):
        self.downloads = tempfile.mkdtemp()
        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--window-size=1280,1000", "--disable-gpu"):
            options.add_argument(argument)
        options.binary_location = "/usr/bin/chromium"
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        self.requests = []

    def load(self, url):
        self.driver.get(url)
        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready") == "true")
        self.collect()

    def collect(self):
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.requests.append(message["params"]["request"]["url"])

    def find(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def download(self, name):
        """The bytes of the file saved as `name`, once the browser has written it whole."""
        path = os.path.join(self.downloads, name)
        WebDriverWait(self.driver, 30).until(lambda d: os.path.exists(path) and not os.path.exists(path + ".crdownload"))
        with open(path, "rb") as saved:
            data = saved.read()
        os.remove(path)
        return data

    def save(self, name):
        field = self.find("file-name")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(name)
        self.find("save").send_keys(Keys.ENTER)
        status = self.find("save-status").text
        if not status.startswith("Saved"):
            raise AssertionError("not saved: " + status)
        return self.download(name)

    def open_file(self, path):
        self.find("open-file").send_keys(path)
        WebDriverWait(self.driver, 30).until(lambda d: os.path.basename(path) in self.find("file-status").text)

    def problems(self):
        return [(int(li.get_attribute("data-line")), int(li.get_attribute("data-column")), li.get_attribute("data-rule"))
                for li in self.driver.find_elements(By.CSS_SELECTOR, "#problems li")]

    def set_value(self, keyword, value):
        field = self.find("kw-" + keyword)
        field.send_keys(Keys.CONTROL, "a", Keys.DELETE)
        field.send_keys(value)

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.downloads)


class Server:
    """A static web server on loopback, serving the page's folder."""

    def __init__(self, folder):
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
        handler.log_message = lambda *args: None
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def stop(self):
        self.server.shutdown()


class PageTest(unittest.TestCase):
    url = None  # set for each way the page is opened

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.work = tempfile.mkdtemp()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.work)

    def setUp(self):
        self.browser.load(self.url)

    def file(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as written:
            written.write(data)
        return path

    def test_each_editions_choice_made_by_keyboard_downloads_the_generators_bytes(self):
        for index, edition in enumerate(EDITIONS):
            with self.subTest(edition=edition):
                self.browser.load(self.url)
                select = self.browser.find("edition")
                for _ in range(index):
                    select.send_keys(Keys.DOWN)
                boxes = self.browser.driver.find_elements(By.CSS_SELECTOR, "#components input")
                arguments = ["-e", edition]
                if boxes:
                    boxes[0].send_keys(Keys.SPACE)
                    arguments += ["-c", boxes[0].get_attribute("value")]
                if self.browser.driver.find_elements(By.ID, "kw-DIAGLEVEL"):
                    self.browser.set_value("DIAGLEVEL", "3")
                    arguments += ["-s", "DIAGLEVEL=3"]
                self.browser.find("cfgupdate").send_keys(Keys.DOWN)
                arguments += ["--cfgupdate=manual"]
                self.assertEqual(self.browser.save("e%d.rsp" % index), make(*arguments))

    def test_a_value_out_of_range_shows_the_checkers_message(self):
        self.browser.set_value("DIAGLEVEL", "9")
        self.assertEqual(self.browser.find("kw-DIAGLEVEL-message").text, 'the value "9" of DIAGLEVEL is out of its range 0 - 4')
        self.assertEqual(self.browser.find("kw-DIAGLEVEL").get_attribute("aria-invalid"), "true")
        self.browser.set_value("NNAME", "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00e9\u00e8")  # nine characters of 437
        self.assertEqual(self.browser.find("kw-NNAME-message").text,
                         'the value "\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00e9\u00e8" of NNAME is out of its range char(8)')
        self.browser.set_value("DIAGLEVEL", "4")
        self.assertEqual(self.browser.find("kw-DIAGLEVEL-message").text, "")

    def test_the_example_of_mistakes_shows_the_checkers_problems_where_they_are(self):
        path = os.path.join(SOURCE, "examples", "harbor-mistakes.rsp")
        checked = subprocess.run([CHECK, "--no-config", "--code-page=437", "--format=json", path], capture_output=True, text=True)
        expected = [(p["line"], p["column"], p["rule"]) for p in json.loads(checked.stdout)["problems"]]
        self.assertEqual(len(expected), 5)
        self.browser.open_file(path)
        self.assertEqual(self.browser.problems(), expected)
        # Its mistakes keep it from being saved, until they are mended.
        self.browser.find("save").send_keys(Keys.ENTER)
        self.assertIn("Not saved", self.browser.find("save-status").text)

    def test_one_value_changed_in_a_file_laid_out_by_hand_changes_that_line_alone(self):
        written = make("-e", "Harbor", "-c", "Manuals", "-s", "DIAGLEVEL=3", "-s", "MAXAGENTS=40")
        by_hand = written.replace(b"DIAGLEVEL          = 3", b"DIAGLEVEL=3").replace(b"\r\nMAXAGENTS ", b"\r\n* the night shift\r\nMAXAGENTS ", 1)
        path = self.file("by-hand.rsp", by_hand)
        self.browser.open_file(path)
        self.assertEqual(self.browser.save("unchanged.rsp"), by_hand)
        self.browser.set_value("DIAGLEVEL", "4")
        saved = self.browser.save("changed.rsp")
        self.assertEqual(saved, by_hand.replace(b"DIAGLEVEL=3", b"DIAGLEVEL=4"))
        self.assertEqual(saved, make("--from", path, "-s", "DIAGLEVEL=4"))

    def test_a_932_file_with_a_double_byte_directory_comes_back_byte_for_byte(self):
        # C:\, a kanji, and one whose second byte is a backslash in 932.
        directory = "C:\\\u65e5\u8868"
        original = subprocess.run([MAKE, "--code-page=932", "-e", "Harbor", "-d", directory, "-s", "DIAGLEVEL=2"], capture_output=True, check=True,
                                  env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
        self.assertIn("FILE              = C:\\\u65e5\u8868\r\n".encode("cp932"), original)
        self.browser.find("code-page").send_keys(Keys.DOWN)
        path = self.file("japanese.rsp", original)
        self.browser.open_file(path)
        self.assertEqual(self.browser.find("directory").get_attribute("value"), directory)
        self.assertEqual(self.browser.find("directory-message").text, "")
        self.assertEqual(self.browser.save("japanese-again.rsp"), original)
        self.browser.set_value("DIAGLEVEL", "1")
        self.assertEqual(self.browser.save("japanese-changed.rsp"), original.replace(b"DIAGLEVEL          = 2", b"DIAGLEVEL          = 1"))

    def test_a_value_or_component_another_edition_lacks_is_kept_and_not_written(self):
        self.browser.set_value("FILESERVER", "FS1")  # Harbor's, not Solo's
        japanese = self.browser.driver.find_element(By.CSS_SELECTOR, '#components input[value="Japanese Code Pages"]')
        japanese.send_keys(Keys.SPACE)  # Harbor's, not Solo's
        self.browser.find("edition").send_keys(Keys.DOWN)  # Solo
        self.assertIn("FILESERVER", self.browser.find("kept-values").text)
        self.assertIn("Japanese Code Pages", self.browser.find("kept-values").text)
        self.assertEqual(self.browser.save("solo.rsp"), make("-e", "Solo"))
        self.browser.find("edition").send_keys(Keys.UP)  # Harbor again
        self.assertEqual(self.browser.find("kw-FILESERVER").get_attribute("value"), "FS1")
        self.assertEqual(self.browser.save("harbor.rsp"), make("-e", "Harbor", "-c", "Japanese Code Pages", "-s", "FILESERVER=FS1"))

    def test_a_password_the_code_page_cannot_hold_is_never_shown(self):
        self.browser.set_value("ZARO_PASSWORD", "Hunter\u20ac2")  # the euro sign is not in 437
        self.browser.set_value("NNAME", "N1")
        page = self.browser.driver.execute_script("return document.body.innerText")
        self.assertNotIn("Hunter", page)
        self.assertEqual(self.browser.find("kw-ZARO_PASSWORD-message").text, "the value of ZARO_PASSWORD cannot be written in code page 437")
        self.assertEqual(self.browser.find("kw-NNAME-message").text, "", "another field's check is its own")
        # A password the code page holds is in the file, and never in sight: dots in its field,
        # stars in the preview, nothing in the page's text.
        self.browser.set_value("ZARO_PASSWORD", "s3cret")
        self.assertEqual(self.browser.find("kw-ZARO_PASSWORD").get_attribute("type"), "password")
        self.assertIn("ZARO_PASSWORD      = ********", self.browser.find("preview").text)
        self.assertNotIn("s3cret", self.browser.driver.execute_script("return document.body.innerText"))
        self.assertIn(b"ZARO_PASSWORD      = s3cret\r\n", self.browser.save("secret.rsp"))

    def test_nothing_typed_or_pasted_is_lost_or_changed_unsaid(self):
        # A paste the code page cannot hold is not opened as question marks.
        self.browser.driver.find_element(By.CSS_SELECTOR, "details summary").send_keys(Keys.ENTER)
        self.browser.find("pasted").send_keys("NNAME = \u65e5\u672c")
        self.browser.find("open-pasted").send_keys(Keys.ENTER)
        self.assertIn("Not opened", self.browser.find("file-status").text)
        # Changes made to an opened file stay when its code page is changed, one that only the new
        # code page can write among them.
        harbor = os.path.join(SOURCE, "examples", "harbor.rsp")
        self.browser.open_file(harbor)
        self.browser.set_value("DIAGLEVEL", "1")
        directory = self.browser.find("directory")
        directory.send_keys(Keys.CONTROL, "a", Keys.DELETE)
        directory.send_keys("C:\\\u65e5\u8868")
        self.assertIn("cannot be written in code page 437", self.browser.find("directory-message").text)
        self.browser.find("code-page").send_keys(Keys.DOWN)
        self.assertEqual(self.browser.find("kw-DIAGLEVEL").get_attribute("value"), "1")
        self.assertEqual(self.browser.find("directory").get_attribute("value"), "C:\\\u65e5\u8868")
        self.assertEqual(self.browser.save("harbor-932.rsp"),
                         subprocess.run([MAKE, "--code-page=932", "--from", harbor, "-s", "DIAGLEVEL=1", "-d", "C:\\\u65e5\u8868"], capture_output=True,
                                        check=True, env=dict(os.environ, LC_ALL="C.UTF-8")).stdout)
        # A value its field refuses is not saved, as qv7resp-make refuses it.
        self.browser.set_value("NNAME", " AB")
        self.browser.find("save").send_keys(Keys.ENTER)
        self.assertIn("Not saved: NNAME is refused", self.browser.find("save-status").text)

    def test_a_file_that_cannot_be_changed_keeps_its_problems_in_sight_and_a_way_on(self):
        self.browser.open_file(os.path.join(SOURCE, "examples", "harbor-mistakes.rsp"))
        self.browser.set_value("DIAGLEVEL", "3")
        self.assertEqual(len(self.browser.problems()), 5, "its problems are still listed")
        self.assertIn("cannot be changed until its errors are mended", self.browser.find("problems-summary").text)
        self.browser.find("lay-out-anew").send_keys(Keys.ENTER)
        self.assertIn("A new file", self.browser.find("file-status").text)
        self.assertNotIn("DIAGLEVEL", " ".join(rule for _, _, rule in self.browser.problems()))

    def test_the_page_fits_a_phone_and_a_wide_screen(self):
        driver = self.browser.driver
        try:
            for width in (360, 1920):
                with self.subTest(width=width):
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {"width": width, "height": 900, "deviceScaleFactor": 1, "mobile": width < 500})
                    self.browser.load(self.url)
                    self.browser.open_file(os.path.join(SOURCE, "examples", "harbor-mistakes.rsp"))
                    # A phone's browser widens its layout to what the page needs: the screen's width is the measure.
                    self.assertLessEqual(driver.execute_script("return document.documentElement.scrollWidth"), width, "the page is wider than the screen")
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_an_accessibility_audit_finds_no_violation(self):
        if AXE is None:
            self.skipTest("no axe-core given")
        with open(AXE) as script:
            axe = script.read()
        for state in ("new", "opened"):
            if state == "opened":
                self.browser.open_file(os.path.join(SOURCE, "examples", "harbor-mistakes.rsp"))
            # The driver's script runs outside the page's policy, as a browser's extension would.
            self.browser.driver.execute_script(axe)
            result = self.browser.driver.execute_async_script("const done = arguments[0]; axe.run(document).then((r) => done(r.violations));")
            self.assertEqual([(v["id"], [n["target"] for n in v["nodes"]]) for v in result], [], state)

    def tearDown(self):
        self.browser.collect()
        served = {self.url, self.url + os.path.basename(PAGE)} if self.url.startswith("http") else {self.url}
        others = [url for url in self.browser.requests if url not in served and not url.startswith("blob:")]
        self.browser.requests.clear()
        self.assertEqual(others, [], "the page made a request")


def suite_for(url, name):
    case = type(name, (PageTest,), {"url": url})
    return unittest.defaultTestLoader.loadTestsFromTestCase(case)


if __name__ == "__main__":
    folder = tempfile.mkdtemp()
    shutil.copy(PAGE, os.path.join(folder, "index.html"))
    server = Server(folder)
    try:
        suite = unittest.TestSuite([suite_for("file://" + os.path.abspath(PAGE), "FromDisk"), suite_for(server.url, "FromAServer")])
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        server.stop()
        shutil.rmtree(folder)
    sys.exit(0 if result.wasSuccessful() else 1)
