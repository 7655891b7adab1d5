// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// What the web tests and the benchmark share: the drill's words, until() (the
// one wait) and the browsers (launch, openPage).
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliDecompressSync} from 'node:zlib';

export const PROMPT = 'Write the symbols and charges for the ions.\n\nHow many questions? ';
export const WRONG = 'Incorrect; correct answer is ';
export const score = (right, of) => `Number correct: ${right} out of ${of} (${Math.floor((100 * right) / of)}%)`;

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Calls `check` until it gives something true, which it returns; throws
// after `ms`, with `what` and `why()` (what was seen instead) in the message.
export async function until(what, check, ms = 5000, why = async () => '') {
  for (const deadline = Date.now() + ms; ;) {
    const got = await check();
    if (got) return got;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${ms} ms. ${await why()}`);
    await sleep(10);
  }
}

const FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
// Chromium or Firefox (`engine`) through puppeteer-core: the one CMake found
// (CHROMIUM, FIREFOX) or Debian's, headless unless `options` say otherwise.
// `options.chromiumArgs` go to Chromium alone, `options.firefoxPrefs` to Firefox.
export async function launch(engine, {chromiumArgs = [], firefoxPrefs = {}, ...options} = {}) {
  const puppeteer = (await import('puppeteer-core')).default;
  return puppeteer.launch(engine === 'firefox'
    ? {browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr', headless: true,
      extraPrefsFirefox: firefoxPrefs, ...options}
    : {executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, ...options,
      args: [...FLAGS, ...chromiumArgs]});
}

async function puppeteerDriver(engine, url) {
  const b = await launch(engine);
  let page = (await b.pages())[0] || await b.newPage();
  await page.goto(url);
  return {
    goto: (to) => page.goto(to),
    newTab: async (to) => {
      await page.close();
      page = await b.newPage();
      await page.goto(to);
    },
    run: (fn, arg) => page.evaluate(fn, arg),
    key: async (k) => {
      if (k === 'Enter') return page.keyboard.press('Enter');
      const held = k.split('-').slice(0, -1).map((m) => ({Ctrl: 'Control'})[m] || m);
      for (const m of held) await page.keyboard.down(m);
      await page.keyboard.press('KeyD');
      for (const m of held) await page.keyboard.up(m);
    },
    close: () => b.close(),
    tab: () => page, // puppeteer's own, for what the drivers do not offer
  };
}

// Ends the process groups of `children` when this process ends, or gives up
// (SIGTERM); gives the function that ends them.
function endWithUs(children) {
  const end = () => children.forEach((c) => { try { process.kill(-c.pid, 'SIGKILL'); } catch { c.kill('SIGKILL'); } });
  process.on('exit', end);
  process.once('SIGTERM', () => process.exit(143));
  return end;
}

// An X display of its own for what has no headless mode, kept off any screen
// in DISPLAY: an Xvfb, which joins `children`.
export async function display(children) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp'], {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  children.push(xvfb);
  const [number] = await new Promise((done) => xvfb.stdio[3].once('data', (d) => done(String(d).split('\n'))));
  return `:${number}`;
}

// WebKitWebDriver on a port of its own; its address. A driver that quits at
// once (its port taken) is tried again on another; a busy machine may take
// seconds to start one.
async function startDriver(env, children) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = 4444 + ((process.pid + attempt * 211) % 1000), base = `http://127.0.0.1:${port}`;
    const driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], {detached: true, stdio: 'ignore', env});
    children.push(driver);
    const up = await until('WebKitWebDriver', () => driver.exitCode !== null ||
      fetch(base + '/status').then((r) => r.ok, () => false), 20000).catch(() => false);
    if (up && driver.exitCode === null) return base;
  }
  throw new Error('WebKitWebDriver did not start');
}

// WebKitGTK through its own WebDriver, spoken over plain HTTP: the driver
// starts its MiniBrowser.
async function webkitDriver(url) {
  const children = [], end = endWithUs(children); // MiniBrowser's processes would outlive the driver alone
  const env = {...process.env, DISPLAY: await display(children)};
  const base = await startDriver(env, children);
  const call = async (method, path, body) => {
    const r = await fetch(base + path, {method, body: body && JSON.stringify(body),
      signal: AbortSignal.timeout(20000)}); // without a display, WebKit never answers
    const json = await r.json();
    if (!r.ok) throw new Error(`${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  };
  const s = `/session/${(await call('POST', '/session', {capabilities: {}})).sessionId}`;
  await call('POST', `${s}/url`, {url});
  const field = async () => Object.values(await call('POST', `${s}/element`, {using: 'css selector', value: '#line'}))[0];
  let line = await field();
  return {
    goto: async (to) => { await call('POST', `${s}/url`, {url: to}); line = await field(); },
    run: (fn, arg) => call('POST', `${s}/execute/sync`, {script: `return (${fn})(arguments[0]) ?? null`, args: [arg]}),
    key: (k) => call('POST', `${s}/element/${line}/value`, {text: k === 'Enter' ? '\uE007' : '\uE009d\uE000'}),
    close: async () => { await call('DELETE', s).catch(() => {}); end(); },
  };
}

// An old Chromium build from its npm package (chromium-NN), unpacked once
// beside it: the packages keep it brotli-compressed.
function oldChromium(name) {
  const bin = join(dirname(fileURLToPath(import.meta.url)), 'node_modules', name, 'bin');
  const packed = readdirSync(bin).find((f) => /^chromium.*\.br$/.test(f)), out = join(bin, 'chromium');
  if (!existsSync(out)) {
    const part = `${out}.${process.pid}`; // tests in parallel each unpack their own, and one wins
    writeFileSync(part, brotliDecompressSync(readFileSync(join(bin, packed))), {mode: 0o755});
    renameSync(part, out);
  }
  return out;
}

// An old Chromium, headless, driven through the DevTools protocol itself
// (chrome-remote-interface): puppeteer no longer speaks to builds this old.
async function devtoolsDriver(name, url) {
  const CDP = (await import('chrome-remote-interface')).default;
  const profile = mkdtempSync(join(tmpdir(), 'iondrill-old-'));
  const chrome = spawn(oldChromium(name), ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe'],
    detached: true}); // a group of its own, so that its helpers end with it and stop writing to the profile
  const end = endWithUs([chrome]);
  const port = await new Promise((done) => {
    let err = '';
    chrome.stderr.on('data', (d) => { err += d; const m = /ws:\/\/[\d.]+:(\d+)\//.exec(err); if (m) done(m[1]); });
  });
  const target = await until(`${name}'s first tab`, async () => // it may come a moment after the protocol
    (await CDP.List({port})).find((t) => t.type === 'page'), 10000);
  const client = await CDP({port, target}), call = (method, params) => client.send(method, params);
  const run = async (fn, arg) => {
    const r = await call('Runtime.evaluate', {expression: `(${fn})(${JSON.stringify(arg)})`, awaitPromise: true,
      returnByValue: true});
    if (r.exceptionDetails) throw new Error(`${name}: ${JSON.stringify(r.exceptionDetails).slice(0, 500)}`);
    return r.result.value;
  };
  const goto = async (to) => {
    await call('Page.navigate', {url: to});
    await until(`${name}: ${to}`, () => run(() => document.readyState === 'complete' && !!document.getElementById('line'))
      .catch(() => false), 20000);
  };
  await goto(url);
  // A key as the keyboard sends it, to the focused element.
  const press = async (key, code, keyCode, modifiers, text) => {
    await call('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', key, code,
      windowsVirtualKeyCode: keyCode, modifiers, text});
    await call('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers});
  };
  return {
    goto, run,
    key: (k) => (k === 'Enter' ? press('Enter', 'Enter', 13, 0, '\r') : press('d', 'KeyD', 68, 2)),
    close: async () => {
      await client.close();
      const exited = new Promise((done) => chrome.once('exit', done));
      end();
      await exited;
      rmSync(profile, {recursive: true, force: true, maxRetries: 10});
    },
  };
}

// The page at `url` in Debian's chromium or firefox (puppeteer-core), webkit
// (WebKitGTK's WebDriver, over plain HTTP) or an old Chromium from npm
// (chromium-64, -72, -92; the DevTools protocol). It gives run(fn, arg) in the
// page; key('Enter', 'Ctrl-D'; in puppeteer 'Ctrl-Shift-D', 'Ctrl-Alt-D') to the
// focused element (in webkit, the field); send(line), typed in the field and
// sent with Enter; goto(url); close(); in puppeteer, newTab(url) and tab().
export async function openPage(url, browser = 'chromium') {
  const page = await (browser === 'webkit' ? webkitDriver(url)
    : /^chromium-\d+$/.test(browser) ? devtoolsDriver(browser, url) : puppeteerDriver(browser, url));
  page.send = async (line) => {
    await page.run((text) => { document.getElementById('line').value = text; }, line);
    await page.key('Enter');
  };
  return page;
}
