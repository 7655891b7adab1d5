// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// What the dialogue tests cannot see of the web page, in the browsers each
// test names. Usage: node page_test.mjs PAGE
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';
import {test} from 'node:test';
import {isDeepStrictEqual} from 'node:util';
import {pathToFileURL} from 'node:url';
import {PROMPT, WRONG, openPage, score, until as wait} from './drivers.mjs';

const html = readFileSync(process.argv[2]);
const axe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// The log's last line is `text`.
const last = (text) => new RegExp(`${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\n$`);

// What the tests watch in a page: the current run's text (earlier runs stay
// above it) and waits of at most five seconds: for fn in the page to give
// `want`, for the run's text to match, for the run's end to show with its
// status line and error output, the field off and the focus on "Start again".
function watch(page) {
  const log = () => page.run(() => document.querySelector('#log > .run:last-of-type')?.textContent);
  const settled = (what, fn, want, arg) => wait(what, async () => isDeepStrictEqual(await page.run(fn, arg), want), 5000,
    async () => `${JSON.stringify(await page.run(fn, arg))}; the log reads ${JSON.stringify(await log())}`);
  const until = (what, pattern) => settled(what, (p) => new RegExp(p).test(
    document.querySelector('#log > .run:last-of-type')?.textContent), true, pattern.source);
  const ended = (status = 'The drill has ended.', stderr = '') => settled('the end', () => ({
    ended: !document.getElementById('ended').hidden, status: document.querySelector('[role=status]').textContent,
    disabled: document.getElementById('line').disabled, focus: document.activeElement.textContent,
    stderr: document.getElementById('stderr').hidden ? 'hidden' : `shown: ${document.getElementById('stderr').textContent}`}),
  {ended: true, status, disabled: true, focus: 'Start again', stderr: stderr ? `shown: ${stderr}` : 'hidden'});
  return {log, settled, until, ended};
}

test('the page as a learner meets it', {timeout: 60000}, async () => {
  const fetched = [];
  const server = createServer((req, res) => {
    fetched.push(req.url);
    // As an old server sends it: a charset that outranks the page's own.
    res.writeHead(req.url === '/iondrill.html' ? 200 : 404, {'Content-Type': 'text/html; charset=ISO-8859-1'})
      .end(req.url === '/iondrill.html' ? html : '');
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/iondrill.html`, page = await openPage(url), tab = page.tab();
  const {log, settled, until, ended} = watch(page);
  const violations = () => page.run(async (source) => {
    if (!window.axe) (0, eval)(source);
    const found = await window.axe.run(document, {runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']});
    return found.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
  }, axe);
  try {
    await until('the prompt', /questions\? $/);
    assert.deepEqual(await violations(), [], 'at the prompt');
    await page.run(() => { document.getElementById('line').value = '2'; });
    await tab.click('#send'); // as Enter: the field keeps the focus
    await settled('the question', () => document.activeElement.id === 'line' && !!document.querySelector('kbd'), true);
    await page.send('x');
    await until('a verdict', new RegExp(`${WRONG}\\S+\n\n.+\n$`));
    assert.deepEqual(await violations(), [], 'after a verdict');
    await page.send('x');
    await until('the score', last(score(0, 2)));
    await page.send('');
    await until('the end', /\(0%\)\n\n$/);
    await ended();
    assert.deepEqual(await violations(), [], 'after the end');

    await page.key('Enter'); // on the focused button, as a doubled Enter would
    await until('a fresh prompt', /questions\? $/);
    assert.equal(await log(), PROMPT);
    // The end stays until the new run's first line: hiding the focused
    // button would leave a screen reader behind.
    const restart = () => page.run((score) => [document.activeElement.id, document.getElementById('ended').hidden,
      document.getElementById('status').textContent, document.querySelectorAll('#log > hr + .run').length,
      document.getElementById('log').textContent.includes(`${score}\n\n`)], score(0, 2));
    assert.deepEqual(await restart(), ['line', false, 'The drill has ended.', 1, true], 'as the new run starts');

    // Ctrl-D (here with Shift, as Caps Lock gives it too) sends what is typed, without a line break, and ends the input;
    // the field is emptied as its text goes; a typed direction control
    // cannot turn the verdict after it around.
    await page.send('1');
    await until('the question', /\n[^\n]+\n$/);
    await page.key('Ctrl-Alt-D'); // AltGr+D on some Windows layouts, which types a letter
    assert.deepEqual(await restart(), ['line', true, '', 1, true], 'once the new run has its first line');
    await page.run(() => {
      document.getElementById('line').value = '\u202ex';
      window.addEventListener('keydown', (e) => { window.ctrlDTaken = e.ctrlKey && e.defaultPrevented; });
    });
    await page.key('Ctrl-Shift-D');
    await until('the score', new RegExp(`x?${WRONG}\\S+\n\n${last(score(0, 1)).source}`));
    await ended();
    assert.deepEqual(await page.run(() => {
      const kbds = [...document.querySelectorAll('#log > .run:last-of-type kbd')];
      const verdict = kbds[1].nextSibling, at = (i) => {
        const r = document.createRange();
        r.setStart(verdict, i);
        r.setEnd(verdict, i + 1);
        return r.getBoundingClientRect().left;
      };
      return [kbds.map((k) => k.textContent), document.getElementById('line').value, at(0) < at(1), window.ctrlDTaken];
    }), [['1\n', '\u202ex'], '', true, true]);
    // A paste with line breaks (CR, CRLF) goes in place of the selection:
    // each whole line is sent, each echoed after the question it answers, and
    // the rest stays typed; so too with CRs alone, as some Mac applications copy.
    await page.run(() => document.getElementById('again').click());
    await until('a fresh prompt', /questions\? $/);
    const paste = (text, value, from, to) => page.run(([text, value, from, to]) => {
      const data = new DataTransfer(), field = document.getElementById('line');
      data.setData('text/plain', text);
      field.value = value;
      field.setSelectionRange(from, to);
      field.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, cancelable: true}));
      return field.value;
    }, [text, value, from, to]);
    assert.equal(await paste('\rFe3+\r\n', '3?SO', 1, 2), 'SO');
    await until('the second question', /(Correct\.|correct answer is \S+)\n\n[^\n]+\n$/);
    assert.match(await log(), /^[^]+\? 3\n\n[^\n]+\nFe3\+\n(Correct\.|Incorrect; correct answer is \S+)\n\n[^\n]+\n$/);
    assert.equal(await paste('\rx\r', 'SO42-', 5, 5), '');
    await until('the score', /\nSO42-\n.+\n\n[^\n]+\nx\n.+\n\nNumber correct: \d out of 3 \(\d+%\)\n$/);
    // Past the end, what a paste leaves typed goes at Start again.
    assert.equal(await paste('\nabc', '', 0, 0), 'abc');
    await ended();
    await page.run(() => document.getElementById('again').click());
    assert.equal(await page.run(() => document.getElementById('line').value), '');
    // The log has filled: it keeps its newest line in view.
    await settled('the log scrolled to its end', () => {
      const l = document.getElementById('log');
      return l.scrollHeight > l.clientHeight && l.scrollHeight - l.scrollTop - l.clientHeight < 2;
    }, true);

    // A phone's keyboard shrinks the screen: the newest line and the field stay in view.
    await tab.setViewport({width: 360, height: 740});
    await tab.setViewport({width: 360, height: 440});
    await settled('the newest line and the field in view', () => {
      const inView = (rect) => rect.top >= 0 && rect.bottom <= window.visualViewport.height + 1;
      const logBox = document.getElementById('log').getBoundingClientRect();
      const last = document.createRange();
      last.selectNodeContents(document.querySelector('#log > .run:last-of-type').lastElementChild.lastElementChild);
      const line = last.getBoundingClientRect();
      return [inView(document.getElementById('line').getBoundingClientRect()), inView(line),
        line.bottom <= logBox.bottom + 1];
    }, [true, true, true]);

    // A phone must send "fe3+" and "Cl-" as typed: no capital, no correction.
    const attributes = {autocapitalize: 'off', autocorrect: 'off', spellcheck: 'false', autocomplete: 'off',
      enterkeyhint: 'send', type: 'text'};
    assert.deepEqual(await page.run((names) => Object.fromEntries(names.map((name) =>
      [name, document.getElementById('line').getAttribute(name)])), Object.keys(attributes)), attributes);
    assert.deepEqual(fetched, ['/iondrill.html'], 'the page fetched more than itself');

    // In forced colours the learner's lines stand apart by more than colour;
    // on paper, the whole log and nothing to type into; where the scripts
    // cannot run, a sentence of what the drill needs.
    const weight = () => page.run(() => getComputedStyle(document.querySelector('kbd')).fontWeight);
    const plain = await weight();
    await (await tab.createCDPSession()).send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'}]});
    assert.notEqual(await weight(), plain, 'in forced colours, the echo looks as the drill\'s text');
    await tab.emulateMediaType('print');
    assert.deepEqual(await page.run(() => [document.getElementById('log').scrollHeight <= document.getElementById('log').clientHeight,
      ...['#console', 'footer'].map((s) => getComputedStyle(document.querySelector(s)).display)]), [true, 'none', 'none'], 'on paper');
    for (const [what, before] of [['with scripts off'], ['without TextDecoder', () => { delete window.TextDecoder; }]]) {
      await tab.setJavaScriptEnabled(!!before);
      if (before) await tab.evaluateOnNewDocument(before);
      await tab.reload();
      assert.deepEqual(await tab.evaluate(() => [document.getElementById('floor')?.hidden, document.getElementById('line').disabled,
        document.getElementById('log').innerText.includes('questions?')]), [false, true, false], what); // no prompt that cannot be kept
    }
    // A drill that traps (here at the clock) ends its run with what it wrote
    // to standard error, in a browser that keeps nothing: the warning that
    // says so is written once, as a screen reader says each write; after the
    // end, a phone's keyboard leaves "Start again" in view.
    await page.newTab('about:blank');
    await page.tab().evaluateOnNewDocument(() => {
      Date.now = () => { throw new Error('no clock'); };
      Storage.prototype.setItem = () => { throw new Error('QuotaExceededError'); };
    });
    await page.goto(url);
    await until('the prompt', /questions\? $/);
    await page.run(() => {
      window.writes = 0;
      new MutationObserver((seen) => { window.writes += seen.length; }).observe(document.getElementById('status'), {childList: true});
    });
    await page.send('1');
    await ended('The drill has ended. It exited with status 1. This browser does not let the page keep your answers: a reload would lose them.',
      'Error: no clock\n');
    await page.tab().setViewport({width: 360, height: 740});
    await page.tab().setViewport({width: 360, height: 300});
    await settled('one write of the status line, and Start again in view', () => [window.writes,
      document.getElementById('again').getBoundingClientRect().bottom <= window.visualViewport.height + 1], [1, true]);
  } finally {
    await page.close();
    server.close();
  }
});

// In each engine of IONDRILL_ENGINES (default chromium): only the page's own
// script and style run, and no breach is reported while runs start. In each
// but webkit: a reload mid-run and after the end brings every run back as it
// was, the field's text with it, and the run goes on with its earlier
// answers counted; a new tab starts clean. (What a store refused, full,
// tampered with or cut short brings back: node_test.mjs.)
test('the page locked down, and a reload loses nothing', {timeout: 180000}, async () => {
  const csp = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)?.[1] ?? '';
  assert.match(csp, /^default-src 'none'; script-src( 'sha256-[\w+/=]+')+; style-src 'sha256-/);
  assert.doesNotMatch(csp, /unsafe-|\*|https?:/);
  assert.match(csp, /; require-trusted-types-for 'script'; trusted-types 'none'(;|$)/); // no script writes markup
  assert.match(html.toString(), /<meta name="description" content="[^"]{50,}">/); // what a search shows of it
  for (const engine of (process.env.IONDRILL_ENGINES || 'chromium').split(' ')) {
    const url = pathToFileURL(resolve(process.argv[2])).href, page = await openPage(url, engine);
    const {log, settled, until, ended} = watch(page);
    const shown = () => [document.getElementById('log').innerHTML, document.getElementById('line').value,
      document.querySelectorAll('#log > .run').length, document.getElementById('status').textContent];
    const reload = async () => {
      const want = await page.run(shown);
      await page.goto(url);
      await settled(`${engine}, after a reload`, shown, want);
    };
    const send = async (...lines) => { for (const line of lines) await page.send(line); };
    try {
      await page.run(() => {
        Date.now = () => 1765000000000; // both runs draw the same questions
        window.breaches = [];
        document.addEventListener('securitypolicyviolation', (e) => window.breaches.push(e.violatedDirective));
      });
      await send('3', 'x', 'x', 'x');
      await until('the score', /\(0%\)\n$/);
      const answers = (await log()).match(/(?<=correct answer is )\S+/g);
      await send('');
      await ended();
      await page.run(() => document.getElementById('again').click()); // a new instance, loaded as at the start
      await send('3', answers[0]);
      await until('the second question', /Correct\.\n\n.+\n$/);
      assert.deepEqual(await page.run(() => window.breaches), [], engine);
      if (engine === 'webkit') continue;
      // Unloaded where no visibilitychange comes, or hidden, as a phone puts
      // a page away, the page keeps what is typed.
      for (const [typed, hidden] of [['F', false], ['Fe', true]]) {
        assert.equal(await page.run(([typed, hidden]) => {
          document.getElementById('line').value = typed;
          if (hidden) {
            Object.defineProperty(document, 'visibilityState', {value: 'hidden'});
            document.dispatchEvent(new Event('visibilitychange'));
          } else window.dispatchEvent(new Event('pagehide'));
          return JSON.parse(sessionStorage.getItem(`iondrill ${location.pathname} 1`)).field;
        }, [typed, hidden]), typed, engine);
      }
      await reload();
      await page.run(() => { document.getElementById('line').value = ''; });
      await send(answers[1], answers[2]);
      await until('the score', last(score(3, 3)));
      await send('');
      await ended();
      await reload();
      await ended();
      await page.newTab(url);
      await until('a fresh prompt', /questions\? $/);
      assert.equal((await page.run(shown))[2], 1, `${engine}: a new tab met the last one's runs`);
    } finally {
      await page.close();
    }
  }
});
