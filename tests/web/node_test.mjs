// The page's scripts that need no browser, taken from the built page and run
// by node: the loader (web/wasi.js), and the runs and the tab's store
// (console.js, store.js) with the page's drill against a stand-in view and a
// stand-in storage.
// Usage: node node_test.mjs PAGE
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import {PROMPT} from './drivers.mjs';

const html = readFileSync(process.argv[2], 'utf8');
const scripts = html.split('<script>').map((s) => s.split('</script>')[0]);
const part = (name) => scripts.find((s) => s.includes(name));
const page = new Function(`${part('var runDrill')}\n${part('function tabStore')}\n${part('function startConsole')}
return {runDrill, tabStore, startConsole, LOST, EARLIER, UNKEPT};`)();
const idle = async () => { for (let i = 0; i < 40; i++) await new Promise((done) => setTimeout(done)); };

// sessionStorage as a browser gives it, but for writes that `refuse(key, value)` turns down.
class Storage extends Map {
  refuse = () => false;
  get length() { return this.size; }
  key(i) { return [...this.keys()][i] ?? null; }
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
    v = {runs: [], field: null, text: '', status: '', errors: ''};
    page.startConsole({
      runLog: (before) => {
        const box = {echoes: 0, text: ''};
        v.runs.splice(before ? v.runs.indexOf(before.box) : v.runs.length, 0, box);
        return {box, put: (text) => { box.text += text; }, echo: () => { box.echoes++; }};
      },
      listen: (handlers) => { on = handlers; },
      typed: () => v.text,
      status: (text) => { v.status = text; },
      ready: (text) => { v.field = 'on'; if (text !== undefined) v.text = text; },
      busy: () => { v.field = 'off'; },
      sent: () => {},
      ended: (errors) => { v.field = 'ended'; v.errors = errors; },
    }, page.tabStore(() => { if (!storage) throw new Error('SecurityError'); return storage; }, 'iondrill /p '), runDrill);
    await idle();
  };
  const names = [[page.LOST, 'lost'], [page.EARLIER, 'earlier'], [page.UNKEPT, 'unkept'], ['The drill has ended.', 'ended']];
  return {
    // Lines sent in one task ('again' presses Start again), then the drill's turn.
    send: async (...lines) => {
      v.text = '';
      lines.forEach((line) => (line === 'again' ? on.again() : on.line(line, true)));
      await idle();
    },
    do: async (what) => { on[what](); await idle(); },
    type: (text) => { v.text = text; },
    leave: () => on.away(), // the page put away
    load,
    seen: () => `${v.runs.map((r) => r.echoes + (/\(\d+%\)\n/.test(r.text) ? '!' : '')).join(',')} ${v.field}${v.text && `:${v.text.slice(0, 8)}`} ` +
      (names.reduce((s, [sentence, name]) => s.replace(sentence, name), v.status) || '-') + v.errors.trimEnd(),
  };
}

const run = (i, edit) => (s) => {
  const key = `iondrill /p ${i}`, r = JSON.parse(s.getItem(key));
  s.setItem(key, typeof edit === 'function' ? JSON.stringify(edit(r) ?? r) : edit);
};
const FINISHED = ['2', 'x', 'x', '', 'again', '2', 'x']; // run 0 over, run 1 halfway

// Each row: what is done (a line sent; a call: refuse, allow, the storage
// edited once the page is put away, a reload, an input event), then what the
// tab shows ('see', state); last, if given, a drill in place of the page's.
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
  ['a record with no events', [...FINISHED, ['edit', run(1, (r) => { r.events = []; })], 'reload', ['see', '4!,0 on lost']]],
  ['a record without its field', [...FINISHED, ['edit', run(1, (r) => { delete r.field; })], 'reload',
    ['see', '4!,0 on lost']]],
  ['a record cut short', [...FINISHED, ['edit', run(1, '{"events":[[0,')], 'reload', ['see', '4!,0 on lost']]],
  ['a forged error output', [...FINISHED, ['edit', run(0, (r) => { r.end[1] = 'forged'; })], 'reload',
    ['see', '2 on earlier']]],
  ['a forged score', [...FINISHED, ['edit', run(1, (r) => { r.events[2][1] = 'forged'; })], 'reload',
    ['see', '4!,0 on lost'], '1', 'reload', ['see', '4!,1 on -']]],
  ['a gap', [...FINISHED, ['edit', (s) => { s.setItem('iondrill /p 2', s.getItem('iondrill /p 1')); s.removeItem('iondrill /p 1'); s.setItem('iondrill /p runs', '3'); }],
    'reload', ['see', '4!,0 on lost'], '1', 'reload', ['see', '4!,1 on -']]],
  ['an unfinished run before the last', [...FINISHED, ['edit', run(0, (r) => { r.end = null; })], 'reload',
    ['see', '0 on lost']]],
  ['Start again twice starts one run', ['1', 'x', '', 'again', 'again', ['see', '3!,0 on ended'],
    'reload', ['see', '3!,0 on -']]],
  ['reload, Start again, reload', ['1', 'x', '', 'reload', ['see', '3! ended ended'], 'again', '1', 'reload',
    ['see', '3!,1 on -']]],
  ['lines sent before the drill reads wait their turn', ['1', 'x', '', ['lines', ['again', '2', 'x', 'x', '']],
    ['see', '3!,4! ended ended']]],
  ['Ctrl-D ends the run', ['2', 'x', 'end', ['see', '2 ended ended'], 'reload', ['see', '2 ended ended']]],
  ['a run that exits with a status says so', [['see', '0 ended ended It exited with status 3.']], () => Promise.resolve(3)],
  ['a run that traps says so', [['see', '0 ended ended It exited with status 1.Error: trapped']],
    () => Promise.reject(new Error('trapped'))],
]) {
  test(what, {timeout: 30000}, async () => {
    const storage = new Storage(), t = tab(steps.includes('absent') ? null : storage, drill);
    await t.load();
    for (const step of steps) {
      const [name, arg] = Array.isArray(step) ? step : [step];
      if (name === 'see') assert.equal(t.seen(), arg, `${what}, at step ${steps.indexOf(step)}`);
      else if (name === 'refuse' || name === 'allow') storage.refuse = () => name === 'refuse';
      else if (name === 'long') { t.type(arg); storage.refuse = (k, value) => value.includes(arg); }
      else if (name === 'edit') { t.leave(); arg(storage); }
      else if (name === 'type') t.type(arg);
      else if (name === 'lines') await t.send(...arg);
      else if (name === 'again' || name === 'end') await t.do(name);
      else if (name === 'reload') { if (steps[steps.indexOf(step) - 1]?.[0] !== 'edit') t.leave(); await t.load(); }
      else if (name !== 'absent') await t.send(name);
    }
  });
}

// One run of four questions, two answered, at the given clock; input goes in
// pieces of `piece` bytes, each delivered from a timer. Gives the exit status
// and the output.
async function transcript(now, piece) {
  let typed = new TextEncoder().encode('4\nFe3+\nx\n'), out = '';
  const decoder = new TextDecoder();
  const status = await page.runDrill((fd, bytes) => { out += (fd === 1 ? '' : `[fd ${fd}]`) + decoder.decode(bytes); }, (max, deliver) => {
    const bytes = typed.subarray(0, Math.min(max, piece));
    typed = typed.subarray(bytes.length);
    setTimeout(() => deliver(bytes));
  }, () => now);
  return [status, out];
}

test('the loader', {timeout: 30000}, async () => {
  const second = 1765000000000;
  const [status, whole] = await transcript(second, 1 << 20);
  assert.deepEqual([status, whole.slice(0, PROMPT.length)], [0, PROMPT]);
  assert.match(whole.slice(PROMPT.length), /^\n\S[^[]*$/); // a question, and nothing on standard error
  for (const [what, now, piece, same] of [['a byte at a time', second, 1, true],
    ['later in the same second', second + 999, 1 << 20, true], ['the next second', second + 1000, 1 << 20, false]]) {
    const [s, out] = await transcript(now, piece);
    assert.equal(s, 0, what);
    assert.equal(out === whole, same, `${what}:\n${out}`);
  }
});
