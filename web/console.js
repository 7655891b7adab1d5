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
// the digest of what it shows; due() tells whether the record has grown since;
// place(log) gives it its part of the log, where show() adds what is new.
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
    return digest(JSON.stringify([record.lines, t.out, t.readAt, t.err, t.status]));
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
  var live = function () { return tab.current && !tab.current.over && !tab.current.record.ended; };
  view.listen({
    send: function (typed, endOfInput) {
      if (!live()) return;
      view.sent();
      say(tab, '');
      if (typed) tab.current.record.lines.push(typed);
      if (endOfInput) view.busy();
      tab.current.record.ended = !!endOfInput;
      // Played once the task's lines are all in, so that a paste makes one
      // run of the drill: a microtask, as a timer may wait for the next frame.
      Promise.resolve(tab).then(catchUp);
    },
    again: function () { start(tab); },
    away: function () {
      catchUp(tab);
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
  run.place(tab.view.runLog(null));
  catchUp(tab);
  if (!run.over) tab.view.ready(''); // else the drill could not start
}

// What a reload brings back, from what the store found (`found.lost`: a
// record was left out, or the store was behind) and what each kept record
// plays to (`plays[i]`: `same`, it shows what it showed; `over`, it ended;
// undefined for an older one not played yet). The newest goes on (`goOn`)
// if it plays the same, its input ended there (`endInput`) if the store was
// behind. An older one is shown only if it plays the same to its end
// (`older`, oldest first), else it is left out with EARLIER. Where anything
// is lost, the store forgets from the first record it cannot vouch for
// (`forget`; -1, nothing) and a fresh run begins below the rest with LOST, as
// one does (`fresh`) where nothing goes on.
function comeBack(found, plays) {
  var newest = plays.length - 1, older = [], earlier = false;
  for (var i = 0; i < newest; i++) {
    if (plays[i] && plays[i].same && plays[i].over) older.push(i);
    else if (plays[i]) earlier = true;
  }
  var goOn = newest >= 0 && plays[newest].same ? newest : -1;
  var forget = goOn < 0 && newest >= 0 ? newest : found.lost ? plays.length : -1;
  return {goOn: goOn, endInput: goOn >= 0 && found.lost, older: older, forget: forget, fresh: goOn < 0 || found.lost,
    said: [forget >= 0 ? LOST : '', earlier ? EARLIER : ''].filter(Boolean).join(' ')};
}

// The kept runs come back as comeBack decides: the newest at once, the older
// ones then played and laid out one a task, as a long run is slow to play and
// to lay out.
function restore(tab) {
  var found = tab.store.load(), plays = new Array(found.records.length);
  var runs = found.records.map(function (record, i) { return openRun(i, record, tab.runDrill); });
  if (runs.length) plays[runs.length - 1] = played(runs[runs.length - 1]);
  var plan = comeBack(found, plays);
  kept(tab, tab.store.usable);
  if (plan.forget >= 0) kept(tab, tab.store.forget(plan.forget));
  tab.count = plan.forget >= 0 ? plan.forget : runs.length;
  var run = tab.current = runs[plan.goOn] || null;
  if (run) {
    run.place(tab.view.runLog(null));
    run.show();
    if (plan.endInput) run.record.ended = true; // what a store that was behind kept ends there
    if (run.due()) catchUp(tab);
    else if (run.over) ended(tab);
    else tab.view.ready(run.record.field);
  }
  if (plan.fresh) start(tab);
  if (plan.said) say(tab, plan.said);
  setTimeout(layOlder, 0, tab, found, runs, plays, runs.length - 2, (run || tab.current).log);
}
function played(run) {
  return {same: run.play() === run.record.shown, over: run.over};
}
// Older run `i` played, and shown above the run after it (`below`) where
// comeBack, now that it knows how it plays, shows it; then the one before.
function layOlder(tab, found, runs, plays, i, below) {
  if (i < 0) return;
  plays[i] = played(runs[i]);
  if (comeBack(found, plays).older.indexOf(i) >= 0) {
    runs[i].place(tab.view.runLog(below));
    runs[i].show();
    below = runs[i].log;
  } else say(tab, EARLIER);
  setTimeout(layOlder, 0, tab, found, runs, plays, i - 1, below);
}
