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
// view. Its state in short: the lines echoed in each run (! where it shows
// its score), the field, the status line with the console's sentences named.
function tab(storage, runDrill = page.runDrill) {
  let v, on;
  const load = async () => {
    v = {runs: [], field: null, text: '', said: '', warnings: {}, errors: ''};
    page.startConsole({
      runLog: (before) => {
        const box = {echoes: 0, text: ''};
        v.runs.splice(before ? v.runs.indexOf(before.box) : v.runs.length, 0, box);
        return {box, put: (text) => { box.text += text; }, echo: () => { box.echoes++; }};
      },
      listen: (handlers) => { on = handlers; },
      typed: () => v.text,
      status: (text) => { v.said = text; },
      warn: (name, text) => { v.warnings[name] = text; },
      ready: (text) => { v.field = 'on'; if (text !== undefined) v.text = text; },
      busy: () => { v.field = 'off'; },
      sent: () => {},
      ended: (errors) => { v.field = 'ended'; v.errors = errors; },
    }, page.tabStore(() => { if (!storage) throw new Error('SecurityError'); return storage; }, 'iondrill /p '), runDrill);
    await idle();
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
    seen: () => `${v.runs.map((r) => r.echoes + (/\(\d+%\)\n/.test(r.text) ? '!' : '')).join(',')} ${v.field}${v.text && `:${v.text.slice(0, 8)}`} ` +
      (names.reduce((s, [sentence, name]) => s.replace(sentence, name), [v.said, ...Object.values(v.warnings)].filter(Boolean).join(' ')) || '-') +
      v.errors.trimEnd(),
  };
}

const run = (i, edit) => (s) => {
  const key = `iondrill /p ${i}`, r = JSON.parse(s.getItem(key));
  s.setItem(key, typeof edit === 'function' ? JSON.stringify(edit(r) ?? r) : edit);
};
const FINISHED = ['2', 'x', 'x', '', 'again', '2', 'x']; // run 0 over, run 1 halfway

// Each row: what is done (a line sent; a call: refuse, allow, the storage
// edited once the page is put away, a reload, an input event), then what the
// tab shows ('see', state) or keeps ('kept', the keys); last, if given, a
// drill in place of the page's.
for (const [what, steps, drill] of [
  ['kept, reloaded with a line half typed', [...FINISHED, ['type', 'Fe'], 'reload', ['see', '4!,2 on:Fe -']]],
  ['refused at an answer: the sentence until a write goes through, and nothing kept is lost',
    ['3', 'x', 'refuse', 'x', ['see', '3 on unkept'], 'x', ['see', '4! on unkept'], 'reload',
      ['see', '2,0 on lost unkept'], 'allow', '1', ['see', '2,1 on -'], 'reload', ['see', '2,1 on -']]],
  ['refused, then room again: nothing lost', ['5', 'x', 'refuse', 'x', 'allow', 'x', ['see', '4 on -'],
    'reload', ['see', '4 on -']]],
  ['refused as the page is put away with a long line typed', ['3', 'x', 'x', ['long', 'y'.repeat(9000)], 'reload',
    ['see', '3,0 on lost']]],
  ['no storage at all', ['absent', 'reload', ['see', '0 on unkept'], '1', 'x', ['see', '2! on unkept'], 'reload',
    ['see', '0 on unkept']]],
  ['a record with no lines', [...FINISHED, ['edit', run(1, (r) => { r.lines = []; })], 'reload', ['see', '4!,0 on lost']]],
  ['a record without its field', [...FINISHED, ['edit', run(1, (r) => { delete r.field; })], 'reload',
    ['see', '4!,0 on lost']]],
  ['a record cut short', [...FINISHED, ['edit', run(1, '{"lines":[')], 'reload', ['see', '4!,0 on lost']]],
  ['a record cut short, found while storage refuses', [...FINISHED, ['edit', run(1, '{"lines":[')], 'refuse', 'reload',
    ['see', '4!,0 on lost unkept'], ['kept', 'iondrill /p 0']]],
  ['an older run that showed something else (another release)', [...FINISHED, ['edit', run(0, (r) => { r.shown++; })], 'reload',
    ['see', '2 on earlier']]],
  ['a forged answer', [...FINISHED, ['edit', run(1, (r) => { r.lines[1] = 'forged\n'; })], 'reload',
    ['see', '4!,0 on lost'], '1', 'reload', ['see', '4!,1 on -']]],
  ['a gap', [...FINISHED, ['edit', (s) => { for (const i of [2, 3]) s.setItem(`iondrill /p ${i}`, s.getItem('iondrill /p 1'));
    s.removeItem('iondrill /p 1'); s.setItem('iondrill /p runs', '4'); }],
  'reload', ['see', '4!,0 on lost'], ['kept', 'iondrill /p 0,iondrill /p 1,iondrill /p runs'], '1', 'reload', ['see', '4!,1 on -']]],
  ['an unfinished run before the last', [...FINISHED, ['edit', (s) => s.setItem('iondrill /p 0', s.getItem('iondrill /p 1'))], 'reload',
    ['see', '2 on earlier']]],
  ['Start again twice starts one run', ['1', 'x', '', 'again', 'again', ['see', '3!,0 on ended'],
    'reload', ['see', '3!,0 on -']]],
  ['reload, Start again, reload: each older run above the one after it', ['1', 'x', '', 'reload',
    ['see', '3! ended ended'], 'again', '2', 'reload', ['see', '3!,1 on -'], 'x', 'x', '', 'again', '1', 'reload',
    ['see', '3!,4!,1 on -']]],
  ['lines sent before the drill reads wait their turn', ['1', 'x', '', ['lines', ['again', '2', 'x', 'x', '']],
    ['see', '3!,4! ended ended']]],
  ['Ctrl-D ends the run', ['2', 'x', 'end', ['see', '2 ended ended'], 'reload', ['see', '2 ended ended']]],
  ['a run that fails says so, with its error output', [['see', '0 ended ended It exited with status 3.Error: trapped']],
    () => ({out: '', err: 'Error: trapped\n', status: 3, readAt: []})],
]) {
  test(what, {timeout: 30000}, async () => {
    const storage = new Storage(), t = tab(steps.includes('absent') ? null : storage, drill);
    await t.load();
    for (const [i, step] of steps.entries()) {
      const [name, arg] = Array.isArray(step) ? step : [step];
      if (name === 'see') assert.equal(t.seen(), arg, `${what}, at step ${i}`);
      else if (name === 'kept') assert.equal([...storage.keys()].sort().join(), arg, what);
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
  for (const [what, edit, valid] of [['sound', () => {}, true], ['an empty line', (r) => r.lines.push(''), false],
    ['no end', (r) => delete r.ended, false], ['the clock as text', (r) => { r.clock = ['1765e9']; }, false]]) {
    const r = structuredClone(sound);
    edit(r);
    assert.equal(page.validRecord(r), valid, what);
  }
});

// What a reload brings back, decided apart from the page: whether the store
// was behind, how each kept record plays (o: the same to its end, s: the
// same, unfinished, x: not the same, -: not played yet), then the plan.
test('what a reload brings back', () => {
  for (const [what, lost, plays, goOn, endInput, older, forget, fresh, said] of [
    ['nothing kept', false, '', -1, false, [], -1, true, ''],
    ['nothing kept, the store behind', true, '', -1, false, [], 0, true, 'LOST'],
    ['the newest goes on', false, 'os', 1, false, [0], -1, false, ''],
    ['the newest over', false, 'o', 0, false, [], -1, false, ''],
    ['the newest not the same', false, 'ox', -1, false, [0], 1, true, 'LOST'],
    ['the store behind', true, 'oo', 1, true, [0], 2, true, 'LOST'],
    ['older runs unfinished or not the same', false, 'sxos', 3, false, [2], -1, false, 'EARLIER'],
    ['nothing the same', false, 'xx', -1, false, [], 1, true, 'LOST EARLIER'],
    ['older runs not played yet', false, '-xs', 2, false, [], -1, false, 'EARLIER'],
  ]) {
    const plan = page.comeBack({lost}, [...plays].map((p) => (p === '-' ? undefined : {same: p !== 'x', over: p === 'o'})));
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
