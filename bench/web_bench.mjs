// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// Figures for the web page, in the browsers the tests use: its size; in
// Chromium, navigation to the prompt beside a static page holding the same
// text (taking turns, medians), from disk, and served gzip-compressed over
// http to a slow device (CPU 6 times slower, 400 kbit/s, 400 ms round trip);
// a tab of many kept runs brought back after a reload; and in each engine
// the time from the keydown of Enter to the verdict in the page and to the
// frame that shows it, over a run of 5000 answers (medians of the 100 answers
// up to answer 100, 1000, 2000 and 5000). Prints figures; asserts nothing.
// Usage: node bench/web_bench.mjs PAGE [ENGINE...]
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {gzipSync} from 'node:zlib';
import {createServer} from 'node:http';
import {PROMPT, launch, openPage, sleep} from '../tests/web/drivers.mjs';

const [path, ...engines] = process.argv.slice(2);
const url = pathToFileURL(resolve(path)).href;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const html = readFileSync(path);
console.log(`page: ${kib(html.length)} raw, ${kib(gzipSync(html, {level: 9}).length)} gzipped`);

// The prompt as rendered: the page comes with it, shown once its first script has run.
const prompted = () => (document.getElementById('log') || document.body).innerText.includes('How many questions?');
async function navigation() {
  const dir = mkdtempSync(join(tmpdir(), 'iondrill-bench-'));
  writeFileSync(join(dir, 'static.html'), `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">
<title>static</title><link rel="icon" href="data:,"></head><body><div id="log">${PROMPT}</div></body></html>`);
  const pages = {drill: url, static: pathToFileURL(join(dir, 'static.html')).href};
  const page = await openPage(pages.static);
  const times = {drill: [], static: []};
  for (let i = 0; i < 40; i++) {
    for (const [name, to] of Object.entries(pages)) {
      const start = performance.now();
      await page.goto(to);
      while (!(await page.run(prompted))) await sleep(1);
      times[name].push(performance.now() - start);
    }
  }
  await page.close();
  rmSync(dir, {recursive: true});
  const [d, s] = [median(times.drill), median(times.static)];
  console.log(`chromium: navigation to the prompt ${d.toFixed(1)} ms, static page ${s.toFixed(1)} ms, ${(d / s).toFixed(2)} times`);
}

// In the page: from each Enter's keydown to the animation frame after its verdict appears.
const watch = () => {
  window.benchTimes = [];
  let enter = 0;
  document.getElementById('line').addEventListener('keydown', (e) => { if (e.key === 'Enter') enter = e.timeStamp; }, true);
  new MutationObserver((records) => {
    const verdict = records.some((r) => [...r.addedNodes].some((n) => /orrect/.test(n.textContent)));
    if (verdict && enter) {
      const since = enter, shown = performance.now() - enter;
      enter = 0;
      requestAnimationFrame(() => window.benchTimes.push([shown, performance.now() - since]));
    }
  }).observe(document.getElementById('log'), {childList: true, subtree: true});
};

async function enterToVerdict(engine) {
  const page = await openPage(url, engine);
  while (await page.run(() => document.getElementById('line').disabled)) await sleep(5);
  await page.run(watch);
  await page.send('5000');
  for (let i = 1; i <= 5000; i++) {
    await page.send('x');
    while ((await page.run(() => window.benchTimes.length)) < i) await sleep(1);
  }
  const times = await page.run(() => window.benchTimes);
  await page.close();
  const figures = (part) => [0, 1].map((k) => median(part.map((t) => t[k])).toFixed(1));
  console.log(`${engine}: Enter to verdict in the page / to its frame, medians of the 100 answers up to each:`,
    [100, 1000, 2000, 5000].map((n) => `${figures(times.slice(n - 100, n)).join(' / ')} ms at ${n}`).join(', '));
}

// A slow phone: the page, the app's index.html beside it (if built) and the
// static page served gzip-compressed from 127.0.0.1, loaded in turn, 21
// each; medians of the time from navigation to the first frame whose
// rendered log holds the prompt.
async function slowDevice() {
  const staticPage = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>static</title>
<link rel="icon" href="data:,"></head><body><div id="log">${PROMPT}</div></body></html>`;
  const app = join(dirname(resolve(path)), 'app', 'index.html');
  const bodies = {'/drill.html': gzipSync(html), '/static.html': gzipSync(staticPage),
    ...(existsSync(app) && {'/app/': gzipSync(readFileSync(app))})};
  const server = createServer((req, res) => {
    if (!bodies[req.url]) return res.writeHead(404).end();
    res.writeHead(200, {'Content-Type': 'text/html', 'Content-Encoding': 'gzip', 'Cache-Control': 'no-store'});
    res.end(bodies[req.url]);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch('chromium');
  const page = await browser.newPage();
  await page.emulateCPUThrottling(6);
  await page.emulateNetworkConditions({download: 400 * 1000 / 8, upload: 400 * 1000 / 8, latency: 400});
  await page.evaluateOnNewDocument(() => (function frame() {
    const log = document.getElementById('log');
    if (log && log.innerText.includes('How many questions?')) window.promptAt = performance.now();
    else requestAnimationFrame(frame);
  })());
  const times = Object.fromEntries(Object.keys(bodies).map((p) => [p, []]));
  for (let i = 0; i < 21; i++) {
    for (const at of Object.keys(times)) {
      await page.goto(base + at, {waitUntil: 'load'});
      times[at].push(await page.waitForFunction(() => window.promptAt, {polling: 5, timeout: 60000}).then((h) => h.jsonValue()));
    }
  }
  await browser.close();
  server.close();
  const s = median(times['/static.html']);
  for (const at of Object.keys(times).filter((p) => p !== '/static.html')) {
    const d = median(times[at]);
    console.log(`chromium, slow device: ${at} prompt shown after ${d.toFixed(0)} ms, static page ${s.toFixed(0)} ms, ${(d / s).toFixed(2)} times`);
  }
}

// A tab that kept 12 runs of 5000 answers (the last unfinished), played into
// the page once and kept 11 times over: from the load event to the frame
// that shows the field ready again, and to the last run back, medians of 5.
async function bringBack() {
  const browser = await launch('chromium'), page = (await browser.pages())[0];
  await page.goto(url);
  const play = (finish) => page.evaluate(async (finish) => {
    const field = document.getElementById('line'), form = document.getElementById('console');
    while (field.disabled) await new Promise((done) => setTimeout(done, 10));
    const send = (text) => { field.value = text; form.requestSubmit(); };
    send('5000');
    for (let i = 0; i < 5000; i++) send('x');
    if (finish) send('');
    await new Promise((done) => setTimeout(done, 500));
    if (finish) document.getElementById('again').click();
  }, finish);
  await play(true);
  await play(false);
  await page.evaluate(() => {
    const key = (i) => `iondrill ${location.pathname} ${i}`, [done, open] = [0, 1].map((i) => sessionStorage.getItem(key(i)));
    for (let i = 0; i < 11; i++) sessionStorage.setItem(key(i), done);
    sessionStorage.setItem(key(11), open);
    sessionStorage.setItem(key('runs'), '12');
    Storage.prototype.setItem = () => {}; // the page going away keeps nothing over these
  });
  await page.evaluateOnNewDocument(() => {
    window.addEventListener('load', () => {
      const start = performance.now(), field = document.getElementById('line');
      new MutationObserver((_, seen) => {
        if (field.disabled) return;
        seen.disconnect();
        requestAnimationFrame(() => { window.ready = performance.now() - start; });
      }).observe(field, {attributes: true});
      new MutationObserver((_, seen) => {
        if (document.querySelectorAll('#log > .run').length < 12) return;
        seen.disconnect();
        window.all = performance.now() - start;
      }).observe(document.getElementById('log'), {childList: true});
    });
  });
  const times = [];
  for (let i = 0; i < 5; i++) {
    await page.reload();
    await page.waitForFunction(() => window.ready && window.all, {polling: 50, timeout: 120000});
    times.push(await page.evaluate(() => [window.ready, window.all]));
  }
  await browser.close();
  const [ready, all] = [0, 1].map((k) => median(times.map((t) => t[k])).toFixed(0));
  console.log(`chromium, 12 kept runs of 5000 answers: ready ${ready} ms after load, all back after ${all} ms`);
}

if (engines.length === 0 || engines.includes('chromium')) {
  await bringBack();
  await navigation();
  await slowDevice();
}
for (const engine of engines.length ? engines : ['chromium', 'firefox']) await enterToVerdict(engine);
