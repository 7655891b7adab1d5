// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The page: the one part that writes what it shows (log, field, status line,
// a run's end, focus) and hears the learner (Enter, Ctrl-D, a paste, "Start
// again", the page put away); it starts the console once the page has loaded.
'use strict';

// A run's part at the end of `log`, after a rule; or `first`, the page's own,
// with the drill's first words (`shown`, their length), hidden from screen
// readers until now: they announce only what a log gains after the load.
// Each echo (<kbd>) begins a block that the reply joins, spoken as one, in
// chunks of 64 laid out on their own: a new line costs the same at any length.
function runLog(log, scroll, first) {
  var part = first || document.createElement('div'), chunk = part.firstChild, block = chunk && chunk.firstChild;
  part.className = 'run';
  if (first) {
    part.removeAttribute('id');
    part.removeAttribute('aria-hidden');
  } else {
    log.append(document.createElement('hr'), part);
  }
  function add(node, newBlock) {
    if (!block || newBlock) {
      if (!chunk || chunk.childElementCount >= 64) {
        chunk = document.createElement('div');
        part.append(chunk);
      }
      block = document.createElement('div');
      chunk.append(block);
    }
    block.append(node);
    scroll();
  }
  return {
    shown: part.textContent.length,
    put: function (text) { add(text, false); },
    echo: function (line) {
      add(Object.assign(document.createElement('kbd'), {textContent: line}), true);
    },
  };
}

// The learner's input in `field` and on `again`, as a terminal takes it, to
// `on`: send(typed, endOfInput), again(), away(). Enter and Send submit the
// form; the field keeps the focus.
function listen(field, again, on) {
  var take = function () { var text = field.value; field.value = ''; return text; }; // it leaves the field as it goes
  document.getElementById('console').addEventListener('submit', function (e) {
    e.preventDefault();
    on.send(take() + '\n');
    if (!field.disabled) field.focus();
  });
  // Ctrl-D: what is typed goes without a line break, and the input ends.
  field.addEventListener('keydown', function (e) {
    if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'd' || e.key === 'D')) {
      e.preventDefault();
      on.send(take(), true);
    }
  });
  // A paste with line breaks: each whole line goes, the rest stays typed.
  field.addEventListener('paste', function (e) {
    var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(text)) return;
    e.preventDefault();
    var lines = (field.value.slice(0, field.selectionStart) + text +
                 field.value.slice(field.selectionEnd)).split(/\r\n|\r|\n/);
    field.value = lines.pop();
    lines.forEach(function (line) { on.send(line + '\n'); });
  });
  again.addEventListener('click', on.again);
  // A page put away may never come back: what is typed is kept then too.
  window.addEventListener('pagehide', on.away);
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') on.away(); });
}

var view = (function () {
  var byId = document.getElementById.bind(document), scrollDue = false;
  var log = byId('log'), field = byId('line'), send = byId('send'), status = byId('status');
  var ended = byId('ended'), stderr = byId('stderr'), again = byId('again'), first = byId('first');
  var said = '', warnings = {}; // the status line: the last sentence, then each warning that stands

  // The one writer of the status line. Written only when it changes: a
  // screen reader says it again at each write.
  function showStatus() {
    var text = [said].concat(Object.keys(warnings).map(function (k) { return warnings[k]; })).filter(Boolean).join(' ');
    if (status.textContent !== text) status.textContent = text;
  }

  // The newest line in view, scrolled to once a frame: reading scrollHeight
  // at every write would lay out the whole log each time.
  function scroll() {
    if (scrollDue) return;
    scrollDue = true;
    requestAnimationFrame(function () {
      scrollDue = false;
      log.scrollTop = log.scrollHeight;
    });
  }

  // An on-screen keyboard shrinks the view: the newest line and field stay in it.
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', function () {
      log.scrollTop = log.scrollHeight;
      (field.disabled ? again : field).scrollIntoView({block: 'nearest'});
    });
  }

  return {
    runLog: function () { var part = first; first = null; return runLog(log, scroll, part); },
    listen: function (on) { listen(field, again, on); },
    typed: function () { return field.value; },
    // A sentence of the drill's, which the next one replaces ('' none).
    status: function (text) { said = text; showStatus(); },
    // A warning that stands while it is true: `text`, or '' once it is not.
    warn: function (name, text) { warnings[name] = text; showStatus(); },
    // The field takes the focus, ready for a line; `text` (if given) in it.
    ready: function (text) {
      field.disabled = send.disabled = false;
      if (text !== undefined) field.value = text;
      field.focus();
    },
    // A line has gone: the end of the run before, if shown, goes.
    sent: function () { ended.hidden = true; },
    // The run has ended: its error output, if any, and "Start again", in focus.
    ended: function (errors) {
      field.disabled = send.disabled = true;
      stderr.textContent = errors;
      stderr.hidden = !errors;
      ended.hidden = false;
      again.focus();
    },
  };
})();

// The console starts once the page has loaded; below the floor, the sentence
// that says what the drill needs stays in place of the log.
window.addEventListener('load', function () {
  var floor = document.getElementById('floor');
  if (!floor.hidden) return; // the page's first script found the browser below the floor
  floor.parentNode.removeChild(floor);
  startConsole(view, tabStore(function () { return window.sessionStorage; }, 'iondrill ' + location.pathname + ' '),
    runDrill);
});
