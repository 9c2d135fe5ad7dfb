#!/usr/bin/python3
"""The response_file module, run by the real ansible-playbook on a fleet of 20 local hosts, each
with its own folder: the first run changes every host, the second none, --check --diff shows one
host's one-line change and writes nothing, a refused value fails that host alone and keeps its
file, a password never shows; through a link the file's mode is set; a FIFO, a key that is no
keyword and values YAML made of nothing or a truth are refused; ansible-doc renders the module's
documentation.

    response_file_test.py SOURCE_DIR QV7RESP_MAKE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE, MAKE = sys.argv[1], os.path.abspath(sys.argv[2])
HOSTS = ["host%02d" % n for n in range(1, 21)]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


root = tempfile.mkdtemp()
try:
    collections = os.path.join(root, "collections", "ansible_collections", "qv7resp")
    os.makedirs(collections)
    shutil.copytree(os.path.join(SOURCE, "programs", "ansible", "qv7resp"), os.path.join(collections, "qv7resp"))
    environment = dict(
        PATH="/usr/bin:/bin",
        HOME=root,
        LC_ALL="C.UTF-8",
        ANSIBLE_COLLECTIONS_PATH=os.path.join(root, "collections"),
        ANSIBLE_LOCAL_TEMP=os.path.join(root, "ansible-local"),
        ANSIBLE_REMOTE_TEMP=os.path.join(root, "ansible-remote"),
        ANSIBLE_CALLBACKS_ENABLED="ansible.builtin.tree",
        ANSIBLE_CALLBACK_TREE_DIR=os.path.join(root, "results"),
        ANSIBLE_NOCOLOR="1",
        ANSIBLE_FORKS="4",
        ANSIBLE_HOST_KEY_CHECKING="0",
    )
    with open(os.path.join(root, "hosts.ini"), "w") as inventory:
        inventory.write("[fleet]\n" + "\n".join(HOSTS) + "\n[fleet:vars]\nansible_connection=local\nansible_python_interpreter=/usr/bin/python3\n")
    for host in HOSTS:
        os.mkdir(os.path.join(root, host))
        with open(os.path.join(root, host, "zaro.pw"), "w") as password:
            password.write("pw-of-%s\n" % host)
    template = os.path.join(root, "template.rsp")
    subprocess.run([MAKE, "-e", "Harbor", "-c", "Manuals", "-s", "DIAGLEVEL=2", "-o", template], check=True)
    with open(os.path.join(root, "site.yml"), "w") as playbook:
        playbook.write("""
- hosts: fleet
  gather_facts: false
  tasks:
    - name: the response file
      qv7resp.qv7resp.response_file:
        path: "{{ root }}/{{ inventory_hostname }}/qv7.rsp"
        from: "{{ root }}/template.rsp"
        values:
          NNAME: "{{ inventory_hostname | upper }}"
          DIAGLEVEL: "{{ diag[inventory_hostname] | default(2) }}"
        # Half the hosts give the password itself (no_log), half a file that holds it.
        secrets: "{{ {} if inventory_hostname[-1] | int is even else {'ZARO_PASSWORD': 'pw-of-' ~ inventory_hostname} }}"
        secret_files: "{{ {'ZARO_PASSWORD': root ~ '/' ~ inventory_hostname ~ '/zaro.pw'} if inventory_hostname[-1] | int is even else {} }}"
        mode: "0640"
        executable: "%s"
""" % MAKE)

    def play(*extra):
        """The play's exit status, each host's recap (its counts by name) and its result of the
        task (as the tree callback keeps it), and the play's output."""
        result = subprocess.run(
            ["/usr/bin/ansible-playbook", "-i", os.path.join(root, "hosts.ini"), os.path.join(root, "site.yml"), "-e", "root=" + root, "-e", "diag={}"]
            + list(extra),
            env=environment,
            capture_output=True,
            text=True,
            timeout=600,
        )
        check("pw-of-host" not in result.stdout + result.stderr, "a password shows in the play's output")
        recap = {}
        for line in result.stdout[result.stdout.find("PLAY RECAP"):].splitlines()[1:]:
            if ":" in line:
                host, counts = line.split(":", 1)
                recap[host.strip()] = dict((name, int(count)) for name, count in (pair.split("=") for pair in counts.split()))
        results = {}
        for host in HOSTS:
            with open(os.path.join(root, "results", host)) as kept:
                results[host] = json.load(kept)
        shutil.rmtree(os.path.join(root, "results"))
        return result.returncode, recap, results, result.stdout

    def files():
        contents = {}
        for host in HOSTS:
            with open(os.path.join(root, host, "qv7.rsp"), "rb") as made:
                contents[host] = made.read()
        return contents

    status, recap, results, output = play("--diff")
    check(output.count("\n+ZARO_PASSWORD      = ********") == len(HOSTS), "the diff of a new file does not hide its password")
    check(status == 0, "the first run fails: %s" % results.get("host01"))
    check(all(recap[host]["changed"] == 1 for host in HOSTS), "the first run does not change every host")
    first = files()
    for host in HOSTS:
        one = subprocess.run([MAKE, "--from", template, "-s", "NNAME=" + host.upper(), "-s", "DIAGLEVEL=2",
                              "--set-file=ZARO_PASSWORD=-"], input=b"pw-of-" + host.encode(), capture_output=True, check=True).stdout
        check(first[host] == one, "%s's file is not the one qv7resp-make writes" % host)
        check(os.stat(os.path.join(root, host, "qv7.rsp")).st_mode & 0o777 == 0o640, "%s's file has not the mode asked for" % host)

    status, recap, results, output = play()
    check(status == 0 and not any(recap[host]["changed"] for host in HOSTS), "a second run changes something")

    status, recap, results, output = play("--check", "--diff", "-e", json.dumps({"diag": {"host07": 3}}))
    check(status == 0, "the check run fails")
    check([host for host in HOSTS if recap[host]["changed"]] == ["host07"], "the check run changes another host")
    # The diff as the play shows it: the lines taken out and put in, less the headers.
    changed_lines = [line.rstrip("\r") for line in output.splitlines() if line[:1] in ("+", "-") and line[:3] not in ("+++", "---")]
    check(changed_lines == ["-DIAGLEVEL          = 2", "+DIAGLEVEL          = 3"], "the diff is not the one line: %s" % changed_lines)
    check(files() == first, "the check run wrote a file")

    status, recap, results, output = play("-e", json.dumps({"diag": {"host11": 9}}))
    check(status != 0, "a refused value does not fail the play")
    check([host for host in HOSTS if recap[host]["failed"]] == ["host11"], "not host11 alone fails")
    check("the value \"9\" of DIAGLEVEL is out of its range 0 - 4" in results["host11"].get("msg", ""),
          "the failure is not the tool's message: %s" % results["host11"].get("msg"))
    check(files() == first, "a file changed when a value was refused")

    # One task on localhost: its exit status and output.
    def task(body):
        with open(os.path.join(root, "one.yml"), "w") as playbook:
            playbook.write("- hosts: localhost\n  gather_facts: false\n  tasks:\n    - qv7resp.qv7resp.response_file:\n"
                           + "".join("        %s\n" % line for line in body.splitlines()) + "        executable: \"%s\"\n" % MAKE)
        played = subprocess.run(["/usr/bin/ansible-playbook", "-i", "localhost,", "-c", "local", "-e", "ansible_python_interpreter=/usr/bin/python3",
                                 os.path.join(root, "one.yml")], env=environment, capture_output=True, text=True, timeout=120)
        return played.returncode, played.stdout + played.stderr

    # Through a link, the mode is the file's, not the link's.
    target, link = os.path.join(root, "target.rsp"), os.path.join(root, "link.rsp")
    shutil.copy(template, target)
    os.chmod(target, 0o644)
    os.symlink(target, link)
    status, output = task("path: %s\nvalues: {NNAME: LINKED}\nmode: \"0600\"" % link)
    check(status == 0 and os.stat(target).st_mode & 0o777 == 0o600 and os.path.islink(link), "the mode went to the link: %s" % output[-400:])
    # A FIFO is refused, not waited on; a key that is no keyword and a value YAML made none are refused.
    os.mkfifo(os.path.join(root, "fifo"))
    for body, words in (("path: %s/fifo\nedition: Harbor" % root, "is not a regular file"),
                        ("path: %s\nvalues: {\"ZARO_PASSWORD=Bypass\": x}" % target, "is no keyword's name"),
                        ("path: %s\nvalues: {NNAME: null}" % target, "give a text or a number"),
                        ("path: %s\nvalues: {DIR_CACHE: yes}" % target, "YAML's truth")):
        status, output = task(body)
        check(status != 0 and words in output, "%r: not refused with %r: %s" % (body, words, output[-400:]))

    documentation = subprocess.run(["/usr/bin/ansible-doc", "qv7resp.qv7resp.response_file"], env=environment,
                                   capture_output=True, text=True)
    check(documentation.returncode == 0 and "QV7RESP.QV7RESP.RESPONSE_FILE" in documentation.stdout and "secret_files" in documentation.stdout,
          "ansible-doc does not show the module: %s" % documentation.stderr)
finally:
    shutil.rmtree(root)

sys.exit(1 if failures else 0)
