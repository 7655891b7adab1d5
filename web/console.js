// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The drill's console, apart from the page. A run is its record (store.js):
// whenever lines are sent, the drill runs again from its start on them all
// (runDrill), and the view gets what is new, each line echoed where the drill
// read it. On load, an ended run comes back as the transcript it kept, and an
// unfinished one goes on only if it shows again what it showed.
'use strict';

var LOST = 'Not every answer this tab had could be brought back, so a new run has begun.';
var EARLIER = 'Some earlier runs of this tab could not be brought back.';
var UNKEPT = 'This browser does not let the page keep your answers: a reload would lose them.';

// Run `number` of the tab, on `record`: play() runs the drill on it and gives
// the digest of what it shows; due() tells whether the record has grown since;
// back(newest) tells how a kept run comes back (see comeBack); place(log)
// gives it its part of the log, where show() adds what is new.
function openRun(number, record, runDrill) {
  var run = {number: number, record: record, over: false, log: null, t: null}, played = null;
  var put = 0, echoed = 0; // how much of the output, and how many lines, the log has
  function upTo(at) {
    if (at > put) run.log.put(run.t.out.slice(put, at));
    put = at;
  }
  run.due = function () {
    return !played || played.lines !== record.lines.length || played.ended !== record.ended;
  };
  run.play = function () {
    played = {lines: record.lines.length, ended: record.ended};
    var t = run.t = runDrill(record.lines, record.clock, record.ended);
    run.over = t.status !== null;
    // An ended run keeps what it showed: it comes back as history, the same
    // whatever a later release of the drill would show.
    if (run.over) record.transcript = {out: t.out, readAt: t.readAt, err: t.err, status: t.status};
    return digest(JSON.stringify([record.lines, t.out, t.readAt, t.err, t.status]));
  };
  run.back = function (newest) {
    if (record.transcript) {
      played = {lines: record.lines.length, ended: record.ended};
      run.t = record.transcript;
      run.over = true;
      return 'shown';
    }
    return newest && run.play() === record.shown ? 'same' : 'not';
  };
  run.place = function (log) {
    run.log = log;
    put = log.shown || 0; // the first words the page came with
  };
  run.show = function () {
    for (; echoed < record.lines.length; echoed++) {
      upTo(run.t.readAt[echoed]);
      run.log.echo(record.lines[echoed]);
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
      say(tab, '');
      if (typed) tab.current.record.lines.push(typed);
      tab.current.record.ended = !!endOfInput; // the drill ends there, and ended() closes the field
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

// The status line: a sentence of the console's, which the next replaces, and
// the warning that stands while the tab cannot keep the answers.
function say(tab, text) {
  tab.view.status(text);
}
function kept(tab, ok) {
  tab.view.warn('unkept', ok ? '' : UNKEPT);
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
  catchUp(tab);
  if (tab.current && !tab.current.over) return tab.view.ready();
  var run = tab.current = openRun(tab.count++, newRecord(), tab.runDrill);
  run.place(tab.view.runLog());
  catchUp(tab);
  if (!run.over) tab.view.ready(''); // else the drill could not start
}

// What a reload brings back, decided at once from what the store found
// (`found.lost`: a record was left out, or the store was behind) and how each
// kept run comes back (`back[i]`: 'shown', an ended run, as its transcript;
// 'same', the newest, unfinished, showing again what it showed; 'not',
// neither). Older runs come back only 'shown' (`older`), else EARLIER says
// some could not. The newest goes on (`goOn`) unless 'not', its input ended
// there (`endInput`) if unfinished and the store was behind. Where anything
// is lost, the store forgets from the first record it cannot vouch for
// (`forget`; -1, nothing) and a fresh run begins below the rest with LOST, as
// one does (`fresh`) where nothing goes on.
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
  plan.older.forEach(function (i) {
    runs[i].place(tab.view.runLog());
    runs[i].show();
  });
  var run = tab.current = runs[plan.goOn] || null;
  if (run) {
    run.place(tab.view.runLog());
    run.show();
    if (plan.endInput) run.record.ended = true; // what a store that was behind kept ends there
    if (run.due()) catchUp(tab);
    else if (run.over) ended(tab);
    else tab.view.ready(run.record.field);
  }
  if (plan.fresh) start(tab);
  if (plan.said) say(tab, plan.said);
}
