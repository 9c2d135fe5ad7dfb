# Types command lines into a real interactive bash on a pseudo-terminal, with bash-completion and a
# completion file loaded, presses TAB after each, and prints each line as readline holds it then.
#   python3 interactive_bash.py COMPLETION_FILE FOLDER < CASES
# Each line of CASES is a number of TABs, a tab character, and the text typed. The output has one
# line per case; a case readline never answered ends the run with status 1.
import os, pty, select, sys, time

completion, folder = sys.argv[1], sys.argv[2]
cases = [line.rstrip("\n").split("\t", 1) for line in sys.stdin if line.strip()]
rc = os.path.join(folder, ".bashrc-completion-test")
with open(rc, "w") as f:
    f.write("PS1='$ '\n")
    f.write("source /usr/share/bash-completion/bash_completion\n")
    f.write(f"source '{completion}'\n")
    # Ctrl+X prints the line readline holds, between markers.
    f.write("bind -x '\"\\C-x\": printf \"\\nLINE=[%s]END\\n\" \"$READLINE_LINE\"'\n")
    f.write("bind 'set bell-style none'\n")
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.execve("/bin/bash", ["bash", "--noprofile", "--rcfile", rc, "-i"],
              {"PATH": os.environ["PATH"], "TERM": "dumb", "HOME": folder, "LC_ALL": "C.UTF-8"})

received = b""
def wait_for(marker, seconds=20):
    global received
    end = time.time() + seconds
    while marker not in received:
        if time.time() > end:
            return False
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return False
            if not chunk:
                return False
            received += chunk
    return True

wait_for(b"$ ")
for number, (tabs, typed) in enumerate(cases):
    received = b""
    # Ctrl+U empties the line; the TABs complete; Ctrl+X shows the line.
    os.write(fd, b"\x15" + typed.encode() + b"\t" * int(tabs) + b"\x18")
    if not wait_for(b"]END"):
        print(f"no answer to {typed!r}: {received!r}", file=sys.stderr)
        sys.exit(1)
    text = received.decode(errors="replace")
    start = text.rfind("LINE=[") + 6
    print(text[start:text.rfind("]END")])
os.write(fd, b"\x15exit\r")
