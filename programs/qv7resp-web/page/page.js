"use strict";
// The page over the core: the choice and the keywords stated as a draft, the file made by the
// core's writer (or the opened file changed line by line), checked by the core's checker as it is
// typed, and saved as the exact bytes. Nothing leaves the page: no request is ever made.

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

// The core's calls, with text and bytes copied into its memory and the answer copied out.
class Core {
  constructor(module) { this.m = module; }
  call(name, args) {
    const held = [];
    const flat = [];
    for (const arg of args) {
      if (typeof arg === "number") { flat.push(arg); continue; }
      const bytes = typeof arg === "string" ? utf8.encode(arg) : arg;
      const at = this.m._malloc(bytes.length + 1);
      this.m.HEAPU8.set(bytes, at);
      held.push(at);
      flat.push(at, bytes.length);
    }
    try {
      const at = this.m["_qv7resp_" + name](...flat);
      return this.m.HEAPU8.slice(at, at + this.m._qv7resp_answer_size());
    } finally {
      for (const at of held) this.m._free(at);
    }
  }
  text(name, args) { return fromUtf8.decode(this.call(name, args)); }
  catalogue(codePage) { return JSON.parse(this.text("catalogue", [codePage])); }
  open(bytes, codePage) { return JSON.parse(this.text("open", [bytes, codePage])); }
  valueProblem(wanted, keyword, value, codePage) { return this.text("value_problem", [JSON.stringify(wanted), keyword, value, codePage]); }
  directoryProblem(directory, codePage) { return this.text("directory_problem", [directory, codePage]); }
  // The text's bytes in the code page, or {refused: why}.
  encode(text, codePage) {
    const bytes = this.call("encode", [text, codePage]);
    return bytes.length > 0 && bytes[0] === 0 ? { refused: fromUtf8.decode(bytes.subarray(1)) } : { bytes };
  }
  // The bytes of the file the choice states, or {refused: why}.
  make(wanted, original, codePage) {
    const bytes = this.call("make", [JSON.stringify(wanted), original || new Uint8Array(0), original ? 1 : 0, codePage]);
    return bytes.length > 0 && bytes[0] === 0 ? { refused: fromUtf8.decode(bytes.subarray(1)) } : { bytes };
  }
  fix(bytes, index, codePage) { return this.call("fix", [bytes, index, codePage]); }
}

const $ = (id) => document.getElementById(id);

const state = {
  core: null,
  codePage: 437,
  catalogue: null,
  original: null,      // the opened file's bytes; null for a new file
  opened: null,        // the draft it was read as, as JSON: unchanged, the file is its bytes
  wanted: null,        // the draft the page states
  bytes: null,         // the file as it will be written
  problems: [],
};

// The edition chosen; a file of none of the catalogue's shows no keyword and no component.
function edition() {
  return state.catalogue.editions.find((e) => e.name === state.wanted.edition) || { name: "", components: [], keywords: [] };
}

// The draft as it is written: the values of the edition's keywords alone. Values typed for
// another edition's keywords stay in the page, so that going back to that edition finds them.
function stated() {
  const names = new Set(edition().keywords.map((k) => k.name));
  const values = {};
  for (const [name, value] of Object.entries(state.wanted.values)) if (names.has(name)) values[name] = value;
  return { ...state.wanted, components: state.wanted.components.filter((c) => edition().components.includes(c)), values };
}

function showKeptValues() {
  const names = new Set(edition().keywords.map((k) => k.name));
  const kept = Object.keys(state.wanted.values).filter((name) => !names.has(name))
    .concat(state.wanted.components.filter((c) => !edition().components.includes(c)));
  $("kept-values").textContent = kept.length === 0 ? "" :
    `Kept for another edition, and not written while ${state.wanted.edition || "no edition"} is chosen: ${kept.join(", ")}.`;
}

function newDraft(editionName) {
  return {
    edition: editionName,
    components: [],
    directory: state.catalogue.defaultDirectory,
    options: { CFGUPDATE: "AUTO", SAVEBACKUP: "NO" },
    values: {},
  };
}

// The choice's controls, from the draft.
function showChoice() {
  const select = $("edition");
  select.replaceChildren(...state.catalogue.editions.map((e) => new Option(`${e.name} (${e.longName})`, e.name)));
  if (state.wanted.edition === "") {
    const none = new Option("None of the catalogue's: choose one", "");
    none.disabled = true;
    select.prepend(none);
  }
  select.value = state.wanted.edition;
  const box = $("components");
  box.replaceChildren(box.querySelector("legend") || document.createElement("legend"));
  box.querySelector("legend").textContent = "Components";
  edition().components.forEach((name, i) => {
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.type = "checkbox";
    input.id = "component-" + i;
    input.value = name;
    input.checked = state.wanted.components.includes(name);
    input.addEventListener("change", () => {
      const chosen = [...box.querySelectorAll("input:checked")].map((c) => c.value);
      // In the catalogue's order, as the writer lists them; those of another edition are kept.
      const others = state.wanted.components.filter((c) => !edition().components.includes(c));
      state.wanted.components = edition().components.filter((c) => chosen.includes(c)).concat(others);
      update();
    });
    label.append(input, name);
    box.append(label);
  });
  $("directory").value = state.wanted.directory ?? "";
  $("cfgupdate").value = state.wanted.options.CFGUPDATE || "AUTO";
  $("savebackup").value = state.wanted.options.SAVEBACKUP || "NO";
  showKeywords();
}

function showKeywords() {
  const body = $("keywords").tBodies[0];
  const rows = edition().keywords.map((k) => {
    const tr = document.createElement("tr");
    tr.dataset.keyword = k.name;
    const th = document.createElement("th");
    th.scope = "row";
    const label = document.createElement("label");
    label.htmlFor = "kw-" + k.name;
    label.textContent = k.name;
    th.append(label);
    const td = document.createElement("td");
    const input = document.createElement("input");
    input.type = k.secret ? "password" : "text";
    input.id = "kw-" + k.name;
    input.autocomplete = k.secret ? "new-password" : "off";
    input.spellcheck = false;
    input.value = state.wanted.values[k.name] ?? "";
    input.setAttribute("aria-describedby", `kw-${k.name}-range kw-${k.name}-message`);
    const message = document.createElement("span");
    message.className = "message";
    message.id = `kw-${k.name}-message`;
    message.setAttribute("aria-live", "polite");
    input.addEventListener("input", () => {
      if (input.value === "") delete state.wanted.values[k.name];
      else state.wanted.values[k.name] = input.value;
      checkValues();
      update();
    });
    td.append(input, message);
    const range = document.createElement("td");
    range.className = "range";
    range.id = `kw-${k.name}-range`;
    range.textContent = k.range;
    tr.append(th, td, range);
    return tr;
  });
  body.replaceChildren(...rows);
  filterKeywords();
  checkValues();
}

function filterKeywords() {
  const wanted = $("keyword-filter").value.trim().toUpperCase();
  for (const tr of $("keywords").tBodies[0].rows) tr.hidden = wanted !== "" && !tr.dataset.keyword.includes(wanted);
}

// Each value against its range, with the checker's message, as it is typed.
function checkValues() {
  for (const tr of $("keywords").tBodies[0].rows) {
    const name = tr.dataset.keyword;
    const input = $("kw-" + name);
    const why = input.value === "" ? "" : state.core.valueProblem(stated(), name, input.value, state.codePage);
    $(`kw-${name}-message`).textContent = why;
    input.setAttribute("aria-invalid", why !== "" ? "true" : "false");
  }
  const directory = $("directory");
  const why = state.core.directoryProblem(directory.value, state.codePage);
  $("directory-message").textContent = why;
  directory.setAttribute("aria-invalid", why !== "" ? "true" : "false");
}

// The file made again from the draft, checked, and shown.
function update() {
  // An opened file nothing was changed in is its own bytes, whatever its problems.
  const unchanged = state.original && JSON.stringify(state.wanted) === state.opened;
  // A large file is made again once typing pauses, not at each key.
  if (!unchanged && state.original && state.original.length > 1000000 && !update.now) {
    clearTimeout(update.timer);
    update.timer = setTimeout(() => { update.timer = null; update.now = true; update(); update.now = false; }, 150);
    $("problems-summary").textContent = "Checking...";
    return;
  }
  const made = unchanged ? { bytes: state.original } : state.core.make(stated(), state.original, state.codePage);
  showKeptValues();
  const list = $("problems");
  $("lay-out-anew").hidden = true;
  if (made.refused && !state.original) {
    state.bytes = null;
    state.problems = [];
    $("problems-summary").textContent = made.refused;
    list.replaceChildren();
    $("preview").textContent = "";
    return;
  }
  // An opened file that cannot be changed stays as it is, its problems shown, with a way on.
  const refused = made.refused;
  state.bytes = refused ? state.original : made.bytes;
  const read = state.core.open(state.bytes, state.codePage);
  state.problems = read.problems;
  const errors = read.problems.filter((p) => p.severity === "error").length;
  $("problems-summary").textContent = (refused ? `Not changed: ${refused}. ` : "") + (read.problems.length === 0 ? "No problem." :
    `${read.problems.length} problem${read.problems.length === 1 ? "" : "s"}, ${errors} of them error${errors === 1 ? "" : "s"}.`);
  $("lay-out-anew").hidden = !refused;
  list.replaceChildren(...read.problems.map((p, i) => {
    const li = document.createElement("li");
    const where = document.createElement("span");
    where.className = p.severity;
    where.textContent = `line ${p.line}, column ${p.column}: ${p.severity}:`;
    li.append(where, ` ${p.message} [${p.rule}]`);
    li.dataset.line = p.line;
    li.dataset.column = p.column;
    li.dataset.rule = p.rule;
    if (p.fixable) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = p.suggestion ? `Change to "${p.suggestion}"` : "Mend";
      button.setAttribute("aria-label", `${button.textContent} on line ${p.line}`);
      button.addEventListener("click", () => mend(i));
      li.append(" ", button);
    }
    return li;
  }));
  $("fix-all").hidden = !read.problems.some((p) => p.fixable);
  const unplaced = read.unplaced;
  $("unplaced-box").hidden = unplaced.length === 0;
  $("unplaced").replaceChildren(...unplaced.map((u) => {
    const li = document.createElement("li");
    li.textContent = `line ${u.line}: ${u.text} (${u.why})`;
    return li;
  }));
  // The preview shows the lines as the core shows them, each password's value hidden.
  $("preview").textContent = read.shown.join("\n");
}

// A mend of the checker's made in the file: it becomes the file opened, and the draft its reading.
function mend(index) {
  const bytes = state.core.fix(state.bytes, index, state.codePage);
  openBytes(bytes, "the mend made");
  $("problems-summary").focus();  // the button pressed is gone: the list's summary takes the focus
}

function openBytes(bytes, what) {
  const started = performance.now();
  const read = state.core.open(bytes, state.codePage);
  state.original = bytes;
  const draft = read.draft;
  const known = state.catalogue.editions.find((e) => e.name === draft.edition);
  state.wanted = {
    edition: known ? draft.edition : "",
    components: draft.components,
    directory: draft.directory,
    options: { CFGUPDATE: draft.options.CFGUPDATE, SAVEBACKUP: draft.options.SAVEBACKUP },
    values: draft.values,
  };
  state.opened = JSON.stringify(state.wanted);
  $("file-status").textContent = `Opened ${what}: ${read.shown.length} lines, ${read.problems.length} problem${read.problems.length === 1 ? "" : "s"}.`;
  showChoice();
  update();
  // How long the opening took, for the benchmark in bench/.
  document.body.dataset.openedInMs = String(performance.now() - started);
}

// The changes from `before` (a file's reading) to `typed` made on the reading in state.wanted.
function reapply(before, typed) {
  const wanted = state.wanted;
  for (const field of ["edition", "directory"]) if (typed[field] !== before[field]) wanted[field] = typed[field];
  if (JSON.stringify(typed.components) !== JSON.stringify(before.components)) wanted.components = typed.components;
  for (const word of ["CFGUPDATE", "SAVEBACKUP"]) if (typed.options[word] !== before.options[word]) wanted.options[word] = typed.options[word];
  for (const name of new Set([...Object.keys(before.values), ...Object.keys(typed.values)])) {
    if (typed.values[name] === before.values[name]) continue;
    if (typed.values[name] === undefined) delete wanted.values[name];
    else wanted.values[name] = typed.values[name];
  }
  showChoice();
  update();
}

function openFile(file) {
  file.arrayBuffer().then((buffer) => {
    $("file-name").value = file.name;
    openBytes(new Uint8Array(buffer), `"${file.name}"`);
  });
}

function save() {
  // An edit a large file waits to be made again for is made first.
  if (update.timer) {
    clearTimeout(update.timer);
    update.timer = null;
    update.now = true;
    update();
    update.now = false;
  }
  if (!state.bytes) {
    $("save-status").textContent = "Nothing to save: " + $("problems-summary").textContent;
    return;
  }
  const refusedField = document.querySelector('[aria-invalid="true"]');
  if (refusedField) {
    const label = document.querySelector(`label[for="${refusedField.id}"]`);
    $("save-status").textContent = `Not saved: ${label ? label.textContent : "a field"} is refused (${$(refusedField.getAttribute("aria-describedby").split(" ").pop()).textContent}).`;
    refusedField.focus();
    return;
  }
  const errors = state.problems.filter((p) => p.severity === "error");
  if (errors.length > 0) {
    $("save-status").textContent = `Not saved: mend the ${errors.length} error${errors.length === 1 ? "" : "s"} first (line ${errors[0].line}: ${errors[0].message}).`;
    return;
  }
  // A name, not a path: the browser saves in its own folder, and so does the page's name.
  const name = ($("file-name").value.trim() || "response.rsp").replace(/[\/\\]/g, "_");
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([state.bytes], { type: "application/octet-stream" }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
  $("save-status").textContent = `Saved as "${name}", ${state.bytes.length} bytes.`;
}

function start(core) {
  state.core = core;
  state.catalogue = core.catalogue(state.codePage);
  state.wanted = newDraft(state.catalogue.editions[0].name);
  $("edition").addEventListener("change", (event) => {
    // Components and values of another edition are kept, and written only for it (see stated()).
    state.wanted.edition = event.target.value;
    showChoice();
    update();
  });
  $("directory").addEventListener("input", (event) => {
    // As the dialog does: leading spaces go, trailing ones stay in the file.
    state.wanted.directory = event.target.value.replace(/^ +/, "");
    checkValues();
    update();
  });
  $("cfgupdate").addEventListener("change", (event) => { state.wanted.options.CFGUPDATE = event.target.value; update(); });
  $("savebackup").addEventListener("change", (event) => { state.wanted.options.SAVEBACKUP = event.target.value; update(); });
  $("keyword-filter").addEventListener("input", filterKeywords);
  $("code-page").addEventListener("change", (event) => {
    state.codePage = Number(event.target.value);
    state.catalogue = core.catalogue(state.codePage);
    // The opened file read again in the new code page, and what was changed in it made again on
    // that reading: what was typed is text, whatever code page it goes into.
    if (state.original) {
      const before = JSON.parse(state.opened);
      const typed = state.wanted;
      openBytes(state.original, "again in code page " + state.codePage);
      reapply(before, typed);
    } else {
      showChoice();
      update();
    }
  });
  $("open-file").addEventListener("change", (event) => {
    if (event.target.files[0]) openFile(event.target.files[0]);
    event.target.value = "";  // so that the same file can be opened again
  });
  $("open-pasted").addEventListener("click", () => {
    // A paste carries no line ends of its own: the format's CR LF.
    const text = $("pasted").value.replace(/\r?\n/g, "\r\n");
    const encoded = core.encode(text, state.codePage);
    if (encoded.refused) {
      $("file-status").textContent = `Not opened: ${encoded.refused}; choose its code page first.`;
      return;
    }
    $("pasted").value = "";  // it may hold a password
    openBytes(encoded.bytes, "the pasted text");
  });
  $("new-file").addEventListener("click", () => {
    state.original = null;
    state.wanted = newDraft(state.catalogue.editions[0].name);
    $("file-status").textContent = "A new file.";
    showChoice();
    update();
  });
  $("fix-all").addEventListener("click", () => mend(-1));
  $("lay-out-anew").addEventListener("click", () => {
    // The user's word to leave the opened file's lines: a new file of what could be read.
    state.original = null;
    state.opened = null;
    $("file-status").textContent = "A new file, of what the opened one's fields held.";
    update();
  });
  $("save").addEventListener("click", save);
  const zone = document.body;
  zone.addEventListener("dragover", (event) => { event.preventDefault(); $("drop-zone").classList.add("over"); });
  zone.addEventListener("dragleave", () => $("drop-zone").classList.remove("over"));
  zone.addEventListener("drop", (event) => {
    event.preventDefault();
    $("drop-zone").classList.remove("over");
    if (event.dataTransfer.files[0]) openFile(event.dataTransfer.files[0]);
  });
  showChoice();
  update();
  document.body.dataset.readyAtMs = String(performance.now());
  document.body.dataset.ready = "true";
}

// The core's WebAssembly, which the page carries in a data block: nothing is fetched.
const wasm = Uint8Array.from(atob($("core-wasm").textContent.trim()), (c) => c.charCodeAt(0));
Qv7respCore({ wasmBinary: wasm }).then((module) => start(new Core(module)));
