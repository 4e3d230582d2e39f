// Runs a native program and its build for the module (under node) and
// fails unless both print the same: node same_output.js NATIVE MODULE.js [ARGS...]
'use strict';
const {spawnSync} = require('child_process');
const [nativeProgram, moduleScript, ...args] = process.argv.slice(2);
const run = (cmd, a) => {
  const r = spawnSync(cmd, a, {encoding: 'utf8', maxBuffer: 1 << 26});
  if (r.error || r.status !== 0) {
    console.error(`${cmd}: ${r.error || 'exit ' + r.status}\n${r.stderr}`);
    process.exit(1);
  }
  return r.stdout;
};
const native = run(nativeProgram, args);
const wasm = run(process.execPath, [moduleScript, ...args]);
console.log(`native: ${native.trim()}\nmodule: ${wasm.trim()}`);
process.exit(native === wasm ? 0 : 1);
