// The drill's console, apart from the page that shows it. A run is its
// record (store.js): what was typed, and the clock's readings. Whenever
// lines are sent, the drill is run again from its start on all of them
// (runDrill, from wasi.js), and what it shows that is new goes to the view:
// its output, each line echoed where the drill read it. Like a terminal's
// scrollback, the log keeps every run: a new one begins below the last. On
// load, each kept run is played the same way and comes back only if it
// shows just what it showed; the unfinished one goes on.
'use strict';

var LOST = 'Not every answer this tab had could be brought back, so a new run has begun.';
var EARLIER = 'Some earlier runs of this tab could not be brought back.';
var UNKEPT = 'This browser does not let the page keep your answers: a reload would lose them.';

// The status line through `view`: the last thing said(text), and, while the
// tab cannot keep the answers (keeping(false)), that too.
function statusLine(view, keeping) {
  var message = '';
  function show() {
    view.status([message, keeping ? '' : UNKEPT].filter(Boolean).join(' '));
  }
  return {
    say: function (text) {
      message = text;
      show();
    },
    keeping: function (ok) {
      if (ok !== keeping) {
        keeping = ok;
        show();
      }
    },
  };
}

// Run number `number` of the tab, on `record`. play() runs the drill on the
// record and gives the digest of what it shows; show(log) puts what it shows
// on `log` (given once), past what is there already.
function openRun(number, record, runDrill) {
  var run = {number: number, record: record, over: false, log: null}, t = null;
  var put = 0, echoed = 0; // how much of the output, and how many lines, the log has
  function upTo(at) {
    if (at > put) run.log.put(t.out.slice(put, at));
    put = at;
  }
  run.play = function () {
    t = run.t = runDrill(record.lines, record.clock, record.ended);
    run.over = t.status !== null;
    return digest(JSON.stringify([record.lines, t.out, t.at, t.err, t.status]));
  };
  run.show = function (log) {
    run.log = run.log || log;
    for (; echoed < record.lines.length; echoed++) {
      upTo(t.at[echoed]);
      run.log.echo(record.lines[echoed]);
    }
    upTo(t.out.length);
  };
  return run;
}

// Starts the console: `view` shows it and brings the learner's input (see
// view.js), `store` keeps it (tabStore), `runDrill` runs the drill.
function startConsole(view, store, runDrill) {
  var tab = {view: view, store: store, runDrill: runDrill, status: statusLine(view, store.usable),
    count: 0, current: null, due: false};
  var live = function () { return tab.current && !tab.current.over && !tab.current.record.ended; };
  view.listen({
    line: function (text, endOfLine) {
      if (!live()) return;
      view.sent();
      tab.status.say('');
      if (text || endOfLine) tab.current.record.lines.push(text + (endOfLine ? '\n' : ''));
      later(tab);
    },
    end: function () {
      if (!live()) return;
      view.busy();
      tab.current.record.ended = true;
      later(tab);
    },
    again: function () { start(tab); },
    away: function () {
      update(tab);
      if (live()) keep(tab, tab.current);
    },
  });
  restore(tab);
}

// The current run played again once its lines are all in: a paste or the
// Enters of one task make one run of the drill.
function later(tab) {
  if (!tab.due) setTimeout(update, 0, tab);
  tab.due = true;
}
function update(tab) {
  if (!tab.due) return;
  tab.due = false;
  var run = tab.current;
  run.record.shown = run.play();
  run.show();
  keep(tab, run);
  if (run.over) ended(tab, run);
}

// Run `run` kept, with what is being typed into it.
function keep(tab, run) {
  run.record.field = run === tab.current && !run.over ? tab.view.typed() : '';
  tab.status.keeping(tab.store.keep(run.number, run.record));
}

function ended(tab, run) {
  if (run !== tab.current) return;
  tab.view.ended(run.t.err);
  tab.status.say('The drill has ended.' + (run.t.status ? ' It exited with status ' + run.t.status + '.' : ''));
}

// A fresh run below the last. The end of the last one stays until the new
// one's first line is sent: hiding the focused button now would leave a
// screen reader's focus behind, out of the field.
function start(tab) {
  update(tab);
  if (tab.current && !tab.current.over) return tab.view.ready();
  var run = tab.current = openRun(tab.count++, newRecord(), tab.runDrill);
  run.record.shown = run.play();
  run.show(tab.view.runLog(null));
  keep(tab, run);
  if (run.over) ended(tab, run); // a drill that cannot start
  else tab.view.ready('');
}

// The kept runs come back newest first, for the learner to go on with at
// once, and the older ones above it a task at a time, as laying out a long
// log is slow. A newest run that does not play again as kept is forgotten,
// and so is all that a store that was behind kept after its unfinished run
// (what it kept comes back, and ends there): a new run begins then, with a
// sentence. An older run that does not play again, or is unfinished, is
// left out, with a sentence too.
function restore(tab) {
  var found = tab.store.load(), records = found.records, newest = records.length - 1;
  if (!tab.store.usable) tab.status.say('');
  tab.count = records.length;
  if (newest < 0) return found.lost ? lost(tab, 0) : start(tab);
  var run = replay(tab, records, newest);
  if (!run) return older(tab, records, newest - 1, lost(tab, newest));
  run.show(tab.view.runLog(null));
  tab.current = run;
  if (run.over) ended(tab, run);
  else if (!found.lost) tab.view.ready(run.record.field);
  else {
    run.record.ended = tab.due = true;
    update(tab);
  }
  if (found.lost) lost(tab, tab.count);
  setTimeout(older, 0, tab, records, newest - 1, run.log);
}
function replay(tab, records, i) {
  var run = openRun(i, records[i], tab.runDrill);
  return run.play() === records[i].shown ? run : null;
}
function lost(tab, from) {
  tab.status.keeping(tab.store.forget(from));
  tab.count = from;
  tab.current = null;
  start(tab);
  tab.status.say(LOST);
  return tab.current.log;
}
// Kept run `i` and those before it, each above the run after it (`below`).
function older(tab, records, i, below) {
  if (i < 0) return;
  var run = replay(tab, records, i);
  if (run && run.over) run.show(tab.view.runLog(below));
  else tab.status.say(EARLIER);
  setTimeout(older, 0, tab, records, i - 1, run && run.over ? run.log : below);
}
