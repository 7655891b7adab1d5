// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The drill's console, apart from the page. A run is its record (store.js):
// whenever lines are sent, the drill runs again from its start on them all
// (runDrill), and the view gets what is new, each line echoed where read.
'use strict';

var LOST = 'Not every answer this tab had could be brought back, so a new run has begun.';
var EARLIER = 'Some earlier runs of this tab could not be brought back.';
var UNKEPT = 'This browser does not let the page keep your answers: a reload would lose them.';

// Run `number` of the tab, on `record`: play() runs the drill on it and gives
// the digest of what it shows; due() tells whether the record has grown since;
// back(newest) tells how a kept run comes back (see comeBack); show(log)
// shows what is new in the run's part of the log, given it the first time.
function openRun(number, record, runDrill) {
  var run = {number: number, record: record, over: false, t: {out: '', readAt: []}}, log = null, played = '';
  var put = 0, echoed = 0; // how much of the output, and how many lines, the log has
  var state = function () { return record.lines.length + ' ' + record.ended; };
  function upTo(at) {
    if (at > put) log.put(run.t.out.slice(put, put = at));
  }
  run.due = function () { return played !== state(); };
  run.play = function () {
    played = state();
    var t = run.t = runDrill(record.lines, record.clock, record.ended);
    run.over = t.status !== null;
    // An ended run keeps what it showed: history, whatever a later release shows.
    if (run.over) record.transcript = {out: t.out, readAt: t.readAt, err: t.err, status: t.status};
    return digest(JSON.stringify([record.lines, t.out, t.readAt, t.err, t.status]));
  };
  run.back = function (newest) {
    if (!record.transcript) return newest && run.play() === record.shown ? 'same' : 'not';
    played = state();
    run.t = record.transcript;
    run.over = true;
    return 'shown';
  };
  run.show = function (part) {
    if (part) put = (log = part).shown || 0; // the first words the page came with
    for (; echoed < record.lines.length; echoed++) {
      upTo(run.t.readAt[echoed]);
      log.echo(record.lines[echoed]);
    }
    upTo(run.t.out.length);
  };
  return run;
}

// Starts the console: `view` shows it and brings the learner's input (see
// view.js), `store` keeps it (tabStore), `runDrill` runs the drill.
function startConsole(view, store, runDrill) {
  var tab = {view: view, store: store, runDrill: runDrill, count: 0, current: null};
  // A run's input ends only where the drill ends too, so `over` is enough.
  var live = function () { return tab.current && !tab.current.over; };
  view.listen({
    send: function (typed, endOfInput) {
      if (!live()) return;
      view.sent();
      view.status('');
      if (typed) tab.current.record.lines.push(typed);
      tab.current.record.ended = !!endOfInput; // the drill ends there, and its end closes the field
      // Played once the task's lines are all in, so that a paste makes one
      // run of the drill: a microtask, as a timer may wait for the next frame.
      Promise.resolve(tab).then(catchUp);
    },
    again: function () { start(tab); },
    // Every send's microtask has run by then: only the field is new.
    away: function () {
      if (live()) keep(tab);
    },
  });
  restore(tab);
}

// The current run, if its record has grown, played again: what is new shown,
// the record kept, and the run's end shown once it has ended.
function catchUp(tab) {
  var run = tab.current;
  if (!run || !run.due()) return;
  run.record.shown = run.play();
  run.show();
  keep(tab);
  if (run.over) ended(tab);
}
function ended(tab) {
  var t = tab.current.t;
  tab.view.ended(t.err);
  tab.view.status('The drill has ended.' + (t.status ? ' It exited with status ' + t.status + '.' : ''));
}

// The current run kept, with what is being typed into it; the warning that
// stands while the tab cannot keep the answers.
function keep(tab) {
  var run = tab.current;
  run.record.field = run.over ? '' : tab.view.typed();
  kept(tab, tab.store.keep(run.number, run.record));
}
function kept(tab, ok) {
  tab.view.warn('unkept', ok ? '' : UNKEPT);
}

// A fresh run below the last. The end of the last stays until the new one's
// first line: hiding the focused button would leave a screen reader behind.
function start(tab) {
  catchUp(tab);
  if (tab.current && !tab.current.over) return tab.view.ready();
  var run = tab.current = openRun(tab.count++, newRecord(), tab.runDrill);
  run.show(tab.view.runLog());
  catchUp(tab);
  if (!run.over) tab.view.ready(''); // else the drill could not start
}

// What a reload brings back, decided at once from what the store found
// (`found.lost`: a record left out, or the store behind) and how each run
// comes back (`back[i]`: 'shown', ended, as its transcript; 'same', the
// newest, unfinished, showing again what it showed; 'not', neither). Older
// runs come back only 'shown' (`older`), else EARLIER. The newest goes on
// (`goOn`) unless 'not', its input ended (`endInput`) if the store was behind.
// Where anything is lost, the store forgets from the first record it cannot
// vouch for (`forget`; -1, none) and a fresh run begins with LOST, as one
// does (`fresh`) where nothing goes on.
function comeBack(found, back) {
  var newest = back.length - 1, older = [], earlier = false;
  for (var i = 0; i < newest; i++) {
    if (back[i] === 'shown') older.push(i);
    else earlier = true;
  }
  var goOn = newest >= 0 && back[newest] !== 'not' ? newest : -1;
  var forget = goOn < 0 && newest >= 0 ? newest : found.lost ? back.length : -1;
  return {goOn: goOn, endInput: found.lost && back[goOn] === 'same', older: older, forget: forget,
    fresh: goOn < 0 || found.lost, said: [forget >= 0 ? LOST : '', earlier ? EARLIER : ''].filter(Boolean).join(' ')};
}

// The kept runs back as comeBack decides, oldest first: only an unfinished
// newest run is played again.
function restore(tab) {
  var found = tab.store.load();
  var runs = found.records.map(function (record, i) { return openRun(i, record, tab.runDrill); });
  var plan = comeBack(found, runs.map(function (run) { return run.back(run.number === runs.length - 1); }));
  kept(tab, tab.store.usable);
  if (plan.forget >= 0) kept(tab, tab.store.forget(plan.forget));
  tab.count = plan.forget >= 0 ? plan.forget : runs.length;
  var run = tab.current = runs[plan.goOn] || null;
  plan.older.concat(run ? [plan.goOn] : []).forEach(function (i) { runs[i].show(tab.view.runLog()); });
  if (run) {
    if (plan.endInput) run.record.ended = true; // what a store that was behind kept ends there
    if (run.due()) catchUp(tab);
    else if (run.over) ended(tab);
    else tab.view.ready(run.record.field);
  }
  if (plan.fresh) start(tab);
  if (plan.said) tab.view.status(plan.said);
}
