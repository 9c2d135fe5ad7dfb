// The core's checker as the page runs it, in Node.js: the problems of each file named, as JSON
// lines ({file, problems}), in the code page given.
//   node check_in_node.js CORE_JS CORE_WASM CODE_PAGE FILE...
"use strict";
const fs = require("fs");
const [coreJs, coreWasm, codePage, ...files] = process.argv.slice(2);
require(coreJs)({ wasmBinary: fs.readFileSync(coreWasm) }).then((m) => {
  for (const file of files) {
    const bytes = fs.readFileSync(file);
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    const answer = m._qv7resp_open(at, bytes.length, Number(codePage));
    const text = new TextDecoder().decode(m.HEAPU8.subarray(answer, answer + m._qv7resp_answer_size()));
    m._free(at);
    process.stdout.write(JSON.stringify({ file, problems: JSON.parse(text).problems }) + "\n");
  }
});
