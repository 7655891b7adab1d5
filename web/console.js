// The drill's console, apart from the page that shows it: each run of the
// drill in an instance of its own (runDrill, from wasi.js), its output handed
// to the view and the learner's lines to the drill, queued as a terminal
// queues them. Like a terminal's scrollback, the log keeps every run: a new
// one begins below the last. The tab's store keeps each run as it goes; on
// load, the kept runs are played again with the input and clock they had, and
// come back only if the drill writes the same; the unfinished one goes on.
'use strict';

var LOST = 'Not every answer this tab had could be brought back, so a new run has begun.';
var EARLIER = 'Some earlier runs of this tab could not be brought back.';
var UNKEPT = 'This browser does not let the page keep your answers: a reload would lose them.';

// What is typed, waiting for the drill's reads as at a terminal: add(text),
// end() for the end of input; read(max, deliver) hands over at most max
// bytes, at once or once something is typed, and none at all once the input
// has ended; idle() while nothing waits to be read.
function typedInput() {
  var typed = new Uint8Array(0), ended = false, reader = null;
  function feed() {
    if (reader && (typed.length || ended)) {
      var read = reader, bytes = typed.subarray(0, read.max);
      reader = null;
      typed = typed.subarray(bytes.length);
      read.deliver(bytes); // the drill may run on from here, and read again
    }
  }
  return {
    add: function (text) {
      var bytes = new TextEncoder().encode(text), all = new Uint8Array(typed.length + bytes.length);
      all.set(typed);
      all.set(bytes, typed.length);
      typed = all;
      feed();
    },
    end: function () {
      ended = true;
      feed();
    },
    read: function (max, deliver) {
      reader = {max: max, deliver: deliver};
      feed();
    },
    idle: function () { return !typed.length && !ended; },
  };
}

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

// The clock of a run: the readings in `clock` first, then new ones, kept there.
function clockOf(clock) {
  var ticks = 0;
  return function () {
    if (ticks === clock.length) clock.push(Date.now());
    return clock[ticks++];
  };
}

// Run number `index` of the tab: the pipe between the drill and the page,
// and the record of it (see newRecord). A run given a kept record starts
// `replaying`: its input goes to the drill again and the clock gives the
// readings again, and once the drill has written just what the record shows
// and waits for a line (or has ended as it did), `settled(true)` is called
// and the run is `live` (or `over`); otherwise `settled(false)`, and the run
// is `lost`. Until show(log) puts it on the page, a run writes nowhere.
// `env` gives runDrill, keep(run), field(run), the text being typed into it,
// and ended(run).
function openRun(index, record, env, settled) {
  var self = {number: index, record: record, state: record.events.length ? 'replaying' : 'live',
    show: show, send: send, endInput: endInput, save: save};
  var decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  var output = '', errors = '', shown = '', flushDue = false, saveDue = false, log = null;
  var input = typedInput(), typed = '', now = clockOf(record.clock);

  record.events.forEach(function (e) {
    if (e[0] === 0) shown += e[1];
    else if (e[0] === 1) typed += e[1];
    else input.end();
  });
  input.add(typed);

  function show(to) {
    log = self.log = to;
    record.events.forEach(function (e) { if (e[0] !== 2) log[e[0] ? 'echo' : 'put'](e[1]); });
  }

  // A replay has come to a read with nothing left to give (code null) or to
  // its end: is what the drill wrote what the record shows?
  function settle(code) {
    var end = record.end, same = output + decoders[1].decode() === shown &&
      (code === null ? end === null : end !== null && end[0] === code && end[1] === errors);
    output = '';
    self.state = !same ? 'lost' : code === null ? 'live' : 'over';
    settled(same);
  }

  // Kept once the task is over, when the drill has written its reply.
  function note(event) {
    record.events.push(event);
    if (!saveDue) {
      saveDue = true;
      setTimeout(save);
    }
  }

  function save() {
    saveDue = false;
    if (!record.events.length) return; // nothing to bring back yet
    record.field = env.field(self);
    env.keep(self);
  }

  // Output goes on the page once per task, not once per write: a run of
  // many queued answers would otherwise spend its time laying out the log.
  function flush() {
    flushDue = false;
    if (output && log) {
      log.put(output);
      note([0, output]);
      output = '';
    }
  }

  function write(fd, bytes) {
    var text = decoders[fd].decode(bytes, {stream: true});
    if (fd !== 1) return void (errors += text);
    output += text;
    if (text && !flushDue) {
      flushDue = true;
      Promise.resolve().then(flush); // a microtask, in browsers before queueMicrotask too
    }
  }

  function read(max, deliver) {
    if (self.state === 'replaying' && input.idle()) settle(null);
    if (self.state !== 'lost') input.read(max, deliver); // a lost run's instance sleeps for good
  }

  function send(text, endOfLine) {
    var line = text + (endOfLine ? '\n' : '');
    if (!line) return;
    flush();
    log.echo(line);
    note([1, line]);
    input.add(line);
  }

  function endInput() {
    note([2]);
    input.end();
  }

  function finish(code, trap) {
    errors += decoders[2].decode() + (trap || '');
    if (self.state === 'replaying') return settle(code);
    if (self.state !== 'live') return;
    output += decoders[1].decode();
    flush();
    record.end = [code, errors];
    save();
    self.state = 'over';
    env.ended(self);
  }

  env.runDrill(write, read, now).then(finish, function (e) { finish(1, String(e) + '\n'); });
  return self;
}

// Starts the console: `view` shows it and brings the learner's input (see
// view.js), `store` keeps it (tabStore), `runDrill` runs the drill.
function startConsole(view, store, runDrill) {
  var count = 0; // the tab's runs
  var current = null; // the one the learner types into
  var status = statusLine(view, store.usable), say = status.say, kept = status.keeping;
  var env = {
    runDrill: runDrill,
    keep: function (run) { kept(store.keep(run.number, run.record)); },
    field: function (run) { return run === current && run.state === 'live' ? view.typed() : ''; },
    ended: function (run) {
      if (run !== current) return;
      view.ended(run.record.end[1]);
      say('The drill has ended.' + (run.record.end[0] ? ' It exited with status ' + run.record.end[0] + '.' : ''));
    },
  };

  // A fresh run below the last. The end of the last one stays until the new
  // one's first line is sent: hiding the focused button now would leave a
  // screen reader's focus behind, out of the field.
  function start() {
    if (current && current.state !== 'over') return view.ready();
    current = openRun(count++, newRecord(), env);
    current.show(view.runLog(null));
    view.ready('');
  }

  // Kept run `i` played again; done(run), or done(null) if the drill does not
  // write what was kept.
  function replay(i, record, done) {
    var run = openRun(i, record, env, function (same) { done(same ? run : null); });
  }

  // The kept runs come back newest first, for the learner to go on with at
  // once, and the older ones above it a task at a time, as laying out a long
  // log is slow. A newest run that does not play again as kept is forgotten,
  // and so is all that a store that was behind kept after its unfinished run
  // (what it kept comes back, and ends there): a new run begins then, with a
  // sentence. An older run that does not play again is left out, with a
  // sentence too.
  function restore() {
    var found = store.load(), records = found.records, newest = records.length - 1;
    if (!store.usable) say('');
    count = records.length;
    if (newest < 0) return found.lost ? lost(0) : start();
    replay(newest, records[newest], function (run) {
      if (!run) return older(records, newest - 1, lost(newest));
      run.show(view.runLog(null));
      current = run;
      if (run.state === 'over') env.ended(run);
      else if (found.lost) run.endInput();
      else view.ready(run.record.field);
      if (found.lost) lost(count);
      older(records, newest - 1, run.log);
    });
  }
  function lost(from) {
    kept(store.forget(from));
    count = from;
    current = null;
    start();
    say(LOST);
    return current.log;
  }
  function older(records, i, below) {
    if (i < 0) return;
    replay(i, records[i], function (run) {
      if (run) run.show(view.runLog(below));
      else say(EARLIER);
      setTimeout(older, 0, records, i - 1, run ? run.log : below);
    });
  }

  view.listen({
    line: function (text, endOfLine) {
      if (!current || current.state !== 'live') return;
      view.sent();
      say('');
      current.send(text, endOfLine);
    },
    end: function () {
      if (!current || current.state !== 'live') return;
      view.busy();
      current.endInput();
    },
    again: start,
    away: function () {
      if (current && current.state === 'live') current.save();
    },
  });
  restore();
}
