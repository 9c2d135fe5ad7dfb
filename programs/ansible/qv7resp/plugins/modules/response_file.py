#!/usr/bin/python3
# -*- coding: utf-8 -*-
# Copyright (C) 2026 The qv7resp developers
# License MIT: <https://opensource.org/licenses/MIT>

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: response_file
short_description: Make or change an OXM QV7 response file on the managed host
version_added: 1.0.0
description:
  - Makes a response file for an unattended installation, or changes one, on the managed host,
    through C(qv7resp-make) there, so that its bytes are exactly the ones that tool writes (CR LF
    line ends, the code page) and every value is checked by the tool's own rules.
  - An existing file is changed line by line, never laid out again; only the lines for the options
    given change, and every other byte, the file's own comments and layout included, stays. The
    file is then put in place whole, as C(qv7resp-make -o) writes it (a hard link to the old file
    keeps the old bytes).
  - The task is changed only when the file's bytes (or its mode and owner) change. Check mode and
    C(--diff) are supported; the diff never shows a password.
  - A value the tool refuses fails the task with the tool's message, and the file stays as it was.
options:
  path:
    description: The response file to make or change.
    type: path
    required: true
  from:
    description:
      - A file on the managed host that the response file is made of, changed by the other options.
      - Without it, an existing I(path) is changed line by line, and a new one is made of
        I(edition).
    type: path
  edition:
    description: The edition, by its short or long name (C(qv7resp-make --list editions)).
    type: str
  components:
    description:
      - The components to install, in place of the ones the file lists
        (C(qv7resp-make --list components EDITION)); at least one.
    type: list
    elements: str
  directory:
    description: The install directory, as the dialog takes it (C(C:\ROZAVA) for a new file).
    type: str
  options:
    description: The file's two options.
    type: dict
    suboptions:
      cfgupdate:
        description: CFGUPDATE.
        type: str
        choices: [auto, manual]
      save_backup:
        description: SAVEBACKUP.
        type: bool
  values:
    description:
      - Configuration keywords to fill in, each to its value (C(qv7resp-make --list keywords EDITION)).
      - A value is a text or a number; a list is its items joined with commas. A YAML truth
        (C(yes), C(true)) is refused, as the file's words are C("YES"), C("ON"), ..., in quotes.
      - A password has no place here, where the play's output shows it; give it in I(secrets) or
        I(secret_files).
    type: dict
    default: {}
  secrets:
    description:
      - Passwords, each keyword to its value. They are never logged nor shown in a diff, and never
        stand on a command line; each reaches C(qv7resp-make) through a file only its owner may read.
    type: dict
    default: {}
  secret_files:
    description: Passwords read from files on the managed host, each keyword to the file's absolute path (one line end at the end dropped).
    type: dict
    default: {}
  drop_inapplicable:
    description: Drop the components and keywords that a newly chosen edition lacks, with a warning.
    type: bool
    default: false
  code_page:
    description: The code page of the file (437, 932, 936, 949 or 950); else the managed host's locale gives it.
    type: int
    choices: [437, 932, 936, 949, 950]
  backup:
    description: Keep the file as it was, under a name with the time in it, when it changes.
    type: bool
    default: false
  executable:
    description: The C(qv7resp-make) to run, when it is not on the managed host's C(PATH).
    type: path
extends_documentation_fragment:
  - ansible.builtin.files
notes:
  - A file that holds a password is its owner's alone (mode 0600) when it is made, as C(qv7resp-make) writes it;
    I(mode) sets another.
  - Supports C(check_mode) and C(diff_mode).
requirements:
  - qv7resp-make on the managed host
author:
  - The qv7resp developers
"""

EXAMPLES = r"""
- name: Each machine's file, made of the site's template
  qv7resp.qv7resp.response_file:
    path: /srv/install/qv7.rsp
    from: /srv/install/site-template.rsp
    values:
      NNAME: "{{ inventory_hostname_short | upper }}"
      DIAGLEVEL: 2
    secret_files:
      ZARO_PASSWORD: /etc/qv7/zaro.pw
    mode: "0600"

- name: One keyword changed in the file every machine has, the rest of it kept as it is
  qv7resp.qv7resp.response_file:
    path: /srv/install/qv7.rsp
    values:
      DIAGLEVEL: 3
    backup: true

- name: A new file
  qv7resp.qv7resp.response_file:
    path: /srv/install/harbor.rsp
    edition: Harbor
    components: [Manuals, Load Gauge]
    directory: 'D:\QV7'
    options:
      cfgupdate: manual
    secrets:
      ZARO_PASSWORD: "{{ vault_zaro_password }}"
"""

RETURN = r"""
path:
  description: The response file.
  returned: always
  type: str
  sample: /srv/install/qv7.rsp
backup_file:
  description: Where the file as it was is kept.
  returned: when I(backup) is true and the file changed
  type: str
  sample: /srv/install/qv7.rsp.12345.2026-12-19@10:00:00~
warnings_of_the_tool:
  description: What C(qv7resp-make) warned of, a line each (components or keywords dropped, comments left out).
  returned: always
  type: list
  elements: str
"""

import json
import os
import re
import stat

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.common.text.converters import to_native

# What a password's value is shown as, as the tools show it.
HIDDEN = "********"


def make_arguments(params, base, setting_files):
    """qv7resp-make's command line for the task, without the output."""
    arguments = []
    if base is not None:
        arguments += ["--from", base]
    if params["edition"] is not None:
        arguments += ["--edition", params["edition"]]
    for name in params["components"] or []:
        arguments += ["--component", name]
    if params["directory"] is not None:
        arguments += ["--directory", params["directory"]]
    options = params["options"] or {}
    if options.get("cfgupdate") is not None:
        arguments += ["--cfgupdate", options["cfgupdate"]]
    if options.get("save_backup") is not None:
        arguments += ["--save-backup", "yes" if options["save_backup"] else "no"]
    for keyword, value in params["values"].items():
        arguments += ["--set", "%s=%s" % (keyword, value)]
    for keyword, path in setting_files:
        arguments += ["--set-file", "%s=%s" % (keyword, path)]
    if params["drop_inapplicable"]:
        arguments.append("--drop-inapplicable")
    if params["code_page"] is not None:
        arguments += ["--code-page", str(params["code_page"])]
    return arguments


def secret_keywords(module, make):
    """The names of the keywords whose values are passwords, from the catalogue itself."""
    names = set()
    command = [make, "--list", "editions", "--format", "json"]
    try:
        rc, out, err = module.run_command(command)
        if rc != 0:
            module.fail_json(msg="qv7resp-make --list editions: %s" % err.strip(), rc=rc)
        for edition in json.loads(out):
            rc, out, err = module.run_command([make, "--list", "keywords", edition["name"], "--format", "json"])
            if rc == 0:
                names.update(keyword["name"] for keyword in json.loads(out) if keyword.get("secret"))
    except (ValueError, KeyError, TypeError):
        module.fail_json(msg="%s does not answer as qv7resp-make does (--list ... --format json)" % make)
    return names


def hidden(text, secrets):
    """The file's text with each password's value shown as the tools show it."""
    if not secrets:
        return text
    # A commented-out line of a password ("*ZARO_PASSWORD = ...") is hidden too.
    pattern = re.compile(r"^(\s*\*?\s*(?:%s)\s*=\s*)[^\r\n]*" % "|".join(re.escape(name) for name in sorted(secrets)), re.MULTILINE)
    return pattern.sub(lambda match: match.group(1) + HIDDEN, text)


def shown(data, code_page):
    """A file's bytes as text for a diff: in its code page when the task names one."""
    return data.decode("cp%d" % code_page if code_page else "latin-1", "replace")


# A keyword's name, as the catalogue writes them.
KEYWORD = re.compile(r"^[A-Za-z0-9_]+$")


def value_text(module, keyword, value, where):
    """A value as the command line gives it: text as it is, a number as its digits, a list as
    its items joined with commas; anything else is refused, rather than written as what YAML or
    JSON makes of it."""
    if isinstance(value, bool):
        module.fail_json(msg="%s %s: %s is YAML's truth, not a word of the file; write the word in quotes (\"YES\", \"ON\", ...)" % (where, keyword, value))
    if value is None or isinstance(value, dict):
        module.fail_json(msg="%s %s: give a text or a number (leave the keyword out to keep the file's value)" % (where, keyword))
    if isinstance(value, list):
        return ",".join(value_text(module, keyword, item, where) for item in value)
    return value if isinstance(value, str) else str(value)


def regular_or_missing(module, path, what):
    """Fails unless `path` is a regular file (through links) or is not there."""
    try:
        status = os.stat(path)
    except FileNotFoundError:
        return False
    except OSError as error:
        module.fail_json(msg="%s %s: %s" % (what, path, error.strerror))
    if not stat.S_ISREG(status.st_mode):
        module.fail_json(msg="%s %s is not a regular file" % (what, path))
    return True


def tool_warnings(err):
    prefix = "qv7resp-make: warning: "
    return [line[len(prefix):] for line in err.splitlines() if line.startswith(prefix)]


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type="path", required=True),
            # "from" is a word of Python's: the parameter is read by its name, never as an attribute.
            **{"from": dict(type="path")},
            edition=dict(type="str"),
            components=dict(type="list", elements="str"),
            directory=dict(type="str"),
            options=dict(type="dict", options=dict(cfgupdate=dict(type="str", choices=["auto", "manual"]), save_backup=dict(type="bool"))),
            values=dict(type="dict", default={}),
            secrets=dict(type="dict", default={}, no_log=True),
            secret_files=dict(type="dict", default={}),
            drop_inapplicable=dict(type="bool", default=False),
            code_page=dict(type="int", choices=[437, 932, 936, 949, 950]),
            backup=dict(type="bool", default=False),
            executable=dict(type="path"),
        ),
        add_file_common_args=True,
        supports_check_mode=True,
    )
    params = module.params
    path = params["path"]
    make = params["executable"] or module.get_bin_path("qv7resp-make", required=True)
    # "-" is standard input or output to the tool, never a file here.
    if path == "-" or params["from"] == "-":
        module.fail_json(msg="path and from name files; \"-\" is none")
    if params["components"] == []:
        module.fail_json(msg="components: give at least one, or leave the option out to keep the file's")
    for option in ("values", "secrets", "secret_files"):
        for keyword in params[option]:
            if not KEYWORD.match(keyword):
                module.fail_json(msg="%s: %r is no keyword's name" % (option, keyword))
    params["values"] = dict((keyword, value_text(module, keyword, value, "values")) for keyword, value in params["values"].items())

    secrets = secret_keywords(module, make)
    for keyword in params["values"]:
        if keyword.upper() in secrets:
            module.fail_json(msg="%s is a password: give it in secrets or secret_files, which the play's output never shows" % keyword)
    for keyword, secret_path in params["secret_files"].items():
        if not os.path.isabs(secret_path):
            module.fail_json(msg="secret_files %s: give the file's absolute path" % keyword)
        regular_or_missing(module, secret_path, "secret_files %s:" % keyword)

    # The file, and the one it is made of, are regular files: a FIFO would keep the tool waiting.
    exists = regular_or_missing(module, path, "path")
    if params["from"] is not None and not regular_or_missing(module, params["from"], "from"):
        module.fail_json(msg="from %s: No such file" % params["from"])
    if not exists and not os.path.isdir(os.path.dirname(os.path.abspath(path))):
        module.fail_json(msg="%s: the folder it goes in does not exist" % path)
    base = params["from"] if params["from"] is not None else (path if exists else None)
    if base is None and params["edition"] is None:
        module.fail_json(msg="%s does not exist: give edition or from to make it" % path)

    # Each password in a file of the module's own folder, which only we may read; the tool drops
    # one line end from a file's value, so one is added to keep the value whole.
    setting_files = list(params["secret_files"].items())
    for keyword, value in params["secrets"].items():
        secret_path = os.path.join(module.tmpdir, "secret-%d" % len(setting_files))
        descriptor = os.open(secret_path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(descriptor, "w") as secret:
            secret.write(value_text(module, keyword, value, "secrets") + "\n")
        setting_files.append((keyword, secret_path))
    arguments = make_arguments(params, base, setting_files)

    # The bytes the tool makes: the one implementation decides them.
    rc, after, err = module.run_command([make] + arguments, binary_data=True, encoding=None)
    if rc != 0:
        module.fail_json(msg=to_native(err).strip(), rc=rc, path=path)
    warnings = tool_warnings(to_native(err))
    for warning in warnings:
        module.warn(warning)
    before = b""
    if exists:
        try:
            with open(path, "rb") as existing:
                before = existing.read()
        except OSError as error:
            module.fail_json(msg="%s: %s" % (path, error.strerror), path=path)
    changed = not exists or before != after

    result = dict(path=path, changed=changed, warnings_of_the_tool=warnings)
    if module._diff:
        result["diff"] = dict(
            before_header=path,
            after_header=path,
            before=hidden(shown(before, params["code_page"]), secrets),
            after=hidden(shown(after, params["code_page"]), secrets),
        )
    if changed and not module.check_mode:
        if exists and params["backup"]:
            result["backup_file"] = module.backup_local(path)
        rc, out, err = module.run_command([make] + arguments + ["--output", path, "--force"], binary_data=True)
        if rc != 0:
            module.fail_json(msg=to_native(err).strip(), rc=rc, **result)
        with open(path, "rb") as written:
            if written.read() != after:
                # Written, and then changed by another: the task did change the file.
                module.fail_json(msg="%s changed while it was written: run the task again" % path, **dict(result, changed=True))
    if os.path.exists(path):
        # The attributes of the file the bytes went into, through any link at the path.
        file_args = module.load_file_common_arguments(params, path=os.path.realpath(path))
        result["changed"] = module.set_fs_attributes_if_different(file_args, result["changed"])
    module.exit_json(**result)


if __name__ == "__main__":
    main()
