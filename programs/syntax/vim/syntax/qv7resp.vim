" Vim syntax file: qv7resp response files (OXM QV7 unattended installation).
if exists("b:current_syntax")
  finish
endif

" Later rules win where two match at the same place: a comment, then a keyword's range, then an
" exception of the checker.
syn match qv7respComment   /^\*.*$/
syn match qv7respRange     /^\*\s*[A-Z0-9_]\+\s*=.*$/ contains=qv7respRangeName
syn match qv7respRangeName /^\*\s*\zs[A-Z0-9_]\+/ contained
syn match qv7respException /^\*\s*qv7resp-check:.*$/ contains=qv7respExceptionWord
syn match qv7respExceptionWord /\<ignore\>/ contained

" An assignment: its name at the start of the line, then '=' and the value.
syn match qv7respAssignment /^[A-Za-z0-9_]\+ *=.*$/ contains=qv7respKeyword,qv7respHeaderWord,qv7respValue
syn match qv7respKeyword    /^[A-Za-z0-9_]\+/ contained
syn match qv7respHeaderWord /^\%(FILE\|COMP\|OVERWRITE\|CFGUPDATE\|SAVEBACKUP\)\>/ contained
syn match qv7respValue      /= *\zs.*$/ contained
" A password's value stands apart, so that it is seen to be one.
syn match qv7respSecretLine /^ZARO_PASSWORD *=.*$/ contains=qv7respKeyword,qv7respSecret
syn match qv7respSecret     /= *\zs.*$/ contained

hi def link qv7respComment       Comment
hi def link qv7respRange         Comment
hi def link qv7respRangeName     Identifier
hi def link qv7respException     SpecialComment
hi def link qv7respExceptionWord Todo
hi def link qv7respKeyword       Identifier
hi def link qv7respHeaderWord    Keyword
hi def link qv7respValue         String
hi def link qv7respSecret        Special

let b:current_syntax = "qv7resp"
