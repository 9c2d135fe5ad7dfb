#!/usr/bin/python3
"""Makes the page one HTML file: its style and script, the core's module among them, written into
the page, the core's WebAssembly in a data block (base64) that the script hands to the module, and
a Content-Security-Policy that allows those alone, by their hashes: no other script, no
connection, no form, no frame.

    build_page.py PAGE_FOLDER CORE_JS CORE_WASM OUTPUT
"""
import base64
import hashlib
import sys

folder, core, wasm, output = sys.argv[1:]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


page = read(folder + "/index.html")
style = "\n" + read(folder + "/page.css")
# "</script" cannot stand inside the script; the module has none, and the check keeps it so.
script = "\n" + read(core) + "\n" + read(folder + "/page.js")
if "</script" in script.lower() or "</style" in style.lower():
    sys.exit("the script or style holds its own end tag")
policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s; img-src data:; connect-src 'none'; "
          "form-action 'none'; base-uri 'none'; object-src 'none'" % (digest(script), digest(style)))
page = page.replace("<!-- policy -->", '<meta http-equiv="Content-Security-Policy" content="%s">' % policy)
page = page.replace("<!-- style -->", "<style>%s</style>" % style)
with open(wasm, "rb") as f:
    binary = base64.b64encode(f.read()).decode()
page = page.replace("<!-- script -->", '<script type="application/wasm" id="core-wasm">%s</script>\n<script>%s</script>' % (binary, script))
with open(output, "w", encoding="utf-8") as f:
    f.write(page)
