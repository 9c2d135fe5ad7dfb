#!/usr/bin/env bash
# Peak memory of qv7resp-lsp with ten documents of 10,000 lines open, each changed once: memory is
# bounded by the open documents, nothing else grows.
#   bench/language_server_memory.sh [BUILD_DIR] [DOCUMENTS]   (default build/, 10)
# Aim: a few times the documents' text, under 64 MB.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
DOCUMENTS=${2:-10}
SERVER=$BUILD/programs/qv7resp-lsp/qv7resp-lsp
[ -x "$SERVER" ] || { echo "build first: ./test" >&2; exit 2; }

python3 - "$SERVER" "$ROOT/examples/harbor.rsp" "$DOCUMENTS" <<'PY'
import json, os, subprocess, sys
server, example, documents = sys.argv[1], sys.argv[2], int(sys.argv[3])
base = open(example, "rb").read().decode("ascii")
text = base + "".join(f"* note {n}: the agents of this site restart at night\r\n" for n in range(87, 10000))

def framed(message):
    content = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(content) + content

messages = [{"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {}}}]
for n in range(documents):
    uri = f"file:///bench/{n}.rsp"
    messages.append({"jsonrpc": "2.0", "method": "textDocument/didOpen",
                     "params": {"textDocument": {"uri": uri, "languageId": "qv7resp", "version": 1, "text": text}}})
    messages.append({"jsonrpc": "2.0", "method": "textDocument/didChange",
                     "params": {"textDocument": {"uri": uri, "version": 2}, "contentChanges": [
                         {"range": {"start": {"line": 27, "character": 21}, "end": {"line": 27, "character": 22}}, "text": "4"}]}})
messages.append({"jsonrpc": "2.0", "id": 1, "method": "shutdown"})
child = subprocess.Popen([server, "--code-page=437"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
child.stdin.write(b"".join(framed(m) for m in messages))
child.stdin.flush()
# The answer to shutdown comes after every document was checked and published; the peak is read
# then, from the kernel's count for the server alone (a child's own count would include what its
# parent held when it forked).
received = b""
while b'"id":1,' not in received.replace(b" ", b""):
    chunk = child.stdout.read1(1 << 16)
    if not chunk:
        sys.exit("the server ended early")
    received += chunk
peak = next(line for line in open(f"/proc/{child.pid}/status") if line.startswith("VmHWM:")).split()[1]
child.stdin.write(framed({"jsonrpc": "2.0", "method": "exit"}))
child.stdin.close()
status = child.wait()
print(f"{documents} documents of {len(text) / 1e6:.2f} MB: peak {int(peak) / 1024:.1f} MB, exit status {status}")
PY
