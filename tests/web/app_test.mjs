// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The hosted app in Chromium and Firefox, served as built by a host of the
// test's own that misbehaves as school hosts do (`host` below), in a browser
// profile on disk (an incognito one can install nothing); then kept offline
// by old Chromium builds. Each row says what the learner sees.
// Usage: node app_test.mjs APP-FOLDER NEXT-RELEASE-FOLDER
import assert from 'node:assert/strict';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {basename, join, resolve} from 'node:path';
import {after, test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {launch, openPage, score, until} from './drivers.mjs';

const [dir, nextDir] = process.argv.slice(2);
const base = '/chemistry/iondrill/';
// As Debian's nginx serves them: its mime.types has no .webmanifest.
const types = {html: 'text/html', js: 'text/javascript', webmanifest: 'application/octet-stream', png: 'image/png',
  txt: 'text/plain'};
const release = (folder) => /prefix \+ '([^']+)'/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1];
const [version, next] = [release(dir), release(nextDir)];
const kept = readdirSync(dir).filter((f) => f !== 'sw.js').sort(); // what the worker keeps
const manifest = JSON.parse(readFileSync(join(dir, 'manifest.webmanifest'), 'utf8'));

// A whole drill of one question, typed and answered wrong, played to its score; `what` names it where it fails.
async function play(page, what) {
  const shows = (end) => until(`${what}: ${JSON.stringify(end)} shown`, () => page.evaluate((end) =>
    document.querySelector('#log > .run:last-of-type')?.textContent.endsWith(end), end).catch(() => false), 30000);
  await shows('? ');
  await page.type('#line', '1\nx\n'); // each line break an Enter
  await shows(`${score(0, 1)}\n`);
}

// Files of the folder that are not the app's: a text, and the icon a browser asks for beside it.
const strays = {'notes.txt': 'not part of the release', 'favicon.ico': ''};
// What the host serves: the next release once `next` is set, but `stale`
// files of the release before; `cut` files half sent, with no length;
// `failing` ones a 500; sw.js as `swType`. It notes each file asked for, but
// those a browser may ask for on any load: its check for a new worker, a tab's icon.
const host = {};
const reset = () => Object.assign(host, {next: false, stale: [], cut: [], failing: [], swType: types.js,
  down: false, asked: []});
const server = createServer((req, res) => {
  // The folder under any subject's path: /chemistry/iondrill/, /physics/iondrill/.
  const path = req.url.split('?')[0], name = /^\/\w+\/iondrill\/?$/.test(path) ? 'index.html' : basename(path);
  const folder = host.next && !host.stale.includes(name) ? nextDir : dir;
  if (host.down) return req.socket.destroy();
  if (!['sw.js', 'favicon.ico'].includes(name)) host.asked.push(name);
  if (name in strays) return res.writeHead(200, {'Content-Type': types.txt}).end(strays[name]);
  if (!/^\/\w+\/iondrill(\/|$)/.test(path) || !existsSync(join(folder, name))) return res.writeHead(404).end();
  if (host.failing.includes(name)) return res.writeHead(500).end();
  const body = readFileSync(join(folder, name)), type = name === 'sw.js' ? host.swType : types[name.split('.').pop()];
  if (!host.cut.includes(name)) {
    return res.writeHead(200, {'Content-Type': type, 'Vary': 'Accept-Encoding, User-Agent, Accept',
      'Cache-Control': 'max-age=86400'}).end(body);
  }
  // No length: the body ends where the connection does, which a browser takes for the whole.
  req.socket.end(Buffer.concat([Buffer.from(`HTTP/1.1 200 OK\r\nContent-Type: ${type}\r\nConnection: close\r\n\r\n`),
    body.subarray(0, body.length / 2)]));
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
after(() => server.close());
const port = server.address().port, app = `http://127.0.0.1:${port}${base}`;

for (const engine of ['chromium', 'firefox']) test(`the hosted app in ${engine}`, {timeout: 240000}, async () => {
  reset();
  const profile = mkdtempSync(join(tmpdir(), 'iondrill-app-'));
  // school.test stands for a school's own address on plain http: no secure context.
  const browser = await launch(engine, {userDataDir: profile, chromiumArgs: ['--host-resolver-rules=MAP school.test 127.0.0.1'],
    firefoxPrefs: {'network.dns.localDomains': 'school.test'}});
  const errors = [];
  // A tab of its own at `to`, as a learner opens the app (a tab takes up its own earlier runs).
  let page = null;
  const open = async (to, before) => {
    await page?.close();
    page = await browser.newPage();
    if (before) await page.evaluateOnNewDocument(before);
    page.on('console', (m) => { if (m.type() === 'error' && !host.down) errors.push(`${to}: ${m.text()}`); });
    page.on('pageerror', (e) => errors.push(`${to}: ${e.message}`));
    await page.goto(to);
  };
  const shown = () => page.evaluate(() => [document.querySelector('h1 small')?.textContent,
    document.getElementById('status')?.textContent ?? document.body.textContent]);
  // The browser looks for a release, asked to or (`ask` false) as a load
  // made it; the state its new worker ends in, or 'none', within 30 s.
  // Firefox settles update() only once the new worker is done.
  const update = (ask = true) => Promise.race([new Promise((_, fail) => setTimeout(fail, 30000,
    new Error('a new worker did not end installed or refused within 30 s')).unref()), page.evaluate(async (ask) => {
    const reg = await navigator.serviceWorker.getRegistration();
    let found = reg.installing || reg.waiting;
    const seen = new Promise((done) => reg.addEventListener('updatefound', () => done(found = reg.installing), {once: true}));
    await (ask ? reg.update() : found || Promise.race([seen, new Promise((done) => setTimeout(done, 3000))]));
    const worker = found || reg.installing;
    while (worker && !['redundant', 'activated'].includes(worker.state)) {
      await new Promise((done) => worker.addEventListener('statechange', done, {once: true}));
    }
    return worker ? worker.state : 'none';
  }, ask)]);
  const offline = async (to, what) => {
    host.down = true;
    await open(to);
    return play(page, what).finally(() => { host.down = false; });
  };
  try {
    await open(app);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Chromium fetches a page's manifest icon itself, in its own time, to
    // tell whether it can be installed: done before the count starts.
    const cdp = engine === 'chromium' ? await page.target().createCDPSession() : null;
    if (cdp) await cdp.send('Page.getInstallabilityErrors');
    host.asked = [];
    await page.reload(); // from what the new worker kept, not from the host
    assert.deepEqual(host.asked, [], 'the worker did not keep what it fetched');
    if (engine === 'chromium') { // the only one that installs apps; two folders on one host are two apps
      assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      // The app claims its folder alone, not the school's whole host; an icon
      // listed for "any maskable" too would be shown small where a launcher does not cut it.
      assert.equal(new URL(manifest.scope, app).href, app, 'the app\'s scope');
      assert.deepEqual(manifest.icons.map((i) => i.purpose).filter((p) => p.includes(' ')), [], 'an icon of two purposes');
      // Its policy: one Trusted Types policy, for the worker's address; no frame, where child-src lets in the worker.
      assert.match(readFileSync(join(dir, 'index.html'), 'utf8'), /trusted-types iondrill;.* child-src 'self'; frame-src 'none'"/);
      // A launcher cuts the maskable icon to its own shape: nothing drawn outside the middle circle of 40% radius.
      assert.equal(await page.evaluate(async (img = new Image(), c = new OffscreenCanvas(512, 512).getContext('2d')) => {
        img.src = 'icon-maskable-512.png';
        await img.decode();
        c.drawImage(img, 0, 0);
        return c.getImageData(0, 0, 512, 512).data.filter((red, i) => i % 4 === 0 && red > 128 &&
          Math.hypot((i / 4) % 512 - 255.5, Math.floor(i / 2048) - 255.5) > 204.8).length;
      }), 0, 'drawn pixels outside the maskable icon\'s safe circle');
      const folders = [app.replace('chemistry', 'physics'), app], ids = [];
      for (const folder of folders) ids.push(await page.goto(folder).then(() => cdp.send('Page.getAppId')).then((r) => r.appId));
      assert.deepEqual(ids, folders);
    }
    await page.reload();
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'no worker keeps the app');
    for (const to of [app, `${app}index.html`, `${app}?from=classroom`]) {
      await offline(to, `with the host down: ${to}`);
    }

    // Another app of the school's, and another copy of this one, on the same host.
    const others = ['another app', `iondrill http://127.0.0.1:${port}/physics/iondrill/ ${version}`];
    await page.evaluate((names) => Promise.all(names.map((n) => caches.open(n))), others);
    const ours = (release) => `iondrill ${app} ${release}`;
    // A new release, cut short, half uploaded or with a file failing, is
    // refused; the one before plays on.
    for (const [what, stale, cut, failing] of [['cut short', [], ['index.html'], []],
      ['half uploaded', ['index.html'], [], []], ['a file failing', [], [], ['icon-512.png']]]) {
      Object.assign(host, {next: true, stale, cut, failing});
      assert.equal(await update(), 'redundant', what);
      await offline(app, `${what}, then with the host down`);
      assert.deepEqual(await shown(), [version, ''], what);
    }
    // The whole release is taken up by loads alone, though the host lets
    // browsers keep each file for a day, each file kept with its type.
    Object.assign(host, {stale: [], cut: [], failing: []});
    for (let load = 1; (await shown())[0] !== next; load++) {
      assert.ok(load <= 3, 'the new release was not shown within three loads');
      await update(false);
      await page.goto(app);
    }
    assert.deepEqual((await page.evaluate(() => caches.keys())).sort(), [...others, ours(next)].sort());
    assert.deepEqual(await page.evaluate((name) => caches.open(name).then((c) => c.keys().then((keys) =>
      Promise.all(keys.map((k) => c.match(k).then((r) => `${k.url.split('/').pop()} ${r.headers.get('Content-Type')}`))))),
    ours(next)).then((files) => files.sort()), kept.map((f) => `${f} ${types[f.split('.').pop()]}`));
    // A file of the folder that is not the app's goes to the host alone.
    host.asked = [];
    assert.equal(await (await page.goto(`${app}notes.txt`)).text(), 'not part of the release');
    await new Promise((done) => setTimeout(done, 500));
    assert.deepEqual(host.asked, ['notes.txt']);
    await page.goto(app);

    // The browser empties the cache: offline, a sentence of ours; with a
    // network, the app plays and is kept again. The host goes down first: a
    // fetch Chromium makes in its own time (the manifest's icon) would
    // otherwise miss the emptied cache and have the worker fill it again.
    host.down = true;
    await page.evaluate(() => caches.keys().then((keys) => Promise.all(keys.map((k) => caches.delete(k)))));
    await page.reload();
    await until('the sentence of a browser that removed the app', async () =>
      /^The browser has removed the copy of iondrill/.test((await shown())[1]), 20000, async () => `shown: ${await shown()}`);
    host.down = false;
    await page.reload();
    await page.waitForFunction((name, n) => caches.open(name).then((c) => c.keys()).then((k) => k.length === n),
      {polling: 100, timeout: 20000}, ours(next), kept.length);
    await offline(app, 'kept again');

    // Safari on iOS, which has navigator.standalone, gets its home-screen icon by a link.
    await open(app, () => Object.defineProperty(Navigator.prototype, 'standalone', {get: () => false}));
    assert.equal(await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]')?.href), `${app}icon-192.png`);

    // Where the app cannot be kept, the status line says why.
    host.swType = 'text/plain';
    const noWorker = () => Object.defineProperty(Navigator.prototype, 'serviceWorker', {get: () => undefined});
    for (const [to, why, before] of [[`http://localhost:${port}${base}`, 'its host did not hand over sw.js as JavaScript'],
      [`http://school.test:${port}${base}`, 'it is not served over https'],
      [`http://127.0.0.1:${port}/biology/iondrill/`, 'this browser cannot keep it', noWorker]]) { // as a private window
      await open(to, before);
      await page.waitForFunction(() => document.getElementById('status').textContent);
      assert.match((await shown())[1], new RegExp(`^This page will not work offline: ${why}`), to);
      await play(page, to);
      assert.match((await shown())[1], new RegExp(`This page will not work offline: ${why}`), `${to}: the warning stands`);
    }
    host.swType = types.js;
    // The folder's address without its closing slash goes to the one with it.
    await page.goto(`${app.slice(0, -1)}?from=lms#top`);
    await page.waitForFunction((to) => location.href === to, {}, `${app}?from=lms#top`);
    await open(pathToFileURL(resolve(dir, 'index.html')).href);
    await play(page, 'from disk');
    assert.deepEqual(errors.filter((e) => !e.startsWith(`http://localhost:${port}`)), []);
  } finally {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  }
});

// Old Chromium builds keep the app, and play it with the host down.
test('the hosted app in old Chromium builds', {timeout: 120000}, async () => {
  reset();
  for (const old of (process.env.IONDRILL_OLD_CHROMIUMS || 'chromium-64 chromium-72 chromium-92').split(' ')) {
    const tab = await openPage(app, old);
    try {
      await tab.run(() => navigator.serviceWorker.ready.then(() => true));
      await tab.goto(app);
      assert.ok(await tab.run(() => navigator.serviceWorker.controller !== null), `${old}: no worker keeps the app`);
      host.down = true;
      await tab.goto(app);
      for (const line of ['1', 'x']) await tab.send(line);
      await until(`${old}: the score with the host down`, async () =>
        (await tab.run(() => document.getElementById('log').textContent)).endsWith(`${score(0, 1)}\n`));
      host.down = false;
    } finally {
      await tab.close();
    }
  }
});
