;;; qv7resp-mode.el --- colours for qv7resp response files  -*- lexical-binding: t -*-

;;; Commentary:
;; A small major mode for OXM QV7 response files (*.rsp, or a first line "* OXM QV7"): comments,
;; a keyword's range, the checker's exceptions, header words, keywords and values, each in its
;; face.  Its name is the one the README's eglot set-up ties to qv7resp-lsp.

;;; Code:

(defconst qv7resp-font-lock-keywords
  `(("^\\*\\s-*qv7resp-check:.*$" . font-lock-preprocessor-face)
    ("^\\*\\s-*\\([A-Z0-9_]+\\)\\s-*=.*$" (0 font-lock-comment-face) (1 font-lock-variable-name-face t))
    ("^\\*.*$" . font-lock-comment-face)
    ("^\\(ZARO_PASSWORD\\) *= *\\(.*\\)$" (1 font-lock-variable-name-face) (2 font-lock-warning-face))
    ("^\\(FILE\\|COMP\\|OVERWRITE\\|CFGUPDATE\\|SAVEBACKUP\\) *= *\\(.*\\)$" (1 font-lock-keyword-face) (2 font-lock-string-face))
    ("^\\([A-Za-z0-9_]+\\) *= *\\(.*\\)$" (1 font-lock-variable-name-face) (2 font-lock-string-face)))
  "What qv7resp-mode colours, the first rule that matches a line winning.")

;;;###autoload
(define-derived-mode qv7resp-mode prog-mode "qv7resp"
  "Major mode for qv7resp response files."
  (setq-local comment-start "* ")
  (setq-local comment-start-skip "^\\*\\s-*")
  (setq-local font-lock-defaults '(qv7resp-font-lock-keywords t)))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.rsp\\'" . qv7resp-mode))
;;;###autoload
(add-to-list 'magic-mode-alist '("\\`\\* OXM QV7" . qv7resp-mode))

(provide 'qv7resp-mode)
;;; qv7resp-mode.el ends here
