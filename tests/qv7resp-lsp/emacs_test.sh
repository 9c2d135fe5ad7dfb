#!/usr/bin/env bash
# Emacs with eglot, set up with the README's very block, on a CR LF file laid out by hand, which
# Emacs holds as LF lines: formatting then saving writes the bytes qv7resp-make --from --reformat
# writes, CR LF once, never CR CR LF.
#   tests/qv7resp-lsp/emacs_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
SOURCE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
MAKE=$BUILD/programs/qv7resp-make/qv7resp-make
# The README's block, as a user pastes it into init.el.
sed -n '/^### Emacs (eglot)/,/^### /p' "$SOURCE/README.md" | sed -n '/^```elisp$/,/^```$/p' | sed '1d;$d' > "$WORK/init.el"
grep -q eglot "$WORK/init.el" || { echo "no Emacs block in the README"; exit 1; }

mkdir "$WORK/project"
git -C "$WORK/project" init -q .
# A Harbor file by hand: '=' without spaces, no SAVEBACKUP line (a warning, which formatting mends).
"$MAKE" --code-page=437 -e Harbor -s DIAGLEVEL=3 | sed 's/^DIAGLEVEL          = 3/DIAGLEVEL=3/; /^SAVEBACKUP/d' > "$WORK/project/answers.rsp"
"$MAKE" --code-page=437 --from "$WORK/project/answers.rsp" --reformat > "$WORK/expected.rsp"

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
(let ((deadline (+ (float-time) 30)))
  (while (and (< (float-time) deadline) (not (eglot-current-server)))
    (accept-process-output nil 0.1)))
(eglot-format-buffer)
(save-buffer)
(kill-emacs 0)
ELISP
PATH="$BUILD/programs/qv7resp-lsp:$PATH" QV7RESP_SITE_LISP="$SOURCE/programs/syntax/emacs" QV7RESP_INIT="$WORK/init.el" \
    QV7RESP_FILE="$WORK/project/answers.rsp" \
    HOME="$WORK" timeout 120 emacs --batch -Q -l "$WORK/session.el"

failed=0
if ! cmp -s "$WORK/project/answers.rsp" "$WORK/expected.rsp"; then
    echo "FAIL formatted and saved, the file is not what qv7resp-make --from --reformat writes"
    diff <(od -c "$WORK/expected.rsp") <(od -c "$WORK/project/answers.rsp") | head -10
    failed=1
fi
exit $failed
