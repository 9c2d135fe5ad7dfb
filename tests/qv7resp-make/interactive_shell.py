# Types command lines into a real interactive shell (bash, zsh or fish) on a pseudo-terminal, with
# the tools' completion loaded as each shell loads it, presses TAB after each, and prints each line
# as the shell's line editor holds it then.
#   python3 interactive_shell.py SHELL COMPLETION FOLDER < CASES
# COMPLETION is the bash completion file, or the folder of the zsh or fish completion files. Each
# line of CASES is a number of TABs, a tab character, and the text typed. The output has one line
# per case; a case the shell never answered ends the run with status 1.
import os, pty, select, sys, time

shell, completion, folder = sys.argv[1], sys.argv[2], sys.argv[3]
cases = [line.rstrip("\n").split("\t", 1) for line in sys.stdin if line.strip()]
environment = {"PATH": os.environ["PATH"], "HOME": folder, "LC_ALL": "C.UTF-8", "TERM": "dumb"}
if shell == "bash":
    rc = os.path.join(folder, ".bashrc-completion-test")
    with open(rc, "w") as f:
        f.write("PS1='$ '\nsource /usr/share/bash-completion/bash_completion\n")
        f.write(f"source '{completion}'\n")
        # Ctrl+X prints the line the editor holds, between markers.
        f.write("bind -x '\"\\C-x\": printf \"\\nLINE=[%s]END\\n\" \"$READLINE_LINE\"'\nbind 'set bell-style none'\n")
    argv = ["/bin/bash", "--noprofile", "--rcfile", rc, "-i"]
elif shell == "zsh":
    with open(os.path.join(folder, ".zshrc"), "w") as f:
        f.write(f"fpath=('{completion}' $fpath)\nautoload -Uz compinit\ncompinit -u -d '{folder}/.zcompdump'\n")
        f.write("PS1='$ '\nunsetopt beep\n")
        f.write("show-line() { print -r -- $'\\n'\"LINE=[$BUFFER]END\" }\nzle -N show-line\nbindkey '^X' show-line\n")
    environment["ZDOTDIR"] = folder
    argv = ["/usr/bin/zsh", "-i"]
else:
    init = (f"set -g fish_complete_path '{completion}' $fish_complete_path; "
            f"set -g fish_function_path '{completion}' $fish_function_path; "
            "function fish_prompt; echo '$ '; end; function fish_greeting; end; "
            "bind \\cx 'echo; echo \"LINE=[\"(commandline)\"]END\"; commandline -f repaint'")
    environment["TERM"] = "xterm"
    argv = ["/usr/bin/fish", "--no-config", "-i", "-C", init]

received = b""
def wait_for(marker, seconds=30):
    global received
    end = time.time() + seconds
    while marker not in received:
        if time.time() > end:
            return False
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return False
            if not chunk:
                return False
            received += chunk
    return True

def start_shell():
    global pid, fd, received
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(argv[0], argv, environment)
    received = b""
    if not wait_for(b"$ "):
        print(f"{shell} showed no prompt: {received!r}", file=sys.stderr)
        sys.exit(1)
    time.sleep(0.3)

# The shell itself killed by a signal: zsh 5.9 now and then aborts in its own allocator under load
# (its heap, not anything a completion script can reach). The case is typed again in a new
# session, once; a shell that is alive and does not answer, or dies twice, still fails.
def crashed():
    end = time.time() + 5
    while time.time() < end:
        try:
            done, status = os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            return False
        if done == pid:
            return os.WIFSIGNALED(status)
        time.sleep(0.05)
    return False

start_shell()
restarted = False
index = 0
while index < len(cases):
    tabs, typed = cases[index]
    received = b""
    # Ctrl+U empties the line; the TABs complete, each given time to be answered; Ctrl+X shows it.
    os.write(fd, b"\x15" + typed.encode())
    for _ in range(int(tabs)):
        os.write(fd, b"\t")
        time.sleep(0.3)
    os.write(fd, b"\x18")
    if not wait_for(b"]END"):
        if not restarted and crashed():
            restarted = True
            print(f"{shell} was killed by a signal at {typed!r}: {received!r}; typed again in a new session", file=sys.stderr)
            os.close(fd)
            start_shell()
            continue
        print(f"{shell} gave no answer to {typed!r}: {received!r}", file=sys.stderr)
        sys.exit(1)
    text = received.decode(errors="replace")
    start = text.rfind("LINE=[") + 6
    print(text[start:text.rfind("]END")])
    index += 1
os.write(fd, b"\x15exit\r")
