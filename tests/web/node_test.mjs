// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The page's scripts that need no browser, taken from the built page and run
// by node: the drill's run as the loader makes it (web/wasi.js), and the
// tab's runs and store (console.js, store.js) with the page's drill against
// a stand-in view and a stand-in storage.
// Usage: node node_test.mjs PAGE
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import {isDeepStrictEqual} from 'node:util';
import {PROMPT, WRONG, score} from './drivers.mjs';

const html = readFileSync(process.argv[2], 'utf8');
const scripts = html.split('<script>').map((s) => s.split('</script>')[0]);
const part = (name) => scripts.find((s) => s.includes(name));
const page = new Function(`${part('function runDrill')}\n${part('function tabStore')}\n${part('function startConsole')}
return {runDrill, tabStore, validRecord, startConsole, comeBack, LOST, EARLIER, UNKEPT};`)();
const idle = async () => { for (let i = 0; i < 40; i++) await new Promise((done) => setTimeout(done)); };

// sessionStorage as a browser gives it, its keys listed in order as
// Chromium's are, but for writes that `refuse(key, value)` turns down.
class Storage extends Map {
  refuse = () => false;
  get length() { return this.size; }
  key(i) { return [...this.keys()].sort()[i] ?? null; }
  getItem(k) { return this.has(k) ? this.get(k) : null; }
  setItem(k, v) { if (this.refuse(k, v)) throw new Error('QuotaExceededError'); else this.set(k, String(v)); }
  removeItem(k) { this.delete(k); }
}

// A tab: the page loaded on `storage` (null: none), seen through a stand-in
// view, and how often it has run the drill since it was loaded or asked.
function tab(storage, runDrill = page.runDrill) {
  let v, on, plays = 0;
  const counted = (...args) => { plays++; return runDrill(...args); };
  const load = async () => {
    v = {runs: [], field: null, text: '', said: '', warnings: {}, errors: ''};
    page.startConsole({
      runLog: () => {
        const box = {echoes: 0, text: ''};
        v.runs.push(box);
        return {put: (text) => { box.text += text; }, echo: () => { box.echoes++; }};
      },
      listen: (handlers) => { on = handlers; },
      typed: () => v.text,
      status: (text) => { v.said = text; },
      warn: (name, text) => { v.warnings[name] = text; },
      ready: (text) => { v.field = 'on'; if (text !== undefined) v.text = text; },
      sent: () => {},
      ended: (errors) => { v.field = 'ended'; v.errors = errors; },
    }, page.tabStore(() => { if (!storage) throw new Error('SecurityError'); return storage; }, 'iondrill /p '), counted);
    await idle();
    plays = 0;
  };
  const names = [[page.LOST, 'lost'], [page.EARLIER, 'earlier'], [page.UNKEPT, 'unkept'], ['The drill has ended.', 'ended']];
  return {
    // Lines sent in one task ('again' presses Start again, 'end' Ctrl-D), then the drill's turn.
    send: async (...lines) => {
      v.text = '';
      // As the page's view: send(text) for a line, send(text, true) for the end of input.
      lines.forEach((line) => (line === 'again' ? on.again() : line === 'end' ? on.send('', true) : on.send(`${line}\n`)));
      await idle();
    },
    type: (text) => { v.text = text; },
    leave: () => on.away(), // the page put away
    load,
    plays: () => [plays, plays = 0][0],
    // What the tab shows, the console's sentences in the status line named.
    seen: () => ({echoes: v.runs.map((r) => r.echoes), scored: v.runs.flatMap((r, i) => (/\(\d+%\)\n/.test(r.text) ? [i] : [])),
      field: v.field, typed: v.text, status: names.reduce((text, [sentence, name]) => text.replace(sentence, name),
        [v.said, ...Object.values(v.warnings)].filter(Boolean).join(' ')), errors: v.errors}),
  };
}

// An expected state: what `seen` gives, unnamed fields as at a run's question.
const see = (state) => ['see', {echoes: [], scored: [], field: 'on', typed: '', status: '', errors: '', ...state}];
const run = (i, edit) => (s) => {
  const key = `iondrill /p ${i}`, r = JSON.parse(s.getItem(key));
  s.setItem(key, typeof edit === 'function' ? JSON.stringify(edit(r) ?? r) : edit);
};
const FINISHED = ['2', 'x', 'x', '', 'again', '2', 'x']; // run 0 over, run 1 halfway
const LOST_ONE = see({echoes: [4, 0], scored: [0], status: 'lost'}); // FINISHED, its run 1 lost
const ended = (state) => see({field: 'ended', status: 'ended', ...state}); // the last run has ended
const OTHER = 'iondrill /q 9'; // another page's run, in the same storage

// Each row: its steps (a line sent, or a call: refuse, allow, long, type, lines,
// reload, absent, edit: the storage once the page is put away) and checks (see;
// kept, the keys; plays, the drill's runs); last, if given, a drill for the page's.
for (const [what, steps, drill] of [
  ['kept, reloaded with a line half typed', [...FINISHED, ['type', 'Fe'], 'reload', see({echoes: [4, 2], scored: [0], typed: 'Fe'})]],
  ['refused at an answer: the sentence until a write goes through, and nothing kept is lost', ['3', 'x', 'refuse', 'x',
    see({echoes: [3], status: 'unkept'}), 'x', see({echoes: [4], scored: [0], status: 'unkept'}), 'reload',
    see({echoes: [2, 0], status: 'lost unkept'}), 'allow', '1', see({echoes: [2, 1]}), 'reload', see({echoes: [2, 1]})]],
  ['refused, then room again: nothing lost', ['5', 'x', 'refuse', 'x', 'allow', 'x', see({echoes: [4]}), 'reload', see({echoes: [4]})]],
  ['refused as the page is put away with a long line typed', ['3', 'x', 'x', ['long', 'y'.repeat(9000)], 'reload',
    see({echoes: [3, 0], status: 'lost'})]],
  ['no storage at all', ['absent', 'reload', see({echoes: [0], status: 'unkept'}), '1', 'x',
    see({echoes: [2], scored: [0], status: 'unkept'}), 'reload', see({echoes: [0], status: 'unkept'})]],
  ['a record with no lines', [...FINISHED, ['edit', run(1, (r) => { r.lines = []; })], 'reload', LOST_ONE]],
  ['a record without its field', [...FINISHED, ['edit', run(1, (r) => { delete r.field; })], 'reload', LOST_ONE]],
  ['a record cut short', [...FINISHED, ['edit', run(1, '{"lines":[')], 'reload', LOST_ONE]],
  ['a record cut short, found while storage refuses', [...FINISHED, ['edit', run(1, '{"lines":[')], 'refuse', 'reload',
    see({echoes: [4, 0], scored: [0], status: 'lost unkept'}), ['kept', `iondrill /p 0,${OTHER}`]]],
  ['an ended run comes back as it showed, not as the drill would show it now', [...FINISHED,
    ['edit', run(0, (r) => { r.transcript.out = r.transcript.out.replace(/Number correct.*/, ''); })], 'reload', see({echoes: [4, 2]})]],
  ['an ended run kept without what it showed (an earlier release)', [...FINISHED,
    ['edit', run(0, (r) => { delete r.transcript; })], 'reload', see({echoes: [2], status: 'earlier'})]],
  ['a forged answer', [...FINISHED, ['edit', run(1, (r) => { r.lines[1] = 'forged\n'; })], 'reload', LOST_ONE, '1', 'reload',
    see({echoes: [4, 1], scored: [0]})]],
  ['a gap', [...FINISHED, ['edit', (s) => { for (const i of [2, 3]) s.setItem(`iondrill /p ${i}`, s.getItem('iondrill /p 1'));
    s.removeItem('iondrill /p 1'); s.setItem('iondrill /p runs', '4'); }], 'reload', LOST_ONE,
  ['kept', `iondrill /p 0,iondrill /p 1,iondrill /p runs,${OTHER}`], '1', 'reload', see({echoes: [4, 1], scored: [0]})]],
  ['an unfinished run before the last', [...FINISHED, ['edit', (s) => s.setItem('iondrill /p 0', s.getItem('iondrill /p 1'))],
    'reload', see({echoes: [2], status: 'earlier'})]],
  ['the store behind with two runs ended: each above the one after it, the newest ended there', ['1', 'x', '', 'again',
    '1', 'x', '', 'again', '2', ['edit', (s) => s.removeItem('iondrill /p runs')], 'reload',
    see({echoes: [3, 3, 1, 0], scored: [0, 1], status: 'lost'})]],
  ['Start again twice starts one run', ['1', 'x', '', 'again', 'again', see({echoes: [3, 0], scored: [0], status: 'ended'}),
    'reload', see({echoes: [3, 0], scored: [0]})]],
  ['reload, Start again, reload: each older run above the one after it', ['1', 'x', '', 'reload',
    ended({echoes: [3], scored: [0]}), 'again', '2', 'reload', see({echoes: [3, 1], scored: [0]}), 'x', 'x', '', 'again', '1',
    'reload', see({echoes: [3, 4, 1], scored: [0, 1]})]],
  ['lines sent before the drill reads wait their turn', ['1', 'x', '', ['lines', ['again', '2', 'x', 'x', '']],
    ended({echoes: [3, 4], scored: [0, 1]})]],
  ['a paste past the end: one run of the drill, and what follows the end echoed', [['lines', ['1', 'x', '', 'more']], ['plays', 1],
    ended({echoes: [4], scored: [0]})]],
  ['Ctrl-D ends the run', ['2', 'x', 'end', ended({echoes: [2]}), 'reload', ended({echoes: [2]})]],
  ['a run that fails says so, with its error output',
    [see({echoes: [0], field: 'ended', status: 'ended It exited with status 3.', errors: 'Error: trapped\n'})],
    () => ({out: '', err: 'Error: trapped\n', status: 3, readAt: []})],
]) {
  test(what, {timeout: 30000}, async () => {
    const storage = new Storage([[OTHER, '{}']]), t = tab(steps.includes('absent') ? null : storage, drill);
    await t.load();
    for (const [i, step] of steps.entries()) {
      const [name, arg] = Array.isArray(step) ? step : [step];
      if (name === 'see') assert.deepEqual(t.seen(), arg, `${what}, at step ${i}`);
      else if (name === 'kept') assert.equal([...storage.keys()].sort().join(), arg, what);
      else if (name === 'plays') assert.equal(t.plays(), arg, what);
      else if (name === 'refuse' || name === 'allow') storage.refuse = () => name === 'refuse';
      else if (name === 'long') { t.type(arg); storage.refuse = (k, value) => value.includes(arg); }
      else if (name === 'edit') { t.leave(); arg(storage); }
      else if (name === 'type') t.type(arg);
      else if (name === 'lines') await t.send(...arg);
      else if (name === 'reload') { if (steps[i - 1]?.[0] !== 'edit') t.leave(); await t.load(); }
      else if (name !== 'absent') await t.send(name);
    }
  });
}

// A kept record comes back only whole: what an older release or a tampered
// store could leave is refused, each row changing one part of a sound record.
test('a kept record', () => {
  const sound = {lines: ['1\n'], clock: [1765e9], ended: false, field: '', shown: 1};
  for (const [what, change, valid] of [['sound', {}, true], ['an empty line', {lines: ['1\n', '']}, false],
    ['no end', {ended: undefined}, false], ['the clock as text', {clock: ['1765e9']}, false],
    ['with what it showed', {transcript: {out: '', readAt: [0], err: '', status: 0}}, true],
    ['with what it showed, a line short', {transcript: {out: '', readAt: [], err: '', status: 0}}, false]]) {
    assert.equal(page.validRecord({...sound, ...change}), valid, what);
  }
});

// What a reload brings back, decided apart from the page: whether the store
// was behind, how each kept run comes back (s: shown as it ended, g: the
// newest, showing the same again, going on, n: neither), then the plan.
test('what a reload brings back', () => {
  for (const [what, lost, back, goOn, endInput, older, forget, fresh, said] of [
    ['nothing kept', false, '', -1, false, [], -1, true, ''],
    ['nothing kept, the store behind', true, '', -1, false, [], 0, true, 'LOST'],
    ['the newest goes on', false, 'sg', 1, false, [0], -1, false, ''],
    ['the newest ended', false, 's', 0, false, [], -1, false, ''],
    ['the newest not the same', false, 'sn', -1, false, [0], 1, true, 'LOST'],
    ['the store behind', true, 'sg', 1, true, [0], 2, true, 'LOST'],
    ['the store behind, the newest ended', true, 'ss', 1, false, [0], 2, true, 'LOST'],
    ['older runs not shown', false, 'nnsg', 3, false, [2], -1, false, 'EARLIER'],
    ['nothing comes back', false, 'nn', -1, false, [], 1, true, 'LOST EARLIER'],
  ]) {
    const plan = page.comeBack({lost}, [...back].map((b) => ({s: 'shown', g: 'same', n: 'not'})[b]));
    assert.deepEqual(plan, {goOn, endInput, older, forget, fresh,
      said: said.replace('LOST', page.LOST).replace('EARLIER', page.EARLIER)}, what);
  }
});

// The drill's run, as the page makes it: each row gives the lines, whether
// the input has ended and the clock; then the exit status, the transcript
// with each line where the drill read it, and the error output.
const Q = '\\n[a-z()I]+\\n', V = `(Correct\\.|(Close|${WRONG})\\S+)\\n`, P = PROMPT.replace('?', '\\?');
const trapping = Object.defineProperty([], 0, {get: () => { throw new Error('trapped'); }});
test('the drill run on what was typed', {timeout: 30000}, () => {
  const transcript = (lines, ended, clock) => {
    const t = page.runDrill(lines, clock, ended);
    return [t.status, lines.reduceRight((out, line, i) => out.slice(0, t.readAt[i]) + line + out.slice(t.readAt[i]), t.out), t.err];
  };
  for (const [what, lines, ended, clock, status, shown, err = ''] of [
    ['nothing typed', [], false, [], null, `${P}`],
    ['the input ended at the prompt', [], true, [], 0, `${P}`],
    ['a count and an answer', ['2\n', 'Fe3+\n'], false, [1765e9], null, `${P}2\n${Q}Fe3\\+\n${V}${Q}`],
    ['to the end', ['1\n', 'x\n', '\n'], false, [1765e9], 0, `${P}1\n${Q}x\n${WRONG}\\S+\n\n${score(0, 1).replace(/[()]/g, '\\$&')}\n\n`],
    ['lines past the end shown after it', ['0\n', 'x\n'], false, [], 0, `${P}0\nx\n`],
    ['the input ended within a line', ['3abc'], true, [1765e9], 0, `${P}3abc${Q}`],
    ['a line longer than a read, read in parts', ['1\n', `${'é'.repeat(999)}\n`, '\n'], false, [1765e9], 0,
      `${P}1\n${Q}${'é'.repeat(999)}\n${WRONG}\\S+\n\n[^]+\n\n`],
    ['a drill that traps', ['1\n'], false, trapping, 1, `${P}1\n`, 'Error: trapped\n'],
  ]) {
    const [s, out, e] = transcript(lines, ended, clock);
    assert.deepEqual([s, e], [status, err], what);
    assert.match(out, new RegExp(`^${shown}$`), what);
  }
  // The clock: a reading is taken once there is a count, and the same lines
  // and readings, or the same second, make the same run, as main.cpp promises.
  const lines = ['4\n', 'Fe3+\n', 'x\n'], clock = [], first = transcript(lines, false, clock);
  assert.equal(clock.length, 1);
  for (const [then, same] of [[clock, true], [[clock[0] + 999 - clock[0] % 1000], true], [[clock[0] + 1000], false]]) {
    assert.equal(isDeepStrictEqual(transcript(lines, false, then), first), same, `${then[0] - clock[0]} ms later`);
  }
});
