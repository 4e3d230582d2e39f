// The page's time for one reach file (and a model input) in headless
// Chromium from the disk: from Run to done, the best of a few runs, and
// the steps' times of that run, as one JSON line.
//
//   node throughput.js --page index.html --reaches FILE [--model FILE] [--runs 3]
'use strict';

const fs = require('fs');
const path = require('path');

const opt = {runs: '3'};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

async function main() {
  const {chromium} = require(path.join(__dirname, '..', 'node_modules', 'playwright-core'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = process.env.REACHTAB_CHROMIUM || '/usr/bin/chromium';
  const browser = await chromium.launch({executablePath, headless: true, args});
  let best = null;
  try {
    for (let run = 0; run < Number(opt.runs); ++run) {
      const context = await browser.newContext({offline: true});
      const page = await context.newPage();
      const t0 = Date.now();
      await page.goto('file://' + path.resolve(opt.page));
      await page.waitForFunction(() => typeof REACHTAB_WORKER_SOURCE === 'string');
      const load = Date.now() - t0;
      await page.setInputFiles('#input-file', opt.reaches);
      if (opt.model) await page.setInputFiles('#model-file', opt.model);
      await page.waitForFunction(() => !document.getElementById('run').disabled);
      await page.click('#run');
      await page.waitForFunction(() => document.getElementById('status').dataset.done !== undefined, null,
        {timeout: 600000});
      const [done, steps] = await page.$eval('#status', (e) => [e.dataset.done, e.dataset.steps]);
      if (done === 'error') throw new Error(await page.textContent('#status'));
      const r = {load_ms: load, run_ms: Math.round(Number(done)), steps: JSON.parse(steps)};
      if (!best || r.run_ms < best.run_ms) best = r;
      await context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(JSON.stringify(best));
}

main().catch((e) => {
  console.error('throughput: ' + (e.stack || e));
  process.exit(1);
});
