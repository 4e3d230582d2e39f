// The page's table file against reachtab's for the same reach file, byte for
// byte: a file of odd reaches (zeros of both signs, negatives, infinities,
// NaNs, values past the fields' room), whose tables hold NaNs of both signs
// made where two NaNs meet in a formula. The module runs under node.
//
//   node tables_as_native.js NATIVE_BUILD MODULE.js SOURCE WORK
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');

const [native, moduleScript, source, work] = process.argv.slice(2);
fs.rmSync(work, {recursive: true, force: true});
fs.mkdirSync(work, {recursive: true});
const reaches = path.join(work, 'odd.txt');
execFileSync('/usr/bin/python3', [path.join(source, 'bench', 'make_odd_reaches.py'), '20000', reaches]);
execFileSync(path.join(native, 'reachtab'), {cwd: work, input: 'odd.txt\nnative.txt\n', stdio: ['pipe', 'ignore', 'inherit']});
const want = fs.readFileSync(path.join(work, 'native.txt'));

require(path.resolve(moduleScript))().then((M) => {
  M.FS.writeFile('/odd.txt', fs.readFileSync(reaches));
  const status = M.ccall('web_tables', 'number', ['string', 'string', 'string', 'string'],
      ['/odd.txt', '/tables.txt', '/out.txt', '/err.txt']);
  const got = Buffer.from(M.FS.readFile('/tables.txt'));
  const lines = (b) => b.toString('latin1').split('\n');
  const a = lines(want), b = lines(got);
  let first = -1, differing = 0;
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) {
      if (first < 0) first = i;
      ++differing;
    }
  }
  console.log(`status ${status}: ${a.length} lines natively, ${b.length} on the page, ${differing} differ`);
  if (first >= 0) console.log(`first at line ${first + 1}:\n  native ${a[first]}\n  page   ${b[first]}`);
  fs.rmSync(work, {recursive: true, force: true});
  process.exit(status === 0 && differing === 0 ? 0 : 1);
});
