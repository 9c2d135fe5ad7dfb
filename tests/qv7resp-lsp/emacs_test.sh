#!/usr/bin/env bash
# Emacs with eglot, set up with the README's very block, on a CR LF file laid out by hand, which
# Emacs holds as LF lines: the diagnostics are the checker's (no line-end warning for those LF
# lines); the quick fix of a misspelt keyword, formatting, then saving writes the bytes
# qv7resp-make --from --reformat writes of the file spelt right, CR LF once, never CR CR LF.
#   tests/qv7resp-lsp/emacs_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
SOURCE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
MAKE=$BUILD/programs/qv7resp-make/qv7resp-make
CHECK=$BUILD/programs/qv7resp-check/qv7resp-check
# The README's block, as a user pastes it into init.el.
sed -n '/^### Emacs (eglot)/,/^### /p' "$SOURCE/README.md" | sed -n '/^```elisp$/,/^```$/p' | sed '1d;$d' > "$WORK/init.el"
grep -q eglot "$WORK/init.el" || { echo "no Emacs block in the README"; exit 1; }

mkdir "$WORK/project"
git -C "$WORK/project" init -q .
# A Harbor file by hand: '=' without spaces, no SAVEBACKUP line (a warning, which formatting mends),
# and MAXAGENTS misspelt (an error, which its quick fix mends).
"$MAKE" --code-page=437 -e Harbor -s DIAGLEVEL=3 -s MAXAGENTS=40 | sed 's/^DIAGLEVEL          = 3/DIAGLEVEL=3/; /^SAVEBACKUP/d' > "$WORK/spelt.rsp"
sed 's/^MAXAGENTS /MAXAGENT  /' "$WORK/spelt.rsp" > "$WORK/project/answers.rsp"
"$CHECK" --no-config --code-page=437 --format=json "$WORK/project/answers.rsp" > "$WORK/checked.json" || true
"$MAKE" --code-page=437 --from "$WORK/spelt.rsp" --reformat > "$WORK/expected.rsp"

cat > "$WORK/session.el" <<'ELISP'
(setq debug-on-error t)
;; Debian's elpa packages, which a user's Emacs activates at start: their paths and autoloads.
(let ((default-directory "/usr/share/emacs/site-lisp/elpa/"))
  (normal-top-level-add-subdirs-to-load-path))
(load "eglot-autoloads" nil t)
(add-to-list 'load-path (getenv "QV7RESP_SITE_LISP"))
(load (getenv "QV7RESP_INIT"))
(find-file (getenv "QV7RESP_FILE"))
;; eglot-ensure waits for the command loop, which a batch session has none of.
(unless (eglot-current-server)
  (apply #'eglot (eglot--guess-contact)))
;; eglot leaves another buffer current; the file's is the one to work in.
(with-current-buffer (get-file-buffer (getenv "QV7RESP_FILE"))
  (let ((deadline (+ (float-time) 30)))
    (while (and (< (float-time) deadline) (null (flymake-diagnostics)))
      ;; Flymake starts once its buffer is shown; a batch session shows none.
      (flymake-start nil t)
      (accept-process-output nil 0.2)))
  (let ((found (mapcar #'flymake-diagnostic-text (flymake-diagnostics))))
    (with-temp-file (getenv "QV7RESP_DIAGNOSTICS")
      (dolist (text found)
        (insert text "\n"))))
  ;; The quick fix of the misspelt keyword, as `eglot-code-actions' makes it once it is picked.
  (goto-char (point-min))
  (re-search-forward "^MAXAGENT ")
  (let* ((actions (eglot-code-actions (line-beginning-position) (line-end-position) "quickfix"))
         (mend (seq-find (lambda (action) (string-prefix-p "Change to" (plist-get action :title))) actions)))
    (with-temp-file (getenv "QV7RESP_ACTION")
      (insert (if mend (plist-get mend :title) "no mend offered")))
    (when mend
      (eglot--apply-workspace-edit (plist-get mend :edit))))
  (eglot-format-buffer)
  (save-buffer))
(kill-emacs 0)
ELISP
PATH="$BUILD/programs/qv7resp-lsp:$PATH" QV7RESP_SITE_LISP="$SOURCE/programs/syntax/emacs" QV7RESP_INIT="$WORK/init.el" \
    QV7RESP_FILE="$WORK/project/answers.rsp" QV7RESP_DIAGNOSTICS="$WORK/diagnostics.txt" QV7RESP_ACTION="$WORK/action.txt" \
    HOME="$WORK" timeout 120 emacs --batch -Q -l "$WORK/session.el"

failed=0
# As "qv7resp-check [RULE]: MESSAGE", the checker's own words.
expected=$(/usr/bin/python3 -c 'import json, sys
for p in json.load(open(sys.argv[1]))["problems"]: print("qv7resp-check [%s]: %s" % (p["rule"], p["message"]))' "$WORK/checked.json")
if [ -z "$expected" ] || [ "$(cat "$WORK/diagnostics.txt")" != "$expected" ]; then
    printf 'FAIL diagnostics\n  the checker: %s\n  Emacs shows: %s\n' "$expected" "$(cat "$WORK/diagnostics.txt")"
    failed=1
fi
if [ "$(cat "$WORK/action.txt")" != 'Change to "MAXAGENTS"' ]; then
    echo "FAIL the quick fix: $(cat "$WORK/action.txt")"
    failed=1
fi
if ! cmp -s "$WORK/project/answers.rsp" "$WORK/expected.rsp"; then
    echo "FAIL mended, formatted and saved, the file is not what qv7resp-make --from --reformat writes"
    diff <(od -c "$WORK/expected.rsp") <(od -c "$WORK/project/answers.rsp") | head -10
    failed=1
fi
exit $failed
