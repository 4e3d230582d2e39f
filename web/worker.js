// The page's worker: runs the module's calls on files in its memory, away
// from the page, so that a long file never freezes it. Follows the module's
// script, which defines ReachtabModule. Each message is one job; the reply
// carries its id, and either the results or the error that stopped it.
'use strict';

let wasm = null;
const ready = ReachtabModule({print: () => {}, printErr: () => {}}).then((m) => {
  wasm = m;
  m.FS.mkdir('/run');
  m.FS.mkdir('/streams');
  m.FS.chdir('/run');
});

function cString(text) {
  const bytes = new TextEncoder().encode(text + '\0');
  const p = wasm._malloc(bytes.length);
  wasm.HEAPU8.set(bytes, p);
  return p;
}

// Calls `name` with the strings and numbers of `args` (a list of strings
// given as one argv array for the tools that take a command line), the
// tool's two streams to files; returns the status and what it wrote there.
function call(name, args, argv) {
  const out = '/streams/out', err = '/streams/err';
  const owned = [];
  const values = [];
  if (argv) {
    const pointers = argv.map((a) => { const p = cString(a); owned.push(p); return p; });
    const table = wasm._malloc(4 * (pointers.length + 1));
    owned.push(table);
    pointers.forEach((p, i) => { wasm.HEAP32[(table >> 2) + i] = p; });
    wasm.HEAP32[(table >> 2) + pointers.length] = 0;
    values.push(pointers.length, table);
  }
  for (const a of args) {
    if (typeof a === 'number') { values.push(a); continue; }
    const p = cString(a); owned.push(p); values.push(p);
  }
  values.push(cString(out), cString(err));
  owned.push(values[values.length - 2], values[values.length - 1]);
  const status = wasm['_' + name](...values);
  owned.forEach((p) => wasm._free(p));
  return {status, out: wasm.FS.readFile(out), err: wasm.FS.readFile(err)};
}

function read(name) {
  try { return wasm.FS.readFile(name); } catch (e) { return null; }
}

const jobs = {
  // {files: {name: bytes}}: the inputs, in place of any before.
  put({files}) {
    for (const name of wasm.FS.readdir('/run')) if (name !== '.' && name !== '..') wasm.FS.unlink(name);
    for (const [name, bytes] of Object.entries(files)) wasm.FS.writeFile(name, bytes);
    return {};
  },
  header({csv, delimiter}) {
    const r = call('web_header', [csv, delimiter.charCodeAt(0)]);
    return {status: r.status, columns: new TextDecoder().decode(r.out).split('\n').slice(0, -1)};
  },
  // {tool, argv, outputs}: one tool's run and the files it wrote.
  tool({tool, args, argv, outputs}) {
    for (const name of outputs) if (read(name)) wasm.FS.unlink(name);
    const r = call(tool, args || [], argv);
    const files = {};
    for (const name of outputs) files[name] = read(name);
    return {status: r.status, out: r.out, err: r.err, files};
  },
};

onmessage = async (event) => {
  const {id, job} = event.data;
  try {
    await ready;
    postMessage({id, result: jobs[job.kind](job)});
  } catch (e) {
    postMessage({id, error: String(e && e.message || e)});
  }
};
