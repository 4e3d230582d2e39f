// The page in headless Chromium, opened from the disk in an offline
// context: each case uploads its files, runs, and every download must be
// byte for byte what the native tools write from the same files under the
// same names; the findings and the summary must be reachtab-check's. Fails,
// never skips, when the browser, playwright-core or the native build is
// missing.
//
//   node page_test.js --page build-web/web/index.html --native build
//                     --source . --work build-web/web/test [--only NAME] [--times FILE]
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');

function fail(message) {
  console.error('page test: ' + message);
  process.exit(1);
}

const opt = {};
for (let i = 2; i < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['page', 'native', 'source', 'work']) if (!opt[k]) fail(`--${k} is needed`);
const native = (tool) => {
  const p = path.join(opt.native, tool);
  if (!fs.existsSync(p)) fail(`${p} is missing: the test needs a native build (-DREACHTAB_NATIVE_BUILD)`);
  return p;
};

// playwright-core from web/node_modules, installed from web/package.json
// when it is not there yet.
function loadPlaywright() {
  const web = path.resolve(opt.source, 'web');
  const where = path.join(web, 'node_modules', 'playwright-core');
  if (!fs.existsSync(where)) {
    try {
      execFileSync('npm', ['install', '--no-audit', '--no-fund'], {cwd: web, stdio: 'inherit'});
    } catch (e) {
      fail('npm install of playwright-core failed: ' + e.message);
    }
  }
  return require(where);
}

function findChromium() {
  if (process.env.REACHTAB_CHROMIUM) return process.env.REACHTAB_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  fail('no chromium on PATH (or set REACHTAB_CHROMIUM)');
}

// The README's mapping of the GIS example's columns.
const GIS_MAP = {RCH: ['REACH_ID', ''], LENGTH: ['LENGTH_KM', 'km'], ELUP: ['ELEV_UP_M', 'm'],
  ELDN: ['ELEV_DN_M', 'm'], W1: ['BOTTOM_W_M', 'm'], W2: ['TOP_W_M', 'm'], BKFH: ['BANKFULL_M', 'm'],
  SFP: ['FP_SLOPE', ''], NCH: ['N_CH', ''], NFP: ['N_FP', '']};
const GIS_ARGS = Object.entries(GIS_MAP).flatMap(([f, [c, u]]) => ['--map', `${f}=${c}${u ? ':' + u : ''}`]);

function run(tool, args, cwd, input) {
  const r = spawnSync(native(tool), args, {cwd, input, maxBuffer: 1 << 30});
  // reachtab ends a run it cannot finish through its fatal-error report.
  if (r.error || (r.status === null && tool !== 'reachtab')) fail(`${tool} ${args.join(' ')}: ${r.error || r.signal}`);
  return {status: r.status === null ? -1 : r.status, out: r.stdout, err: r.stderr};
}

// What the native tools write for a case, in its own folder, under the
// names the page gives the files.
function nativeOutputs(dir, c) {
  const out = {};
  let reach = c.input;
  if (c.csv) {
    reach = c.input.replace(/\.csv$/, '.txt');
    const lines = run('reachtab-lines', [...c.linesArgs, '-o', reach, c.input], dir);
    out.lines = lines.err.toString();
    if (lines.status === 2) return out;
    out[reach] = fs.readFileSync(path.join(dir, reach));
  }
  const checkArgs = ['--report', 'report.html', reach, ...(c.model ? [c.model] : [])];
  const check = run('reachtab-check', checkArgs, dir);
  out['check.txt'] = check.out;
  out.summary = check.err.toString();
  if (fs.existsSync(path.join(dir, 'report.html'))) out['report.html'] = fs.readFileSync(path.join(dir, 'report.html'));
  const tables = run('reachtab', [], dir, `${reach}\ntables.txt\n`);
  if (tables.status === 0) out['tables.txt'] = fs.readFileSync(path.join(dir, 'tables.txt'));
  const csv = reach.replace(/\.[^.]*$/, '') + '.csv';
  const csvName = csv === c.input ? 'lines-' + csv : csv;
  if (run('reachtab-lines', ['--to-csv', '-o', csvName, reach], dir).status !== 2)
    out[csvName] = fs.readFileSync(path.join(dir, csvName));
  if (c.model) {
    const s = run('reachtab-splice', [c.model, '--reaches', reach, '-o', 'spliced-' + c.model], dir);
    out.splice = s.err.toString();
    if (s.status !== 2) out['spliced-' + c.model] = fs.readFileSync(path.join(dir, 'spliced-' + c.model));
  }
  return out;
}

async function main() {
  const {chromium} = loadPlaywright();
  const browserPath = findChromium();
  fs.rmSync(opt.work, {recursive: true, force: true});
  fs.mkdirSync(opt.work, {recursive: true});
  const examples = path.join(opt.source, 'examples');
  const fixtures = path.join(opt.source, 'web', 'test');
  const big = path.join(opt.work, 'reaches_100000.txt');
  execFileSync(path.join(opt.native, 'bench', 'make_reaches'), ['100000', big]);
  // The most reaches whose numbers name blocks of a model input.
  const most = path.join(opt.work, 'reaches_9999.txt');
  execFileSync(path.join(opt.native, 'bench', 'make_reaches'), ['9999', most]);
  const crlf = fs.readFileSync(path.join(fixtures, 'model.inp'), 'latin1').replace(/\n/g, '\r\n');
  fs.writeFileSync(path.join(opt.work, 'model_crlf.inp'), crlf, 'latin1');

  const cases = [
    {name: 'reaches', input: path.join(examples, 'reaches.txt'), model: path.join(fixtures, 'model.inp'), screenshot: true},
    {name: 'gis', input: path.join(examples, 'gis_reaches.csv'), csv: true, map: GIS_MAP, linesArgs: GIS_ARGS},
    {name: 'gis-and-model', input: path.join(examples, 'gis_reaches.csv'), csv: true, map: GIS_MAP, linesArgs: GIS_ARGS,
      model: path.join(opt.work, 'model_crlf.inp')},
    {name: 'findings', input: path.join(fixtures, 'bad_reaches.txt'), model: path.join(fixtures, 'model.inp'), refused: true},
    {name: 'bad-table', input: path.join(fixtures, 'bad_table.csv'), csv: true, map: {}, linesArgs: [], refusedCsv: true},
    {name: 'splice-9999', input: most, model: path.join(opt.work, 'model_crlf.inp')},
    {name: 'large', input: big, model: path.join(fixtures, 'model.inp'), timed: true},
  ].filter((c) => !opt.only || c.name === opt.only);

  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath: browserPath, headless: true, args});
  let failures = 0;
  const check = (ok, what) => {
    if (!ok) {
      ++failures;
      console.error('FAIL ' + what);
    } else {
      console.log('ok   ' + what);
    }
  };
  const times = {};
  try {
    for (const c of cases) {
      const dir = path.join(opt.work, c.name);
      fs.mkdirSync(dir);
      for (const f of [c.input, c.model].filter(Boolean)) fs.copyFileSync(f, path.join(dir, path.basename(f)));
      const names = {...c, input: path.basename(c.input), model: c.model && path.basename(c.model)};
      const want = nativeOutputs(dir, names);

      const context = await browser.newContext({offline: true, acceptDownloads: true});
      const page = await context.newPage();
      const outside = [];
      page.on('request', (r) => { if (!/^(file|blob|data):/.test(r.url())) outside.push(r.url()); });
      page.on('pageerror', (e) => check(false, `${c.name}: page error ${e.message}`));
      const t0 = Date.now();
      await page.goto('file://' + path.resolve(opt.page));
      await page.waitForFunction(() => typeof REACHTAB_WORKER_SOURCE === 'string');
      times.load = Date.now() - t0;
      await page.setInputFiles('#input-file', c.input);
      if (c.model) await page.setInputFiles('#model-file', c.model);
      if (c.csv) {
        await page.waitForSelector('#column-RCH');
        for (const [field, [column, unit]] of Object.entries(c.map)) {
          await page.selectOption('#column-' + field, column);
          await page.fill('#unit-' + field, unit);
        }
      }
      await page.waitForFunction(() => !document.getElementById('run').disabled);
      const t1 = Date.now();
      await page.click('#run');
      if (c.timed) {
        // The page answers while the worker works, and shows how far it is.
        const during = await page.evaluate(() => document.getElementById('status').textContent);
        check(/step \d of \d/.test(during), `${c.name}: progress is shown during the run (${during})`);
      }
      await page.waitForFunction(() => document.getElementById('status').dataset.done !== undefined, null,
        {timeout: 600000});
      const done = await page.$eval('#status', (e) => e.dataset.done);
      if (c.refusedCsv) {
        // A table reachtab-lines refuses: its messages, a clear word, nothing to download.
        const status = await page.textContent('#status');
        check(done === 'error' && status.includes('wrote no reach lines'), `${c.name}: the refusal is said (${status})`);
        const shown = await page.$$eval('#findings pre.finding span:first-child', (s) => s.map((x) => x.textContent));
        const wanted = want.lines.split('\n').filter((l) => /:\d+:\d+: (error|warning): /.test(l));
        check(JSON.stringify(shown.slice(0, wanted.length)) === JSON.stringify(wanted), `${c.name}: reachtab-lines' messages`);
        check((await page.$$('#downloads a')).length === 0, `${c.name}: nothing to download`);
        await context.close();
        continue;
      }
      check(done !== 'error', `${c.name}: the run ends without an error (${await page.textContent('#status')})`);
      if (c.timed) {
        times.large = Date.now() - t1;
        times.steps = JSON.parse(await page.$eval('#status', (e) => e.dataset.steps));
      }

      // Every download against the native tool's file of the same name.
      const links = await page.$$eval('#downloads a', (as) => as.map((a) => a.dataset.file));
      const expected = Object.keys(want).filter((k) => !['summary', 'splice', 'lines'].includes(k));
      check(JSON.stringify([...links].sort()) === JSON.stringify([...expected].sort()),
        `${c.name}: downloads ${links.join(', ')} are the native outputs ${expected.join(', ')}`);
      for (const name of links) {
        const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#downloads a[data-file="${name}"]`)]);
        const got = fs.readFileSync(await download.path());
        check(want[name] !== undefined && Buffer.compare(got, want[name]) === 0,
          `${c.name}: ${name} (${got.length} bytes) byte for byte as natively`);
      }
      const summary = await page.textContent('#summary');
      check(summary === want.summary, `${c.name}: the summary is reachtab-check's` +
        (summary === want.summary ? '' : `\n--- page\n${summary}\n--- native\n${want.summary}`));
      const findings = await page.$$eval('#findings pre.finding span:first-child', (s) => s.map((x) => x.textContent));
      // reachtab-lines' messages for a CSV, then reachtab-check's findings.
      const wantFindings = [...(want.lines || '').split('\n').filter((l) => /:\d+:\d+: (error|warning): /.test(l)),
        ...want['check.txt'].toString().split('\n').filter((l) => l).slice(0, 2000)];
      check(JSON.stringify(findings) === JSON.stringify(wantFindings),
        `${c.name}: the findings are reachtab-lines' and reachtab-check's (${wantFindings.length})`);
      if (c.model) {
        const text = await page.textContent('#results');
        check(text.includes(want.splice.trim()), `${c.name}: the splice's message is reachtab-splice's`);
      }
      if (c.refused) {
        const lineTexts = await page.$$eval('#findings pre.finding .text', (s) => s.map((x) => x.textContent));
        check(lineTexts.some((t) => t.includes('    3    0.85   771.5   768.0    1x.0')), `${c.name}: a finding shows its line's text`);
        check(!links.includes('tables.txt'), `${c.name}: a reach file reachtab stops at gives no table file`);
      }
      // The picker: the block of the last reach and its chart.
      const count = await page.$eval('#pick', (e) => Number(e.max));
      await page.fill('#pick-number', String(count));
      await page.dispatchEvent('#pick-number', 'change');
      await page.waitForFunction((n) => document.getElementById('pick-label').textContent.includes(`(${n} reaches)`), count);
      const svg = await page.waitForFunction(() => {
        const r = document.getElementById('chart').shadowRoot;
        return r && r.querySelector('svg') && r.getElementById('block').textContent.includes('END FTABLE');
      });
      check(Boolean(svg), `${c.name}: the picked reach shows its rating curves and its block`);
      if (c.screenshot) {
        await page.screenshot({path: path.join(opt.work, 'page.png'), fullPage: true});
        check(fs.statSync(path.join(opt.work, 'page.png')).size > 10000, `${c.name}: a screenshot of the page`);
      }
      check(outside.length === 0, `${c.name}: no request leaves the machine ${outside.join(' ')}`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
  if (opt.times) fs.writeFileSync(opt.times, JSON.stringify(times) + '\n');
  console.log(`page load ${times.load} ms; 100,000 reaches ${times.large} ms from Run to done ` +
    JSON.stringify(times.steps || {}));
  if (failures) fail(`${failures} failed`);
}

main().catch((e) => fail(e.stack || String(e)));
