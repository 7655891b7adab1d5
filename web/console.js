// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The drill's console, apart from the page. A run is its record (store.js):
// whenever lines are sent, the drill runs again from its start on them all
// (runDrill), and the view gets what is new, each line echoed where the drill
// read it. On load, each kept run comes back only if it shows what it showed.
'use strict';

var LOST = 'Not every answer this tab had could be brought back, so a new run has begun.';
var EARLIER = 'Some earlier runs of this tab could not be brought back.';
var UNKEPT = 'This browser does not let the page keep your answers: a reload would lose them.';

// Run `number` of the tab, on `record`: play() runs the drill on it and gives
// the digest of what it shows; show(log) adds to `log` (given once) what is new.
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
    return digest(JSON.stringify([record.lines, t.out, t.readAt, t.err, t.status]));
  };
  run.show = function (log) {
    run.log = run.log || log;
    for (; echoed < record.lines.length; echoed++) {
      upTo(t.readAt[echoed]);
      run.log.echo(record.lines[echoed]);
    }
    upTo(t.out.length);
  };
  return run;
}

// Starts the console: `view` shows it and brings the learner's input (see
// view.js), `store` keeps it (tabStore), `runDrill` runs the drill.
function startConsole(view, store, runDrill) {
  var tab = {view: view, store: store, runDrill: runDrill, said: '', kept: store.usable, count: 0, current: null};
  var live = function () { return tab.current && !tab.current.over && !tab.current.record.ended; };
  view.listen({
    send: function (typed, endOfInput) {
      if (!live()) return;
      view.sent();
      say(tab, '');
      if (typed) tab.current.record.lines.push(typed);
      if (endOfInput) view.busy();
      tab.current.record.ended = !!endOfInput;
      later(tab);
    },
    again: function () { start(tab); },
    away: function () {
      update(tab);
      if (live()) keep(tab);
    },
  });
  restore(tab);
}

// The status line: the last thing said and, while the tab cannot keep the
// answers (kept(tab, false)), that too.
function say(tab, text) {
  tab.said = text;
  tab.view.status([tab.said, tab.kept ? '' : UNKEPT].filter(Boolean).join(' '));
}
function kept(tab, ok) {
  if (ok !== tab.kept) tab.kept = ok, say(tab, tab.said);
}

// The current run played again once the task's lines are all in, so that a
// paste makes one run of the drill; a microtask, as a timer may wait a frame.
function later(tab) {
  if (!tab.due) Promise.resolve(tab).then(update);
  tab.due = true;
}
function update(tab) {
  if (!tab.due) return;
  tab.due = false;
  var run = tab.current;
  run.record.shown = run.play();
  run.show();
  keep(tab);
  if (run.over) ended(tab);
}
function ended(tab) {
  var t = tab.current.t;
  tab.view.ended(t.err);
  say(tab, 'The drill has ended.' + (t.status ? ' It exited with status ' + t.status + '.' : ''));
}

// The current run kept, with what is being typed into it.
function keep(tab) {
  var run = tab.current;
  run.record.field = run.over ? '' : tab.view.typed();
  kept(tab, tab.store.keep(run.number, run.record));
}

// A fresh run below the last. The end of the last stays until the new one's
// first line: hiding the focused button would leave a screen reader behind.
function start(tab) {
  update(tab);
  if (tab.current && !tab.current.over) return tab.view.ready();
  var run = tab.current = openRun(tab.count++, newRecord(), tab.runDrill);
  run.log = tab.view.runLog(null);
  tab.due = true;
  update(tab);
  if (!run.over) tab.view.ready(''); // else the drill could not start
}

// The kept runs come back newest first, to go on with at once, and the older
// ones above it a task at a time, as a long log is slow to lay out. A newest
// run that does not play as kept is forgotten, and a new run begins with a
// sentence; an older one, or one unfinished, is left out with a sentence.
function restore(tab) {
  var found = tab.store.load(), records = found.records, newest = records.length - 1;
  if (!tab.store.usable) say(tab, '');
  tab.count = records.length;
  if (newest < 0) return found.lost ? lost(tab, 0) : start(tab);
  var run = tab.current = replay(tab, records, newest);
  if (!run) return older(tab, records, newest - 1, lost(tab, newest));
  run.show(tab.view.runLog(null));
  if (found.lost) {
    run.record.ended = tab.due = true; // what a store that was behind kept ends there
    update(tab);
    lost(tab, tab.count);
  } else if (run.over) ended(tab);
  else tab.view.ready(run.record.field);
  setTimeout(older, 0, tab, records, newest - 1, run.log);
}
function replay(tab, records, i) {
  var run = openRun(i, records[i], tab.runDrill);
  return run.play() === records[i].shown ? run : null;
}
function lost(tab, from) {
  kept(tab, tab.store.forget(from));
  tab.count = from;
  tab.current = null;
  start(tab);
  say(tab, LOST);
  return tab.current.log;
}
// Kept run `i` and those before it, each above the run after it (`below`).
function older(tab, records, i, below) {
  if (i < 0) return;
  var run = replay(tab, records, i);
  if (run && run.over) run.show(tab.view.runLog(below));
  else say(tab, EARLIER);
  setTimeout(older, 0, tab, records, i - 1, run && run.over ? run.log : below);
}
