// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// The tab's store, the one part that touches sessionStorage (which a browser
// may refuse or fill): a reload loses nothing, a closed tab forgets it all.
// A run's record is what the drill runs again on (runDrill's `lines`,
// `clock`, `ended`), `field`, what was being typed, `shown`, a digest of what
// it showed, and once ended, `transcript`, what runDrill gave. Run N is kept
// under PREFIX + N; PREFIX + 'runs', how many, only while all are up to date.
'use strict';

function newRecord() { return {lines: [], clock: [], ended: false, field: '', shown: 0}; }

function validRecord(r) {
  var text = function (t) { return typeof t === 'string'; }, number = function (n) { return typeof n === 'number'; };
  var t = r && r.transcript;
  return !!r && Array.isArray(r.lines) && Array.isArray(r.clock) && typeof r.ended === 'boolean' &&
    text(r.field) && number(r.shown) && r.lines.every(function (l) { return text(l) && l !== ''; }) &&
    r.clock.every(number) && (t === undefined || !!t && text(t.out) && Array.isArray(t.readAt) &&
    t.readAt.length === r.lines.length && t.readAt.every(number) && text(t.err) && number(t.status));
}

// FNV-1a over the UTF-16 units of `text`, for a record's `shown`.
function digest(text) {
  for (var h = 2166136261, i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

// The store of `open()`'s storage (null, or throwing, where there is none)
// under `prefix`: load() (readRuns); keep(index, record), and forget(from) of
// run `from` and all after it, even past a gap, tell whether all is kept now.
// Records are written before the count, which so never vouches for one not
// written; a refused write drops the count, so a reload finds the store
// behind; keys are listed before any is removed, which renumbers the rest.
function tabStore(open, prefix) {
  var COUNT = prefix + 'runs';
  var storage = null, count = 0, waiting = {}; // records not written yet, by index
  try {
    storage = open();
    storage.getItem(COUNT);
  } catch (e) {
    storage = null;
  }

  // Every waiting record, then the count; false, and no count, at the first refusal.
  function write() {
    try {
      Object.keys(waiting).forEach(function (i) {
        storage.setItem(prefix + i, JSON.stringify(waiting[i]));
        delete waiting[i];
      });
      storage.setItem(COUNT, String(count));
      return true;
    } catch (e) {
      try { storage.removeItem(COUNT); } catch (ignored) {} // a storage that refuses this refuses reading too
      return false;
    }
  }

  return {
    usable: !!storage,
    load: function () { var found = readRuns(storage, prefix); count = found.records.length; return found; },
    keep: function (index, record) {
      waiting[index] = record;
      count = Math.max(count, index + 1);
      return !!storage && write();
    },
    // Only at load, so nothing is waiting.
    forget: function (from) {
      count = from;
      try {
        var keys = [];
        for (var i = 0; i < storage.length; i++) keys.push(storage.key(i));
        keys.forEach(function (key) {
          var n = key.slice(prefix.length);
          if (key.indexOf(prefix) === 0 && /^\d+$/.test(n) && +n >= from) storage.removeItem(key);
        });
      } catch (e) {
        return false; // no storage, or one that refuses
      }
      return write();
    },
  };
}

// {records, lost}: the runs kept in `storage` under `prefix`, up to the first
// that is not whole and valid; `lost` where one is left out or the store was behind.
function readRuns(storage, prefix) {
  var records = [], lost = false;
  try {
    for (var t; storage && (t = storage.getItem(prefix + records.length)) !== null;) {
      var r = JSON.parse(t);
      if (!validRecord(r)) throw new Error('not a record');
      records.push(r);
    }
    var kept = storage ? storage.getItem(prefix + 'runs') : null;
    lost = kept === null ? records.length > 0 : kept !== String(records.length);
  } catch (e) {
    lost = true;
  }
  return {records: records, lost: lost};
}
