" qv7resp response files: *.rsp, or a first line "* OXM QV7 ...".
autocmd BufRead,BufNewFile *.rsp setfiletype qv7resp
autocmd BufRead,BufNewFile * if getline(1) =~# '^\* OXM QV7' | set filetype=qv7resp | endif
