// Makes reachtab.js: the module's script and the worker's as strings, for
// the page to start its worker from a blob. node bundle.js MODULE WORKER OUT
const fs = require('fs');
const [moduleScript, workerScript, out] = process.argv.slice(2);
const text = 'var REACHTAB_WORKER_SOURCE = ' +
    JSON.stringify(fs.readFileSync(moduleScript, 'utf8') + '\n' + fs.readFileSync(workerScript, 'utf8')) + ';\n';
fs.writeFileSync(out + '.new', text);
fs.renameSync(out + '.new', out);
