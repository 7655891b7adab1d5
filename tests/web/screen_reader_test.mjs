// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The page as a blind learner meets it: Orca reads the browser through
// AT-SPI on an X display and a D-Bus session of the test's own, the keys go
// through X (xdotool), and what Orca hands to speech comes from its debug log.
// Every line of two runs is spoken once and in order, in each engine of
// IONDRILL_SR_ENGINES (default: firefox chromium).
// Usage: node screen_reader_test.mjs PAGE
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';
import {PROMPT, display, launch, until} from './drivers.mjs';

const DRILL = /How many questions|correct answer|Correct\.|Number correct|The drill has ended/;
const spokenPrompt = PROMPT.replace(/\s+/g, ' ').trim();
const quoted = (text) => text.replace(/\W/g, '\\$&');

for (const engine of (process.env.IONDRILL_SR_ENGINES || 'firefox chromium').split(' ')) {
  test(`Orca speaks each run in ${engine} whole, once and in order`, {timeout: 120000}, async () => {
    const tmp = mkdtempSync(join(tmpdir(), 'iondrill-orca-')), children = [];
    const start = (command, args, env) => {
      children.push(spawn(command, args, {env, stdio: ['ignore', 'pipe', 'ignore']}));
      return children.at(-1);
    };
    let browser; // all that it starts ends however the test does
    try {
      // The bus's services (AT-SPI) keep to the test's 0700 folder, not the user's, and
      // off the display, where Orca would hear the click below and, racing the focus, read its line.
      const env = {...process.env, HOME: tmp, XDG_RUNTIME_DIR: tmp, GNOME_ACCESSIBILITY: '1', SPEECHD_CMD: '/bin/false'};
      delete env.DISPLAY;
      const bus = start('dbus-daemon', ['--session', '--nofork', '--print-address=1'], env);
      Object.assign(env, {DISPLAY: await display(children),
        DBUS_SESSION_BUS_ADDRESS: await new Promise((done) => bus.stdout.once('data', (d) => done(String(d).trim())))});
      // Orca's debug log as it goes: on a terminal (script), where Python writes it line by
      // line. Orca ends any other of the user's, or will not start beside one: alone in its namespace.
      let log = '';
      start('unshare', ['--map-root-user', '--pid', '--fork', '--mount-proc', '--kill-child', 'script', '-qfc',
        'orca --disable braille --debug-file /dev/stdout', '/dev/null'], env).stdout.on('data', (d) => { log += d; });
      // What Orca has spoken, white space folded; key echo ("' {") left out.
      const spoken = () => [...log.matchAll(/SPEECH OUTPUT: '([^]*?)'( \{| voice=\w+\{|\{|\[)/g)]
        .filter((m) => m[2] !== ' {').map((m) => m[1].replace(/\s+/g, ' ').trim());
      // Waits, 20 seconds at most, until Orca speaks `want` (a string or a
      // pattern) after its first `from` utterances; gives what it spoke.
      const heard = async (want, from = 0) => {
        const match = (u) => (want.test ? want.test(u) : u === want);
        return until(`${engine}: ${want} spoken`, () => spoken().slice(from).find(match), 20000,
          () => `spoken: ${JSON.stringify(spoken().slice(from))}`);
      };
      const x = (...args) => execFileSync('xdotool', args, {env});
      await heard('Screen reader on.');
      browser = await launch(engine, {headless: false, env, defaultViewport: null,
        chromiumArgs: ['--force-renderer-accessibility']});
      const page = (await browser.pages())[0];
      await page.goto(pathToFileURL(resolve(process.argv[2])).href);
      await page.evaluate(() => { Date.now = () => 1765000000000; }); // both runs draw the same questions
      const expected = [await heard(spokenPrompt)];
      // A click puts the keyboard in the page, as a learner's first Tab or click would.
      x('mousemove', ...await page.evaluate(() => {
        const r = document.getElementById('line').getBoundingClientRect();
        const x = window.mozInnerScreenX ?? window.screenX + (window.outerWidth - window.innerWidth) / 2;
        const y = window.mozInnerScreenY ?? window.screenY + window.outerHeight - window.innerHeight;
        return [x + r.left + 5, y + r.top + r.height / 2].map((n) => String(Math.round(n)));
      }), 'click', '1');
      await heard(/^Your answer: .* entry\.$/);
      // Types a line and Enter; waits for `want`; gives where it began to listen.
      const say = async (line, want) => {
        const from = spoken().length;
        if (line) x('type', '--delay', '20', line);
        x('key', 'Return');
        expected.push(await heard(want, from));
        return from;
      };
      await say('3', /^3 \S/);
      const answers = [];
      for (let i = 0; i < 3; i++) {
        await say('x', /^x Incorrect; correct answer is \S+ \S/);
        answers.push(/is (\S+)/.exec(expected.at(-1))[1]);
      }
      assert.match(expected.at(-1), / Number correct: 0 out of 3 \(0%\)$/);
      await heard(/^Start again push button/, await say('', 'The drill has ended.'));
      await say('', spokenPrompt); // Enter on "Start again"
      await say('3', /^3 \S/);
      await say(answers[0], new RegExp(`^${quoted(answers[0])} Correct\\. \\S`));
      await say(answers[1].toLowerCase(), new RegExp(`^${quoted(answers[1].toLowerCase())} Close; correct answer is`));
      await say('x', /^x Incorrect; correct answer is \S+ Number correct: 1 out of 3 \(33%\)$/);
      await heard(/^Start again push button/, await say('', 'The drill has ended.'));
      const all = spoken(), drill = all.slice(all.indexOf(expected[0])).filter((u) => expected.includes(u) || DRILL.test(u));
      assert.deepEqual(drill, expected, `${engine}: spoken missing, doubled or out of order`);
    } finally {
      await browser?.close();
      children.forEach((c) => c.kill('SIGKILL'));
      rmSync(tmp, {recursive: true, force: true});
    }
  });
}
